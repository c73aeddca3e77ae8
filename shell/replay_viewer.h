// A replay shown in the game window, frame by frame as it was played.
#pragma once

#include <string>

namespace sky {

// --play FILE: starts the game's window without the launcher and shows the
// replay. Ends with 0 once it was shown (or Escape), 2 when the file cannot
// be read or played, said in one line, 1 when the window cannot open.
int watch_replay_file(const std::string& path);

}  // namespace sky
