#include "platform/common/frame_tiles.h"

#include <algorithm>

namespace platform {
namespace {

// Adds value to a signature (the SplitMix64 finaliser over both): a change of
// any value or of the order changes the result.
std::uint64_t mixed(std::uint64_t signature, std::uint64_t value) {
  std::uint64_t z = signature ^ (value + 0x9E3779B97F4A7C15ULL + (signature << 6));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t value(int v) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
}

std::uint64_t cleared_signature(Pixel colour) {
  return mixed(0, 0x100000000ULL | colour);
}

std::uint64_t signature_of(const DrawOp& op) {
  std::uint64_t s = mixed(0, static_cast<std::uint64_t>(op.kind) + 1);
  for (const std::uint64_t v :
       {value(op.id), op.version, value(op.x), value(op.y), value(op.clip.left), value(op.clip.top),
        value(op.clip.width), value(op.clip.height), static_cast<std::uint64_t>(op.colour),
        value(op.degrees), value(op.alpha)}) {
    s = mixed(s, v);
  }
  return s;
}

Rect common_part(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w);
  const int y1 = std::min(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void paint_op(const DrawOp& op, const Rect& area) {
  switch (op.kind) {
    case DrawOp::Kind::Picture:
      paint_picture(op, area);
      break;
    case DrawOp::Kind::Textured:
      paint_textured(op, area);
      break;
    case DrawOp::Kind::Plot:
      screen_for_painting()[static_cast<std::size_t>(op.y * screen_width + op.x)] = op.colour;
      break;
  }
}

void fill(const Rect& r, Pixel colour) {
  const auto screen = screen_for_painting();
  for (int y = r.y; y < r.y + r.h; ++y) {
    Pixel* row = &screen[static_cast<std::size_t>(y * screen_width)];
    std::fill(row + r.x, row + r.x + r.w, colour);
  }
}

// Calls f with the index of every tile that box reaches.
template <typename F>
void for_tiles(const Rect& box, F f) {
  for (int ty = box.y / tile_height; ty <= (box.y + box.h - 1) / tile_height; ++ty) {
    for (int tx = box.x / tile_width; tx <= (box.x + box.w - 1) / tile_width; ++tx) {
      f(static_cast<std::size_t>(ty * tiles_across + tx));
    }
  }
}

}  // namespace

TileRects::TileRects() {
  for (auto* v : {&rects_, &open_, &runs_, &next_}) v->reserve(tile_count);
}

const std::vector<Rect>& TileRects::join(const TileFlags& tiles) {
  rects_.clear();
  open_.clear();
  for (int ty = 0; ty < tiles_down; ++ty) {
    runs_.clear();
    for (int tx = 0; tx < tiles_across; ++tx) {
      if (!tiles[static_cast<std::size_t>(ty * tiles_across + tx)]) continue;
      if (!runs_.empty() && runs_.back().x + runs_.back().w == tx * tile_width) {
        runs_.back().w += tile_width;
      } else {
        runs_.push_back({tx * tile_width, ty * tile_height, tile_width, tile_height});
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

void FrameTiles::cleared(Pixel colour) {
  ops_.clear();
  clear_colour_ = colour;
  immediate_ = false;
  signature_.fill(cleared_signature(colour));
}

void FrameTiles::drawn(const DrawOp& op) {
  if (op.box.w <= 0 || op.box.h <= 0) return;
  ops_.push_back(op);
  const std::uint64_t s = signature_of(op);
  for_tiles(op.box, [&](std::size_t t) { signature_[t] = mixed(signature_[t], s); });
  if (!immediate_) return;
  paint_op(op, op.box);
  for_tiles(op.box, [&](std::size_t t) { painted_[t] = signature_[t]; });
}

void FrameTiles::written_anyhow() {
  paint();
  ++anyhow_;
  for (std::size_t t = 0; t < signature_.size(); ++t) {
    signature_[t] = mixed(signature_[t], anyhow_);
    painted_[t] = signature_[t];
  }
  immediate_ = true;
}

void FrameTiles::source_changing() {
  paint();
  if (!ops_.empty()) immediate_ = true;
}

// Each area of stale tiles is painted from the clear colour up with the
// draws that reach it.
void FrameTiles::paint() {
  bool any = false;
  for (std::size_t t = 0; t < signature_.size(); ++t) {
    stale_[t] = signature_[t] != painted_[t];
    any = any || stale_[t];
  }
  if (!any) return;
  for (const Rect& area : areas_.join(stale_)) {
    fill(area, clear_colour_);
    for (const DrawOp& op : ops_) {
      const Rect part = common_part(op.box, area);
      if (part.w > 0 && part.h > 0) paint_op(op, part);
    }
  }
  painted_ = signature_;
}

void FrameTiles::take_changes(TileFlags& changed) {
  paint();
  for (std::size_t t = 0; t < signature_.size(); ++t) {
    changed[t] = !seen_once_ || signature_[t] != seen_[t];
  }
  seen_ = signature_;
  seen_once_ = true;
}

}  // namespace platform
