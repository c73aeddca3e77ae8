/*
 * Reduces a picture to the stretches of non-zero pixels in each row, so that its users can pass
 * over the zero ones. build lists the runs row by row along with two indexes into them, in_row
 * uses those indexes to find the runs under a column range, and runs_meet walks two such lists
 * side by side. The walk relies on each list being in column order without overlaps, as build
 * leaves it.
 */
#include "platform/common/opaque_runs.h"

#include <algorithm>

namespace platform {

void OpaqueRuns::build(std::span<const Pixel> pixels, int width, int height) {
  row_start_.assign(static_cast<std::size_t>(height) + 1, 0);
  runs_.clear();
  for (int y = 0; y < height; ++y) {
    row_start_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
    const Pixel* row = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    int x = 0;
    while (x < width) {
      while (x < width && row[x] == 0) ++x;
      const int from = x;
      while (x < width && row[x] != 0) ++x;
      if (x > from) runs_.push_back({from, x});
    }
  }
  row_start_[static_cast<std::size_t>(height)] = static_cast<std::uint32_t>(runs_.size());
  blocks_ = (width + block_width - 1) / block_width;
  block_start_.assign(static_cast<std::size_t>(height) * static_cast<std::size_t>(blocks_), 0);
  for (int y = 0; y < height; ++y) {
    // r moves only forward through the blocks of a row. With runs 10..20 and 70..90, block 1
    // begins at column 64 and gets the second run.
    std::uint32_t r = row_start_[static_cast<std::size_t>(y)];
    const std::uint32_t end = row_start_[static_cast<std::size_t>(y) + 1];
    for (int b = 0; b < blocks_; ++b) {
      while (r < end && runs_[r].to <= b * block_width) ++r;
      block_start_[static_cast<std::size_t>(y * blocks_ + b)] = r;
    }
  }
}

// The span points into runs_, so it is good only until the next build.
std::span<const Run> OpaqueRuns::in_row(int row, int from, int to) const {
  if (row < 0 || static_cast<std::size_t>(row) + 1 >= row_start_.size() || from >= to) return {};
  const Run* last = runs_.data() + row_start_[static_cast<std::size_t>(row) + 1];
  const Run* first = runs_.data() + row_start_[static_cast<std::size_t>(row)];
  if (from > 0 && blocks_ > 0) {
    // A from beyond the last column falls back to the last block.
    const int block = std::min(from / block_width, blocks_ - 1);
    first = runs_.data() + block_start_[static_cast<std::size_t>(row * blocks_ + block)];
  }
  while (first != last && first->to <= from) ++first;
  const Run* end = first;
  while (end != last && end->from < to) ++end;
  return {first, end};
}

bool runs_meet(std::span<const Run> a, int shift_a, std::span<const Run> b, int shift_b, int from,
               int to) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const int a_from = std::max(a[i].from + shift_a, from);
    const int a_to = std::min(a[i].to + shift_a, to);
    const int b_from = std::max(b[j].from + shift_b, from);
    const int b_to = std::min(b[j].to + shift_b, to);
    if (std::max(a_from, b_from) < std::min(a_to, b_to)) return true;
    // The run that ends first cannot meet anything later in the other list, so it is the one to
    // leave behind.
    if (a[i].to + shift_a < b[j].to + shift_b) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

}  // namespace platform
