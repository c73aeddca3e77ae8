#include "shell/save/file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "shell/save/disk_calls.h"
#include "shell/save/temp_file.h"

namespace sky {
namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int max_links = 40;

std::optional<std::string> link_target(const std::string& path) {
  std::array<char, 4096> buffer{};
  const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= buffer.size()) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// The file a name stands for: symbolic links followed one by one (a relative
// target counts from its link's folder) until a name that is no link, which
// may not exist yet. nullopt for a loop or an unreadable link.
std::optional<std::string> follow_links(std::string path) {
  for (int hop = 0; hop <= max_links; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const std::optional<std::string> target = link_target(path);
    if (!target) return std::nullopt;
    path = target->front() == '/' ? *target : folder_of(path) + "/" + *target;
  }
  return std::nullopt;
}

// Opens the old file for writing, for reading as well where allowed so that
// a rewrite in place can put the old bytes back.
int open_old(const std::string& path) {
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  const int fd = disk_calls().open(path.c_str(), O_RDWR | flags, 0);
  return fd >= 0 ? fd : disk_calls().open(path.c_str(), O_WRONLY | flags, 0);
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = disk_calls().write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// The whole file from its start; nullopt where it cannot be read.
std::optional<std::string> read_all(int fd) {
  std::string text;
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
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
  return ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
}

// The new text over the old from the start, then the file cut to its length.
// Only once the old bytes are read: on a failure they go back with plain
// writes, which need no more room than the file had, so they fit where the
// new text may not have. A file the player may write but not read (mode 0200)
// is left as it is.
bool finish_in_place(int fd, std::string_view text) {
  const std::optional<std::string> old = read_all(fd);
  if (!old) return false;
  const bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, text) &&
                  ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
                  disk_calls().fsync(fd) == 0;
  if (!ok) put_back(fd, *old);
  return ok;
}

// The failures of a new file after which the old one may still take the new
// text in place: no room for a second copy (ENOSPC, EDQUOT), where the old
// file's own blocks may do; or a folder that refuses the rename: a file
// bind-mounted onto the name (EBUSY), a folder made read-only after a leftover
// NAME.tmp was made in it, a sandbox that forbids renames.
bool in_place_may_do(int error) {
  return error == ENOSPC || error == EDQUOT || error == EBUSY || error == EACCES ||
         error == EPERM || error == EXDEV;
}

// The new file is written and flushed before it takes the old one's name,
// and the folder after, so that a power cut leaves the old file or the new
// one, never an empty one. It stays open, and locked, until it has its name.
bool finish_replace(Rewrite& r, std::string_view text) {
  const bool written = write_all(r.new_fd, text) && disk_calls().fsync(r.new_fd) == 0;
  if (written && disk_calls().rename(r.temp_path.c_str(), r.path.c_str()) == 0) {
    ::close(r.new_fd);
    sync_folder(folder_of(r.path));
    return true;
  }
  const int error = errno;
  // Removed first, so that its blocks are free for the rewrite in place.
  ::unlink(r.temp_path.c_str());
  ::close(r.new_fd);
  return r.old_fd >= 0 && in_place_may_do(error) && finish_in_place(r.old_fd, text);
}

// The first file of that name: only a new file will do.
std::optional<Rewrite> begin_first(const std::string& path) {
  Rewrite r{RewriteWay::Replace, path, temp_name(path), -1, -1};
  r.new_fd = open_temp(r.temp_path, nullptr);
  if (r.new_fd < 0) return std::nullopt;
  return r;
}

std::optional<Rewrite> begin_over(const std::string& path) {
  // Opening the old file for writing is the one true test of whether the
  // player may change it; what it is, its owner and bits come from the file
  // opened, as the name may stand for another file by now.
  const int old_fd = open_old(path);
  if (old_fd < 0) return std::nullopt;
  struct stat old {};
  if (::fstat(old_fd, &old) != 0 || !S_ISREG(old.st_mode)) {
    ::close(old_fd);
    return std::nullopt;
  }
  Rewrite r{RewriteWay::Replace, path, temp_name(path), -1, old_fd};
  // A file with several names must stay one file for all of them.
  if (old.st_nlink == 1) r.new_fd = open_temp(r.temp_path, &old);
  if (r.new_fd >= 0) return r;
  r.way = RewriteWay::InPlace;
  r.temp_path.clear();
  return r;
}

}  // namespace

std::optional<Rewrite> begin_rewrite(const std::string& name) {
  const std::optional<std::string> path = follow_links(name);
  if (!path) return std::nullopt;
  // Only a plain file is opened at all: opening a device or a pipe can do
  // things of its own.
  struct stat seen {};
  if (::lstat(path->c_str(), &seen) != 0) {
    return errno == ENOENT ? begin_first(*path) : std::nullopt;
  }
  if (!S_ISREG(seen.st_mode)) return std::nullopt;
  return begin_over(*path);
}

bool finish_rewrite(Rewrite& r, std::string_view text) {
  bool ok =
      r.way == RewriteWay::Replace ? finish_replace(r, text) : finish_in_place(r.old_fd, text);
  if (r.old_fd >= 0) ok = ::close(r.old_fd) == 0 && ok;
  r.new_fd = r.old_fd = -1;
  return ok;
}

}  // namespace sky
