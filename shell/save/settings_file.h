// The small reader and writer of the settings file: one file at a time, read
// whole into memory, or written anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace sky {

// Each opening makes the program directory the current directory first, so
// relative names are resolved there. Opening or creating closes whatever was
// open before.

// Reads the whole file into memory. False when it does not exist, is not a
// plain file or cannot be read.
bool settings_open(const std::string& name);

// Starts writing the file anew. The old file stays untouched until
// settings_close() has written the new one completely: the text goes to the
// new file NAME.tmp beside it, which then replaces the old one in one step,
// or, where the folder takes no new file, over the old file, whose bytes go
// back if the write fails. A symbolic link of the player's own is written
// through and kept, another user's is not followed; the file keeps its
// permission bits. False when nothing can be written, with the reason in
// error (see begin_rewrite). The writes go through disk_calls().
bool settings_create(const std::string& name, std::error_code& error);

// Reading: finds the group and remembers where its keys start (true when
// found). Writing: writes the group line "[name]" (true). False with nothing
// open.
bool settings_select_group(std::string_view name);

// The value of key in the selected group, or fallback.
std::int32_t settings_read_integer(std::string_view key, std::int32_t fallback);

// Writes "key = value"; does nothing when no file is open for writing or the
// key is empty.
void settings_write_integer(std::string_view key, std::int32_t value);

// Ends reading or writing; harmless when nothing is open. After writing,
// true when the new file is in place; on any failure the old file stays as
// it was, no new file is left behind, and error holds the reason.
bool settings_close(std::error_code& error);
// The same where the reason does not matter (after reading).
bool settings_close();

}  // namespace sky
