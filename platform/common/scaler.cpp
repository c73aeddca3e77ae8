#include "platform/common/scaler.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies n pixels into the target without the processor reading the target's
// memory first: the window's image is far larger than the caches, and the
// rows of a changed tile were mostly not touched since it last changed.
void stream(Pixel* dst, const Pixel* src, int n) {
#if defined(__SSE2__)
  int i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15U) != 0; ++i) dst[i] = src[i];
  for (; i + 4 <= n; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
  }
  for (; i < n; ++i) dst[i] = src[i];
#else
  std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(Pixel));
#endif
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

// Writes area columns [from, to) of one target row from picture row src.
void Scaler::scale_row(const Pixel* src, Pixel* dst, int from, int to) const {
  const auto bytes = static_cast<std::size_t>(to - from) * sizeof(Pixel);
  switch (whole_factor_) {
    case 1:
      std::memcpy(dst + from, src + from, bytes);
      return;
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
  Pixel* origin = row_at(target, pitch, area_.y) + area_.x;
  for (int p = r.y; p < r.y + r.h; ++p) {
    const int from = first_shown(p, screen_height, area_.h);
    const int to = first_shown(p + 1, screen_height, area_.h);
    if (from >= to) continue;
    // Scaled once in a row of our own, then streamed into each target row
    // that shows it.
    const Pixel* src = &frame[static_cast<std::size_t>(p * screen_width)];
    if (whole_factor_ != 1) {
      scale_row(src, row_.data(), x0, x1);
      src = row_.data();
    }
    for (int y = from; y < to; ++y) stream(row_at(origin, pitch, y) + x0, src + x0, x1 - x0);
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed pixels are in memory before the window is told
#endif
  return Rect{area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
}

}  // namespace platform
