#include "platform/common/frame_diff.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

FrameDiff::FrameDiff() : last_(static_cast<std::size_t>(screen_width * screen_height), 0) {
  for (auto* v : {&rects_, &open_, &runs_, &next_}) v->reserve(tiles_x * tiles_y);
}

// Compares one tile row and copies its changed tiles into the remembered
// frame, noting them in changed. A whole pixel row is compared first: most
// rows of a frame equal those of the frame before.
void FrameDiff::compare_tile_row(std::span<const Pixel> frame, int ty,
                                 std::array<bool, tiles_x>& changed) {
  changed.fill(false);
  const std::size_t tile_bytes = tile_w * sizeof(Pixel);
  const std::size_t row_bytes = screen_width * sizeof(Pixel);
  for (int row = ty * tile_h; row < (ty + 1) * tile_h; ++row) {
    const std::size_t at = static_cast<std::size_t>(row * screen_width);
    if (std::memcmp(&frame[at], &last_[at], row_bytes) == 0) continue;
    for (std::size_t tx = 0; tx < tiles_x; ++tx) {
      if (changed[tx]) continue;
      const std::size_t col = tx * tile_w;
      changed[tx] = std::memcmp(&frame[at + col], &last_[at + col], tile_bytes) != 0;
    }
  }
  for (std::size_t tx = 0; tx < tiles_x; ++tx) {
    if (!changed[tx]) continue;
    for (int row = ty * tile_h; row < (ty + 1) * tile_h; ++row) {
      const std::size_t at = static_cast<std::size_t>(row * screen_width) + tx * tile_w;
      std::memcpy(&last_[at], &frame[at], tile_bytes);
    }
  }
}

const std::vector<Rect>& FrameDiff::update(std::span<const Pixel> frame) {
  rects_.clear();
  if (frame.size() != last_.size()) return rects_;
  if (whole_) {
    std::copy(frame.begin(), frame.end(), last_.begin());
    rects_.push_back({0, 0, screen_width, screen_height});
    whole_ = false;
    return rects_;
  }
  // Runs of changed tiles along each tile row; a run with the same columns as
  // one in the row above extends that rectangle downwards.
  open_.clear();
  std::array<bool, tiles_x> changed{};
  for (int ty = 0; ty < tiles_y; ++ty) {
    compare_tile_row(frame, ty, changed);
    runs_.clear();
    for (int tx = 0; tx < tiles_x; ++tx) {
      if (!changed[static_cast<std::size_t>(tx)]) continue;
      if (!runs_.empty() && runs_.back().x + runs_.back().w == tx * tile_w) {
        runs_.back().w += tile_w;
      } else {
        runs_.push_back({tx * tile_w, ty * tile_h, tile_w, tile_h});
      }
    }
    next_.clear();
    for (Rect run : runs_) {
      auto above = std::find_if(open_.begin(), open_.end(), [&](const Rect& r) {
        return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
      });
      if (above != open_.end()) {
        run.y = above->y;
        run.h += above->h;
        open_.erase(above);
      }
      next_.push_back(run);
    }
    rects_.insert(rects_.end(), open_.begin(), open_.end());
    std::swap(open_, next_);
  }
  rects_.insert(rects_.end(), open_.begin(), open_.end());
  return rects_;
}

}  // namespace platform
