// Rewriting a small file as a whole so that a failed write never costs the
// old contents, wherever the player keeps the file. Each system has its own
// way (file_rewrite_posix.cpp, windows/file_rewrite.cpp); what every system
// keeps is said here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sky {

enum class RewriteWay {
  // The new file NAME.tmp beside the old one, which takes the old one's name
  // in one step once it is complete.
  Replace,
  // The old file itself, where no new file will do.
  InPlace,
};

struct Rewrite {
  RewriteWay way = RewriteWay::Replace;
  std::string path;       // the file itself
  std::string temp_path;  // Replace: the new file
  int new_fd = -1;        // Replace: the new file
  int old_fd = -1;        // the old file; -1 for the first file of that name
};

// Gets ready to write name anew. Only this save may write the file until it
// is finished: another copy of the game saving the same file at that moment
// waits a little for it, and is refused once it has waited long enough.
// nullopt when nothing can be written, with the reason in error: the file is
// not writable (a player may make it read-only to keep its values), it is
// not a plain file, or there is no old file and no new one can be made.
std::optional<Rewrite> begin_rewrite(const std::string& name, std::error_code& error);

// The whole of the file that the rewrite replaces, as it stands now that
// this save holds it: another copy of the game may have saved it since this
// one last read it. nullopt where there is none or it cannot be read.
std::optional<std::string> read_replaced(const Rewrite& rewrite);

// Writes text as the whole file and closes it, through disk_calls(). True when
// the new text is in place; on any failure the old file keeps its bytes, no
// new file is left behind, and error holds the reason.
bool finish_rewrite(Rewrite& rewrite, std::string_view text, std::error_code& error);

}  // namespace sky
