// The command line: --help and --version answer on the standard output and
// end with status 0, an unknown option is said on the standard error with
// the usage line and ends with status 2; anything else starts the game.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace sky {
namespace {

struct Case {
  std::vector<std::string_view> arguments;
  CommandLine result;
  const char* file;  // the replay file named
  int status;
  const char* out_starts;  // what the standard output begins with, "" for nothing
  const char* err;         // the whole standard error
};

TEST(CommandLineTest, OptionsAnswerAndEndOrTheGameStarts) {
  const std::string version = std::string("skyward ") + SKYWARD_VERSION + "\n";
  const char* usage =
      "Usage: skyward [-h | --help] [-V | --version] [--play FILE] [--verify FILE]\n";
  const std::string no_file =
      std::string("skyward: --verify needs the replay file after it\n") + usage;
  const std::string unknown_x = std::string("skyward: unknown option '-x'\n") + usage;
  const std::string unknown_fs = std::string("skyward: unknown option '--full-screen'\n") + usage;
  const Case cases[] = {
      {{}, CommandLine::Play, "", 0, "", ""},
      {{"--help"}, CommandLine::Help, "", 0, usage, ""},
      {{"-h"}, CommandLine::Help, "", 0, usage, ""},
      {{"--version"}, CommandLine::Version, "", 0, version.c_str(), ""},
      {{"-V"}, CommandLine::Version, "", 0, version.c_str(), ""},
      {{"-x"}, CommandLine::Wrong, "", 2, "", unknown_x.c_str()},
      {{"--full-screen", "--help"}, CommandLine::Wrong, "", 2, "", unknown_fs.c_str()},
      // The first option that decides wins, as in other programs.
      {{"--version", "--help"}, CommandLine::Version, "", 0, version.c_str(), ""},
      {{"--help", "-x"}, CommandLine::Help, "", 0, usage, ""},
      // Words that are no options are ignored, as they always were; so is
      // whatever follows "--".
      {{"level5", "-"}, CommandLine::Play, "", 0, "", ""},
      {{"--", "--help"}, CommandLine::Play, "", 0, "", ""},
      // A replay to check or to show; --play alone (a desktop's "open with"
      // given no file) starts the game.
      {{"--verify", "a.skyreplay"}, CommandLine::Verify, "a.skyreplay", 0, "", ""},
      {{"--play", "--help"}, CommandLine::Watch, "--help", 0, "", ""},
      {{"--play"}, CommandLine::Play, "", 0, "", ""},
      {{"--verify"}, CommandLine::Wrong, "", 2, "", no_file.c_str()},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string_view a : c.arguments) joined += std::string(a) + ' ';
    SCOPED_TRACE(joined);
    std::ostringstream out;
    std::ostringstream err;
    const Command result = read_command_line(c.arguments, out, err);
    EXPECT_EQ(result.what, c.result);
    EXPECT_EQ(result.file, c.file);
    EXPECT_EQ(command_line_status(result.what), c.status);
    EXPECT_EQ(out.str().rfind(c.out_starts, 0), 0U) << out.str();
    if (std::string_view(c.out_starts).empty()) {
      EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(err.str(), c.err);
  }
}

// The places of the settings file that --help names are those of the system
// the game runs on.
TEST(CommandLineTest, HelpNamesThisSystemsPlacesOfTheSettings) {
#ifdef _WIN32
  const char* place = "%APPDATA%\\Skyward\\";
  const char* elsewhere = "~/.local/share";
#else
  const char* place = "~/.local/share/skyward/";
  const char* elsewhere = "APPDATA";
#endif
  const std::vector<std::string_view> help = {"--help"};
  std::ostringstream out;
  std::ostringstream err;
  read_command_line(help, out, err);
  EXPECT_NE(out.str().find("Skyward.dat, beside the program"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(place), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find(elsewhere), std::string::npos) << out.str();
}

}  // namespace
}  // namespace sky
