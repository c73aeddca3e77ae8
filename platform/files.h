// The program's own folder and what the system does with the files the game
// writes: flushing them to the disk, keeping them in a page's lasting
// storage, offering them as a download.
#pragma once

#include <string>

namespace platform {

// Directory of the program file, ending with a path separator.
std::string program_directory();
// Makes the program directory the current directory; false when it fails.
bool enter_program_directory();
// True when the program directory is the system-wide install's folder (the
// game package's /usr/lib/games/skyward/). Such a program keeps every
// player's files in their own data folder, root's too, whatever the folder's
// permissions: the package's folder belongs to the package manager.
bool installed_system_wide();

// Flushes a written file, or a folder's list of names, to lasting storage as
// fsync(2) does: 0, or -1 with errno set. In the page the files live in
// memory and keep_written_files() copies them out; there is nothing to flush.
int sync_file(int fd);
// Copies the files written since the last call into the browser's lasting
// storage; nothing elsewhere.
void keep_written_files();
// Offers the file at path to the player as a download (in a page; nothing
// elsewhere).
void offer_download(const std::string& path);

}  // namespace platform
