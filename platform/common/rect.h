// A rectangle of pixels: top-left corner and size.
#pragma once

#include <algorithm>

namespace platform {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// r moved the shortest way to lie within bounds (a tooltip kept on the
// desktop). Where r does not fit, or bounds' size is unknown (0), r's left
// or top edge goes to bounds' left or top edge.
inline Rect kept_within(Rect r, const Rect& bounds) {
  r.x = std::max(bounds.x, std::min(r.x, bounds.x + bounds.w - r.w));
  r.y = std::max(bounds.y, std::min(r.y, bounds.y + bounds.h - r.h));
  return r;
}

}  // namespace platform
