// The headless platform: every service without a window, sound card or real
// clock, driven and observed by the tests through platform/headless.h.
#include "platform/headless.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/common/failure.h"
#include "platform/common/frame_pacer.h"
#include "platform/common/frame_tiles.h"
#include "platform/common/input_feed.h"
#include "platform/common/key_releases.h"
#include "platform/common/mode_switch.h"
#include "platform/common/prng.h"
#include "platform/common/viewport.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/page.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/textured.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr std::size_t key_count = KeyReleases::key_count;
constexpr std::uint64_t micros_per_second = 1'000'000;

// The fake clock as the frame pacer sees it: with auto_advance, waiting for
// a moment moves the clock to it, as a sleep on the real clock takes that
// long.
std::uint64_t fake_now();
void fake_wait_until(std::uint64_t moment);

struct ScriptedMouse {
  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
};

struct State {
  std::uint64_t micros = 1'000'000;
  bool auto_advance = true;
  FramePacer pacer{{micros_per_second, fake_now, fake_wait_until}};
  // The input events the controls made since the last look, and the
  // controls as they stand.
  std::vector<InputEvent> events;
  std::array<bool, key_count> key_down{};
  std::array<std::deque<bool>, key_count> key_script{};
  int snapshots = 0;
  std::deque<bool> alt_enter_script;
  ModeSwitch mode_switch;
  bool switched = false;
  ScriptedMouse mouse;
  float stick_x = 0.0F;
  float stick_y = 0.0F;
  int keys_x = 0;
  int keys_y = 0;
  bool fire_left = false;
  bool fire_right = false;
  int close_countdown = 0;  // looks until a close request arrives
  int hide_countdown = 0;   // looks until the page hides
  int window_width = screen_width;
  int window_height = screen_height;
  std::deque<int> random_script;
  Prng prng;
  std::array<bool, 7> failing{};
  std::vector<int> played;
  std::vector<headless::SoundLoad> loaded;
  std::vector<std::string> boxes;
  std::vector<std::string> failure_lines;
  std::vector<bool> paused_shown;
  void (*hide_save)() = nullptr;
  int presented = 0;
  bool open = false;
  bool full_screen = false;
  std::string title;
  int sleeps = 0;
  bool in_page = false;
  bool system_wide = false;
  bool saved_elsewhere = false;
  std::string dropped_file;
  int files_kept = 0;
  std::vector<std::string> downloads;
};

State& st() {
  static State instance;
  return instance;
}

std::uint64_t fake_now() {
  return st().micros;
}
void fake_wait_until(std::uint64_t moment) {
  State& s = st();
  if (s.auto_advance && s.micros < moment) s.micros = moment;
}

// A call of a service that can fail: it forgets earlier failures as it
// starts and notes its own, as the real backend does.
bool failing(headless::Service s) {
  constexpr std::array<const char*, 7> names = {"display", "textured sprites", "keyboard", "mouse",
                                                "sound",   "screen",           "windows"};
  forget_failure();
  const auto i = static_cast<std::size_t>(s);
  if (!st().failing[i]) return false;
  note_failure(std::string(names[i]) + " fails on request");
  return true;
}

std::size_t key_index(Key key) {
  return static_cast<std::size_t>(key);
}

void post(const InputEvent& event) {
  st().events.push_back(event);
}

// The controller the scripted controls are on.
constexpr std::int64_t pad = 0;

// A key of the looks as the player works it: Start and Back are the
// controller's buttons, the others the keyboard's keys.
void press(Key key, bool down) {
  State& s = st();
  if (s.key_down[key_index(key)] == down) return;
  s.key_down[key_index(key)] = down;
  switch (key) {
    case Key::Escape:
      post(InputEvent::key_event(GameKey::Escape, down));
      break;
    case Key::F12:
      post(InputEvent::key_event(GameKey::F12, down));
      break;
    case Key::P:
      post(InputEvent::key_event(GameKey::P, down));
      break;
    case Key::Start:
      post(InputEvent::pad_button_event(pad, PadButton::Start, down));
      break;
    case Key::Back:
      post(InputEvent::pad_button_event(pad, PadButton::Back, down));
      break;
  }
}

// One of two opposite keys held (direction -1 or 1), or neither (0).
void press_keys(int& held, int direction, GameKey negative, GameKey positive) {
  if (held == direction) return;
  if (held != 0) post(InputEvent::key_event(held < 0 ? negative : positive, false));
  if (direction != 0) post(InputEvent::key_event(direction < 0 ? negative : positive, true));
  held = direction;
}

void press_button(bool& held, bool down, MouseButton button) {
  if (held != down) post(InputEvent::mouse_button(button, down));
  held = down;
}

void press_key(bool& held, bool down, GameKey key) {
  if (held != down) post(InputEvent::key_event(key, down));
  held = down;
}

void move_axis(float& at, float value, PadAxis axis) {
  if (at != value) post(InputEvent::pad_axis(pad, axis, value));
  at = value;
}

Rect window_picture() {
  return picture_area(st().window_width, st().window_height);
}

// What the scripts make happen at a look of the frame or the pause: the
// close request and the hide counted down to it, the scripted keys, an
// Alt+Enter.
void run_scripts() {
  State& s = st();
  ++s.snapshots;
  if (s.close_countdown > 0 && --s.close_countdown == 0) {
    post(InputEvent::of(InputEvent::Kind::Close));
  }
  if (s.hide_countdown > 0 && --s.hide_countdown == 0) headless::hide_page();
  for (std::size_t k = 0; k < key_count; ++k) {
    if (s.key_script[k].empty()) continue;
    press(static_cast<Key>(k), s.key_script[k].front());
    s.key_script[k].pop_front();
  }
  if (!s.alt_enter_script.empty()) {
    if (s.alt_enter_script.front()) post(InputEvent::of(InputEvent::Kind::AltEnter));
    s.alt_enter_script.pop_front();
  }
}

}  // namespace

// Time.
std::uint32_t ticks_ms() {
  return static_cast<std::uint32_t>(st().micros / 1000);
}
std::uint64_t counter() {
  return st().micros;
}
std::uint64_t counter_frequency() {
  return micros_per_second;
}
// With auto_advance a sleep takes its time on the fake clock, as it would on
// the real one.
void sleep_ms(int ms) {
  State& s = st();
  ++s.sleeps;
  if (s.auto_advance && ms > 0) s.micros += static_cast<std::uint64_t>(ms) * 1000;
}
void pacing_set_rate(int rate) {
  st().pacer.set_rate(rate);
}
// The desktop's pacing on the fake clock. Frames paced before any rate was
// set (a test that runs frames without the start-up) keep the game's own
// rate from the first one on.
void pace_frame() {
  State& s = st();
  if (!s.pacer.started()) s.pacer.set_rate(75);
  s.pacer.pace();
}
std::uint64_t paced_frames() {
  return st().pacer.frames();
}

// Random numbers.
void random_seed(std::uint32_t seed) {
  st().prng.seed(seed);
}
int random(int n) {
  State& s = st();
  if (!s.random_script.empty()) {
    int v = s.random_script.front();
    s.random_script.pop_front();
    if (v < 0) v = 0;
    if (v > n) v = n < 0 ? 0 : n;
    return v;
  }
  return s.prng.uniform(n);
}
// The state is the generator's: values a test scripted are its input, not
// part of the state. A restore drops those not drawn yet, so that the draws
// after it are the generator's from that state, as on the real platforms.
std::uint64_t random_state() {
  return st().prng.state();
}
void random_restore(std::uint64_t state) {
  State& s = st();
  s.random_script.clear();
  s.prng.restore(state);
}

// Windows.
bool windows_init() {
  return !failing(headless::Service::Windows);
}
void windows_shutdown() {}
void say_failure(std::string_view what, std::string_view reason) {
  std::string line(what);
  if (!reason.empty()) line += ": " + std::string(reason);
  st().failure_lines.push_back(line);
}
void error_box(std::string_view text, std::string_view reason) {
  st().boxes.emplace_back(text);
  say_failure(text, reason);
}
bool in_page() {
  return st().in_page;
}
void save_on_leaving(void (*save)()) {
  st().hide_save = save;
}
void show_paused(bool paused) {
  st().paused_shown.push_back(paused);
}
bool take_saved_elsewhere() {
  const bool saved = st().saved_elsewhere;
  st().saved_elsewhere = false;
  return saved;
}
std::string take_dropped_file() {
  return std::exchange(st().dropped_file, std::string());
}
void keep_written_files() {
  ++st().files_kept;
}
int sync_file(int fd) {
#ifdef _WIN32
  return _commit(fd);
#else
  return ::fsync(fd);
#endif
}
void offer_download(const std::string& path) {
  st().downloads.push_back(path);
}
// The current directory, with the system's own separator at its end.
std::string program_directory() {
  return (std::filesystem::current_path() / "").string();
}
bool enter_program_directory() {
  return true;
}
bool installed_system_wide() {
  return st().system_wide;
}

// Display.
bool display_init() {
  return !failing(headless::Service::Display);
}
bool textured_init() {
  return !failing(headless::Service::Textured);
}
bool display_open(bool full_screen, const std::string& title, int /*icon_picture*/) {
  if (failing(headless::Service::OpenDisplay)) return false;
  State& s = st();
  s.open = true;
  s.full_screen = full_screen;
  s.title = title;
  return true;
}
// Paints the frame as the real display does before it shows it.
void display_present() {
  State& s = st();
  ++s.presented;
  frame_tiles().paint();
  s.switched = s.mode_switch.due_at_present();
  if (s.switched) s.full_screen = !s.full_screen;
}
bool display_full_screen() {
  return st().full_screen;
}
bool display_switched() {
  return st().switched;
}
void display_close_window() {
  st().open = false;
}
void display_shutdown() {
  st().open = false;
}

// Input.
bool keyboard_init() {
  return !failing(headless::Service::Keyboard);
}
bool mouse_init() {
  return !failing(headless::Service::Mouse);
}
void input_shutdown() {}
// The controls' events since the last look, through the real input rules.
// Scripted input is there at once: the pause's wait is as short as a wait
// can be, a millisecond on the fake clock, and counts as a sleep.
void take_input_feed(InputLook look, int /*timeout_ms*/, InputFeed& feed) {
  State& s = st();
  if (look != InputLook::Drop) run_scripts();
  if (look == InputLook::Pause) sleep_ms(1);
  feed.events.clear();
  std::swap(feed.events, s.events);
  feed.screen.picture = window_picture();
  feed.screen.width = s.window_width;
  feed.screen.height = s.window_height;
  feed.screen.full_screen = s.full_screen;
}
void input_looked(bool alt_enter) {
  st().mode_switch.look_taken(alt_enter);
}

// Sound.
bool sound_init() {
  return !failing(headless::Service::Sound);
}
void sound_shutdown() {}
bool sound_load(int id, std::span<const std::uint8_t> wave_file) {
  st().loaded.push_back({id, wave_file.size()});
  return true;
}
void sound_play(int id) {
  st().played.push_back(id);
}

namespace headless {

void reset(std::uint32_t start_ms) {
  st() = State{};
  reset_input_rules();
  st().micros = static_cast<std::uint64_t>(start_ms) * 1000;
  free_all_pictures();
  clear_screen(0);
}
void set_ticks(std::uint32_t ms) {
  st().micros = static_cast<std::uint64_t>(ms) * 1000;
}
void advance_ms(std::uint32_t ms) {
  st().micros += static_cast<std::uint64_t>(ms) * 1000;
}
void set_auto_advance(bool on) {
  st().auto_advance = on;
}
void set_mouse(int x, int y, bool left, bool right) {
  ScriptedMouse& m = st().mouse;
  const ScriptedMouse before = m;
  m.x = x < 0 ? 0 : (x > screen_width - 1 ? screen_width - 1 : x);
  m.y = y < 0 ? 0 : (y > screen_height - 1 ? screen_height - 1 : y);
  // The first window pixel that shows the picture pixel.
  const Rect area = window_picture();
  if (m.x != before.x || m.y != before.y) {
    post(InputEvent::mouse_motion(area.x + first_shown(m.x, screen_width, area.w),
                                  area.y + first_shown(m.y, screen_height, area.h)));
  }
  press_button(m.left, left, MouseButton::Left);
  press_button(m.right, right, MouseButton::Right);
}
// Each finger comes down a quarter of the way into its half, and goes up.
void tap(bool left, bool right) {
  using Kind = InputEvent::Kind;
  if (left) {
    post(InputEvent::finger(Kind::FingerDown, 1, 0.25F, 0.25F));
    post(InputEvent::finger(Kind::FingerUp, 1));
  }
  if (right) {
    post(InputEvent::finger(Kind::FingerDown, 2, 0.75F, 0.25F));
    post(InputEvent::finger(Kind::FingerUp, 2));
  }
}
void set_window_size(int width, int height) {
  st().window_width = width;
  st().window_height = height;
}
void set_pointer(int wx, int wy, bool left, bool right) {
  ScriptedMouse& m = st().mouse;
  const PicturePoint at = picture_point(window_picture(), wx, wy);
  if (at.x != m.x || at.y != m.y) post(InputEvent::mouse_motion(wx, wy));
  m.x = at.x;
  m.y = at.y;
  press_button(m.left, left, MouseButton::Left);
  press_button(m.right, right, MouseButton::Right);
}
void set_key(Key key, bool down) {
  press(key, down);
}
void script_key_presses(Key key, std::vector<bool> downs) {
  auto& script = st().key_script[key_index(key)];
  script.assign(downs.begin(), downs.end());
}
void script_alt_enter(std::vector<bool> presses) {
  st().alt_enter_script.assign(presses.begin(), presses.end());
}
int keyboard_snapshots() {
  return st().snapshots;
}
void script_random(std::vector<int> values) {
  st().random_script.assign(values.begin(), values.end());
}
void fail(Service service, bool on) {
  st().failing[static_cast<std::size_t>(service)] = on;
}
std::span<Pixel> writable_frame_buffer() {
  frame_tiles().written_anyhow();
  return screen_for_painting();
}
const std::vector<int>& played_sounds() {
  return st().played;
}
void clear_played_sounds() {
  st().played.clear();
}
const std::vector<SoundLoad>& loaded_sounds() {
  return st().loaded;
}
const std::vector<bool>& paused_shown() {
  return st().paused_shown;
}
const std::vector<std::string>& failure_lines() {
  return st().failure_lines;
}
const std::vector<std::string>& error_boxes() {
  return st().boxes;
}
int presented_frames() {
  return st().presented;
}
bool display_is_open() {
  return st().open;
}
std::string display_title() {
  return st().title;
}
int sleeps() {
  return st().sleeps;
}
void request_close() {
  post(InputEvent::of(InputEvent::Kind::Close));
}
void request_close_after_snapshots(int n) {
  st().close_countdown = n;
}
void set_stick(float x, float y) {
  move_axis(st().stick_x, x, PadAxis::LeftX);
  move_axis(st().stick_y, y, PadAxis::LeftY);
}
void set_direction_keys(int x, int y) {
  press_keys(st().keys_x, x, GameKey::Left, GameKey::Right);
  press_keys(st().keys_y, y, GameKey::Up, GameKey::Down);
}
void set_fire_controls(bool left, bool right) {
  press_key(st().fire_left, left, GameKey::Z);
  press_key(st().fire_right, right, GameKey::X);
}
void press_start_control() {
  post(InputEvent::key_event(GameKey::Space, true));
  post(InputEvent::key_event(GameKey::Space, false));
}
void press_watch() {
  post(InputEvent::key_event(GameKey::R, true));
  post(InputEvent::key_event(GameKey::R, false));
}
void set_installed_system_wide(bool on) {
  st().system_wide = on;
}
void set_in_page(bool on) {
  st().in_page = on;
}
// As the page does: its handler saves at once, and the next frame pauses.
void hide_page() {
  post(InputEvent::of(InputEvent::Kind::PageHidden));
  if (st().hide_save != nullptr) st().hide_save();
}
void drop_file(const std::string& path) {
  st().dropped_file = path;
}
void save_elsewhere() {
  st().saved_elsewhere = true;
}
void hide_page_after_snapshots(int n) {
  st().hide_countdown = n;
}
int files_kept() {
  return st().files_kept;
}
const std::vector<std::string>& downloads() {
  return st().downloads;
}

}  // namespace headless
}  // namespace platform
