// The folder of the files the game writes, "Skyward.dat" and "screen.bmp".
// It is the program folder wherever the player may save there; the
// system-wide install, whose folder is the package manager's, keeps them in
// the player's own data folder instead, for root too. The music and its
// library are always found in the program folder.
#pragma once

#include <string>

namespace sky {

// Decides the folder, once at start-up, before the settings are read: the
// player's data folder for the system-wide install; else the program folder
// when the player may write in it or may write its
// "Skyward.dat" (a player who made just that file writable keeps saving into
// it); otherwise the player's data folder, when one can be named.
void choose_data_folder();

// The name under which to open the file name of the data folder.
std::string data_file(const std::string& name);

// Makes the player's data folder, with the folders above it that are missing
// (new ones readable by the player alone, each written to the disk in its
// parent's list of names), at the first save rather than at start-up. True
// when the data folder is there.
bool make_data_folder();

// The player's data folder: "skyward" in $XDG_DATA_HOME, or with that unset,
// empty or relative in ~/.local/share; the home folder is $HOME, or with that
// unset, empty or relative the one the password database gives. Ends with a
// slash; empty when no home folder can be named.
std::string user_data_folder();

}  // namespace sky
