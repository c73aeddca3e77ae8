#include "shell/replay_line.h"

#include <vector>

#include "platform/pictures.h"
#include "present/font.h"
#include "shell/replay_run.h"

namespace sky {
namespace {

// The band's picture; 98 is the program's icon, 99 the screenshot's grab.
constexpr int band_picture = 97;
constexpr int band_w = 420;
constexpr int band_h = 24;
constexpr int band_x = (640 - band_w) / 2;
// Below the score line's digits, 44 pixels high from y 5.
constexpr int band_y = 50;
constexpr int advance = 18;
// Dark enough not to hide much, but not black, which a draw skips.
constexpr platform::Pixel band_colour = 0x00182030;

void make_band() {
  if (platform::picture_exists(band_picture)) return;
  platform::picture_from_pixels(band_picture, band_w, band_h,
                                std::vector<platform::Pixel>(band_w * band_h, band_colour));
}

}  // namespace

std::string replay_line_text(std::size_t frames, int speed, bool paused) {
  std::string text = "REPLAY " + replay_time(frames);
  if (speed > 1) text += " X" + std::to_string(speed);
  if (paused) text += " PAUSED";
  return text;
}

void draw_replay_line(const std::string& text) {
  make_band();
  platform::draw_picture(band_picture, band_x, band_y);
  draw_message(0, band_y + (band_h - message_font.glyph_h) / 2, message_font.glyph_w,
               message_font.glyph_h, advance, text, true);
}

}  // namespace sky
