// The replay file read back as it was written: random frame sequences that
// reach every part of the coding, a player's game, and what cannot be
// written; and the size a minute of play takes.
#include <gtest/gtest.h>

#include <cstdio>

#include "shell/replay/replay_file.h"
#include "shell/replay/replay_frames.h"
#include "tests/replay_file/replay_samples.h"

namespace sky {
namespace {

constexpr const char* version = "1.0.0";

// Encodes and decodes in memory. A refused replay encodes to no bytes, and the reason from
// replay_fault goes into the failure text. As the function returns a value it cannot use the
// ASSERT macros; it records the failure and hands back an empty replay, which the caller's
// comparison then works on.
Replay read_back(const Replay& replay) {
  const std::vector<std::uint8_t> bytes = encode_replay(replay);
  EXPECT_FALSE(bytes.empty()) << replay_fault(replay);
  ReplayResult result = decode_replay(bytes, version);
  if (auto* error = std::get_if<ReplayError>(&result)) {
    ADD_FAILURE() << error->text;
    return {};
  }
  return std::get<Replay>(std::move(result));
}

TEST(ReplayFileTest, RandomFrameSequencesReadBackAsWritten) {
  // Around each world check, and long enough for every kind of step.
  for (const std::size_t frames : {0, 1, 75, 76, 77, 152, 1000, 20000}) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(frames) + " frames, seed " + std::to_string(seed));
      const Replay replay = testing::random_replay(seed, frames, version);
      // The replay read back comes first, so a reported difference reads as "what was read != what
      // was written".
      EXPECT_EQ(testing::replay_difference(read_back(replay), replay), "");
    }
  }
}

TEST(ReplayFileTest, EveryInputBitAndTheEdgesOfThePictureReadBack) {
  Replay replay;
  replay.header.game_version = version;
  replay.header.start_clock_ms = 0xFFFFFFF0;  // the clock wraps in the first frames
  replay.header.date = -86'400;               // a day before 1970
  replay.header.random_state = ~std::uint64_t{0};
  // Follows the clock in 32-bit unsigned arithmetic. From 0xFFFFFFF0 the first frame is at
  // 0xFFFFFFF7, and the second, 200 ms later, has wrapped to 191.
  std::uint32_t clock = replay.header.start_clock_ms;
  for (const platform::InputBit& bit : platform::input_bits) {
    // The four corners of a 640 by 480 picture. Each pairing of a bit and a corner adds two
    // frames, with that one bit set in both.
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {639, 0}, {0, 479}}) {
      ReplayFrame frame{clock += 7, {}};
      frame.input.x = static_cast<std::int16_t>(x);
      frame.input.y = static_cast<std::int16_t>(y);
      frame.input.*bit.field = true;
      replay.frames.push_back(frame);
      // The input is repeated, so only the clock differs. 200 is more than the 127 a head byte
      // holds, which calls for the longer form of the step.
      replay.frames.push_back({clock += 200, frame.input});  // a long step alone
    }
  }
  // The number of checks has to equal the frame count divided by the interval, rounded down, or
  // the replay is refused. Their values are free.
  replay.checks.assign(replay.frames.size() / replay_check_interval, 0x0123456789ABCDEFULL);
  // A negative score and the largest 32-bit stage show that the trailer keeps the sign and the
  // full width.
  replay.final_score = -1;
  replay.final_stage = 2'147'483'647;
  EXPECT_EQ(testing::replay_difference(read_back(replay), replay), "");
}

// What one more frame adds to the unpacked body, after a frame at (100, 100)
// with the left button held.
TEST(ReplayFileTest, AFrameCostsByWhatChanged) {
  struct Case {
    const char* what;
    std::uint32_t step;
    int dx;
    int dy;
    bool release;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"the clock alone: the head byte holds the step", 13, 0, 0, false, 1},
      {"the longest step a head byte holds", 127, 0, 0, false, 1},
      {"a longer step", 128, 0, 0, false, 3},
      {"no step at all", 0, 0, 0, false, 1},
      {"x moved a little", 13, 5, 0, false, 3},
      {"both moved", 13, -3, 60, false, 4},
      {"a long way", 13, 500, 0, false, 4},
      {"the bits changed", 13, 0, 0, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay replay;
    ReplayFrame frame{1000, {}};
    frame.input.x = 100;
    frame.input.y = 100;
    frame.input.left = true;
    replay.frames.push_back(frame);
    // The size with the first frame alone. Taking it from the later size leaves the cost of the
    // second frame, whatever the rest of the body takes.
    const std::size_t before = replay::body_bytes(replay).size();
    frame.clock_ms += c.step;
    frame.input.x = static_cast<std::int16_t>(frame.input.x + c.dx);
    frame.input.y = static_cast<std::int16_t>(frame.input.y + c.dy);
    // The button stays down unless the case releases it, so the input bits change in the last case
    // only.
    frame.input.left = !c.release;
    replay.frames.push_back(frame);
    EXPECT_EQ(replay::body_bytes(replay).size() - before, c.bytes);
  }
}

TEST(ReplayFileTest, WhatCannotBeWrittenIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(Replay&);
    const char* fault;
  };
  const Case cases[] = {
      {"version", [](Replay& r) { r.header.game_version.assign(33, '1'); },
       "the game version is too long"},
      {"platform", [](Replay& r) { r.header.platform.assign(17, 'L'); },
       "the platform name is too long"},
      {"slow", [](Replay& r) { r.header.speed_percent = 49; },
       "the game speed is outside 50 to 100 %"},
      {"fast", [](Replay& r) { r.header.speed_percent = 101; },
       "the game speed is outside 50 to 100 %"},
      {"a check short", [](Replay& r) { r.checks.pop_back(); },
       "the world checks do not follow the frames: 1 for 200 frames"},
      {"a check over", [](Replay& r) { r.checks.push_back(0); },
       "the world checks do not follow the frames: 3 for 200 frames"},
      {"pointer", [](Replay& r) { r.frames[99].input.x = 640; },
       "frame 100 puts the pointer outside the picture"},
      {"pointer below", [](Replay& r) { r.frames[0].input.y = -1; },
       "frame 1 puts the pointer outside the picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 200 frames carry two checks, so removing one gives the "1 for 200" message and adding one
    // gives "3 for 200". The messages count frames from 1: index 99 is named as frame 100.
    Replay replay = testing::random_replay(5, 200, version);
    // The replay must be writable before it is spoiled, otherwise the fault found below might not
    // be the one the case put in.
    ASSERT_EQ(replay_fault(replay), "");
    c.spoil(replay);
    EXPECT_EQ(replay_fault(replay), c.fault);
    EXPECT_TRUE(encode_replay(replay).empty());
  }
  // At the limits themselves it is written.
  Replay replay = testing::random_replay(5, 200, version);
  // 32 and 16 characters are each one fewer than the lengths refused above, and 50 is one more
  // than the refused speed.
  replay.header.game_version.assign(32, '1');
  replay.header.platform.assign(16, 'L');
  replay.header.speed_percent = 50;
  EXPECT_FALSE(encode_replay(replay).empty());
  EXPECT_TRUE(std::holds_alternative<Replay>(
      decode_replay(encode_replay(replay), replay.header.game_version)));
}

// Not a speed: the size of the format's output, which the coding decides.
TEST(ReplayFileTest, AMinuteOfPlayTakesAtMostTenKilobytes) {
  constexpr int minutes = 10;
  // Ten minutes at 76 frames a second make 45,600 frames, which evens out the chance rests and
  // bursts of the made-up player.
  const Replay game = testing::played_game(76, minutes * 60, version);
  const std::size_t bytes = encode_replay(game).size();
  const double per_minute = static_cast<double>(bytes) / minutes;
  std::printf("replay size: %zu frames in %zu bytes, %.0f bytes a minute (%.2f a frame)\n",
              game.frames.size(), bytes, per_minute,
              static_cast<double>(bytes) / static_cast<double>(game.frames.size()));
  // A minute is 4,560 frames, so 10,240 bytes allow about 2.25 bytes a frame. Most frames
  // therefore have to fit the short forms of the coding.
  EXPECT_LE(per_minute, 10.0 * 1024);
}

}  // namespace
}  // namespace sky
