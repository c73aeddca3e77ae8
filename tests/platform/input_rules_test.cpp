// The input rules every backend feeds: sequences of input events and the
// looks the frame and the pause take of them.
#include "platform/common/input_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Kind = InputEvent::Kind;

// The cross-hair stands at (300, 200); a finger puts its centre, 16 pixels
// in, under itself.
constexpr CrossHair cross_hair{300, 200, 608, 320, 16};

InputEvent down(GameKey key) {
  return InputEvent::key_event(key, true);
}
InputEvent up(GameKey key) {
  return InputEvent::key_event(key, false);
}
InputEvent click(MouseButton button, bool pressed = true) {
  return InputEvent::mouse_button(button, pressed);
}
InputEvent motion(int x, int y) {
  return InputEvent::mouse_motion(x, y);
}
InputEvent finger(Kind kind, float share_x, float share_y) {
  return InputEvent::finger(kind, 1, share_x, share_y);
}
InputEvent pad(std::int64_t id, PadButton button, bool pressed = true) {
  return InputEvent::pad_button_event(id, button, pressed);
}
InputEvent axis(std::int64_t id, PadAxis which, float value) {
  return InputEvent::pad_axis(id, which, value);
}
InputEvent of(Kind kind) {
  return InputEvent::of(kind);
}

enum class Look { Frame, Pause, Drop, Spend };

struct Step {
  Look look;
  std::vector<InputEvent> events;
  // What the look gives: the frame's flags as describe() names them, with
  // the pointer's place where the text begins with it ("x=..."); the pause's
  // "resume" or "quit"; and "alt_enter" for the display.
  std::string seen;
};

struct Case {
  const char* name;
  InputScreen screen;
  std::vector<Step> steps;
};

constexpr InputScreen window{};
constexpr InputScreen full_screen{{0, 0, 640, 480}, 640, 480, true};
// 1600x960: the picture 1280x960 between bars 160 pixels wide.
constexpr InputScreen wide{{160, 0, 1280, 960}, 1600, 960, false};

std::string words(const std::string& position, const std::vector<std::string>& flags) {
  std::string text = position;
  for (const std::string& flag : flags) text += (text.empty() ? "" : " ") + flag;
  return text;
}

std::string frame_text(const InputRules::FrameLook& look, bool with_position) {
  std::vector<std::string> flags;
  for (const InputBit& bit : input_bits) {
    if (look.input.*bit.field) flags.emplace_back(bit.name);
  }
  if (look.alt_enter) flags.emplace_back("alt_enter");
  const std::string position =
      with_position ? "x=" + std::to_string(look.input.x) + " y=" + std::to_string(look.input.y)
                    : "";
  return words(position, flags);
}

std::string take(InputRules& rules, const Step& step, const InputScreen& screen) {
  switch (step.look) {
    case Look::Frame:
      return frame_text(rules.frame_look(step.events, screen, cross_hair),
                        step.seen.rfind("x=", 0) == 0);
    case Look::Pause: {
      const InputRules::PauseResult r = rules.pause_look(step.events, screen);
      std::vector<std::string> flags;
      if (r.look.quit) flags.emplace_back("quit");
      if (r.look.resume) flags.emplace_back("resume");
      if (r.alt_enter) flags.emplace_back("alt_enter");
      return words("", flags);
    }
    case Look::Drop:
      rules.drop_pointer_presses(step.events, screen);
      return "";
    case Look::Spend:
      rules.spend_start_press();
      return "";
  }
  return "";
}

void run(const Case& c) {
  InputRules rules;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    EXPECT_EQ(take(rules, c.steps[i], c.screen), c.steps[i].seen) << c.name << ", step " << i + 1;
  }
}

constexpr Look F = Look::Frame;
constexpr Look P = Look::Pause;

TEST(InputRulesTest, PressesBetweenTwoLooksCountOnceAsHeld) {
  const Case cases[] = {
      {"a click",
       window,
       {{F, {}, "x=0 y=0"},  // the first look follows the mouse
        {F, {click(MouseButton::Left), click(MouseButton::Left, false)}, "x=0 y=0 left"},
        {F, {}, "x=0 y=0"}}},
      {"a button held",
       window,
       {{F, {click(MouseButton::Right)}, "right"},
        {F, {}, "right"},
        {F, {click(MouseButton::Right, false)}, ""}}},
      {"Z and Space tapped; Enter held starts once",
       window,
       {{F,
         {down(GameKey::Z), up(GameKey::Z), down(GameKey::Space), up(GameKey::Space)},
         "left start"},
        {F, {down(GameKey::Enter)}, "start"},
        {F, {}, ""}}},
      {"R or a controller's Y: the watch, kept through the pause for the frame",
       window,
       {{F, {down(GameKey::R), up(GameKey::R)}, "watch"},
        {F, {}, ""},
        {P, {pad(1, PadButton::Y), pad(1, PadButton::Y, false)}, ""},
        {Look::Drop, {}, ""},
        {F, {}, "watch"}}},
      {"Alt+Enter is the display's", window, {{F, {of(Kind::AltEnter)}, "alt_enter"}, {F, {}, ""}}},
      {"the pause's presses dropped, what is held stays held",
       window,
       {{F, {}, ""},
        {Look::Drop,
         {click(MouseButton::Left), click(MouseButton::Left, false), down(GameKey::Space),
          pad(1, PadButton::A), pad(1, PadButton::A, false), down(GameKey::X)},
         ""},
        {F, {}, "right"}}},
  };
  for (const Case& c : cases) run(c);
}

// Escape, F12, P, Start and Back: released when a look finds them up after
// the previous test of the same key found them down. The frame tests all
// five, the pause P and Start only.
TEST(InputRulesTest, ReleaseEdgesOfTheKeys) {
  const Case cases[] = {
      {"P held, then let go",
       window,
       {{F, {down(GameKey::P)}, ""}, {F, {up(GameKey::P)}, "p"}, {F, {}, ""}}},
      {"a tap of F12: seen down, then released",
       window,
       {{F, {down(GameKey::F12), up(GameKey::F12)}, ""}, {F, {}, "f12"}, {F, {}, ""}}},
      {"Back's release, Start's with Start held before",
       window,
       {{F, {pad(1, PadButton::Back), pad(1, PadButton::Start)}, "start start_down"},
        {F,
         {pad(1, PadButton::Back, false), pad(1, PadButton::Start, false)},
         "start_released back"}}},
      {"the pause ends at P's release, or Start's",
       window,
       {{F, {down(GameKey::P)}, ""},
        {F, {up(GameKey::P)}, "p"},
        {P, {}, ""},
        {P, {down(GameKey::P)}, ""},
        {P, {up(GameKey::P)}, "resume"},
        {P, {pad(2, PadButton::Start), pad(2, PadButton::Start, false)}, ""},
        {P, {}, "resume"}}},
      {"Escape tapped in the pause does nothing",
       window,
       {{F, {}, ""},
        {P, {down(GameKey::Escape), up(GameKey::Escape)}, ""},
        {P, {}, ""},
        {F, {}, ""}}},
      {"Escape held into the pause and let go there: released at the next frame",
       window,
       {{F, {down(GameKey::Escape)}, ""}, {P, {up(GameKey::Escape)}, ""}, {F, {}, "escape"}}},
      {"P let go in the pause after the frame saw it down",
       window,
       {{F, {down(GameKey::P)}, ""}, {P, {up(GameKey::P)}, "resume"}}},
  };
  for (const Case& c : cases) run(c);
}

// The Start press that began a game: its release pauses nothing and ends no
// pause; the next one does.
TEST(InputRulesTest, TheSpentStartPress) {
  const Case cases[] = {
      {"in play",
       window,
       {{F, {pad(1, PadButton::Start)}, "start start_down"},
        {Look::Spend, {}, ""},
        {F, {pad(1, PadButton::Start, false)}, ""},
        {F, {pad(1, PadButton::Start)}, "start start_down"},
        {F, {pad(1, PadButton::Start, false)}, "start_released"}}},
      {"let go during a pause",
       window,
       {{F, {pad(1, PadButton::Start), down(GameKey::P)}, "start start_down"},
        {Look::Spend, {}, ""},
        {F, {up(GameKey::P)}, "p start_down"},
        {P, {pad(1, PadButton::Start, false)}, ""},
        {P, {pad(1, PadButton::Start)}, ""},
        {P, {pad(1, PadButton::Start, false)}, "resume"}}},
      {"spent while not held: nothing to spend",
       window,
       {{F, {}, ""},
        {Look::Spend, {}, ""},
        {F, {pad(1, PadButton::Start)}, "start start_down"},
        {F, {pad(1, PadButton::Start, false)}, "start_released"}}},
  };
  for (const Case& c : cases) run(c);
}

// The last of the mouse and a finger to move places the pointer; a finger
// puts the cross-hair's centre under itself, and comes as a share of the
// window.
TEST(InputRulesTest, TheMouseAndTheFingersShareThePointer) {
  const Case cases[] = {
      {"finger after mouse, mouse after finger",
       window,
       {{F, {motion(100, 100), finger(Kind::FingerDown, 0.5F, 0.5F)}, "x=304 y=224 touch_right"},
        {F, {finger(Kind::FingerMotion, 0.25F, 0.25F), motion(50, 60)}, "x=50 y=60 touch_right"},
        {F, {motion(70, 80), finger(Kind::FingerMotion, 0.25F, 0.25F)}, "x=144 y=104 touch_right"},
        {F,
         {finger(Kind::FingerUp, 0.0F, 0.0F), finger(Kind::FingerMotion, 0.9F, 0.9F)},
         "x=144 y=104"}}},
      {"a tap between two looks fires once",
       window,
       {{F,
         {finger(Kind::FingerDown, 0.1F, 0.9F), finger(Kind::FingerUp, 0.1F, 0.9F)},
         "x=48 y=416 touch_left"},
        {F, {}, "x=48 y=416"}}},
      {"in a wide window, over the bars too",
       wide,
       {{F, {finger(Kind::FingerDown, 0.5F, 0.5F)}, "x=304 y=224 touch_right"},
        {F, {finger(Kind::FingerMotion, 0.05F, 0.5F)}, "x=0 y=224 touch_right"},
        {F, {motion(800, 480)}, "x=320 y=240 touch_right"}}},
  };
  for (const Case& c : cases) run(c);
}

// While the full-screen window is not the active one the pointer is not
// read: it keeps its place and buttons, and presses meanwhile are dropped.
// A window without the focus is read as ever.
TEST(InputRulesTest, TheFullScreenWindowWithoutTheFocusIsNotRead) {
  const Case cases[] = {
      {"full screen",
       full_screen,
       {{F, {motion(100, 100), click(MouseButton::Left)}, "x=100 y=100 left"},
        {F,
         {of(Kind::FocusLost), motion(200, 200), click(MouseButton::Left, false), down(GameKey::Z),
          up(GameKey::Z), down(GameKey::Space), up(GameKey::Space)},
         "x=100 y=100 left"},
        {F, {of(Kind::FocusGained)}, "x=200 y=200"}}},
      {"keys are read without the focus",
       full_screen,
       {{F, {of(Kind::FocusLost), down(GameKey::P)}, ""}, {F, {up(GameKey::P)}, "p"}}},
      {"a window",
       window,
       {{F, {of(Kind::FocusLost), motion(5, 6), click(MouseButton::Left)}, "x=5 y=6 left"}}},
  };
  for (const Case& c : cases) run(c);
}

// Every close request and quit is the look's quit, in the window, in full
// screen with or without the focus, and in the pause. A hide of the page is
// the frame's, once; the pause drops it.
TEST(InputRulesTest, ClosesQuitAndHidesPause) {
  const Case cases[] = {
      {"in the window",
       window,
       {{F, {of(Kind::Close)}, "quit"},
        {F, {}, ""},
        {F, {of(Kind::Quit)}, "quit"},
        {P, {of(Kind::Close)}, "quit"},
        {P, {of(Kind::Quit), down(GameKey::P)}, "quit"}}},
      {"in full screen",
       full_screen,
       {{F, {of(Kind::Close)}, "quit"}, {F, {of(Kind::FocusLost), of(Kind::Close)}, "quit"}}},
      {"hides",
       window,
       {{F, {of(Kind::PageHidden)}, "page_hidden"},
        {F, {}, ""},
        {P, {of(Kind::PageHidden)}, ""},
        {F, {}, ""}}},
  };
  for (const Case& c : cases) run(c);
}

// The left stick pushed furthest of every controller's moves the
// cross-hair, any controller's button holds, and a controller gone holds
// nothing. One found holding a button as it opens holds it without a press;
// a trigger fires past half its travel, also when pulled and let go between
// two looks.
TEST(InputRulesTest, TheControllersTogether) {
  const Case cases[] = {
      {"sticks and shoulders of two controllers",
       window,
       {{F, {}, "x=0 y=0"},
        {F, {axis(1, PadAxis::LeftX, 0.3F), axis(2, PadAxis::LeftX, -1.0F)}, "x=292 y=200"},
        {F,
         {pad(1, PadButton::LeftShoulder), pad(2, PadButton::RightShoulder)},
         "x=292 y=200 left right"},
        {F, {InputEvent::pad_gone(2)}, "x=301 y=200 left"},
        {F, {InputEvent::pad_gone(1)}, "x=301 y=200"}}},
      {"held as it opened",
       window,
       {{F,
         {InputEvent::pad_held(3, PadButton::A), InputEvent::pad_held(3, PadButton::Start),
          InputEvent::pad_held(3, PadButton::RightShoulder)},
         "right start_down"},
        {F, {pad(3, PadButton::Start, false)}, "right start_released"}}},
      {"triggers",
       window,
       {{F, {axis(1, PadAxis::LeftTrigger, 1.0F), axis(1, PadAxis::LeftTrigger, 0.0F)}, "left"},
        {F, {}, ""},
        {F, {axis(1, PadAxis::RightTrigger, 0.49F)}, ""},
        {F, {axis(1, PadAxis::RightTrigger, 0.5F)}, "right"},
        {F, {}, "right"}}},
      {"d-pads and arrows together: a tap moves a pixel, opposite ones nothing",
       window,
       {{F, {}, "x=0 y=0"},
        {F, {down(GameKey::Left), pad(1, PadButton::DpadRight)}, "x=0 y=0"},
        {F, {up(GameKey::Left)}, "x=301 y=200"}}},
  };
  for (const Case& c : cases) run(c);
}

}  // namespace
}  // namespace platform
