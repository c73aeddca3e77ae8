// The SDL backend's windowing service: a closed terminal's hang-up ends the
// run as a quit signal does, and the reasons said for failures are the
// failing call's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/textured.h"
#include "platform/window.h"

namespace {

class SdlWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::windows_shutdown(); }
};

// SIGHUP becomes a quit request, as SIGTERM does; after the run it is the
// system's again. Where the hang-up was ignored when the game started (nohup),
// it stays ignored.
TEST_F(SdlWindowTest, HangUpIsAQuitRequestUnlessIgnoredBefore) {
  ASSERT_TRUE(platform::windows_init());
  ASSERT_TRUE(platform::mouse_init());
  EXPECT_FALSE(platform::take_input({}).quit);
  std::raise(SIGHUP);
  EXPECT_TRUE(platform::take_input({}).quit);
  platform::input_shutdown();
  platform::windows_shutdown();
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);

  std::signal(SIGHUP, SIG_IGN);
  ASSERT_TRUE(platform::windows_init());
  ASSERT_TRUE(platform::mouse_init());
  std::raise(SIGHUP);
  EXPECT_FALSE(platform::take_input({}).quit);
  platform::input_shutdown();
  std::signal(SIGHUP, SIG_DFL);
}

// SDL keeps its last error text until another error replaces it: a reason
// read after a failure must be the failing call's, not an older one.
TEST_F(SdlWindowTest, ReasonsAreTheFailingCallsOwn) {
  ASSERT_TRUE(platform::windows_init());
  platform::display_shutdown();  // no desktop video: no keys, no textured sprites
  SDL_SetError("an older failure");
  EXPECT_FALSE(platform::keyboard_init());
  EXPECT_EQ(platform::failure_reason(), "the desktop's video is not open");
  SDL_SetError("an older failure");
  EXPECT_FALSE(platform::textured_init());
  EXPECT_EQ(platform::failure_reason(), "the desktop's video is not open");

  ASSERT_TRUE(platform::display_init());
  EXPECT_TRUE(platform::keyboard_init());
  EXPECT_EQ(platform::failure_reason(), "");

  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = driver != nullptr ? driver : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SDL_SetError("an older failure");
  EXPECT_FALSE(platform::sound_init());
  const std::string reason = platform::failure_reason();
  EXPECT_EQ(reason.rfind("SDL_InitSubSystem(audio): ", 0), 0U) << reason;
  EXPECT_EQ(reason.find("older"), std::string::npos) << reason;
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
