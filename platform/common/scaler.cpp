#include "platform/common/scaler.h"

#include <cstdint>
#include <cstring>

#include "platform/common/viewport.h"

namespace platform {
namespace {

Pixel* row_at(Pixel* target, std::ptrdiff_t pitch, int y) {
  return reinterpret_cast<Pixel*>(reinterpret_cast<std::uint8_t*>(target) + y * pitch);
}

// Each source pixel of [from, to) becomes `factor` target pixels.
template <int factor>
void widen(const Pixel* src, Pixel* dst, int from, int to) {
  for (int c = from; c < to; ++c) {
    for (int k = 0; k < factor; ++k) dst[c * factor + k] = src[c];
  }
}

}  // namespace

void Scaler::set_area(const Rect& area) {
  area_ = area;
  whole_factor_ = area.w % screen_width == 0 ? area.w / screen_width : 0;
  column_of_.resize(static_cast<std::size_t>(area.w > 0 ? area.w : 0));
  row_.resize(column_of_.size());
  for (int x = 0; x < area.w; ++x) {
    column_of_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(x * screen_width / area.w);
  }
}

// Writes area columns [from, to) of one target row from picture row src
// (larger or smaller than the picture: 1:1 needs no scaling).
void Scaler::scale_row(const Pixel* src, Pixel* dst, int from, int to) const {
  switch (whole_factor_) {
    case 2:
      widen<2>(src, dst, from / 2, to / 2);
      return;
    case 3:
      widen<3>(src, dst, from / 3, to / 3);
      return;
    case 4:
      widen<4>(src, dst, from / 4, to / 4);
      return;
    default:
      for (int x = from; x < to; ++x) dst[x] = src[column_of_[static_cast<std::size_t>(x)]];
      return;
  }
}

Rect Scaler::scale(std::span<const Pixel> frame, const Rect& r, Pixel* target,
                   std::ptrdiff_t pitch) {
  const int x0 = first_shown(r.x, screen_width, area_.w);
  const int x1 = first_shown(r.x + r.w, screen_width, area_.w);
  const int y0 = first_shown(r.y, screen_height, area_.h);
  const int y1 = first_shown(r.y + r.h, screen_height, area_.h);
  if (x0 >= x1 || y0 >= y1) return {};
  const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(Pixel);
  Pixel* origin = row_at(target, pitch, area_.y) + area_.x;
  for (int p = r.y; p < r.y + r.h; ++p) {
    const int from = first_shown(p, screen_height, area_.h);
    const int to = first_shown(p + 1, screen_height, area_.h);
    if (from >= to) continue;
    // Scaled once in a row of our own, then copied into each target row that
    // shows it: the target's rows are not read back.
    const Pixel* src = &frame[static_cast<std::size_t>(p * screen_width)];
    if (whole_factor_ != 1) {
      scale_row(src, row_.data(), x0, x1);
      src = row_.data();
    }
    for (int y = from; y < to; ++y) std::memcpy(row_at(origin, pitch, y) + x0, src + x0, bytes);
  }
  return Rect{area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
}

}  // namespace platform
