#include "platform/window.h"
#include "shell/program.h"

// The game takes no command line: anything after the program name is ignored.
// A browser's page does not end with a run: after Escape the launcher comes
// back, as the game would start again on the desktop.
int main() {
  int status = sky::run_program();
  while (status == 0 && platform::in_page()) status = sky::run_program();
  return status;
}
