// The fingers of a touch screen as the pointer reads see them.
#include "platform/common/touches.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A finger that came down and went up between two reads counts at one read
// only; a finger held counts at every read until it goes up.
TEST(TouchesTest, TapsCountOnceAndHeldFingersUntilLifted) {
  Touches touches;
  touches.down(1, {100, 200});
  touches.up(1);
  Touches::Read read = touches.read();
  EXPECT_TRUE(read.left);
  EXPECT_FALSE(read.right);
  EXPECT_TRUE(read.moved);
  EXPECT_EQ(read.at.x, 100);
  read = touches.read();
  EXPECT_FALSE(read.left || read.right || read.moved);
  EXPECT_EQ(read.at.x, 100);  // the pointer stays where the finger left it

  touches.down(2, {500, 100});
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(touches.read().right);
  touches.up(2);
  EXPECT_FALSE(touches.read().right);
}

// The side is the one the finger came down on: sliding across the middle
// aims on without swapping cannons. Two fingers hold both sides.
TEST(TouchesTest, SideChosenWhereTheFingerCameDown) {
  Touches touches;
  touches.down(7, {319, 50});
  touches.read();
  touches.move(7, {600, 50});
  Touches::Read read = touches.read();
  EXPECT_TRUE(read.left);
  EXPECT_FALSE(read.right);
  EXPECT_EQ(read.at.x, 600);
  touches.down(8, {320, 50});
  read = touches.read();
  EXPECT_TRUE(read.left && read.right);
  touches.move(9, {10, 10});  // a finger never seen down moves nothing
  EXPECT_FALSE(touches.read().moved);
}

}  // namespace
}  // namespace platform
