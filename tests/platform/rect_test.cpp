// A rectangle kept within bounds, as the launcher's tooltip is kept on the
// desktop.
#include <gtest/gtest.h>

#include "platform/common/rect.h"

namespace {

using platform::Rect;

// x and y are the expected place; the size is expected to stay that of r.
struct KeptCase {
  const char* what;
  Rect r;
  Rect bounds;
  int x, y;
};

TEST(RectTest, KeptWithinMovesTheShortestWayAndTheNearEdgeWins) {
  const Rect desktop{0, 0, 1920, 1080};
  const Rect second_screen{1920, 0, 1280, 1024};
  // Against the right edge, x becomes 1920 - 300 = 1620; on the second screen it is 1920 + 1280 -
  // 300 = 2900. For the rectangle 2000 wide that sum gives -80, so the left edge decides and x is
  // 0. Bounds of no size end at their own corner by the same rule.
  const KeptCase cases[] = {
      {"inside", {100, 200, 300, 40}, desktop, 100, 200},
      {"against the right edge", {1800, 200, 300, 40}, desktop, 1620, 200},
      {"just fits at the right edge", {1620, 200, 300, 40}, desktop, 1620, 200},
      {"against the bottom edge", {100, 1070, 300, 40}, desktop, 100, 1040},
      {"past the bottom right corner", {1900, 1075, 300, 40}, desktop, 1620, 1040},
      {"past the left and top edges", {-50, -10, 300, 40}, desktop, 0, 0},
      {"right edge of the second screen", {3100, 500, 300, 40}, second_screen, 2900, 500},
      {"left edge of the second screen", {1900, 500, 300, 40}, second_screen, 1920, 500},
      {"wider than the desktop", {500, 200, 2000, 40}, desktop, 0, 200},
      {"desktop size unknown", {500, 200, 300, 40}, {0, 0, 0, 0}, 0, 0},
  };
  for (const KeptCase& c : cases) {
    const Rect kept = platform::kept_within(c.r, c.bounds);
    EXPECT_EQ(kept.x, c.x) << c.what;
    EXPECT_EQ(kept.y, c.y) << c.what;
    // A rectangle too large for its bounds must be moved, not shrunk.
    EXPECT_EQ(kept.w, c.r.w) << c.what;
    EXPECT_EQ(kept.h, c.r.h) << c.what;
  }
}

}  // namespace
