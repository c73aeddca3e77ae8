// Control of the headless platform used by the tests: a clock the test
// advances, scripted keys and mouse, a frame buffer without a window, a
// recording sound service, and failures on request.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/pictures.h"

namespace platform::headless {

enum class Service { Display, Textured, Keyboard, Mouse, Sound, OpenDisplay, Windows };

// Back to the state of a fresh process: clock at start_ms, no input, no
// failures, nothing recorded, no pictures, no sounds.
void reset(std::uint32_t start_ms = 1000);

// The clock. With auto_advance (the default) the paced frames follow the
// desktop's frame timeline (platform/common/frame_pacer.h), 76 frames a
// second unless the start-up sets another rate, a frame more than one period
// late starting it again; and a sleep of n ms moves the clock n ms on.
void set_ticks(std::uint32_t ms);
void advance_ms(std::uint32_t ms);
void set_auto_advance(bool on);

// Input as the next reads will see it. set_mouse() places the mouse on a
// picture pixel; set_pointer() places it at a pixel of the game window, whose
// size is 640x480 until set_window_size() changes it. Either one moves the
// mouse only when the place differs from the one before.
void set_mouse(int x, int y, bool left, bool right);
// Fingers put down and lifted again before the next read, on the left or the
// right half of the field.
void tap(bool left, bool right);
void set_window_size(int width, int height);
void set_pointer(int wx, int wy, bool left, bool right);
// The pointer's other controls, held until changed: the left stick (-1..1
// each way), the arrow keys and d-pads (-1, 0 or 1 each way), the fire
// controls (Z, X, the shoulders and triggers).
void set_stick(float x, float y);
void set_direction_keys(int x, int y);
void set_fire_controls(bool left, bool right);
// A start control (Space, Enter, A or Start) pressed once, for the next read.
void press_start_control();
// R (or a controller's Y) pressed once, for the next look at the input.
void press_watch();
void set_key(Key key, bool down);
// Keys held down for the next n snapshots only, then released (for a P press
// while the game polls the keyboard in its pause loop).
void script_key_presses(Key key, std::vector<bool> downs_per_snapshot);
// Whether Alt+Enter was pressed before each of the next snapshots.
void script_alt_enter(std::vector<bool> presses_per_snapshot);
int keyboard_snapshots();

// Random numbers: scripted values are returned first (each clamped to 0..n),
// then the seeded generator takes over. platform::random_state() is the
// generator's; random_restore() drops the scripted values not drawn yet.
void script_random(std::vector<int> values);

void fail(Service service, bool failing = true);

// The frame buffer for a test to write into, painted first. The writes keep
// no books, so every pixel counts as changed for the display, draws made
// after them land on top, and the next clear paints over them.
std::span<Pixel> writable_frame_buffer();

// What the program did.
struct SoundLoad {
  int id;
  std::size_t bytes;
};
const std::vector<int>& played_sounds();
void clear_played_sounds();
const std::vector<SoundLoad>& loaded_sounds();
const std::vector<std::string>& error_boxes();
// The failures said on the standard error (say_failure, and the error boxes'
// lines), without the program's name in front.
const std::vector<std::string>& failure_lines();
int presented_frames();
bool display_is_open();
std::string display_title();
int sleeps();

// Requests a close of the game window (next window event / present / quit
// request taken).
void request_close();
// The same request, arriving with the n-th keyboard snapshot from now.
void request_close_after_snapshots(int n);

// The browser's page: whether the game runs in one, a hide of the page for
// the next take_page_hidden(), and how often the written files were kept
// and which files were offered as downloads.
void set_in_page(bool on);
// The program counts as the system-wide install's (installed_system_wide()).
void set_installed_system_wide(bool on);
void hide_page();
// The same hide, arriving with the n-th keyboard snapshot from now (in the
// pause, while the game waits for P).
void hide_page_after_snapshots(int n);
// A file dropped on the game, for the next take_dropped_file() (a later drop
// before it replaces this one).
void drop_file(const std::string& path);
// Another copy of the game saved the settings file, for the next
// take_saved_elsewhere() (the test writes the file it saved).
void save_elsewhere();
// What the program told the page of its pause, in order (show_paused).
const std::vector<bool>& paused_shown();
int files_kept();
const std::vector<std::string>& downloads();

}  // namespace platform::headless
