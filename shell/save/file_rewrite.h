// Rewriting a small file as a whole so that a failed write never costs the
// old contents, wherever the player keeps the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

// The system call that writes the new bytes (::write or a test's stand-in).
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

enum class RewriteWay {
  // A new file beside the old one, renamed over it once complete.
  Replace,
  // The old file itself, where its folder takes no new file.
  InPlace,
};

struct Rewrite {
  RewriteWay way = RewriteWay::Replace;
  std::string path;       // the file itself, symbolic links followed
  std::string temp_path;  // Replace: the new file
  int fd = -1;            // Replace: the new file; InPlace: the old one
};

// Gets ready to write name anew. A symbolic link is followed to the file it
// names (which need not exist yet) and stays a link. The new file keeps the
// old one's permission bits, owner and group and, where it has several names,
// its identity: where the folder cannot take a new file with those, or it has
// no room for one, the old file is rewritten in place. nullopt when nothing
// can be written: the file is not writable (a player may make it read-only to
// keep its values), it is not a plain file, or the folder takes no new file
// and there is no old one.
std::optional<Rewrite> begin_rewrite(const std::string& name);

// Writes text as the whole file and closes it. True when the new text is in
// place; on any failure the old file keeps its bytes and no new file is left
// behind.
bool finish_rewrite(Rewrite& rewrite, std::string_view text, WriteCall write_call);

}  // namespace sky
