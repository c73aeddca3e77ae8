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

// Input. Each control makes the input events a player's hands would
// (platform/common/input_events.h), which the next look at the input (the
// frame's or the pause's) takes through the real input rules: a control
// pressed and let go again before a look counts once as held, as a quick tap
// does. set_mouse() places the mouse on a picture pixel; set_pointer() places
// it at a pixel of the game window, whose size is 640x480 until
// set_window_size() changes it. Either one moves the mouse only when the
// place differs from the one before; a button changed is its press or
// release.
void set_mouse(int x, int y, bool left, bool right);
// Fingers put down and lifted again before the next look, on the left or the
// right half of the field (a quarter of the window in, a quarter down): the
// last one puts the cross-hair's centre where it came down.
void tap(bool left, bool right);
void set_window_size(int width, int height);
void set_pointer(int wx, int wy, bool left, bool right);
// The pointer's other controls, held until changed: the left stick (-1..1
// each way) of one controller, the arrow keys (-1, 0 or 1 each way), the
// fire keys Z and X.
void set_stick(float x, float y);
void set_direction_keys(int x, int y);
void set_fire_controls(bool left, bool right);
// A start control (Space) pressed and let go, for the next look.
void press_start_control();
// R pressed and let go, for the next look.
void press_watch();
// Escape, F12 and P are the keyboard's keys, Start and Back the controller's
// buttons (Start is also a start control as it goes down).
void set_key(Key key, bool down);
// A key held down or not at each of the next looks, as the scripted value
// for that look says, then left as the last one (for a P press while the
// game looks at the input in its pause).
void script_key_presses(Key key, std::vector<bool> downs_per_look);
// Whether Alt+Enter was pressed before each of the next looks.
void script_alt_enter(std::vector<bool> presses_per_look);
// The looks at the input so far: the frame's and the pause's.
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

// A close request of the game window, for the next look.
void request_close();
// The same request, arriving with the n-th look from now (0: none).
void request_close_after_snapshots(int n);

// The browser's page: whether the game runs in one, a hide of the page for
// the next look, and how often the written files were kept and which files
// were offered as downloads.
void set_in_page(bool on);
// The program counts as the system-wide install's (installed_system_wide()).
void set_installed_system_wide(bool on);
void hide_page();
// The same hide, arriving with the n-th look from now (in the pause, while
// the game waits for P).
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
