// The replay file's numbers as bytes: fixed-width little-endian, unsigned
// LEB128 varints, and zigzag for signed varints (small either way, small).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sky::replay {

using Bytes = std::vector<std::uint8_t>;

inline void put_le(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void put_varint(Bytes& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

inline std::uint32_t zigzag(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return (u << 1) ^ (value < 0 ? 0xFFFFFFFFU : 0U);
}
inline std::int32_t unzigzag(std::uint32_t value) {
  return static_cast<std::int32_t>((value >> 1) ^ (0U - (value & 1U)));
}

// Reads a varint from next() (a callable giving std::optional<std::uint8_t>):
// nullopt when the bytes end first or it does not fit 32 bits.
template <class Next>
std::optional<std::uint32_t> take_varint(Next&& next) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::optional<std::uint8_t> byte = next();
    if (!byte) return std::nullopt;
    const std::uint32_t bits = *byte & 0x7FU;
    if (shift == 28 && bits > 0x0F) return std::nullopt;
    value |= bits << shift;
    if ((*byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// Reads width bytes little-endian from next().
template <class Next>
std::optional<std::uint64_t> take_le(Next&& next, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const std::optional<std::uint8_t> byte = next();
    if (!byte) return std::nullopt;
    value |= std::uint64_t{*byte} << (8 * i);
  }
  return value;
}

}  // namespace sky::replay
