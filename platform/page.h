// The browser's page, where the game runs in one, and the ends of a run that
// come from outside with no frame after them; and the files the player drops
// on the game. On the desktop there is no page: in_page() and
// take_saved_elsewhere() answer false, show_paused() does nothing. (A hide of
// the page is input: the frame's snapshot has it.)
#pragma once

#include <string>

namespace platform {

// True in a browser's page. The player leaves a page by closing its tab, and
// the program may never hear of it; a page does not end when the run ends,
// the launcher comes back.
bool in_page();
// True once after another copy of the game (another tab of the page) saved
// the settings file with a higher record: the data folder's Skyward.dat holds
// it now. The page hears it from the other tab, or reads its storage again
// as it shows.
bool take_saved_elsewhere();
// The save to run at once, from the system's own handler, when the run may
// end with no frame after it: in a page, when the page is hidden or closed
// (a page being closed runs no more frames of the game); on Windows, when
// the session ends (logging off, shutting down). nullptr: none.
void save_on_leaving(void (*save)());
// Tells the page whether the game is paused, for it to say so outside the
// picture and to offer its resume button.
void show_paused(bool paused);
// The path of a replay file the player dropped on the game's window or page
// since the previous call, or "". Where several came, the newest. A page
// writes the dropped file into its own file system; on the desktop the path
// is the file's own. The file may be anything: the caller reads and checks it.
std::string take_dropped_file();

}  // namespace platform
