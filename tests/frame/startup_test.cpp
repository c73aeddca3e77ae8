// Start-up in its fixed order, and its failure exits, on the headless
// platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/world.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/library.h"
#include "shell/program.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace headless = platform::headless;
using headless::Service;

struct FailureCase {
  Service service;
  const char* message;  // nullptr: none
  bool runs;            // start-up goes on into the loop
  const char* line;     // said on the standard error, with the failing call's reason
};

TEST(StartupTest, FailuresShowTheirMessageAndEndOrGoOn) {
  const FailureCase cases[] = {
      {Service::Display, "Could Not Initialize DirectX 3D Hardware", false,
       "Could Not Initialize DirectX 3D Hardware: display fails on request"},
      {Service::Textured, "Could Not Initialize DirectX 3D Hardware", false,
       "Could Not Initialize DirectX 3D Hardware: textured sprites fails on request"},
      {Service::Keyboard, "Could Not Initialize Input Devices", false,
       "Could Not Initialize Input Devices: keyboard fails on request"},
      {Service::Mouse, "Could Not Initialize Input Devices", false,
       "Could Not Initialize Input Devices: mouse fails on request"},
      {Service::OpenDisplay, nullptr, false,
       "could not open the game's screen: screen fails on request"},
      {Service::Sound, "Could Not Initialize Audio Hardware", true,
       "Could Not Initialize Audio Hardware: sound fails on request"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.line);
    testing::TempDir dir;
    headless::reset();
    headless::fail(c.service);
    EXPECT_EQ(start_up(), c.runs);
    // A failure is not reported as success to whoever started the game.
    EXPECT_EQ(exit_status(), c.runs ? 0 : 1);
    const std::vector<std::string> expected =
        c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(headless::error_boxes(), expected);
    // The launcher and the music library failed first (no desktop and no
    // library here): each failure has its own line and its own reason, never
    // one left over from the failure before.
    const std::vector<std::string>& lines = headless::failure_lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "no settings dialog: no desktop");
    EXPECT_EQ(
        lines[1].rfind("no music: " + dir.file(platform::library_file_name("bassmod")) + ": ", 0),
        0U)
        << lines[1];
    EXPECT_EQ(lines[2], c.line);
    if (c.runs) {
      EXPECT_EQ(game.use_audio, 0);  // the game goes on without sound effects
      EXPECT_TRUE(headless::loaded_sounds().empty());
      shut_down();
    }
    // A failure exit does not write the settings file.
    if (!c.runs) {
      EXPECT_FALSE(std::filesystem::exists("Skyward.dat"));
    }
  }
}

// The windowing service comes first of all: without it there is no launcher,
// no screen and nothing to save.
TEST(StartupTest, WindowsThatCannotStartEndTheRunWithStatusOne) {
  testing::TempDir dir;
  headless::reset();
  headless::fail(Service::Windows);
  EXPECT_FALSE(start_up());
  EXPECT_EQ(exit_status(), 1);
  EXPECT_EQ(
      headless::failure_lines(),
      std::vector<std::string>{"could not start the game's windows: windows fails on request"});
  EXPECT_TRUE(headless::error_boxes().empty());
  EXPECT_FALSE(headless::display_is_open());
  EXPECT_FALSE(std::filesystem::exists("Skyward.dat"));
}

TEST(StartupTest, OpensTheScreenAndStartsOnTheFirstAttractPage) {
  testing::TempDir dir;
  headless::reset();
  ASSERT_TRUE(start_up());
  EXPECT_TRUE(headless::display_is_open());
  EXPECT_TRUE(platform::display_full_screen());  // the default setting
  EXPECT_EQ(headless::display_title(), "SKYWARD - Perimeter Sky Watch");
  EXPECT_EQ(game.mode, GameMode::TodaysBestPage);
  EXPECT_EQ(game.hi_score, 4855);
  // The first attract page starts its timing 5 s ahead.
  EXPECT_EQ(game.deadline, platform::deadline_in(5000));
  shut_down();
}

}  // namespace
}  // namespace sky
