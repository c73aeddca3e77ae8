// A replay shown in the game window, frame by frame as it was played, with
// the viewer's controls: P, Space, Enter, a controller's A or Start pause and
// resume; the right button (X, a right shoulder or trigger, a finger on the
// right half) steps the speed through 1x, 2x, 4x and 8x; the left button (Z,
// a left shoulder or trigger, a finger on the left half) plays one frame
// while paused; Escape or Back ends it. Once the replay ended its last frame
// stays, "REPLAY END", until Escape, Back, a button, a tap or a start control.
#pragma once

#include <string>

namespace sky {

// --play FILE: starts the game's window without the launcher and shows the
// replay. Ends with 0 once it was shown (or Escape), 2 when the file cannot
// be read or played, said in one line, 1 when the window cannot open.
int watch_replay_file(const std::string& path);

// True when the data folder holds the record game.
bool record_game_kept();

// From the attract pages: shows the record game, then puts back the world as
// start-up leaves it on the first attract page, the player's record and the
// day's best unchanged. A close request meanwhile ends the program as Escape
// would. False when there is no record game to show (nothing changed then).
bool watch_record_game();

// The same for any replay file (one dropped on the window or the page); a
// file that cannot be read or played is said in one line and shows nothing.
// False when nothing was shown.
bool watch_game(const std::string& path);

}  // namespace sky
