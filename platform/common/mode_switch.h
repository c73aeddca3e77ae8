// When Alt+Enter switches the game screen between full screen and the window:
// at the end of the next present, a frame boundary, so no frame of the game is
// cut. The pause polls the keyboard again and again without presenting and
// reads only P; a press taken by one of those polls is dropped.
#pragma once

namespace platform {

class ModeSwitch {
 public:
  // Every keyboard snapshot tells whether Alt+Enter was pressed since the
  // snapshot before it. Only the first snapshot after a present is the
  // frame's own; the others are the pause's polls.
  void snapshot_taken(bool alt_enter) {
    if (snapshots_since_present_++ == 0) pending_ = alt_enter;
  }
  // Every present asks once; true when the screen switches now.
  bool due_at_present() {
    const bool due = pending_;
    pending_ = false;
    snapshots_since_present_ = 0;
    return due;
  }

 private:
  bool pending_ = false;
  int snapshots_since_present_ = 0;
};

}  // namespace platform
