// The SDL display on SDL's dummy video driver: Alt+Enter from the event queue
// switches modes at the present, the bars are painted black again after an
// exposure, and the pointer is read through the picture area, in full screen
// only while the window has the focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/common/viewport.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/window.h"

namespace {

class SdlDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windows_init());
    ASSERT_TRUE(platform::display_init());
    ASSERT_TRUE(platform::mouse_init());
    ASSERT_TRUE(platform::display_open(false, "test", -1));
    window_ = platform::sdl::game_window();
  }
  void TearDown() override {
    platform::input_shutdown();
    platform::display_shutdown();
    platform::windows_shutdown();
  }

  static void push_key(SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void push_window_event(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // One frame as the input and display see it: the frame's look, then
  // `polls` more looks (the pause's), then the present.
  static void frame(int polls = 0) {
    platform::take_input({});
    for (int i = 0; i < polls; ++i) platform::look_in_pause(0);
    platform::display_present();
  }
  bool full_screen_window() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(SdlDisplayTest, AltEnterSwitchesAtThePresentAndOtherKeysDoNot) {
  frame();
  push_key(SDL_SCANCODE_RETURN, KMOD_NONE);
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT, 1);  // a held key's repeat
  frame();
  EXPECT_FALSE(platform::display_full_screen());

  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  platform::take_input({});
  EXPECT_FALSE(full_screen_window());  // not before the present
  platform::display_present();
  EXPECT_TRUE(platform::display_full_screen());
  EXPECT_TRUE(full_screen_window());

  push_key(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  frame();
  EXPECT_FALSE(platform::display_full_screen());
  EXPECT_FALSE(full_screen_window());
}

// The pause looks at the input without presenting; a press it takes is
// dropped.
TEST_F(SdlDisplayTest, AltEnterTakenByThePausePollsIsDropped) {
  frame();
  platform::take_input({});
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  platform::look_in_pause(0);
  platform::display_present();
  frame();
  EXPECT_FALSE(platform::display_full_screen());
}

// Whatever the desktop drew into the bars is painted over once the window
// is exposed, and the picture is shown again whole.
TEST_F(SdlDisplayTest, ExposureRepaintsTheBarsBlack) {
  SDL_SetWindowSize(window_, 800, 480);  // 640x480 in the middle, 80-pixel bars
  platform::clear_screen(0x00FFFFFF);
  frame();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 800);
  auto pixel = [&](int x, int y) -> Uint32& {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x];
  };
  EXPECT_EQ(pixel(10, 10) & 0xFFFFFFU, 0U);
  EXPECT_EQ(pixel(400, 240) & 0xFFFFFFU, 0xFFFFFFU);
  pixel(10, 10) = 0x123456;
  pixel(790, 470) = 0x123456;
  pixel(400, 240) = 0x123456;
  frame();
  EXPECT_EQ(pixel(10, 10), 0x123456U);  // nothing changed, nothing painted
  push_window_event(window_, SDL_WINDOWEVENT_EXPOSED);
  frame();
  EXPECT_EQ(pixel(10, 10) & 0xFFFFFFU, 0U);
  EXPECT_EQ(pixel(790, 470) & 0xFFFFFFU, 0U);
  EXPECT_EQ(pixel(400, 240) & 0xFFFFFFU, 0xFFFFFFU);
}

// Bars of a single row or column, or of odd sizes: once the window is
// exposed, every pixel outside the picture area is painted black again, to
// the window's edges.
TEST_F(SdlDisplayTest, BarsOfOddWindowSizesArePaintedToTheEdges) {
  struct Case {
    int w, h;
  };
  const Case cases[] = {{640, 481}, {642, 480}, {643, 485}, {800, 601}};
  for (const Case& c : cases) {
    SDL_SetWindowSize(window_, c.w, c.h);
    platform::clear_screen(0x00FFFFFF);
    frame();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->h, c.h);
    auto row = [&](int y) {
      return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    };
    for (int y = 0; y < c.h; ++y) std::fill(row(y), row(y) + c.w, 0x123456U);
    push_window_event(window_, SDL_WINDOWEVENT_EXPOSED);
    frame();
    const platform::Rect a = platform::picture_area(c.w, c.h);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const bool bar = x < a.x || y < a.y || x >= a.x + a.w || y >= a.y + a.h;
        const Uint32 expected = bar ? 0U : 0xFFFFFFU;
        if ((row(y)[x] & 0xFFFFFFU) != expected && wrong++ == 0) {
          ADD_FAILURE() << c.w << "x" << c.h << ": first wrong pixel at " << x << "," << y;
        }
      }
    }
  }
}

// The pointer in window pixels is read as the picture pixel under it; over a
// bar it is the nearest edge pixel.
TEST_F(SdlDisplayTest, PointerIsReadThroughThePictureArea) {
  SDL_SetWindowSize(window_, 1920, 1080);
  frame();
  struct Case {
    int wx, wy, x, y;
  };
  const Case cases[] = {{1000, 540, 337, 240}, {100, 1079, 0, 479}, {1900, 3, 639, 1}};
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(window_, c.wx, c.wy);
    const platform::InputSnapshot m = platform::take_input({});
    EXPECT_EQ(m.x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(m.y, c.y) << c.wx << "," << c.wy;
  }
}

// In full screen the pointer is read only while the game's window has the
// focus: without it the pointer keeps its place, wherever the mouse goes.
TEST_F(SdlDisplayTest, FullScreenPointerIsReadOnlyWithTheFocus) {
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  frame();
  ASSERT_TRUE(platform::display_full_screen());
  frame();  // lays the picture out in the full-screen window
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const platform::Rect a = platform::picture_area(width, height);
  const auto point_at = [&](int x, int y) {
    SDL_WarpMouseInWindow(window_, a.x + platform::first_shown(x, 640, a.w),
                          a.y + platform::first_shown(y, 480, a.h));
    const platform::InputSnapshot m = platform::take_input({});
    return std::pair<int, int>{m.x, m.y};
  };
  push_window_event(window_, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(point_at(100, 100), std::pair(100, 100));
  push_window_event(window_, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(point_at(200, 150), std::pair(100, 100));
  push_window_event(window_, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(point_at(300, 250), std::pair(300, 250));
}

}  // namespace
