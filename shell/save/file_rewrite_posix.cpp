// The whole-file rewrite on Linux and other POSIX systems.
//
// A symbolic link of the player's own (the effective user's) is followed to
// the file it names (which need not exist yet) and stays a link; a link
// another user owns, anywhere in a chain of links, is not followed, and
// nothing is written. The new text goes to the one temporary name NAME.tmp
// beside the file (temp_file_posix.h), locked while this save holds it. The
// new file keeps the old one's permission bits, owner and group and, where it
// has several names, its identity: where the folder cannot take a new file
// with those, or has no room for one, or NAME.tmp cannot be used, the old file
// is rewritten in place. Where the disk has no room for the new file beside
// the old one, or the folder refuses the rename (a file bind-mounted onto the
// name gives EBUSY), the old file is rewritten in place too. A rewrite in
// place starts only once the old bytes are read, to put them back if it
// fails: a file the player may not read (mode 0200) is left as it is.
#include "shell/save/file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/files.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"
#include "shell/save/temp_file_posix.h"

namespace sky {
namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int max_links = 40;

std::optional<std::string> link_target(const std::string& path, std::error_code& error) {
  std::array<char, 4096> buffer{};
  const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (size < 0) {
    error = last_error();
    return std::nullopt;
  }
  if (size == 0 || static_cast<std::size_t>(size) >= buffer.size()) {
    error = errno_code(ENAMETOOLONG);
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// The file a name stands for: symbolic links followed one by one (a relative
// target counts from its link's folder) until a name that is no link, which
// may not exist yet. Only the player's own links are followed: the game
// renames its new file over the link's target, where the system's protection
// of links in shared folders (fs.protected_symlinks) never looks, and a link
// another user planted could aim that at any file of the player's.
std::optional<std::string> follow_links(std::string path, std::error_code& error) {
  for (int hop = 0; hop <= max_links; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      error = last_error();
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return path;
    if (info.st_uid != ::geteuid()) {
      error = Refusal::LinkOfAnotherUser;
      return std::nullopt;
    }
    const std::optional<std::string> target = link_target(path, error);
    if (!target) return std::nullopt;
    path = target->front() == '/' ? *target : folder_of(path) + "/" + *target;
  }
  error = errno_code(ELOOP);
  return std::nullopt;
}

// Opens the old file for writing, for reading as well where allowed so that
// a rewrite in place can put the old bytes back.
int open_old(const std::string& path) {
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  const int fd = disk_calls().open(path.c_str(), O_RDWR | flags, 0);
  return fd >= 0 ? fd : disk_calls().open(path.c_str(), O_WRONLY | flags, 0);
}

bool put_back(int fd, const std::string& old) {
  std::size_t done = 0;
  while (done < old.size()) {
    const ssize_t put =
        ::pwrite(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && platform::sync_file(fd) == 0;
}

// The new text over the old from the start, then the file cut to its length.
// Only once the old bytes are read: on a failure they go back with plain
// writes, which need no more room than the file had, so they fit where the
// new text may not have. A file the player may write but not read (mode 0200)
// is left as it is.
bool finish_in_place(int fd, std::string_view text, std::error_code& error) {
  const std::optional<std::string> old = read_from_start(fd);
  if (!old) {
    error = errno == EBADF ? make_error_code(Refusal::UnreadableInPlace) : last_error();
    return false;
  }
  const bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, text) &&
                  ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
                  disk_calls().fsync(fd) == 0;
  if (ok) return true;
  error = last_error();
  put_back(fd, *old);
  return false;
}

// The failures of a new file after which the old one may still take the new
// text in place: no room for a second copy (ENOSPC, EDQUOT), where the old
// file's own blocks may do; or a folder that refuses the rename: a file
// bind-mounted onto the name (EBUSY), a folder made read-only after a leftover
// NAME.tmp was made in it, a sandbox that forbids renames.
bool in_place_may_do(std::error_code error) {
  static constexpr std::array codes = {ENOSPC, EDQUOT, EBUSY, EACCES, EPERM, EXDEV};
  for (const int code : codes) {
    if (error == errno_code(code)) return true;
  }
  return false;
}

// The new file is written and flushed before it takes the old one's name,
// and the folder after, so that a power cut leaves the old file or the new
// one, never an empty one. It stays open, and locked, until it has its name.
bool finish_replace(Rewrite& r, std::string_view text, std::error_code& error) {
  const bool written = write_all(r.new_fd, text) && disk_calls().fsync(r.new_fd) == 0;
  if (written && disk_calls().rename(r.temp_path.c_str(), r.path.c_str()) == 0) {
    ::close(r.new_fd);
    sync_folder(folder_of(r.path));
    return true;
  }
  error = last_error();
  // Removed first, so that its blocks are free for the rewrite in place.
  ::unlink(r.temp_path.c_str());
  ::close(r.new_fd);
  if (r.old_fd < 0 || !in_place_may_do(error)) return false;
  error.clear();
  return finish_in_place(r.old_fd, text, error);
}

// The first file of that name: only a new file will do.
std::optional<Rewrite> begin_first(const std::string& path, std::error_code& error) {
  Rewrite r{RewriteWay::Replace, path, temp_name(path), -1, -1};
  r.new_fd = open_temp(r.temp_path, nullptr, error);
  if (r.new_fd < 0) return std::nullopt;
  return r;
}

std::optional<Rewrite> begin_over(const std::string& path, std::error_code& error) {
  // Opening the old file for writing is the one true test of whether the
  // player may change it; what it is, its owner and bits come from the file
  // opened, as the name may stand for another file by now.
  const int old_fd = open_old(path);
  if (old_fd < 0) {
    error = last_error();
    return std::nullopt;
  }
  struct stat old {};
  if (::fstat(old_fd, &old) != 0) {
    error = last_error();
  } else if (!S_ISREG(old.st_mode)) {
    error = Refusal::NotAPlainFile;
  }
  if (error) {
    ::close(old_fd);
    return std::nullopt;
  }
  Rewrite r{RewriteWay::Replace, path, temp_name(path), -1, old_fd};
  // A file with several names must stay one file for all of them. Where no
  // new file will do, the reason is that of the rewrite in place, if it fails.
  std::error_code no_new_file;
  if (old.st_nlink == 1) r.new_fd = open_temp(r.temp_path, &old, no_new_file);
  if (r.new_fd >= 0) return r;
  r.way = RewriteWay::InPlace;
  r.temp_path.clear();
  return r;
}

}  // namespace

std::optional<Rewrite> begin_rewrite(const std::string& name, std::error_code& error) {
  error.clear();
  const std::optional<std::string> path = follow_links(name, error);
  if (!path) return std::nullopt;
  // Only a plain file is opened at all: opening a device or a pipe can do
  // things of its own.
  struct stat seen {};
  if (::lstat(path->c_str(), &seen) != 0) {
    if (errno == ENOENT) return begin_first(*path, error);
    error = last_error();
    return std::nullopt;
  }
  if (!S_ISREG(seen.st_mode)) {
    error = Refusal::NotAPlainFile;
    return std::nullopt;
  }
  return begin_over(*path, error);
}

// Read by name: once NAME.tmp is locked, every earlier save of another copy
// has renamed its file into place, and the old file this save opened may be
// one such save's predecessor.
std::optional<std::string> read_replaced(const Rewrite& r) {
  return read_whole_file(r.path);
}

bool finish_rewrite(Rewrite& r, std::string_view text, std::error_code& error) {
  error.clear();
  bool ok = r.way == RewriteWay::Replace ? finish_replace(r, text, error)
                                         : finish_in_place(r.old_fd, text, error);
  if (r.old_fd >= 0 && ::close(r.old_fd) != 0 && ok) {
    error = last_error();
    ok = false;
  }
  r.new_fd = r.old_fd = -1;
  return ok;
}

}  // namespace sky
