/*
 * Builds replays from a seed and compares two of them. Both builders make one Draw, fill the
 * header from it, append the frames, and only then add the checks, whose number follows from the
 * frame count. All random choices of a replay come from that single stream in a fixed sequence, so
 * adding, dropping or moving a draw changes everything drawn after it. One builder picks clock,
 * pointer and buttons independently to reach unusual values; the other asks a Player for each
 * frame's input.
 */
#include "tests/replay_file/replay_samples.h"

#include <random>

namespace sky::testing {
namespace {

// The engine's output is the same on every system; the library's
// distributions are not, so the draws are made here.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  // 0..n-1
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
  // True once in n draws on average; n must not be 0, since below divides by it.
  bool one_in(std::uint32_t n) { return below(n) == 0; }
  std::uint64_t word() { return (std::uint64_t{engine_()} << 32) | engine_(); }

 private:
  std::mt19937 engine_;
};

ReplayHeader header_for(Draw& draw, std::string version) {
  ReplayHeader header;
  header.game_version = std::move(version);
  // Setting the lowest bit keeps the state from being 0, a value from which an xorshift generator
  // never moves.
  header.random_state = draw.word() | 1;
  // Any 32-bit value may come up, so a replay can start close to the point where the clock wraps.
  header.start_clock_ms = static_cast<std::uint32_t>(draw.word());
  header.speed_percent = 100;
  header.date = 1'767'225'600 + static_cast<std::int64_t>(draw.below(86'400 * 365));
  header.platform = std::string(replay_platform_name());
  return header;
}

// Has to run after the last frame is added: the number of checks is the frame count divided by the
// interval, rounded down, and the encoder refuses any other number.
void add_checks(Replay& replay, Draw& draw) {
  replay.checks.clear();
  for (std::size_t i = 0; i < replay.frames.size() / replay_check_interval; ++i) {
    replay.checks.push_back(draw.word());
  }
}

// Half of the draws (3, 4 and 5) give the ordinary 13 or 14 ms. The others give no step, a step of
// 0 to 199 on both sides of the 127 a head byte holds, or any 32-bit step.
std::uint32_t random_step(Draw& draw) {
  switch (draw.below(6)) {
    case 0:
      return 0;
    case 1:
      return draw.below(200);
    case 2:
      return static_cast<std::uint32_t>(draw.word());  // wraps the clock sometimes
    default:
      return 13 + draw.below(2);
  }
}

}  // namespace

Replay random_replay(std::uint32_t seed, std::size_t frames, std::string version) {
  Draw draw(seed);
  Replay replay;
  replay.header = header_for(draw, std::move(version));
  // Replaces the fixed 100 from header_for with 50 to 100, both ends included, which is the range
  // that can be written.
  replay.header.speed_percent = static_cast<std::uint8_t>(50 + draw.below(51));
  std::uint32_t clock = replay.header.start_clock_ms;
  // Kept outside the loop so that whatever is not redrawn carries over, giving frames where
  // nothing, one part or several parts of the input change.
  platform::InputSnapshot input;
  for (std::size_t i = 0; i < frames; ++i) {
    clock += random_step(draw);
    if (draw.one_in(3)) input.x = static_cast<std::int16_t>(draw.below(640));
    if (draw.one_in(3)) input.y = static_cast<std::int16_t>(draw.below(480));
    if (draw.one_in(4)) {
      platform::set_input_bits(input, static_cast<std::uint16_t>(draw.below(1U << 13)));
    }
    replay.frames.push_back({clock, input});
  }
  add_checks(replay, draw);
  replay.final_score = static_cast<std::int32_t>(draw.word());
  // Runs from -5 to 54, so negative stages are written too.
  replay.final_stage = static_cast<std::int32_t>(draw.below(60)) - 5;
  return replay;
}

namespace {

// A player: the pointer rests, then moves to a new place over a few tenths
// of a second, a mouse's steps jittering; the fire buttons go down for a few
// frames every second or so.
class Player {
 public:
  // Keeps a reference to the caller's Draw, which must outlive the player; input and frame times
  // take turns drawing from it.
  explicit Player(Draw& draw) : draw_(draw) {}

  platform::InputSnapshot next() {
    move();
    fire();
    // Both keys are cleared on every call, so a press lasts one frame. The pointer and the fire
    // buttons keep their state between calls.
    input_.start = false;
    input_.p = false;
    // At 76 frames a second this comes about once in 40 seconds, and the other key once in 120.
    if (draw_.one_in(76 * 40)) input_.start = true;
    if (draw_.one_in(76 * 120)) input_.p = true;
    return input_;
  }

 private:
  void move() {
    if (frames_left_ == 0) {
      if (!draw_.one_in(30)) return;  // resting: about 0.4 s on average
      target_x_ = static_cast<int>(draw_.below(609));
      target_y_ = static_cast<int>(draw_.below(321));
      // A move takes 8 to 47 frames, about 0.1 to 0.6 s. The count is above 0 whenever the
      // divisions below are reached.
      frames_left_ = 8 + static_cast<int>(draw_.below(40));
    }
    // The step is worked out afresh from the distance and frames still left, so jitter and
    // rounding are made up on the way. With 100 pixels and 10 frames left it is 10; in the last
    // frame it is the whole rest, which ends within a pixel of the target.
    const int dx = (target_x_ - input_.x) / frames_left_;
    const int dy = (target_y_ - input_.y) / frames_left_;
    const int jitter_x = static_cast<int>(draw_.below(3)) - 1;
    const int jitter_y = static_cast<int>(draw_.below(3)) - 1;
    // Jitter at the edge could step outside the picture, and a frame with such a pointer cannot be
    // written.
    input_.x = clamp(input_.x + dx + jitter_x, 639);
    input_.y = clamp(input_.y + dy + jitter_y, 479);
    --frames_left_;
  }

  void fire() {
    if (held_ > 0) {
      --held_;
      // The frame that releases the button returns without a new draw, so two clicks have at least
      // one frame with the buttons up between them.
      if (held_ == 0) input_.left = input_.right = false;
      return;
    }
    if (!draw_.one_in(60)) return;
    // The count includes the frame of the press: with 2 the button is down in this frame and the
    // next, and up in the one after.
    held_ = 2 + static_cast<int>(draw_.below(5));
    (draw_.one_in(2) ? input_.left : input_.right) = true;
  }

  static std::int16_t clamp(int v, int most) {
    return static_cast<std::int16_t>(v < 0 ? 0 : (v > most ? most : v));
  }

  Draw& draw_;
  platform::InputSnapshot input_;
  int target_x_ = 0;
  int target_y_ = 0;
  int frames_left_ = 0;
  int held_ = 0;
};

}  // namespace

Replay played_game(std::uint32_t seed, int seconds, std::string version) {
  Draw draw(seed);
  Replay replay;
  replay.header = header_for(draw, std::move(version));
  Player player(draw);
  const std::uint32_t start = replay.header.start_clock_ms;
  const auto frames = static_cast<std::uint32_t>(seconds) * 76;
  for (std::uint32_t i = 1; i <= frames; ++i) {
    // The frame timeline: 1/76 s, 13 or 14 ms on the millisecond clock,
    // now and then a late frame.
    std::uint32_t clock = start + i * 1000 / 76;
    // Adds 1 to 4 ms to this frame alone. Each time is computed from the start and not from the
    // frame before, so neither lateness nor rounding builds up: frame 1 is at 13 ms, frame 2 at
    // 26, frame 76 at exactly 1000.
    if (draw.one_in(500)) clock += 1 + draw.below(4);
    replay.frames.push_back({clock, player.next()});
  }
  add_checks(replay, draw);
  replay.final_score = static_cast<std::int32_t>(seconds * 12);
  replay.final_stage = 1 + seconds / 40;
  return replay;
}

std::string replay_difference(const Replay& a, const Replay& b) {
  if (!(a.header == b.header)) return "the headers differ";
  // Only the frames both replays have are compared here; a difference in length is reported after
  // these have all proved equal.
  const std::size_t n = a.frames.size() < b.frames.size() ? a.frames.size() : b.frames.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ReplayFrame& fa = a.frames[i];
    const ReplayFrame& fb = b.frames[i];
    if (fa == fb) continue;
    return "frame " + std::to_string(i + 1) + ": " + std::to_string(fa.clock_ms) + " ms " +
           platform::describe(fa.input) + " != " + std::to_string(fb.clock_ms) + " ms " +
           platform::describe(fb.input);
  }
  if (a.frames.size() != b.frames.size()) {
    return std::to_string(a.frames.size()) + " frames != " + std::to_string(b.frames.size());
  }
  if (a.checks != b.checks) return "the checks differ";
  if (a.final_score != b.final_score || a.final_stage != b.final_stage) {
    return "the trailers differ";
  }
  return {};
}

}  // namespace sky::testing
