// The world check: every value play reads, as one 64-bit digest for a
// recorded game to carry, and as named fields for a test to compare whole
// worlds with. Both come from one serialisation (world_digest.cpp says what
// is in it and why the rest is left out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sky {

// FNV-1a (64 bits) over the serialisation: each value's bytes little-endian,
// floats by their bits, each list's length before its records.
std::uint64_t world_digest();

struct WorldField {
  std::string name;   // "game.score", "meteors[3].x", "meteors.size"
  std::string value;  // as text; a float shows its bits too
  bool operator==(const WorldField&) const = default;
};

// The same serialisation, one field for each value in the same order.
std::vector<WorldField> world_snapshot();

// The same serialisation as bytes: the world a recorded game starts from.
std::vector<std::uint8_t> world_bytes();

// Bounds of what play ever makes, beyond which a world read back is refused:
// every whole number but the deadline, every float, every list's length.
inline constexpr std::int32_t world_number_limit = 100'000'000;
inline constexpr float world_float_limit = 100'000.0F;
inline constexpr std::size_t world_list_limit = 4096;

// Puts back a world from world_bytes(), which may come from a stranger's
// file: "" when it is one play can run from, else why not in one line (the
// world then is unspecified and must not be played). The stage tables must
// be this game's, as initialise_world() made them.
std::string load_world(std::span<const std::uint8_t> bytes);

// Why the world is not one play can safely run from (an index outside its
// table, a picture frame past its strip, a clip outside its sheet), or "".
std::string world_unsound();

// The first field where two snapshots differ ("game.score: 10 != 15"), or ""
// when they are the same; a field that only one has counts as differing.
std::string first_difference(const std::vector<WorldField>& a, const std::vector<WorldField>& b);

}  // namespace sky
