// One frame of the game loop. The steps run in this fixed order; a change made
// by an early step is seen by the later steps of the same frame.
#include <string>

#include "game/aiming.h"
#include "game/frame_clock.h"
#include "game/meteors.h"
#include "game/music.h"
#include "game/stage_flow.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/page.h"
#include "platform/pictures.h"
#include "platform/window.h"
#include "present/attract.h"
#include "present/mode_texts.h"
#include "present/playfield.h"
#include "present/stars.h"
#include "shell/music_binding.h"
#include "shell/program.h"
#include "shell/replay/recorder.h"
#include "shell/replay_keeping.h"
#include "shell/replay_viewer.h"
#include "shell/save/screenshot.h"
#include "shell/save/settings.h"

namespace sky {
namespace {

constexpr int cursor_max_x = 608;
constexpr int cursor_max_y = 320;
// The cross-hair picture is 32 pixels square, drawn from its top left corner
// at the cursor; a shell bursts around its centre.
constexpr int cross_hair_centre = 16;
constexpr int pause_wait_limit_ms = 100;

// The frame's one look at the input, taken in step 1 and read by the steps
// after it, and the fire controls it holds once fingers are counted.
platform::InputSnapshot input;
FireControls fire;
// The recorded frame this frame plays, or nullptr when the player plays it.
// A recorded frame gives the input and the clock; the pause, the quit, the
// screenshot and the saves are the player's own game's, and a recorded
// game's pauses changed nothing of its world.
const ReplayFrame* replayed = nullptr;
// The mode at the end of the previous frame's step 18.
GameMode mode_seen = GameMode::TodaysBestPage;
// The attract page (by its deadline) for which the record game was looked up.
bool offer_looked_up = false;
platform::Deadline offer_looked_up_at = 0;

// Step 1: the input since the previous frame, with every close request of
// the game window (in either screen mode) and quit signal; in windowed mode,
// a rest of a millisecond where none came.
void take_input_or_rest() {
  if (replayed != nullptr) {
    input = replayed->input;
    return;
  }
  input = platform::take_input(
      {game.cursor_x, game.cursor_y, cursor_max_x, cursor_max_y, cross_hair_centre});
  if (input.quit) {
    game.quit_requested = 1;
  } else if (game.full_screen == 0) {
    platform::sleep_ms(1);
  }
}

// Step 2: the mouse, the sticks, d-pads and arrow keys move one pointer, and
// the fire and start controls hold its buttons. The game clamps its own copy
// of the pointer position only, so after the mouse went past x 608 or y 320 it
// has to come back inside before the cross-hair moves again; the other
// controls move the pointer from the cross-hair and only within its reach.
// Fingers hold the fire controls of the cannons they fire.
void read_pointer() {
  const FireControls touch = touch_fire(input.touch_left, input.touch_right);
  fire = {input.left || touch.left, input.right || touch.right};
  game.cursor_x = input.x;
  game.cursor_y = input.y;
  if (game.cursor_y > cursor_max_y) game.cursor_y = cursor_max_y;
  if (game.cursor_x > cursor_max_x) game.cursor_x = cursor_max_x;
}

// Step 4.
void lower_cooldown() {
  game.fire_cooldown -= 1;
  if (game.fire_cooldown < 0) game.fire_cooldown = 0;
}

// The pause: nothing is read, drawn or presented until P or Start has been
// pressed and released again; the tick count runs on, so timed phases that
// ran out during the pause end in this frame. The loop waits for input
// between its looks, so a paused game costs next to no time of the machine;
// the wait has a limit for the browser's page, which may hide meanwhile. A
// quit signal or a close request ends the pause, and then the program as
// Escape would. The pointer is not read while paused, so clicks and presses
// meanwhile are dropped; a button still held counts as held.
void pause_game() {
  if (game.use_music != 0) pause_music(1);
  platform::show_paused(true);
  for (;;) {
    const platform::PauseLook look = platform::look_in_pause(pause_wait_limit_ms);
    if (look.quit) game.quit_requested = 1;
    if (look.quit || look.resume) break;
  }
  platform::show_paused(false);
  platform::pointer_drop_presses();
  if (game.use_music != 0) pause_music(0);
}

// Step 5: Escape or Back, F12, and P or Start, as the snapshot found them
// released. A browser's page that was hidden pauses the game as P does, and it
// stays paused until P or Start (the page saved the settings as it hid).
void handle_global_keys() {
  if (replayed != nullptr) return;
  if (input.escape || input.back) game.quit_requested = 1;
  if (input.f12) take_screenshot();
  if (input.page_hidden || input.p || input.start_released) pause_game();
}

// After step 5: the moment the timed phases of this frame see, with the
// time spent paused.
void read_frame_clock() {
  set_frame_clock(replayed != nullptr ? replayed->clock_ms : platform::ticks_ms());
}

// After step 5: another tab of the page saved a higher record, which TOP
// shows from now on. Taken after the pause of step 5, so that a tab hidden
// (and paused) while the other saved shows the record as its game goes on.
void learn_record_saved_elsewhere() {
  if (replayed == nullptr && platform::take_saved_elsewhere()) learn_saved_record();
}

// Before step 6: on an attract page, a replay file dropped on the window or
// the page plays (one dropped during a game waits for the pages); R, a
// controller's Y, or a tap or click on the line that offers it plays the
// record game, when the data folder holds one. The folder is looked at as
// each page begins (each sets its own deadline, as start-up does), not
// every frame: another copy of the game may keep a record game meanwhile,
// and a press looks again before it plays. The frame then goes on from a
// fresh start-up's first page, with no input.
void watch_replay_check() {
  if (replayed != nullptr || !on_attract_page(game.mode)) return;
  const std::string dropped = platform::take_dropped_file();
  if (!offer_looked_up || game.deadline != offer_looked_up_at) {
    offer_record_game(record_game_kept());
    offer_looked_up = true;
    offer_looked_up_at = game.deadline;
  }
  const bool tapped =
      (input.touch_left || input.touch_right) &&
      on_record_game_offer(input.x + cross_hair_centre, input.y + cross_hair_centre);
  const bool clicked = input.left && on_record_game_offer(input.x, input.y);
  const bool shown = !dropped.empty() ? watch_game(dropped)
                                      : (input.watch || tapped || clicked) && watch_record_game();
  if (!shown) return;
  input = {};
  fire = {};
}

// Step 6: the left button or a start control on an attract page.
void new_game_check() {
  const bool on_page = on_attract_page(game.mode);
  start_new_game(fire.left || input.start);
  if (on_page && !on_attract_page(game.mode) && replayed == nullptr) {
    platform::spend_start_press();
  }
}

// Step 8.
void clear_and_draw_stars() {
  platform::clear_screen(0);
  draw_stars();
}

// Step 10: the meteor pass and, right after it, the stage-end check.
void meteors_and_stage_end() {
  if (!on_game_screen(game.mode) || meteors.empty()) return;
  stage_end_check(meteor_pass());
}

// Step 11.
void cities_and_game_over() {
  if (on_game_screen(game.mode)) city_pass();
}

// Step 12: shells, then the barrels.
void shells_and_barrels() {
  if (!on_game_screen(game.mode)) return;
  shell_pass();
  draw_barrels();
}

// Step 18: reads the mode once and runs its branch; Playing has none.
void mode_dispatch() {
  switch (game.mode) {
    case GameMode::Playing:
      break;
    case GameMode::GetReady:
      draw_get_ready_texts();
      end_get_ready_if_due();
      break;
    case GameMode::MissionComplete:
      draw_mission_complete_texts();
      end_mission_complete_if_due();
      break;
    case GameMode::GameOver:
      draw_game_over_texts();
      end_game_over_if_due();
      break;
    case GameMode::TodaysBestPage:
    case GameMode::CreditsPage:
    case GameMode::MusicCreditsPage:
    case GameMode::ThanksPage:
      attract_page();
      break;
  }
}

// After step 18: a game's end is saved at once wherever the player could
// lose it. A browser's page may be closed at any moment without a word to the
// program; on the desktop a crash, a kill or a power cut would cost a new
// all-time record, which is otherwise written only at the end of the run. The
// save comes as a game ends and again as GAME OVER gives way to the attract
// pages, when today's best takes the score (rocks caught by the last
// explosions may still have raised it meanwhile).
void save_around_game_over() {
  if (replayed != nullptr) return;
  const GameMode now = game.mode;
  if (now == mode_seen) return;
  const bool around = now == GameMode::GameOver || mode_seen == GameMode::GameOver;
  mode_seen = now;
  if (around && (platform::in_page() || record_unsaved())) write_settings();
}

// After step 18: the player's game is recorded frame by frame, as step 1
// took its input; its replay is kept as GAME OVER gives way to the pages.
void record_game() {
  if (replayed == nullptr) record_frame(input, frame_clock(), keep_replay);
}

// Step 19.
void keep_music_alive() {
  if (on_attract_page(game.mode) && game.use_music != 0) music_keep_alive();
}

// Step 20. Alt+Enter switches the screen at the end of the present: the mode
// it shows is the player's last choice, which the settings file keeps.
void present_and_pace() {
  if (replayed != nullptr) return;
  platform::display_present();
  if (platform::display_switched()) game.full_screen = platform::display_full_screen() ? 1 : 0;
  platform::pace_frame();
}

}  // namespace

void run_frame() {
  take_input_or_rest();                // 1
  read_pointer();                      // 2
  update_aim();                        // 3
  lower_cooldown();                    // 4
  handle_global_keys();                // 5
  read_frame_clock();                  // 5
  learn_record_saved_elsewhere();      // 5
  watch_replay_check();                // 6
  new_game_check();                    // 6
  fire_shells(fire.left, fire.right);  // 7
  clear_and_draw_stars();              // 8
  advance_beat();                      // 9
  meteors_and_stage_end();             // 10
  cities_and_game_over();              // 11
  shells_and_barrels();                // 12
  draw_cross_hair();                   // 13
  site_fire_pass();                    // 14
  draw_ground();                       // 15
  explosion_pass();                    // 16
  draw_hud();                          // 17
  mode_dispatch();                     // 18
  save_around_game_over();             // 18
  record_game();                       // 18
  keep_music_alive();                  // 19
  present_and_pace();                  // 20
}

void run_replay_frame(const ReplayFrame& frame) {
  replayed = &frame;
  run_frame();
  replayed = nullptr;
}

}  // namespace sky
