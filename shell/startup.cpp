// Start-up and shut-down, each in its fixed order.
#include "game/frame_clock.h"
#include "game/music.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/page.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/textured.h"
#include "platform/window.h"
#include "present/assets.h"
#include "present/stars.h"
#include "shell/launcher/run.h"
#include "shell/music_binding.h"
#include "shell/program.h"
#include "shell/save/data_folder.h"
#include "shell/save/options.h"
#include "shell/save/settings.h"

namespace sky {
namespace {

constexpr int requested_frame_rate = 75;

// What the process ends with: 1 after a start-up failure, so a script or a
// desktop launcher that started the game can tell it did not run.
int status = 0;

void end_services() {
  platform::input_shutdown();
  platform::sound_shutdown();
  platform::display_shutdown();
  platform::windows_shutdown();
}

// The error box, or where the failure has none only a line on the standard
// error, with the reason the platform gave.
bool failure_exit(const char* message, bool box = true) {
  platform::save_on_leaving(nullptr);
  if (box) {
    platform::error_box(message, platform::failure_reason());
  } else {
    platform::say_failure(message, platform::failure_reason());
  }
  end_services();
  status = 1;
  return false;
}

// The player ended the program before the game opened: not a failure.
bool quit_exit() {
  end_services();
  return false;
}

}  // namespace

bool start_up(bool with_launcher) {
  status = 0;
  zero_world();
  if (!platform::windows_init()) return failure_exit("could not start the game's windows", false);
  platform::random_seed(platform::ticks_ms());
  choose_data_folder();
  read_settings();
  read_options();
  // A quit signal while the launcher is up ends the program there: no game
  // window, and the settings file stays as it was.
  if (with_launcher && run_launcher() == LauncherResult::Quit) return quit_exit();
  // A browser's page may be closed at any moment without a word to the
  // program: it saves at once as it hides.
  platform::save_on_leaving(write_settings);
  if (game.use_music != 0) bind_music();
  if (!platform::display_init() || !platform::textured_init()) {
    return failure_exit("Could Not Initialize DirectX 3D Hardware");
  }
  if (!platform::keyboard_init() || !platform::mouse_init()) {
    return failure_exit("Could Not Initialize Input Devices");
  }
  if (game.use_audio != 0 && !platform::sound_init()) {
    platform::error_box("Could Not Initialize Audio Hardware", platform::failure_reason());
    game.use_audio = 0;
  }
  initialise_world();
  game.cursor_x = 288;
  game.cursor_y = 100;
  make_stars();
  if (!platform::display_open(game.full_screen != 0, game.screen_title, load_program_icon())) {
    return failure_exit("could not open the game's screen", false);
  }
  platform::pacing_set_rate(requested_frame_rate);
  load_assets();
  if (game.use_music != 0) {
    stop_music();
    play_music("intro.xm");
  }
  set_frame_clock(platform::ticks_ms());
  game.deadline = deadline_in(5000);
  game.quit_requested = 0;
  return true;
}

void shut_down() {
  write_settings();
  platform::save_on_leaving(nullptr);
  platform::display_close_window();
  if (game.use_music != 0) release_music();
  end_services();
}

int exit_status() {
  return status;
}

int run_program() {
  if (start_up()) {
    while (game.quit_requested == 0) run_frame();
    shut_down();
  }
  return status;
}

}  // namespace sky
