// The frame's and the pause's looks at the input, over each backend's
// readers of the pointer, the keys, the close requests and the page.
#include "platform/display.h"
#include "platform/input.h"
#include "platform/page.h"

namespace platform {
namespace {

// The Start press that began a game: its release is not a pause.
bool start_spent = false;

bool start_released() {
  if (!key_released(Key::Start)) return false;
  if (!start_spent) return true;
  start_spent = false;
  return false;
}

}  // namespace

void spend_start_press() {
  if (key_down(Key::Start)) start_spent = true;
}

InputSnapshot take_input(const CrossHair& cross_hair) {
  InputSnapshot in;
  in.quit = take_quit_request() || display_close_requested();
  const PointerState pointer = pointer_read(cross_hair);
  in.x = static_cast<std::int16_t>(pointer.x);
  in.y = static_cast<std::int16_t>(pointer.y);
  in.left = pointer.left;
  in.right = pointer.right;
  in.start = pointer.start;
  in.touch_left = pointer.touch_left;
  in.touch_right = pointer.touch_right;
  keyboard_snapshot();
  in.escape = key_released(Key::Escape);
  in.back = key_released(Key::Back);
  in.f12 = key_released(Key::F12);
  in.p = key_released(Key::P);
  in.start_released = start_released();
  in.start_down = key_down(Key::Start);
  in.page_hidden = take_page_hidden();
  in.watch = take_watch_press();
  return in;
}

PauseLook look_in_pause(int timeout_ms) {
  wait_for_input(timeout_ms);
  take_page_hidden();
  PauseLook look;
  if (take_quit_request()) {
    look.quit = true;
    return look;
  }
  keyboard_snapshot();
  const bool p = key_released(Key::P);
  const bool start = start_released();
  look.resume = p || start;
  return look;
}

}  // namespace platform
