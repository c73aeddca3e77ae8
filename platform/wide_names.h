// The game keeps every path and text as UTF-8; Windows takes file names in
// UTF-16 through its wide-character calls, which are the only ones that reach
// any name (a player called "Zoë" has a profile folder no narrow call opens
// under most code pages). Windows only: the platform's Windows files and the
// saves' (shell/save/windows/) share it.
#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// The errno value closest to a Windows error code (GetLastError()), so that a
// failed save says its reason in the words a failed save says everywhere.
int errno_of(unsigned long windows_error);

}  // namespace platform::windows
