// The folder of the files the game writes: "Skyward.dat", "Options.txt",
// "screen.bmp" and the replays.
// It is the program folder wherever the player may save there and no one but
// the player and root may change the names in it; otherwise, and for the
// system-wide install, whose folder is the package manager's, for root too,
// the player's own data folder. The music and its library are always found
// in the program folder.
#pragma once

#include <string>
#include <system_error>

namespace sky {

// The settings file's name, wherever the folder is.
inline constexpr const char* settings_file_name = "Skyward.dat";

// Decides the folder, once at start-up, before the settings are read. The
// program folder when it is not the system-wide install's, it belongs to the
// player or root, neither its group nor others may write in it (another user
// could plant a link there for the player's save to write through), and the
// player may write in it or may write its "Skyward.dat" (a player who made
// just that file writable keeps saving into it). Otherwise the player's data
// folder, when one can be named; else none: nothing is read or written.
void choose_data_folder();

// The name under which to open the file name of the data folder; empty when
// there is no folder.
std::string data_file(const std::string& name);

// Makes the player's data folder, with the folders above it that are missing
// (new ones readable by the player alone, each written to the disk in its
// parent's list of names), at the first save rather than at start-up. True
// when the data folder is there; false with the reason in error.
bool make_data_folder(std::error_code& error);

// The player's data folder: "skyward" in $XDG_DATA_HOME, or with that unset,
// empty or relative in ~/.local/share; the home folder is $HOME, or with that
// unset, empty or relative the one the password database gives. Ends with a
// slash; empty when no home folder can be named.
std::string user_data_folder();

}  // namespace sky
