// Windows of the desktop: message boxes, the game window's events and the
// program directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The windowing service that cannot fail in practice (SDL's event system).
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

enum class WindowEvent { None, CloseRequest, Other };
// Takes at most one pending event of the game window.
WindowEvent take_window_event();

// The browser's page, where the game runs in one. On the desktop there is no
// page: in_page() and take_page_hidden() answer false, the others do nothing.
//
// True in a browser's page. The player leaves a page by closing its tab, and
// the program may never hear of it; a page does not end when the run ends,
// the launcher comes back.
bool in_page();
// True once after the page was hidden: another tab, the browser minimised,
// the tab closing.
bool take_page_hidden();
// The save to run at once, from the page's own handler, when the page is
// hidden or closed: a page being closed runs no more frames of the game. On
// Windows, the same when the session ends (logging off, shutting down).
// nullptr: none.
void save_on_page_hide(void (*save)());
// Tells the page whether the game is paused, for it to say so outside the
// picture and to offer its resume button.
void show_paused(bool paused);
// Copies the files written since the last call into the browser's lasting
// storage.
void keep_written_files();
// Flushes a written file, or a folder's list of names, to lasting storage as
// fsync(2) does: 0, or -1 with errno set. In the page the files live in
// memory and keep_written_files() copies them out; there is nothing to flush.
int sync_file(int fd);
// Offers the file at path to the player as a download.
void offer_download(const std::string& path);

// Directory of the program file, ending with a path separator.
std::string program_directory();
// Makes the program directory the current directory; false when it fails.
bool enter_program_directory();
// True when the program directory is the system-wide install's folder (the
// game package's /usr/lib/games/skyward/). Such a program keeps every
// player's files in their own data folder, root's too, whatever the folder's
// permissions: the package's folder belongs to the package manager.
bool installed_system_wide();

}  // namespace platform
