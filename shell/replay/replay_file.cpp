/*
 * Turns a recorded game into the bytes of a replay file and back, refusing what does not hold
 * together. encode_replay checks the replay, writes the header, appends the packed body, then
 * fills in the length and adds the CRC. decode_replay goes the other way: the outer checks of
 * size, magic, format, length and CRC come first, then the header's fields, then the version and
 * speed, and only then is the body unpacked. Encoding reports failure as an empty vector, decoding
 * as a ReplayError with the reason.
 */
#include "shell/replay/replay_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

#include "shell/replay/replay_bytes.h"
#include "shell/replay/replay_frames.h"
#include "shell/replay/replay_zlib.h"

namespace sky {
namespace {

using replay::Bytes;

constexpr std::array<std::uint8_t, 8> magic = {'S', 'K', 'Y', 'W', 'R', 'P', 'L', 'Y'};
// Magic, format and the file's length come first, then the rest of the
// header; the file ends with a CRC-32 of every byte before it.
constexpr std::size_t length_at = 10;
// 8 bytes of magic, 2 of format and 4 of length: 8 + 2 + 4 = 14.
constexpr std::size_t fields_at = 14;
constexpr std::size_t check_bytes = 4;
// The header with empty texts, and the CRC.
constexpr std::size_t smallest_file = fields_at + 1 + 8 + 4 + 1 + 8 + 1 + check_bytes;

ReplayError error(std::string text) {
  return {std::move(text)};
}

// The inner crc32 call with Z_NULL yields zlib's starting value. Both callers hold the size to
// replay_file_limit beforehand, so the cast to uInt loses nothing.
std::uint32_t crc_of(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// Little-endian: the bytes 2C 01 with width 2 give 0x2C + 0x01 * 256 = 300. There is no bounds
// check here, so the caller must know that at + width lies within bytes.
std::uint64_t le_at(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
  return value;
}

// A text of the file as an error line may show it: one line of plain
// characters whatever the file holds.
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up are negative and fall under the first test; where
    // it is unsigned, the second catches them.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

// The length goes into a single byte, so the text must have been held to its limit first;
// encode_replay does that through replay_fault.
void put_text(Bytes& out, std::string_view text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The order and widths here must match HeaderReader::read; a change to either needs the other, and
// smallest_file, changed too.
Bytes header_bytes(const ReplayHeader& header) {
  Bytes out(magic.begin(), magic.end());
  replay::put_le(out, replay_format, 2);
  replay::put_le(out, 0, 4);  // the length, once it is known
  put_text(out, header.game_version);
  replay::put_le(out, header.random_state, 8);
  replay::put_le(out, header.start_clock_ms, 4);
  out.push_back(header.speed_percent);
  replay::put_le(out, static_cast<std::uint64_t>(header.date), 8);
  put_text(out, header.platform);
  return out;
}

// The header's fields after the length, read from the file's bytes before
// its check.
class HeaderReader {
 public:
  explicit HeaderReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Moves through the fields in file order and gives the first fault met, or nullopt when all were
  // read.
  std::optional<ReplayError> read(ReplayHeader& header) {
    if (!text(header.game_version, replay_version_limit, "game version")) return fault_;
    const auto random = number(8);
    const auto clock = number(4);
    const auto speed = number(1);
    const auto date = number(8);
    // Testing the last number is enough: once fault_ is set, number() gives nullopt from then on,
    // so a date means the three before it were read as well.
    if (!date) return fault_;
    header.random_state = *random;
    header.start_clock_ms = static_cast<std::uint32_t>(*clock);
    header.speed_percent = static_cast<std::uint8_t>(*speed);
    header.date = static_cast<std::int64_t>(*date);
    if (!text(header.platform, replay_platform_limit, "platform name")) return fault_;
    return std::nullopt;
  }
  std::size_t end() const { return at_; }

 private:
  std::optional<std::uint64_t> number(int width) {
    if (fault_) return std::nullopt;
    // at_ never passes the end, so the subtraction cannot wrap: file_fault has ensured at least 37
    // bytes before the check, at_ starts at 14, and it advances only after a test like this one.
    if (bytes_.size() - at_ < static_cast<std::size_t>(width)) return past_end();
    const std::uint64_t value = le_at(bytes_, at_, width);
    at_ += static_cast<std::size_t>(width);
    return value;
  }

  // Reads a length byte and then that many characters. The limit is tested before the remaining
  // size, so an overlong text is named as such even when the file also ends too soon.
  bool text(std::string& out, std::size_t limit, const char* what) {
    const auto length = number(1);
    if (!length) return false;
    if (*length > limit) {
      fault_ = error("the replay's " + std::string(what) + " is " + std::to_string(*length) +
                     " bytes long, more than " + std::to_string(limit));
      return false;
    }
    if (bytes_.size() - at_ < *length) {
      past_end();
      return false;
    }
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + *length));
    at_ += *length;
    return true;
  }

  std::optional<std::uint64_t> past_end() {
    fault_ = error("the replay's header runs past the end of the file");
    return std::nullopt;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = fields_at;
  std::optional<ReplayError> fault_;
};

// What the first bytes say: a replay, of this format, as long as the file,
// undamaged.
std::optional<ReplayError> file_fault(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > replay_file_limit) {
    return error("the replay file is " + std::to_string(bytes.size()) +
                 " bytes; a replay has at most " + std::to_string(replay_file_limit));
  }
  if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
    return error("this is not a Skyward replay file");
  }
  if (bytes.size() < fields_at) return error("the replay file is cut short inside its header");
  const auto format = le_at(bytes, magic.size(), 2);
  if (format != replay_format) {
    return error("this replay file has format " + std::to_string(format) +
                 "; this Skyward reads format " + std::to_string(replay_format));
  }
  // The length is compared before the CRC so that a cut or extended file gets its own message: 100
  // bytes with a stored length of 120 is reported as cut short, not as damaged.
  const auto length = le_at(bytes, length_at, 4);
  if (bytes.size() < length) {
    return error("the replay file is cut short: it has " + std::to_string(bytes.size()) +
                 " of its " + std::to_string(length) + " bytes");
  }
  if (bytes.size() > length) {
    return error("the replay file has " + std::to_string(bytes.size() - length) +
                 " bytes more than its header gives");
  }
  // The smallest file is 14 + 23 + 4 = 41 bytes. Past this test, taking off the check bytes below
  // cannot wrap.
  if (bytes.size() < smallest_file) return error("the replay file is cut short inside its header");
  const auto checked = bytes.first(bytes.size() - check_bytes);
  if (crc_of(checked) != le_at(bytes, checked.size(), 4)) {
    return error("the replay file is damaged: its check does not match");
  }
  return std::nullopt;
}

std::optional<ReplayError> header_fault(const ReplayHeader& header, std::string_view this_version) {
  // The version must match exactly, older or newer alike. The file's own text goes through shown()
  // before it enters the message.
  if (header.game_version != this_version) {
    return error("this replay is of Skyward " + shown(header.game_version) + "; this is Skyward " +
                 std::string(this_version));
  }
  if (header.speed_percent < replay_slowest_speed || header.speed_percent > replay_fastest_speed) {
    return error("the replay's game speed is " + std::to_string(header.speed_percent) +
                 " %, outside 50 to 100 %");
  }
  return std::nullopt;
}

}  // namespace

// Settled when the program is compiled. The recorder stores it in the header; decoding limits its
// length but does not compare it with the running platform.
std::string_view replay_platform_name() {
#if defined(__EMSCRIPTEN__)
  return "Web";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#else
  return "Other";
#endif
}

// Returns the reason the replay cannot be written, or an empty string when it can.
// save_replay_file calls it for the wording, encode_replay as its own guard.
std::string replay_fault(const Replay& replay) {
  const ReplayHeader& header = replay.header;
  if (header.game_version.size() > replay_version_limit) return "the game version is too long";
  if (header.platform.size() > replay_platform_limit) return "the platform name is too long";
  if (header.speed_percent < replay_slowest_speed || header.speed_percent > replay_fastest_speed) {
    return "the game speed is outside 50 to 100 %";
  }
  if (replay.frames.size() > replay_frame_limit) return "the game has too many frames";
  if (header.start_world.size() > replay_world_limit) return "the start world is too large";
  // Whole division, as a check is recorded only when an interval is complete: with an interval of
  // 76, 200 frames need exactly 2 checks.
  if (replay.checks.size() != replay.frames.size() / replay_check_interval) {
    return "the world checks do not follow the frames: " + std::to_string(replay.checks.size()) +
           " for " + std::to_string(replay.frames.size()) + " frames";
  }
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    const platform::InputSnapshot& input = replay.frames[i].input;
    if (input.x < 0 || input.x >= platform::snapshot_width || input.y < 0 ||
        input.y >= platform::snapshot_height) {
      return "frame " + std::to_string(i + 1) + " puts the pointer outside the picture";
    }
  }
  return {};
}

std::vector<std::uint8_t> encode_replay(const Replay& replay) {
  if (!replay_fault(replay).empty()) return {};
  Bytes out = header_bytes(replay.header);
  const Bytes packed = replay::pack(replay::body_bytes(replay));
  if (packed.empty()) return {};
  out.insert(out.end(), packed.begin(), packed.end());
  // The stored length counts the four CRC bytes that are still to come.
  const std::size_t length = out.size() + check_bytes;
  if (length > replay_file_limit) return {};
  // Overwrites the zeros header_bytes left; a length of 300 becomes 2C 01 00 00. This must come
  // before the CRC is taken, since the CRC covers these bytes too.
  for (int i = 0; i < 4; ++i) out[length_at + i] = static_cast<std::uint8_t>(length >> (8 * i));
  replay::put_le(out, crc_of(out), 4);
  return out;
}

ReplayResult decode_replay(std::span<const std::uint8_t> bytes, std::string_view this_version) {
  if (auto fault = file_fault(bytes)) return *fault;
  Replay replay;
  // Without the CRC, so that neither the header's fields nor the body can read into it.
  const auto before_check = bytes.first(bytes.size() - check_bytes);
  HeaderReader header(before_check);
  if (auto fault = header.read(replay.header)) return *fault;
  if (auto fault = header_fault(replay.header, this_version)) return *fault;
  // The body starts where the header reader stopped, which varies with the lengths of the two
  // texts.
  replay::Unpacker in(before_check.subspan(header.end()), replay_unpacked_limit);
  if (std::string fault = replay::read_body(in, replay); !fault.empty()) return error(fault);
  return replay;
}

}  // namespace sky
