// The replay file: a whole game as the input each of its frames took, small
// enough to keep every game, with the world check every 76th frame so that
// playing it back headless can tell where it went another way. The layout,
// the coding and the limits are described in HACKING.md ("Replay files").
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input_snapshot.h"
#include "shell/version.h"

namespace sky {

inline constexpr std::uint16_t replay_format = 1;
// A world check follows every this many frames.
inline constexpr std::size_t replay_check_interval = 76;
inline constexpr std::size_t replay_version_limit = 32;   // bytes of the game version
inline constexpr std::size_t replay_platform_limit = 16;  // bytes of the platform name
inline constexpr int replay_slowest_speed = 50;           // percent
inline constexpr int replay_fastest_speed = 100;
// Eight hours of play at 76 frames a second.
inline constexpr std::size_t replay_frame_limit = 76 * 60 * 60 * 8;
// The start world's bytes: the record lists at their longest the world
// takes back (game/world_digest.h).
inline constexpr std::size_t replay_world_limit = std::size_t{1} << 20;
inline constexpr std::size_t replay_file_limit = std::size_t{4} << 20;
// What the frames may unpack to: more than the longest game can need (18
// bytes a frame at most, with its share of the checks), so a file that
// unpacks to more is refused as it unpacks, whatever it claims.
inline constexpr std::size_t replay_unpacked_limit = std::size_t{64} << 20;

struct ReplayHeader {
  std::string game_version;        // at most 32 bytes
  std::uint64_t random_state = 0;  // platform::random_state() as the game started
  std::uint32_t start_clock_ms = 0;
  std::uint8_t speed_percent = 100;  // 50..100
  // The world as the game's first frame found it (game/world_digest.h's
  // world_bytes()): what the attract pages and the game before left in it.
  std::vector<std::uint8_t> start_world;
  // For information only: when and where the game was played.
  std::int64_t date = 0;  // Unix seconds
  std::string platform;   // at most 16 bytes
  bool operator==(const ReplayHeader&) const = default;
};

struct ReplayFrame {
  std::uint32_t clock_ms = 0;  // the tick count as the frame ran
  platform::InputSnapshot input;
  bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayFrame> frames;
  // world_digest() after frames 76, 152, ...: frames.size() / 76 of them.
  std::vector<std::uint64_t> checks;
  std::int32_t final_score = 0;
  std::int32_t final_stage = 0;
  bool operator==(const Replay&) const = default;
};

// Why a file cannot be read, in one line.
struct ReplayError {
  std::string text;
};
using ReplayResult = std::variant<Replay, ReplayError>;

// The platform the game runs on, for the header: "Linux", "Windows", "Web".
std::string_view replay_platform_name();

// Why the replay cannot be written so that it reads back as it is (a text
// or name too long, a speed outside 50..100, a check count that does not
// follow the frames, too many frames, a pointer outside the picture), or ""
// when it can.
std::string replay_fault(const Replay& replay);

// The file's bytes; empty when replay_fault() finds a fault or the file
// would be larger than replay_file_limit.
std::vector<std::uint8_t> encode_replay(const Replay& replay);

// Reads a file's bytes, which may be anything. A file of another game
// version than this_version is refused: its rules may differ.
ReplayResult decode_replay(std::span<const std::uint8_t> bytes,
                           std::string_view this_version = game_version());

// A path as the player sees its name on every system (UTF-8), for a line.
std::string path_text(const std::filesystem::path& path);

// Writes the file through NAME.tmp, which then takes its name; "" when it
// is in place, else the reason in one line.
std::string save_replay_file(const std::filesystem::path& path, const Replay& replay);
// Reads a file of at most replay_file_limit bytes; a larger one is refused
// before it is read.
ReplayResult load_replay_file(const std::filesystem::path& path,
                              std::string_view this_version = game_version());

}  // namespace sky
