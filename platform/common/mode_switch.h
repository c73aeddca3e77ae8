// When Alt+Enter switches the game screen between full screen and the window:
// at the end of the next present, a frame boundary, so no frame of the game is
// cut. The pause looks at the input again and again without presenting and
// reads only P and Start; a press taken by one of those looks is dropped.
#pragma once

namespace platform {

class ModeSwitch {
 public:
  // Every look at the input tells whether Alt+Enter was pressed since the
  // look before it. Only the first look after a present is the frame's own;
  // the others are the pause's.
  void look_taken(bool alt_enter) {
    if (looks_since_present_++ == 0) pending_ = alt_enter;
  }
  // Every present asks once; true when the screen switches now.
  bool due_at_present() {
    const bool due = pending_;
    pending_ = false;
    looks_since_present_ = 0;
    return due;
  }

 private:
  bool pending_ = false;
  int looks_since_present_ = 0;
};

}  // namespace platform
