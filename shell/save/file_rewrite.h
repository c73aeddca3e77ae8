// Rewriting a small file as a whole so that a failed write never costs the
// old contents, wherever the player keeps the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sky {

enum class RewriteWay {
  // The new file NAME.tmp beside the old one, renamed over it once complete.
  Replace,
  // The old file itself, where its folder takes no new file.
  InPlace,
};

struct Rewrite {
  RewriteWay way = RewriteWay::Replace;
  std::string path;       // the file itself, symbolic links followed
  std::string temp_path;  // Replace: the new file
  int new_fd = -1;        // Replace: the new file
  int old_fd = -1;        // the old file; -1 for the first file of that name
};

// Gets ready to write name anew. A symbolic link of the player's own (the
// effective user's) is followed to the file it names (which need not exist
// yet) and stays a link; a link another user owns, anywhere in a chain of
// links, is not followed, and nothing is written. The new text goes to the
// one temporary name NAME.tmp beside the file: a leftover there from a save
// that was cut short is reused when it is a plain file of the player's own
// with no other name; anything else there (a link, a folder, a pipe, someone
// else's file, a file another copy of the game is saving right now) is neither
// followed nor written. The new file keeps the old one's permission bits, owner
// and group and, where it has several names, its identity: where the folder
// cannot take a new file with those, or has no room for one, or NAME.tmp
// cannot be used, the old file is rewritten in place. nullopt when nothing
// can be written, with the reason in error: the file is not writable (a
// player may make it read-only to keep its values), it is not a plain file, it
// is another user's link, or there is no old file and no new one can be made.
std::optional<Rewrite> begin_rewrite(const std::string& name, std::error_code& error);

// Writes text as the whole file and closes it, through disk_calls(). True when
// the new text is in place; on any failure the old file keeps its bytes, no
// new file is left behind, and error holds the reason. Where the disk has no room for the new file
// beside the old one, or the folder refuses the rename (a file bind-mounted onto the name gives
// EBUSY), the old file is rewritten in place. A rewrite in place starts only once the old bytes are
// read, to put them back if it fails: a file the player may not read (mode 0200) is left as it is.
bool finish_rewrite(Rewrite& rewrite, std::string_view text, std::error_code& error);

}  // namespace sky
