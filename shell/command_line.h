// The command line: --help and --version, which answer without a desktop and
// end at once; --verify FILE, which checks a replay without one; --play FILE,
// which shows a replay in the game window. Any other word that is no option
// is ignored, as it always was.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace sky {

enum class CommandLine {
  Play,     // no option: the game runs
  Help,     // -h, --help: the usage went to out
  Version,  // -V, --version: the version went to out
  Wrong,    // an unknown option: said on err with the usage line
  Verify,   // --verify FILE
  Watch,    // --play FILE
};

struct Command {
  CommandLine what = CommandLine::Play;
  std::string file;  // of --verify and --play
};

// Reads the arguments after the program name, in order, until an option
// decides; "--" ends the options. --play with no file after it (a desktop's
// "open with" when no file was given) starts the game as no option does.
Command read_command_line(std::span<const std::string_view> arguments, std::ostream& out,
                          std::ostream& err);

// The exit status of a run that ended on the command line.
int command_line_status(CommandLine result);

}  // namespace sky
