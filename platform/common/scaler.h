// Scaling parts of the 640x480 frame into the picture area of a larger (or
// smaller) 32-bit target by nearest neighbour, as the viewport arithmetic
// lays it out. Each picture row is scaled once into a row of the scaler's own
// (whole factors by a column loop without a table, 1:1 not at all), then
// copied into every target row that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/rect.h"
#include "platform/pictures.h"

namespace platform {

class Scaler {
 public:
  // The area of the target that shows the picture (see picture_area()).
  void set_area(const Rect& area);
  const Rect& area() const { return area_; }

  // Copies picture rectangle r of frame, scaled, into the area of target,
  // whose rows are pitch bytes apart and whose pixels have the frame's
  // 0x00RRGGBB layout. Returns the target rectangle written, empty when a
  // shrunken picture shows nothing of r.
  Rect scale(std::span<const Pixel> frame, const Rect& r, Pixel* target,
             std::ptrdiff_t pitch);

 private:
  void scale_row(const Pixel* src, Pixel* dst, int from, int to) const;

  Rect area_;
  int whole_factor_ = 0;                  // area width / 640 when it divides, else 0
  std::vector<std::uint16_t> column_of_;  // picture column shown by each area column
  std::vector<Pixel> row_;  // one scaled row
};

}  // namespace platform
