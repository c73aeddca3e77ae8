#include "shell/replay/replay_frames.h"

#include <cstdint>
#include <optional>

namespace sky::replay {
namespace {

// A head byte below 0x80 is a whole frame: the clock moved by that many
// milliseconds and nothing else changed. 0x80 with flags is followed by the
// clock's step as a varint, then what the flags name; 0xFF ends the frames.
constexpr std::uint8_t longest_compact_step = 0x7F;
constexpr std::uint8_t full_frame = 0x80;
constexpr std::uint8_t x_moved = 1;
constexpr std::uint8_t y_moved = 2;
constexpr std::uint8_t bits_changed = 4;
constexpr std::uint8_t known_flags = x_moved | y_moved | bits_changed;
constexpr std::uint8_t end_mark = 0xFF;
constexpr std::uint16_t known_bits = (1U << platform::input_bits.size()) - 1;

// The largest frame: the head, the clock's step and the two pointer steps as
// five-byte varints, the bits; so the longest game unpacks to less than the
// unpacker's limit, which only a file no Skyward wrote reaches.
constexpr std::size_t largest_frame = 1 + 5 + 5 + 5 + 2;
static_assert(5 + replay_world_limit + replay_frame_limit * largest_frame +
                  replay_frame_limit / replay_check_interval * 8 + 1 + 15 <=
              replay_unpacked_limit);

// What each frame is coded against: the frame before (the first, against
// the header's clock, the pointer at 0, 0 and no bits).
struct Previous {
  std::uint32_t clock_ms = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t bits = 0;
};

void put_frame(Bytes& out, const ReplayFrame& frame, Previous& before) {
  const std::uint32_t step = frame.clock_ms - before.clock_ms;
  const std::uint16_t bits = platform::input_bits_of(frame.input);
  std::uint8_t flags = 0;
  if (frame.input.x != before.x) flags |= x_moved;
  if (frame.input.y != before.y) flags |= y_moved;
  if (bits != before.bits) flags |= bits_changed;
  if (flags == 0 && step <= longest_compact_step) {
    out.push_back(static_cast<std::uint8_t>(step));
  } else {
    out.push_back(full_frame | flags);
    put_varint(out, step);
    if ((flags & x_moved) != 0) put_varint(out, zigzag(frame.input.x - before.x));
    if ((flags & y_moved) != 0) put_varint(out, zigzag(frame.input.y - before.y));
    if ((flags & bits_changed) != 0) put_le(out, bits, 2);
  }
  before = {frame.clock_ms, frame.input.x, frame.input.y, bits};
}

class BodyReader {
 public:
  BodyReader(Unpacker& in, Replay& replay)
      : in_(in), replay_(replay), before_{replay.header.start_clock_ms} {}

  std::string read() {
    if (std::string fault = start_world(); !fault.empty()) return fault;
    while (true) {
      const std::optional<std::uint8_t> head = byte();
      if (!head) return cut("before their end mark");
      if (*head == end_mark) break;
      if (replay_.frames.size() == replay_frame_limit) {
        return "the replay holds more than " + std::to_string(replay_frame_limit) +
               " frames (eight hours of play)";
      }
      if (std::string fault = frame(*head); !fault.empty()) return fault;
      if (replay_.frames.size() % replay_check_interval == 0) {
        const std::optional<std::uint64_t> check = take_le([this] { return byte(); }, 8);
        if (!check) return cut("inside a world check");
        replay_.checks.push_back(*check);
      }
    }
    return trailer();
  }

 private:
  std::optional<std::uint8_t> byte() {
    const std::optional<std::uint8_t> next = in_.next();
    if (!next) ran_out_ = true;
    return next;
  }
  std::optional<std::uint32_t> varint() {
    return take_varint([this] { return byte(); });
  }

  // Bytes that stop early: the unpacker's fault where it had one.
  std::string cut(const std::string& where) const {
    if (!in_.fault().empty()) return in_.fault();
    return "the replay's frames stop " + where;
  }

  // The start world's length, then its bytes; the world itself is the
  // game's to check as it puts it back.
  std::string start_world() {
    const std::optional<std::uint32_t> length = varint();
    if (!length) return ran_out_ ? cut("inside the start world") : "the start world is malformed";
    if (*length > replay_world_limit) {
      return "the replay's start world is " + std::to_string(*length) + " bytes, more than " +
             std::to_string(replay_world_limit);
    }
    std::vector<std::uint8_t>& world = replay_.header.start_world;
    world.reserve(*length);
    for (std::uint32_t i = 0; i < *length; ++i) {
      const std::optional<std::uint8_t> b = byte();
      if (!b) return cut("inside the start world");
      world.push_back(*b);
    }
    return {};
  }

  std::string frame_fault(const std::string& what) const {
    return "frame " + std::to_string(replay_.frames.size() + 1) + " " + what;
  }

  // A part of a frame that could not be read: the bytes ended (or the
  // unpacker stopped), or they are no such part.
  std::string unread(const std::string& what) const {
    if (!ran_out_) return frame_fault("is malformed (" + what + ")");
    return cut("inside frame " + std::to_string(replay_.frames.size() + 1));
  }

  std::string frame(std::uint8_t head) {
    if (head <= longest_compact_step) {
      return add(before_.clock_ms + head, before_.x, before_.y, before_.bits);
    }
    const std::uint8_t flags = head & 0x7F;
    if ((flags & ~known_flags) != 0) {
      return frame_fault("is malformed (head byte " + std::to_string(head) + ")");
    }
    const std::optional<std::uint32_t> step = varint();
    if (!step) return unread("its clock");
    std::int64_t x = before_.x;
    std::int64_t y = before_.y;
    std::uint16_t bits = before_.bits;
    if ((flags & x_moved) != 0 && !moved(x)) return moved_fault();
    if ((flags & y_moved) != 0 && !moved(y)) return moved_fault();
    if ((flags & bits_changed) != 0) {
      const std::optional<std::uint64_t> read = take_le([this] { return byte(); }, 2);
      if (!read) return unread("its input bits");
      bits = static_cast<std::uint16_t>(*read);
      if ((bits & ~known_bits) != 0) {
        return frame_fault("has input bits this Skyward does not know");
      }
    }
    if (x < 0 || x >= platform::snapshot_width || y < 0 || y >= platform::snapshot_height) {
      return frame_fault("puts the pointer at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "), outside the 640x480 picture");
    }
    return add(before_.clock_ms + *step, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
               bits);
  }

  bool moved(std::int64_t& position) {
    const std::optional<std::uint32_t> step = varint();
    if (!step) return false;
    position += unzigzag(*step);
    return true;
  }
  std::string moved_fault() const { return unread("its pointer"); }

  std::string add(std::uint32_t clock_ms, std::int32_t x, std::int32_t y, std::uint16_t bits) {
    ReplayFrame frame{clock_ms, {}};
    frame.input.x = static_cast<std::int16_t>(x);
    frame.input.y = static_cast<std::int16_t>(y);
    platform::set_input_bits(frame.input, bits);
    grow();
    replay_.frames.push_back(frame);
    before_ = {clock_ms, x, y, bits};
    return {};
  }

  // Doubling, but never beyond the limit: the frames' memory stays within
  // replay_frame_limit frames whatever the file holds.
  void grow() {
    std::vector<ReplayFrame>& frames = replay_.frames;
    if (frames.size() < frames.capacity()) return;
    const std::size_t wanted = frames.capacity() < 4096 ? 4096 : frames.capacity() * 2;
    frames.reserve(wanted < replay_frame_limit ? wanted : replay_frame_limit);
  }

  std::string trailer() {
    const std::optional<std::uint32_t> score = varint();
    const std::optional<std::uint32_t> stage = score ? varint() : std::nullopt;
    const std::optional<std::uint32_t> count = stage ? varint() : std::nullopt;
    if (!count) return ran_out_ ? cut("inside the trailer") : "the replay's trailer is malformed";
    replay_.final_score = unzigzag(*score);
    replay_.final_stage = unzigzag(*stage);
    if (*count != replay_.frames.size()) {
      return "the replay's trailer counts " + std::to_string(*count) + " frames, but it holds " +
             std::to_string(replay_.frames.size());
    }
    if (byte()) return "the replay has data after its trailer";
    if (!in_.fault().empty()) return in_.fault();
    if (in_.left_over() != 0) {
      return "the replay has " + std::to_string(in_.left_over()) + " bytes after its frames";
    }
    return {};
  }

  Unpacker& in_;
  Replay& replay_;
  Previous before_;
  bool ran_out_ = false;
};

}  // namespace

Bytes body_bytes(const Replay& replay) {
  Bytes out;
  out.reserve(replay.frames.size() * 2 + replay.checks.size() * 8 + 16);
  put_varint(out, static_cast<std::uint32_t>(replay.header.start_world.size()));
  out.insert(out.end(), replay.header.start_world.begin(), replay.header.start_world.end());
  Previous before{replay.header.start_clock_ms};
  for (std::size_t i = 0; i < replay.frames.size(); ++i) {
    put_frame(out, replay.frames[i], before);
    if ((i + 1) % replay_check_interval == 0) {
      put_le(out, replay.checks[i / replay_check_interval], 8);
    }
  }
  out.push_back(end_mark);
  put_varint(out, zigzag(replay.final_score));
  put_varint(out, zigzag(replay.final_stage));
  put_varint(out, static_cast<std::uint32_t>(replay.frames.size()));
  return out;
}

std::string read_body(Unpacker& in, Replay& replay) {
  return BodyReader(in, replay).read();
}

}  // namespace sky::replay
