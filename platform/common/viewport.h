// Where the 640x480 picture lies in a window of any size, and which picture
// pixel the pointer is over: plain arithmetic shared by every display backend.
// The picture is scaled by nearest neighbour: window column X of the area
// shows picture column X * 640 / width, rounded down (rows the same way), so
// an area a whole multiple of 640x480 shows each picture pixel as a square
// block.
#pragma once

#include "platform/common/rect.h"

namespace platform {

// The largest area of the picture's 4:3 shape that fits a window of
// width x height, centred; the rest of the window is black bars.
Rect picture_area(int width, int height);

// The first column of an area size pixels wide that shows column p of a
// picture picture_size wide: picture column p is shown on the area columns
// [first_shown(p), first_shown(p + 1)), which is empty for a column that a
// shrunken picture leaves out. The same holds for rows.
int first_shown(int p, int picture_size, int size);

struct PicturePoint {
  int x = 0;
  int y = 0;
};

// The picture pixel shown at window pixel (wx, wy) of a window whose picture
// lies in area. Over the bars, or outside the window, it is the nearest pixel
// on the picture's edge.
PicturePoint picture_point(const Rect& area, int wx, int wy);

}  // namespace platform
