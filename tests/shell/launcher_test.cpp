// The launcher dialog without a desktop: what the gadgets do with pointer
// events, the tooltip's timing, the drawn face, and the skipped dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "game/world.h"
#include "platform/headless.h"
#include "shell/launcher/face.h"
#include "shell/launcher/font.h"
#include "shell/launcher/run.h"
#include "shell/launcher/state.h"

namespace sky {
namespace {

using platform::DialogEvent;
using Kind = platform::DialogEventKind;

DialogEvent at(Kind kind, int x, int y) {
  return {kind, x, y};
}

// The middle of a gadget.
DialogEvent on(Kind kind, int gadget) {
  const auto& r = gadget_rects[static_cast<std::size_t>(gadget)];
  return {kind, r.x + r.width / 2, r.y + r.height / 2};
}

constexpr std::array<bool, 3> all_on{true, true, true};

TEST(LauncherStateTest, BoxesToggleOnAClickAndTheDialogGoesOn) {
  LauncherState s(all_on);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(s.handle(on(Kind::Press, 1), 0));
    EXPECT_EQ(s.shown_pressed(), 1);
    EXPECT_TRUE(s.handle(on(Kind::Release, 1), 0));
    EXPECT_EQ(s.shown_pressed(), -1);
    EXPECT_EQ(s.checked(), (std::array<bool, 3>{true, round != 0, true}));
  }
  EXPECT_FALSE(s.finished());
}

// A press is taken back by letting go away from the gadget; while the pointer
// is off the gadget it is not drawn pressed.
TEST(LauncherStateTest, PressTakenBackByLettingGoElsewhere) {
  LauncherState s(all_on);
  s.handle(on(Kind::Press, 0), 0);
  EXPECT_TRUE(s.handle(at(Kind::Motion, 10, 10), 0));
  EXPECT_EQ(s.shown_pressed(), -1);
  EXPECT_TRUE(s.handle(on(Kind::Motion, 0), 0));
  EXPECT_EQ(s.shown_pressed(), 0);
  s.handle(on(Kind::Release, 1), 0);  // let go on another box
  EXPECT_EQ(s.checked(), all_on);

  s.handle(on(Kind::Press, start_button), 0);
  s.handle(at(Kind::Release, -40, 300), 0);  // outside the window
  EXPECT_FALSE(s.finished());
  EXPECT_FALSE(s.handle(on(Kind::Release, start_button), 0));  // no press before it
  EXPECT_FALSE(s.finished());
}

TEST(LauncherStateTest, StartButtonAndCloseRequestEndTheDialog) {
  LauncherState clicked({false, true, false});
  clicked.handle(on(Kind::Press, start_button), 0);
  EXPECT_FALSE(clicked.finished());  // not before the button is let go
  clicked.handle(on(Kind::Release, start_button), 0);
  EXPECT_TRUE(clicked.finished());
  EXPECT_EQ(clicked.checked(), (std::array<bool, 3>{false, true, false}));

  LauncherState closed(all_on);
  closed.handle(on(Kind::Press, 2), 0);
  closed.handle(on(Kind::Release, 2), 0);
  closed.handle({Kind::Close}, 0);
  EXPECT_TRUE(closed.finished());
  EXPECT_EQ(closed.checked(), (std::array<bool, 3>{true, true, false}));
  EXPECT_FALSE(clicked.quit());
  EXPECT_FALSE(closed.quit());
}

// A quit signal ends the dialog as the end of the program, not as a start.
TEST(LauncherStateTest, QuitEndsTheDialogAsAQuit) {
  LauncherState s(all_on);
  s.handle(on(Kind::Press, start_button), 0);
  s.handle({Kind::Quit}, 0);
  EXPECT_TRUE(s.finished());
  EXPECT_TRUE(s.quit());
}

TEST(LauncherStateTest, PressesAwayFromTheGadgetsDoNothing) {
  LauncherState s(all_on);
  EXPECT_FALSE(s.handle(at(Kind::Press, 150, 60), 0));
  EXPECT_FALSE(s.handle(at(Kind::Release, 62, 88), 0));  // on box 0, but pressed elsewhere
  EXPECT_EQ(s.checked(), all_on);
  EXPECT_FALSE(s.finished());
}

TEST(LauncherStateTest, TooltipAfterThePointerRestsOnTheStartButton) {
  LauncherState s(all_on);
  EXPECT_EQ(s.wait_ms(1000), -1);  // nothing to wait for
  EXPECT_FALSE(s.handle(at(Kind::Motion, 240, 80), 1000));
  EXPECT_EQ(s.wait_ms(1000), 500);
  EXPECT_EQ(s.wait_ms(1300), 200);
  // Moving on the button starts the rest again.
  s.handle(at(Kind::Motion, 250, 90), 1300);
  EXPECT_FALSE(s.handle({Kind::Timeout}, 1799));
  EXPECT_FALSE(s.tooltip().has_value());
  EXPECT_TRUE(s.handle({Kind::Timeout}, 1800));
  ASSERT_TRUE(s.tooltip().has_value());
  EXPECT_EQ(s.tooltip()->x, 250);
  EXPECT_EQ(s.tooltip()->y, 90);
  EXPECT_EQ(s.wait_ms(1800), -1);
  // Once shown it stays while the pointer stays on the button.
  EXPECT_FALSE(s.handle(at(Kind::Motion, 260, 100), 1900));
  EXPECT_TRUE(s.tooltip().has_value());
  // Leaving the button hides it.
  EXPECT_TRUE(s.handle(at(Kind::Motion, 150, 60), 2000));
  EXPECT_FALSE(s.tooltip().has_value());
  EXPECT_EQ(s.wait_ms(2000), -1);
}

TEST(LauncherStateTest, TooltipGoesOnLeavingOrPressingAndWaitsWhileHeld) {
  struct Case {
    const char* what;
    DialogEvent event;
  };
  const Case cases[] = {
      {"pointer leaves the window", {Kind::Leave}},
      {"press on the button", on(Kind::Press, start_button)},
      {"press on a box", on(Kind::Press, 0)},
  };
  for (const Case& c : cases) {
    LauncherState s(all_on);
    s.handle(on(Kind::Motion, start_button), 0);
    s.handle({Kind::Timeout}, 500);
    ASSERT_TRUE(s.tooltip().has_value()) << c.what;
    EXPECT_TRUE(s.handle(c.event, 600)) << c.what;
    EXPECT_FALSE(s.tooltip().has_value()) << c.what;
    EXPECT_EQ(s.wait_ms(600), -1) << c.what;
  }
  // No tooltip comes up while the button is held down.
  LauncherState s(all_on);
  s.handle(on(Kind::Press, start_button), 0);
  s.handle(at(Kind::Motion, 240, 80), 10);
  EXPECT_EQ(s.wait_ms(10), -1);
}

// Any event that comes after the tooltip fell due shows it too.
TEST(LauncherStateTest, TooltipDueBeforeAnotherEventShowsWithIt) {
  LauncherState s(all_on);
  s.handle(on(Kind::Motion, start_button), 0);
  EXPECT_TRUE(s.handle({Kind::Other}, 700));
  EXPECT_TRUE(s.tooltip().has_value());
}

// The keys and the gamepad: the focus starts on the start button, unseen,
// and goes round the gadgets in order; Activate works the gadget in focus,
// Start ends the dialog wherever the focus is.
TEST(LauncherStateTest, FocusGoesRoundTheGadgetsAndActivateWorksTheOneInFocus) {
  LauncherState s(all_on);
  EXPECT_EQ(s.shown_focus(), -1);
  struct Step {
    Kind kind;
    int focus;
    std::array<bool, 3> checked;
  };
  const Step steps[] = {
      {Kind::FocusNext, 0, all_on},  // from the start button round to the top box
      {Kind::Activate, 0, {false, true, true}},
      {Kind::FocusNext, 1, {false, true, true}},
      {Kind::FocusNext, 2, {false, true, true}},
      {Kind::Activate, 2, {false, true, false}},
      {Kind::Activate, 2, {false, true, true}},
      {Kind::FocusPrevious, 1, {false, true, true}},
      {Kind::FocusPrevious, 0, {false, true, true}},
      {Kind::FocusPrevious, start_button, {false, true, true}},
      {Kind::FocusPrevious, 2, {false, true, true}},
      {Kind::FocusNext, start_button, {false, true, true}},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(s.handle({step.kind}, 0));
    EXPECT_EQ(s.shown_focus(), step.focus);
    EXPECT_EQ(s.checked(), step.checked);
    EXPECT_FALSE(s.finished());
  }
  EXPECT_TRUE(s.handle({Kind::Activate}, 0));  // on the start button
  EXPECT_TRUE(s.finished());
  EXPECT_FALSE(s.quit());
  EXPECT_EQ(s.checked(), (std::array<bool, 3>{false, true, true}));
}

TEST(LauncherStateTest, ActivateAtOnceStartsAndStartEndsFromAnyFocus) {
  LauncherState first(all_on);
  first.handle({Kind::Activate}, 0);  // a gamepad's A before any move
  EXPECT_TRUE(first.finished());
  EXPECT_EQ(first.checked(), all_on);

  LauncherState s({true, false, false});
  s.handle({Kind::FocusNext}, 0);
  s.handle({Kind::FocusNext}, 0);
  EXPECT_EQ(s.shown_focus(), 1);
  s.handle({Kind::Start}, 0);
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.checked(), (std::array<bool, 3>{true, false, false}));
}

// A click focuses the gadget, as on the desktop: the keys go on from there.
TEST(LauncherStateTest, ClickMovesTheFocus) {
  LauncherState s(all_on);
  s.handle(on(Kind::Press, 1), 0);
  s.handle(on(Kind::Release, 1), 0);
  EXPECT_EQ(s.shown_focus(), -1);  // no ring for the mouse
  s.handle({Kind::FocusNext}, 0);
  EXPECT_EQ(s.shown_focus(), 2);
  s.handle({Kind::Activate}, 0);
  EXPECT_EQ(s.checked(), (std::array<bool, 3>{true, false, false}));
}

platform::Pixel pixel(const Canvas& c, int x, int y) {
  return c.at(x, y);
}

int ink_in(const Canvas& c, const platform::DialogRect& r, platform::Pixel colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) n += pixel(c, x, y) == colour ? 1 : 0;
  }
  return n;
}

platform::DialogRect box_face(int i) {
  const auto& r = gadget_rects[static_cast<std::size_t>(i)];
  return {r.x + 2, r.y + 2, r.width - 4, r.height - 4};
}

TEST(LauncherFaceTest, CheckedAndUncheckedBoxesLookApart) {
  LauncherState s({true, false, true});
  s.handle(on(Kind::Press, 1), 0);  // box 1 held down
  Canvas c(launcher_width, launcher_height);
  draw_launcher(c, LauncherArt{}, s);
  const int face = 11 * 11;
  EXPECT_GT(ink_in(c, box_face(0), 0x000000), 20);
  EXPECT_EQ(ink_in(c, box_face(0), 0x000000) + ink_in(c, box_face(0), 0xFFFFFF), face);
  EXPECT_EQ(ink_in(c, box_face(1), 0xC0C0C0), face);  // pressed: grey, no tick
  EXPECT_EQ(ink_in(c, box_face(2), 0x000000), ink_in(c, box_face(0), 0x000000));
  s.handle(on(Kind::Release, 1), 0);
  draw_launcher(c, LauncherArt{}, s);
  EXPECT_EQ(ink_in(c, box_face(1), 0x000000), ink_in(c, box_face(0), 0x000000));
}

// The 61 x 90 picture centred in the 52 x 76 button and cut at its edges;
// held down, it moves a pixel and the raised edge turns sunken.
TEST(LauncherFaceTest, ButtonShowsItsPictureCentredAndLooksPressedWhileHeld) {
  LauncherArt art;
  art.button = platform::Image{61, 90, {}};
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 61; ++x)
      art.button->pixels.push_back(static_cast<platform::Pixel>(x << 8 | y));
  }
  const auto& r = gadget_rects[start_button];
  LauncherState s(all_on);
  Canvas c(launcher_width, launcher_height);
  draw_launcher(c, art, s);
  EXPECT_EQ(pixel(c, r.x + 10, r.y + 10), static_cast<platform::Pixel>((10 + 4) << 8 | (10 + 7)));
  EXPECT_EQ(pixel(c, r.x + 49, r.y + 73), static_cast<platform::Pixel>((49 + 4) << 8 | (73 + 7)));
  EXPECT_EQ(pixel(c, r.x, r.y), 0xFFFFFFU);
  EXPECT_EQ(pixel(c, r.x + r.width - 1, r.y + r.height - 1), 0x000000U);

  s.handle(on(Kind::Press, start_button), 0);
  draw_launcher(c, art, s);
  EXPECT_EQ(pixel(c, r.x + 10, r.y + 10), static_cast<platform::Pixel>((10 + 3) << 8 | (10 + 6)));
  EXPECT_EQ(pixel(c, r.x, r.y), 0x000000U);
  EXPECT_EQ(pixel(c, r.x + r.width - 1, r.y + r.height - 1), 0xFFFFFFU);
}

TEST(LauncherFaceTest, BackdropFillsTheFaceWhenItHasTheDialogsSize) {
  LauncherArt art;
  art.backdrop =
      platform::Image{launcher_width, launcher_height,
                      std::vector<platform::Pixel>(launcher_width * launcher_height, 0x123456)};
  Canvas c(launcher_width, launcher_height);
  draw_launcher(c, art, LauncherState(all_on));
  EXPECT_EQ(pixel(c, 0, 0), 0x123456U);
  EXPECT_EQ(pixel(c, 150, 60), 0x123456U);
  art.backdrop->width = 100;  // a wrong picture is not used
  draw_launcher(c, art, LauncherState(all_on));
  EXPECT_EQ(pixel(c, 150, 60), 0xC0C0C0U);
}

// Wherever the pointer rests on the button, the tooltip comes up just below
// the pointer, clear of the boxes and their labels to the left of the button,
// and shows the text in a black border.
TEST(LauncherFaceTest, TooltipSitsBelowThePointerClearOfTheLabels) {
  const auto& r = gadget_rects[start_button];
  const std::pair<int, int> points[] = {
      {r.x, r.y}, {r.x + r.width - 1, r.y + r.height - 1}, {r.x + 26, r.y + 38}};
  for (const auto& [px, py] : points) {
    const platform::DialogRect box = tooltip_box({px, py});
    EXPECT_EQ(box.x, px);
    EXPECT_EQ(box.y, py + 20);
    EXPECT_GE(box.x, r.x) << "left of the start button stand the boxes and labels";
    EXPECT_EQ(box.width, text_width(start_tooltip) + 8);
  }
  const Canvas c = tooltip_picture();
  const platform::DialogRect box = tooltip_box({});
  ASSERT_EQ(c.width, box.width);
  ASSERT_EQ(c.height, box.height);
  const platform::DialogRect whole{0, 0, c.width, c.height};
  const platform::DialogRect inside{1, 1, c.width - 2, c.height - 2};
  EXPECT_GT(ink_in(c, inside, 0xFFFFE1), 0);
  EXPECT_GT(ink_in(c, inside, 0x000000), 100);  // the text
  EXPECT_EQ(ink_in(c, whole, 0x000000) - ink_in(c, inside, 0x000000), 2 * (c.width + c.height) - 4);
}

// The tooltip has a window of its own: the face stays as it was.
TEST(LauncherFaceTest, FaceIsTheSameWithTheTooltipUp) {
  const auto& r = gadget_rects[start_button];
  LauncherState s(all_on);
  Canvas before(launcher_width, launcher_height);
  draw_launcher(before, LauncherArt{}, s);
  s.handle(at(Kind::Motion, r.x + 26, r.y + 38), 0);
  s.handle({Kind::Timeout}, 500);
  ASSERT_TRUE(s.tooltip().has_value());
  Canvas after(launcher_width, launcher_height);
  draw_launcher(after, LauncherArt{}, s);
  EXPECT_EQ(before.pixels, after.pixels);
}

// The focus ring goes round the gadget in focus, clear of it, and nowhere
// else: the other gadgets and the face look as without it.
TEST(LauncherFaceTest, FocusRingSurroundsTheGadgetInFocusOnly) {
  constexpr platform::Pixel gold = 0xFFC83C;
  LauncherState s(all_on);
  Canvas plain(launcher_width, launcher_height);
  draw_launcher(plain, LauncherArt{}, s);
  EXPECT_EQ(ink_in(plain, {0, 0, launcher_width, launcher_height}, gold), 0);
  for (int focus : {0, 1, 2, start_button}) {
    while (s.shown_focus() != focus) s.handle({Kind::FocusNext}, 0);
    Canvas c(launcher_width, launcher_height);
    draw_launcher(c, LauncherArt{}, s);
    const auto& r = gadget_rects[static_cast<std::size_t>(focus)];
    const platform::DialogRect ring{r.x - 3, r.y - 3, r.width + 6, r.height + 6};
    const int all = ink_in(c, {0, 0, launcher_width, launcher_height}, gold);
    EXPECT_EQ(all, ink_in(c, ring, gold)) << focus;
    EXPECT_EQ(all, 2 * (ring.width + ring.height - 2) + 2 * (ring.width + ring.height - 6))
        << focus;
    EXPECT_EQ(ink_in(c, r, gold), 0) << focus;
    int changed = 0;
    for (std::size_t i = 0; i < c.pixels.size(); ++i) changed += c.pixels[i] != plain.pixels[i];
    EXPECT_EQ(changed, all) << focus;
  }
}

// Where the desktop cannot place the tooltip's window, the tooltip is drawn on
// the face, below the start button (and so below the boxes and their labels,
// which end above its bottom), within the face.
TEST(LauncherFaceTest, TooltipOnTheFaceStaysWithinItClearOfTheLabels) {
  const auto& r = gadget_rects[start_button];
  const std::pair<int, int> points[] = {{r.x, r.y}, {r.x + r.width - 1, r.y + r.height - 1}};
  const Canvas tip = tooltip_picture();
  for (const auto& [px, py] : points) {
    LauncherState s(all_on);
    s.handle(at(Kind::Motion, px, py), 0);
    s.handle({Kind::Timeout}, 500);
    ASSERT_TRUE(s.tooltip().has_value());
    const platform::DialogRect box = tooltip_on_face(*s.tooltip());
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, launcher_width);
    EXPECT_LE(box.y + box.height, launcher_height);
    EXPECT_GT(box.y, r.y + r.height);
    EXPECT_EQ(box.x, std::min(px, launcher_width - box.width));
    Canvas c(launcher_width, launcher_height);
    draw_launcher(c, LauncherArt{}, s, TooltipPlace::OnFace);
    for (int y = 0; y < box.height; ++y) {
      for (int x = 0; x < box.width; ++x) ASSERT_EQ(c.at(box.x + x, box.y + y), tip.at(x, y));
    }
  }
}

// Each character of the tooltip has its own glyph: no two different letters
// look alike, every one but the space leaves ink, and an unknown character is
// drawn as a space.
TEST(LauncherFontTest, GlyphsOfTheTooltipTextAreDistinct) {
  EXPECT_EQ(text_width(""), 0);
  EXPECT_EQ(text_width("Ab"), 11);
  std::vector<std::pair<char, std::vector<platform::Pixel>>> seen;
  for (const char ch : std::string_view("Click Here to Start Game !~")) {
    Canvas c(glyph_advance, glyph_height);
    draw_text(c, 0, 0, std::string_view(&ch, 1), 0xFFFFFF);
    const bool blank = std::all_of(c.pixels.begin(), c.pixels.end(), [](auto p) { return p == 0; });
    EXPECT_EQ(blank, ch == ' ' || ch == '~') << ch;
    for (const auto& [other, pixels] : seen) {
      if (other != ch && !blank) {
        EXPECT_NE(pixels, c.pixels) << ch << " and " << other;
      }
    }
    seen.emplace_back(ch, c.pixels);
  }
}

// Without a desktop the dialog cannot be made: the values from the file
// stand, whatever they are.
TEST(LauncherTest, SkippedDialogLeavesTheValuesAsRead) {
  platform::headless::reset();
  game.full_screen = 2;
  game.use_audio = 0;
  game.use_music = -7;
  run_launcher();
  EXPECT_EQ(game.full_screen, 2);
  EXPECT_EQ(game.use_audio, 0);
  EXPECT_EQ(game.use_music, -7);
}

}  // namespace
}  // namespace sky
