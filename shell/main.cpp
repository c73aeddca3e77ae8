#include <iostream>
#include <string_view>
#include <vector>

#include "platform/page.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/replay_run.h"
#include "shell/replay_viewer.h"

// --help and --version answer and end before anything else starts: no
// desktop, no window, no file; --verify checks a replay without them. A browser's page does not end
// with a run: after Escape the launcher comes back, as the game would start again on the desktop.
int main(int argc, char** argv) {
  platform::join_terminal();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const sky::Command command = sky::read_command_line(arguments, std::cout, std::cerr);
  if (command.what == sky::CommandLine::Verify) {
    return sky::verify_replay(command.file, std::cout, std::cerr);
  }
  if (command.what == sky::CommandLine::Watch) return sky::watch_replay_file(command.file);
  if (command.what != sky::CommandLine::Play) return sky::command_line_status(command.what);
  int status = sky::run_program();
  while (status == 0 && platform::in_page()) status = sky::run_program();
  return status;
}
