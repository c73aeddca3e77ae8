// The world check: every value play reads, as one 64-bit digest for a
// recorded game to carry, and as named fields for a test to compare whole
// worlds with. Both come from one serialisation (world_digest.cpp says what
// is in it and why the rest is left out).
#pragma once

#include <cstdint>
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

// The first field where two snapshots differ ("game.score: 10 != 15"), or ""
// when they are the same; a field that only one has counts as differing.
std::string first_difference(const std::vector<WorldField>& a, const std::vector<WorldField>& b);

}  // namespace sky
