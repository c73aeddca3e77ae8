#include "platform/common/viewport.h"

#include <algorithm>

#include "platform/pictures.h"

namespace platform {
namespace {

// The picture pixel along one axis under window position w of an area that
// starts at from and is size pixels long.
int picture_index(int w, int from, int size, int picture_size) {
  if (size <= 0) return 0;
  const int inside = std::clamp(w - from, 0, size - 1);
  return inside * picture_size / size;
}

}  // namespace

Rect picture_area(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  int w = width;
  int h = width * screen_height / screen_width;
  if (h > height) {
    h = height;
    w = height * screen_width / screen_height;
  }
  return Rect{(width - w) / 2, (height - h) / 2, w, h};
}

int first_shown(int p, int picture_size, int size) {
  return (p * size + picture_size - 1) / picture_size;
}

PicturePoint picture_point(const Rect& area, int wx, int wy) {
  return PicturePoint{picture_index(wx, area.x, area.w, screen_width),
                      picture_index(wy, area.y, area.h, screen_height)};
}

}  // namespace platform
