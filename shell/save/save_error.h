// Why a save was not made: the errno of the call that failed, or one of the
// game's own refusals where no call failed. Nothing is shown to the player
// during play; each save that is not made says so in one line on stderr.
#pragma once

#include <string>
#include <system_error>

namespace sky {

// The saves the game will not make although no call failed.
enum class Refusal {
  NotAPlainFile = 1,
  LinkOfAnotherUser,
  TempNameTaken,
  SavingElsewhere,
  UnreadableInPlace,
  NoFolder,
};

std::error_code make_error_code(Refusal refusal);

// The errno of a call that failed.
std::error_code errno_code(int code);
// errno as it is now, right after a call that failed.
std::error_code last_error();

// One line on stderr: "skyward: could not save PATH: REASON" after a failed
// call, "skyward: not saving PATH: REASON" after a refusal.
void report_unsaved(const std::string& path, std::error_code why);
// One line on stderr: "skyward: could not read PATH: REASON", for a file
// that is there but could not be read.
void report_unread(const std::string& path, std::error_code why);

}  // namespace sky

template <>
struct std::is_error_code_enum<sky::Refusal> : std::true_type {};
