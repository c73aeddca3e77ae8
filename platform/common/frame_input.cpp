// The frame's and the pause's looks at the input: the backend's events
// through the one set of input rules.
#include "platform/common/input_feed.h"
#include "platform/input.h"

namespace platform {
namespace {

InputRules rules;
InputFeed feed;

}  // namespace

void reset_input_rules() {
  rules = InputRules{};
}

InputSnapshot take_input(const CrossHair& cross_hair) {
  take_input_feed(InputLook::Frame, 0, feed);
  const InputRules::FrameLook look = rules.frame_look(feed.events, feed.screen, cross_hair);
  input_looked(look.alt_enter);
  return look.input;
}

PauseLook look_in_pause(int timeout_ms) {
  take_input_feed(InputLook::Pause, timeout_ms, feed);
  const InputRules::PauseResult result = rules.pause_look(feed.events, feed.screen);
  input_looked(result.alt_enter);
  return result.look;
}

void pointer_drop_presses() {
  take_input_feed(InputLook::Drop, 0, feed);
  rules.drop_pointer_presses(feed.events, feed.screen);
}

void spend_start_press() {
  rules.spend_start_press();
}

}  // namespace platform
