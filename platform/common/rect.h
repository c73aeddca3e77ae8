// A rectangle of pixels: top-left corner and size.
#pragma once

namespace platform {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

}  // namespace platform
