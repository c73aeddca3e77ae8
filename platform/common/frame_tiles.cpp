#include "platform/common/frame_tiles.h"

#include <algorithm>

namespace platform {
namespace {

// Adds value to a signature: a change of any value or of the order changes
// the result (multiplying by an odd number loses nothing of it).
std::uint64_t mixed(std::uint64_t signature, std::uint64_t value) {
  const std::uint64_t z = (signature ^ value) * 0x9E3779B97F4A7C15ULL;
  return z ^ (z >> 29);
}

std::uint64_t pair(int high, int low) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 |
         static_cast<std::uint32_t>(low);
}

std::uint64_t cleared_signature(Pixel colour) {
  return mixed(0x5EED, 0x100000000ULL | colour);
}

// The values that decide a draw's pixels, spread over the signature's bits
// (the SplitMix64 finaliser).
std::uint64_t signature_of(const DrawOp& op) {
  std::uint64_t s = static_cast<std::uint64_t>(op.kind) + 1;
  for (const std::uint64_t v :
       {pair(op.id, op.alpha), op.version, pair(op.x, op.y), pair(op.clip.left, op.clip.top),
        pair(op.clip.width, op.clip.height), pair(static_cast<int>(op.colour), op.degrees)}) {
    s = mixed(s, v);
  }
  s = (s ^ (s >> 30)) * 0xBF58476D1CE4E5B9ULL;
  s = (s ^ (s >> 27)) * 0x94D049BB133111EBULL;
  return s ^ (s >> 31);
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

// The smallest rectangle holding a and b.
Rect bounds(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  return Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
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
  note_changed(op.box);
}

void FrameTiles::written_anyhow() {
  paint();
  ++anyhow_;
  for (std::size_t t = 0; t < signature_.size(); ++t) {
    signature_[t] = mixed(signature_[t], anyhow_);
    painted_[t] = signature_[t];
  }
  changed_.fill(TileBox{});
  immediate_ = true;
}

void FrameTiles::source_changing() {
  paint();
  if (!ops_.empty()) immediate_ = true;
}

// Each area of stale tiles is painted from the clear colour up with the
// draws that reach it, and compared with what it showed before.
void FrameTiles::paint() {
  int stale = 0;
  for (std::size_t t = 0; t < signature_.size(); ++t) {
    stale_[t] = signature_[t] != painted_[t];
    stale += stale_[t] ? 1 : 0;
  }
  if (stale == 0) return;
  // With most of it stale, the whole screen is painted in one go: a draw cut
  // into many areas costs more than painting a few tiles again that come out
  // the same.
  if (stale > tile_count / 2) stale_.fill(true);
  const auto screen = screen_for_painting();
  for (const Rect& area : areas_.join(stale_)) {
    before_.resize(static_cast<std::size_t>(area.w * area.h));
    for (int y = 0; y < area.h; ++y) {
      const Pixel* row = &screen[static_cast<std::size_t>((area.y + y) * screen_width + area.x)];
      std::copy(row, row + area.w, &before_[static_cast<std::size_t>(y * area.w)]);
    }
    fill(area, clear_colour_);
    for (const DrawOp& op : ops_) {
      const Rect part = common_part(op.box, area);
      if (part.w > 0 && part.h > 0) paint_op(op, part);
    }
    note_changes(area);
  }
  painted_ = signature_;
}

// Grows the changed box of each tile of the area by its pixels that differ
// from before_.
void FrameTiles::note_changes(const Rect& area) {
  const auto screen = screen_for_painting();
  for (int ty = area.y / tile_height; ty < (area.y + area.h) / tile_height; ++ty) {
    for (int tx = area.x / tile_width; tx < (area.x + area.w) / tile_width; ++tx) {
      Rect found{0, 0, 0, 0};
      for (int y = 0; y < tile_height; ++y) {
        const int sy = ty * tile_height + y;
        const Pixel* now = &screen[static_cast<std::size_t>(sy * screen_width + tx * tile_width)];
        const Pixel* was =
            &before_[static_cast<std::size_t>((sy - area.y) * area.w + tx * tile_width - area.x)];
        if (std::equal(now, now + tile_width, was)) continue;
        int first = 0;
        while (now[first] == was[first]) ++first;
        int last = tile_width - 1;
        while (now[last] == was[last]) --last;
        const Rect row{tx * tile_width + first, sy, last + 1 - first, 1};
        found = found.w == 0 ? row : bounds(found, row);
      }
      if (found.w > 0) note_changed(found);
    }
  }
}

// Grows the changed boxes of the tiles a screen rectangle reaches by it.
void FrameTiles::note_changed(const Rect& r) {
  for_tiles(r, [&](std::size_t t) {
    const int tx = static_cast<int>(t) % tiles_across * tile_width;
    const int ty = static_cast<int>(t) / tiles_across * tile_height;
    const TileBox part{std::max(r.x - tx, 0), std::max(r.y - ty, 0),
                       std::min(r.x + r.w - tx, tile_width), std::min(r.y + r.h - ty, tile_height)};
    TileBox& box = changed_[t];
    box = box.x0 >= box.x1 ? part
                           : TileBox{std::min(box.x0, part.x0), std::min(box.y0, part.y0),
                                     std::max(box.x1, part.x1), std::max(box.y1, part.y1)};
  });
}

// One rectangle per changed tile, except that the boxes of neighbours along
// a tile row that meet at their common edge (a sprite across it) are sent as
// one.
const std::vector<Rect>& FrameTiles::take_changes() {
  paint();
  changes_.clear();
  for (int ty = 0; ty < tiles_down; ++ty) {
    bool open = false;  // the last rectangle reaches this tile's left edge
    for (int tx = 0; tx < tiles_across; ++tx) {
      TileBox& box = changed_[static_cast<std::size_t>(ty * tiles_across + tx)];
      if (box.x0 >= box.x1) {
        open = false;
        continue;
      }
      const Rect r{tx * tile_width + box.x0, ty * tile_height + box.y0, box.x1 - box.x0,
                   box.y1 - box.y0};
      if (open && box.x0 == 0) {
        changes_.back() = bounds(changes_.back(), r);
      } else {
        changes_.push_back(r);
      }
      open = box.x1 == tile_width;
      box = TileBox{0, 0, 0, 0};
    }
  }
  return changes_;
}

}  // namespace platform
