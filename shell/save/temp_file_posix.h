// The one temporary file beside a file being saved on POSIX systems,
// NAME.tmp (temp_name()): opened safely whatever may lie there, and locked
// while a save holds it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace sky {

// Opens temp_path for writing, empty and locked, with the owner, group and
// permission bits of the old file (nullptr for a first file: the bits a plain
// creation gives). An existing file there is looked at before anything opens
// it for writing, and reused only when it is a plain file of the player's own
// with that one name that no other save holds; a link there is not followed,
// and nothing else there is opened for writing. -1, with the reason in error,
// when the name cannot be used or the new file cannot get the old one's owner
// and bits (the name is then as it was).
int open_temp(const std::string& temp_path, const struct stat* old, std::error_code& error);

}  // namespace sky
