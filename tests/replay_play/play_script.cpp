#include "tests/replay_play/play_script.h"

#include "game/world.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "shell/program.h"
#include "tests/replay/replay_support.h"

namespace sky::testing {
namespace {

namespace headless = platform::headless;
using platform::Key;

constexpr int frame_limit = 120000;
constexpr std::size_t checkpoint_every = 400;

// What the script does besides the scripted player's aiming and firing, at
// frames of the recorded game: a pause with P, a page hide that pauses until
// P, and taps of either half of the field.
void extra_input(std::size_t frame) {
  if (frame == 700) {
    // P down in this frame, up in the next (the pause); its looks see it up,
    // then down and up again.
    headless::script_key_presses(Key::P, {true, false, false, false, true, false});
  }
  if (frame == 1500) {
    headless::hide_page();
    headless::script_key_presses(Key::P, {false, false, false, true, false});
  }
  if (frame >= 900 && frame < 1300 && frame % 37 == 0) headless::tap(frame % 2 == 0, true);
}

}  // namespace

PlayedGame play_recorded_game(unsigned seed) {
  PlayedGame played;
  platform::random_seed(seed);
  ScriptedPlayer player;
  bool recording = false;
  bool game_over_seen = false;
  for (int frame = 1; frame <= frame_limit; ++frame) {
    const bool on_page = on_attract_page(game.mode);
    const PlayerInput in = player.next(frame);
    headless::set_mouse(in.x, in.y, in.left, in.right);
    if (recording) extra_input(played.recorded_frames + 1);
    run_frame();
    if (recording) {
      const std::size_t n = ++played.recorded_frames;
      if (n % checkpoint_every == 0 || on_attract_page(game.mode)) {
        played.checkpoints[n] = world_snapshot();
      }
    } else if (on_page && !on_attract_page(game.mode)) {
      // The frame the game began in: the replay starts from the world it left.
      recording = true;
    }
    if (game.stage > played.stage_reached) played.stage_reached = game.stage;
    if (game.mode == GameMode::GameOver) game_over_seen = true;
    if (game_over_seen && on_attract_page(game.mode)) {
      played.ended = true;
      break;
    }
  }
  return played;
}

}  // namespace sky::testing
