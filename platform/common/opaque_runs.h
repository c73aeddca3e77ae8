// The visible (non-black) pixels of a picture as runs per row. Drawing copies
// whole runs and the hit test intersects runs, so the black around a fireball
// or a rock costs nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pictures.h"

namespace platform {

struct Run {
  std::int32_t from;  // first column of the run
  std::int32_t to;    // one past its last column
};

class OpaqueRuns {
 public:
  void build(std::span<const Pixel> pixels, int width, int height);
  // The runs of a row that reach into columns [from, to), in order.
  std::span<const Run> in_row(int row, int from, int to) const;

 private:
  // A sheet's row holds the runs of all its frames, and a draw wants those
  // under one clip rectangle: for every block of this many columns of a row,
  // the first run that ends past the block's first column is kept, so the
  // search starts right there.
  static constexpr int block_width = 64;

  std::vector<std::uint32_t> row_start_;  // index of each row's first run; one more at the end
  std::vector<Run> runs_;
  int blocks_ = 0;                          // blocks per row
  std::vector<std::uint32_t> block_start_;  // rows * blocks_ run indexes
};

// True when some column lies in a run of a and in a run of b; each list is
// given in its own columns and moved by its shift onto a common axis, and
// only columns in [from, to) of that axis count.
bool runs_meet(std::span<const Run> a, int shift_a, std::span<const Run> b, int shift_b, int from,
               int to);

}  // namespace platform
