// The fingers on a touch screen, for one input backend. A finger holds the
// fire control of the half of the field it came down on (the nearer cannon)
// for as long as it stays down; one that came down and went up between two
// reads still counts once. The last finger to come down or move is where the
// pointer goes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/viewport.h"

namespace platform {

class Touches {
 public:
  struct Read {
    bool left = false;   // a finger on the left half of the field
    bool right = false;  // a finger on the right half
    bool moved = false;  // a finger came down or moved since the previous read
    PicturePoint at;     // where the last one came down or moved to
  };

  void down(std::int64_t finger, PicturePoint at);
  // False for a finger that is not down.
  bool move(std::int64_t finger, PicturePoint at);
  void up(std::int64_t finger);
  // Forgets every finger: the screen's focus went elsewhere, or a new run.
  void clear() { *this = Touches{}; }
  // The fingers held or put down since the previous read; forgets the ones
  // that went up meanwhile.
  Read read();

 private:
  struct Finger {
    std::int64_t id = 0;
    bool left = false;
  };
  std::vector<Finger> held_;
  Read latched_;
};

}  // namespace platform
