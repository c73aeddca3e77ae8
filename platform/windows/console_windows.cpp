// A windowed Windows program gets no console of its own, and one started
// from a console (cmd, PowerShell) is not part of it either: its --help,
// --version and failure lines would go nowhere, and Ctrl+C there would not
// reach it. The game joins its parent's console where there is one. Ctrl+C,
// Ctrl+Break and closing that console then end the game as a quit signal
// does on Linux: the current frame ends and the settings are saved.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/window.h"
#include "platform/windows/console.h"

namespace platform {
namespace {

bool leads_somewhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool registered = false;
// Whether SDL turns SIGTERM into a quit event now. The handler stays
// registered once it is: Windows holds its list of handlers locked while one
// runs, so taking ours off the list from the game's own end, while a close
// event's handler waits for that end, would never return.
std::atomic<bool> sdl_listening{false};

// Windows calls this on a thread of its own. It raises SIGTERM, which SDL
// turns into a quit event (its handler only marks the quit for the next
// pump), as the Linux game does with a hang-up. Without SDL listening (the
// launcher, the moments between runs), Windows' own handling ends the process.
BOOL WINAPI on_console_event(DWORD event) {
  if (!sdl_listening) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      std::raise(SIGTERM);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      // Windows ends the process as soon as this returns (or 5 s later):
      // the game's own end, a frame and a save away, ends it first.
      std::raise(SIGTERM);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

bool handled_by_sdl(int signal) {
  const auto handler = std::signal(signal, SIG_DFL);
  std::signal(signal, handler);
  return handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR;
}

}  // namespace

void join_terminal() {
  const bool out = leads_somewhere(STD_OUTPUT_HANDLE);
  const bool err = leads_somewhere(STD_ERROR_HANDLE);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Streams the parent sent elsewhere (a file, a pipe) stay there.
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

// Only where SDL handles SIGTERM, as the Linux game's hang-up; elsewhere
// Windows' own handling stays (Ctrl+C ends the process).
void catch_console_end() {
  if (!handled_by_sdl(SIGTERM)) return;
  if (!registered) registered = SetConsoleCtrlHandler(on_console_event, TRUE) != FALSE;
  sdl_listening = registered;
}

void release_console_end() {
  sdl_listening = false;
}

}  // namespace platform
