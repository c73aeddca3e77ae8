#include <iostream>
#include <string_view>
#include <vector>

#include "platform/page.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/program.h"

// --help and --version answer and end before anything else starts: no
// desktop, no window, no file. A browser's page does not end with a run:
// after Escape the launcher comes back, as the game would start again on the
// desktop.
int main(int argc, char** argv) {
  platform::join_terminal();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const sky::CommandLine command = sky::read_command_line(arguments, std::cout, std::cerr);
  if (command != sky::CommandLine::Play) return sky::command_line_status(command);
  int status = sky::run_program();
  while (status == 0 && platform::in_page()) status = sky::run_program();
  return status;
}
