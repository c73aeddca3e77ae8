/*
 * Keeps a window's pixels in memory and updates them from the reported changes alone, so a change
 * that went unreported shows up as a stale pixel. resize sets the scaler's area and the lookup
 * tables together; present copies changed parts of the frame in, and shows then uses the tables to
 * compare the window with a full frame.
 */
#include "tests/platform/shown_window.h"

#include <algorithm>

#include "platform/common/frame_tiles.h"
#include "platform/common/viewport.h"

namespace frame_oracle {
namespace {

using platform::Pixel;
using platform::Rect;
using platform::screen_height;
using platform::screen_width;

// Where each of picture_size pixels is shown in an area size pixels long
// that starts at from.
std::vector<int> shown_at(int from, int picture_size, int size) {
  std::vector<int> at(static_cast<std::size_t>(picture_size), -1);
  for (int p = 0; p < picture_size; ++p) {
    const int first = platform::first_shown(p, picture_size, size);
    // A pixel is shown when the next one starts further on. At half size pixels 0, 1 and 2 start
    // at 0, 1 and 1, so pixel 1 is left out and stays -1.
    if (first < platform::first_shown(p + 1, picture_size, size)) {
      at[static_cast<std::size_t>(p)] = from + first;
    }
  }
  return at;
}

}  // namespace

ShownWindow::ShownWindow(int width, int height)
    : sent_in_(static_cast<std::size_t>(screen_width * screen_height), 0) {
  resize(width, height);
}

void ShownWindow::resize(int width, int height) {
  width_ = width;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const Rect area = platform::picture_area(width, height);
  scaler_.set_area(area);
  column_shown_ = shown_at(area.x, screen_width, area.w);
  row_shown_ = shown_at(area.y, screen_height, area.h);
  whole_ = true;
}

testing::AssertionResult ShownWindow::present() {
  // Counting up first makes the stamp differ from the initial 0 and from earlier presents, so
  // sent_in_ never needs clearing.
  ++presents_;
  const std::vector<Rect>& changes = platform::frame_tiles().take_changes();
  for (const Rect& r : changes) {
    // Checked before the loops, which index sent_in_ with these coordinates.
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > screen_width ||
        r.y + r.h > screen_height) {
      return testing::AssertionFailure() << "rectangle " << r.x << "," << r.y << " " << r.w << "x"
                                         << r.h << " is not a part of the screen";
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        int& sent = sent_in_[static_cast<std::size_t>(y * screen_width + x)];
        if (sent == presents_) {
          return testing::AssertionFailure() << "pixel " << x << "," << y << " sent twice";
        }
        sent = presents_;
      }
    }
  }
  const auto frame = platform::frame_buffer();
  Pixel* target = pixels_.data();
  // The pitch is in bytes, four to a pixel.
  const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width_) * 4;
  if (whole_) {
    scaler_.scale(frame, Rect{0, 0, screen_width, screen_height}, target, pitch);
    whole_ = false;
  } else {
    for (const Rect& r : changes) scaler_.scale(frame, r, target, pitch);
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ShownWindow::shows(std::span<const Pixel> frame) const {
  const bool one_to_one = scaler_.area().w == screen_width;
  for (int y = 0; y < screen_height; ++y) {
    const int wy = row_shown_[static_cast<std::size_t>(y)];
    if (wy < 0) continue;
    const Pixel* row = &pixels_[static_cast<std::size_t>(wy) * static_cast<std::size_t>(width_)];
    const Pixel* want_row = &frame[static_cast<std::size_t>(y * screen_width)];
    // At full size a picture row lies unbroken in the window and is compared in one go; a row that
    // differs goes on to the loop, which finds the pixel.
    if (one_to_one && std::equal(want_row, want_row + screen_width, row + column_shown_[0])) {
      continue;
    }
    for (int x = 0; x < screen_width; ++x) {
      const int wx = column_shown_[static_cast<std::size_t>(x)];
      const Pixel want = frame[static_cast<std::size_t>(y * screen_width + x)];
      // An enlarged pixel is checked only at the first window pixel of its block.
      if (wx < 0 || row[wx] == want) continue;
      return testing::AssertionFailure()
             << "picture pixel " << x << "," << y << " (tile " << x / platform::tile_width << ","
             << y / platform::tile_height << ") shows 0x" << std::hex << row[wx]
             << ", the frame has 0x" << want;
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace frame_oracle
