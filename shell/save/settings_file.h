// The small reader and writer of the settings file: one file at a time, read
// whole into memory, or written anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace sky {

// Every path is the file's full name. Opening or creating closes whatever was
// open before.

// Reads the whole file into memory. False when it does not exist, is not a
// plain file or cannot be read.
bool settings_open(const std::string& path);

// Starts writing the file anew, as a rewrite (file_rewrite.h): the old file
// stays untouched until settings_close() has written the new one
// completely. False when nothing can be written, with the reason in error.
bool settings_create(const std::string& path, std::error_code& error);

// Writing: the value of key in group of the file being replaced, as it stands
// now that this save holds it (another copy of the game may have saved since
// it was read); fallback where the file, the group or the key is not there.
std::int32_t settings_replaced_integer(std::string_view group, std::string_view key,
                                       std::int32_t fallback);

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
