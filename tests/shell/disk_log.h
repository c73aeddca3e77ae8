// What a save did on the disk, in order: the saving code's calls exchanged for
// ones that note each call and then make it. Names are paths below a top
// folder; "write" stands for a run of writes to one file.
//   write F          bytes written to F
//   fsync F          F flushed (a file, or a folder: its list of names)
//   rename F T       F renamed to T ("failed" after it when it did not happen)
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sky::testing {

using DiskLog = std::vector<std::string>;

// Runs work as the player (see as_player.h) with the calls noted, names below
// top; the real calls again after. Fails the test when the piece does not end
// normally.
DiskLog disk_log_as_player(const std::string& top, const std::function<void()>& work);

}  // namespace sky::testing
