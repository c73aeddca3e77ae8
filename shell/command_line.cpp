/*
 * Turns the program's arguments into one Command, printing help, version or error text to the
 * streams it is handed. The scan runs left to right and returns at the first argument that
 * decides, so in "--help --bogus" the second word is never looked at. It only reports the choice;
 * command_line_status then maps that choice to an exit status.
 */
#include "shell/command_line.h"

#include <string_view>

#include "shell/version.h"

namespace sky {
namespace {

constexpr std::string_view usage_line =
    "Usage: skyward [-h | --help] [-V | --version] [--play FILE] [--verify FILE]\n";

// The literals join into one string whose ending depends on the platform, so each branch below
// must finish the text and carry the closing semicolon.
constexpr std::string_view help_text =
    "Skyward: rocks fall on three domed cities; shoot them down before they land.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --play FILE    show the replay FILE in the game window: P, Space or Start\n"
    "                 pause and resume, the right button or X plays at 2x, 4x, 8x,\n"
    "                 the left button or Z plays one frame while paused, Escape ends\n"
    "  --verify FILE  play the replay FILE with no window and check it: prints its\n"
    "                 score, stage and length; exits 0 when it plays as recorded,\n"
    "                 1 when it went another way, 2 when it cannot be read\n"
    "\n"
    "With no option the game starts with its settings dialog. Aim with the mouse,\n"
    "the arrow keys or a controller's stick; the left button, Z or a left shoulder\n"
    "fires the left cannon, the right button, X or a right shoulder the right one.\n"
    "P pauses, F12 saves the screen as screen.bmp, Alt+Enter switches between full\n"
    "screen and a window, Escape quits. R or a controller's Y on the attract pages\n"
    "shows the record game. The settings and the high score are kept in\n"
#ifdef _WIN32
    "Skyward.dat, beside the program where Windows lets the game write there and\n"
    "it is not installed under Program Files, else in %APPDATA%\\Skyward\\.\n";
#else
    "Skyward.dat, beside the program when only the player may write there, else in\n"
    "~/.local/share/skyward/ ($XDG_DATA_HOME/skyward/).\n";
#endif

bool is_option(std::string_view argument) {
  // The size test keeps front() off an empty argument and lets a lone "-" pass as an ordinary
  // word.
  return argument.size() > 1 && argument.front() == '-';
}

}  // namespace

Command read_command_line(std::span<const std::string_view> arguments, std::ostream& out,
                          std::ostream& err) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Must come before is_option, which would reject "--" as unknown.
    if (argument == "--") break;
    const bool has_file = i + 1 < arguments.size();
    if (argument == "--play") {
      if (!has_file) return {};
      // The next argument is taken as it stands, even with a leading dash: "--play --help" gives
      // the file "--help". The copy into a string outlives the caller's views.
      return {CommandLine::Watch, std::string(arguments[i + 1])};
    }
    if (argument == "--verify") {
      if (has_file) return {CommandLine::Verify, std::string(arguments[i + 1])};
      err << "skyward: --verify needs the replay file after it\n" << usage_line;
      return {CommandLine::Wrong, {}};
    }
    if (argument == "-h" || argument == "--help") {
      out << usage_line << help_text;
      return {CommandLine::Help, {}};
    }
    if (argument == "-V" || argument == "--version") {
      out << "skyward " << game_version() << '\n';
      return {CommandLine::Version, {}};
    }
    // Comes last because the known options also start with a dash.
    if (is_option(argument)) {
      err << "skyward: unknown option '" << argument << "'\n" << usage_line;
      return {CommandLine::Wrong, {}};
    }
  }
  return {};
}

int command_line_status(CommandLine result) {
  // A missing --verify file is Wrong too, so it also gives 2.
  return result == CommandLine::Wrong ? 2 : 0;
}

}  // namespace sky
