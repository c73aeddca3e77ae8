// Counting flashes in a sequence of pictures, by the general flash and red
// flash thresholds of WCAG 2.x success criterion 2.3.1 ("Three Flashes or
// Below Threshold"; the definition "general flash and red flash thresholds"):
//
// - "A general flash is defined as a pair of opposing changes in relative
//   luminance of 10% or more of the maximum relative luminance where the
//   relative luminance of the darker image is below 0.80": the maximum is 1
//   (white), so a change counts when it is at least 0.1 and the lower of its
//   two states is below 0.8.
// - "A red flash is defined as any pair of opposing transitions involving a
//   saturated red", where (WCAG's note, after Harding and Binnie 2002) "for
//   either or both states involved in each transition, R/(R+G+B) >= 0.8, and
//   the change in the value of (R-G-B)x320 is > 20 (negative values of
//   (R-G-B)x320 are set to zero) for both transitions. R, G, B values range
//   from 0-1 as specified in the relative luminance definition": the
//   linearised sRGB values.
// - Relative luminance: L = 0.2126 R + 0.7152 G + 0.0722 B of the linearised
//   channels (c / 12.92 up to 0.04045, ((c + 0.055) / 1.055)^2.4 above; the
//   older limit 0.03928 gives the same values for 8-bit channels).
// - Content fails when it flashes more than three times in any one-second
//   period over a large enough area.
//
// The method, a common practical reading of it: the picture is cut into
// square cells; each cell's mean linear red, green and blue give its
// luminance and its red value. Each cell follows its own signal and marks a
// transition when the signal has moved from its last extreme (the peak or
// the valley since its previous transition) by the threshold, opposite to
// its previous transition, so that a fade over several frames counts once.
// A frame's transition covers the union of the cells that made one in it in
// the same direction (the larger of the two directions when both did); it
// counts for an area when that union is at least the area's share of the
// picture. A flash is a pair of opposing transitions, so a one-second window
// holds half as many flashes as transitions (a lone change is half a flash),
// and it breaks the rule above three flashes: seven transitions or more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sky::flash {

// Pixels are 0x00RRGGBB, as the frame buffer holds them.
using Pixel = std::uint32_t;

// WCAG's relative luminance of one 8-bit sRGB colour, 0 to 1.
double relative_luminance(Pixel pixel);

// The two kinds of flash.
enum class Kind { general, red };

// What a run of pictures showed over one area.
struct AreaFigures {
  double share = 0;          // the area, as a share of the picture
  double worst_general = 0;  // flashes in the worst one-second window
  double worst_red = 0;
  std::size_t general_seconds = 0;  // the seconds of the run that broke the rule
  std::size_t red_seconds = 0;
};

struct Figures {
  std::size_t frames = 0;
  std::size_t seconds = 0;  // the seconds the run touched, from its first frame's clock
  // The largest share of the picture that one frame's transition covered.
  double largest_general = 0;
  double largest_red = 0;
  std::vector<AreaFigures> areas;
};

class FlashCounter {
 public:
  // Pictures of width x height, in cells of `cell` pixels a side, counted for
  // each of the area shares (0.25: WCAG's quarter of the screen).
  FlashCounter(int width, int height, std::vector<double> area_shares, int cell = 16);
  ~FlashCounter();
  FlashCounter(const FlashCounter&) = delete;
  FlashCounter& operator=(const FlashCounter&) = delete;

  // The next picture (width * height pixels, row-major), shown at clock_ms
  // (a tick count in milliseconds, which may wrap).
  void add(std::span<const Pixel> pixels, std::uint32_t clock_ms);
  Figures figures() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sky::flash
