// What a window shows of the frames when a display sends only what the tiles
// report changed, as the SDL display does: at a present the changed
// rectangles of the frame are scaled into the window's picture area; after
// the window changed size the whole picture is scaled again (the changes
// are taken all the same). Frames that are drawn but not presented leave
// their changes for the next present.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/common/scaler.h"
#include "platform/pictures.h"

namespace frame_oracle {

class ShownWindow {
 public:
  ShownWindow(int width, int height);
  void resize(int width, int height);
  // Takes the tiles' changes and scales them (or the whole picture) into the
  // window. Fails when a rectangle leaves the screen or overlaps another.
  testing::AssertionResult present();
  // Whether every picture pixel the window's area shows equals that of
  // frame.
  testing::AssertionResult shows(std::span<const platform::Pixel> frame) const;

 private:
  int width_ = 0;
  std::vector<platform::Pixel> pixels_;
  platform::Scaler scaler_;
  bool whole_ = true;
  // The window pixel that shows each picture column and row, -1 for those a
  // shrunken picture leaves out.
  std::vector<int> column_shown_;
  std::vector<int> row_shown_;
  // The present each picture pixel was last sent in, to find overlaps.
  std::vector<int> sent_in_;
  int presents_ = 0;
};

}  // namespace frame_oracle
