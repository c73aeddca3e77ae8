// Windows of the desktop: message boxes, the failure lines and the program's
// terminal. (The game window's close requests are input: platform/input.h.)
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The windowing service (SDL's event system); false when it cannot start,
// with the reason in failure_reason().
bool windows_init();
void windows_shutdown();

// A modal message box titled "Error" with the error icon and one OK button,
// showing text. For a player who started the game from a terminal, and where
// no box can show (no desktop at all), the text also goes to the standard
// error with the reason of the failure (say_failure).
void error_box(std::string_view text, std::string_view reason);

// Why the platform's last call that can fail failed, in plain words, naming
// the call that failed ("SDL_CreateWindow: ..."); empty when it succeeded or
// gave no reason.
std::string failure_reason();
// One line on the standard error: "skyward: what: reason", or "skyward: what"
// where reason is empty.
void say_failure(std::string_view what, std::string_view reason);

// On Windows, the windowed program started from a console joins that
// console: --help, --version and the failure lines show there, and Ctrl+C
// there ends the run. Elsewhere the program's terminal is its own already
// and this does nothing.
void join_terminal();

}  // namespace platform
