// What each backend gives the input looks of frame_input.cpp: the events
// since the previous look, translated from its system's own, and the screen
// they were made on. The looks run them through the one set of input rules.
#pragma once

#include <vector>

#include "platform/common/input_events.h"
#include "platform/common/input_rules.h"

namespace platform {

// Which look takes the events: the frame's, the pause's (which waits for
// input first), or the drop of the pointer's presses as the pause ends.
enum class InputLook { Frame, Pause, Drop };

struct InputFeed {
  std::vector<InputEvent> events;
  InputScreen screen;
};

// The events that came since the previous call, in their order, replacing
// feed.events. For the pause's look, when none are waiting, first waits until
// input comes or timeout_ms pass.
void take_input_feed(InputLook look, int timeout_ms, InputFeed& feed);

// After each look of the frame or the pause: whether Alt+Enter was pressed
// since the look before, for the display (which switches modes at the next
// present, and drops a press the pause's looks took).
void input_looked(bool alt_enter);

// Forgets everything the rules keep: a new run of the game's input.
void reset_input_rules();

}  // namespace platform
