#include "shell/save/file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sky {
namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int max_links = 40;

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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

// Opens the old file for rewriting it in place, for reading as well where
// allowed so a failed rewrite can put the old bytes back.
int open_old(const std::string& path) {
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(path.c_str(), O_RDWR | flags);
  return fd >= 0 ? fd : ::open(path.c_str(), O_WRONLY | flags);
}

mode_t creation_mask() {
  // There is no call that only reads the mask; the game has one thread that
  // creates files, so setting it back at once is safe.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A new file with a name of its own beside path (never an existing name, never
// through a link), with the old file's owner, group and permission bits, or
// for a first file the bits a plain creation would give.
int create_beside(const std::string& path, const struct stat* old, std::string& temp_path) {
  temp_path = path + ".XXXXXX";
  const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // The owner first: changing it clears the set-id bits that fchmod then sets.
  const bool kept = old == nullptr || ::fchown(fd, old->st_uid, old->st_gid) == 0;
  const mode_t bits = old != nullptr ? old->st_mode & 07777 : 0666 & ~creation_mask();
  if (kept && ::fchmod(fd, bits) == 0) return fd;
  ::close(fd);
  ::unlink(temp_path.c_str());
  return -1;
}

bool write_all(int fd, std::string_view data, WriteCall write_call) {
  while (!data.empty()) {
    const ssize_t done = write_call(fd, data.data(), data.size());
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

// Makes a rename durable; a failure here no longer endangers the old file.
void sync_folder(const std::string& path) {
  const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

bool finish_replace(Rewrite& r, std::string_view text, WriteCall write_call) {
  bool ok = write_all(r.fd, text, write_call) && ::fsync(r.fd) == 0;
  ok = ::close(r.fd) == 0 && ok;
  ok = ok && std::rename(r.temp_path.c_str(), r.path.c_str()) == 0;
  if (ok) {
    sync_folder(r.path);
  } else {
    ::unlink(r.temp_path.c_str());
  }
  return ok;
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
// On a failure the old bytes go back with plain writes: they need no more room
// than the file had, so they fit where the new text may not have.
bool finish_in_place(Rewrite& r, std::string_view text, WriteCall write_call) {
  const std::optional<std::string> old = read_all(r.fd);
  bool ok = ::lseek(r.fd, 0, SEEK_SET) == 0 && write_all(r.fd, text, write_call) &&
            ::ftruncate(r.fd, static_cast<off_t>(text.size())) == 0 && ::fsync(r.fd) == 0;
  if (!ok && old) put_back(r.fd, *old);
  ok = ::close(r.fd) == 0 && ok;
  return ok;
}

// The first file of that name: only a new file will do.
std::optional<Rewrite> begin_first(const std::string& path) {
  Rewrite r{RewriteWay::Replace, path, {}, -1};
  r.fd = create_beside(path, nullptr, r.temp_path);
  if (r.fd < 0) return std::nullopt;
  return r;
}

std::optional<Rewrite> begin_over(const std::string& path, const struct stat& old) {
  // Opening the old file for writing is the one true test of whether the
  // player may change it.
  const int old_fd = open_old(path);
  if (old_fd < 0) return std::nullopt;
  Rewrite r{RewriteWay::Replace, path, {}, -1};
  // A file with several names must stay one file for all of them.
  if (old.st_nlink == 1) r.fd = create_beside(path, &old, r.temp_path);
  if (r.fd >= 0) {
    ::close(old_fd);
    return r;
  }
  r.way = RewriteWay::InPlace;
  r.temp_path.clear();
  r.fd = old_fd;
  return r;
}

}  // namespace

std::optional<Rewrite> begin_rewrite(const std::string& name) {
  const std::optional<std::string> path = follow_links(name);
  if (!path) return std::nullopt;
  struct stat old {};
  if (::lstat(path->c_str(), &old) != 0) {
    return errno == ENOENT ? begin_first(*path) : std::nullopt;
  }
  if (!S_ISREG(old.st_mode)) return std::nullopt;
  return begin_over(*path, old);
}

bool finish_rewrite(Rewrite& rewrite, std::string_view text, WriteCall write_call) {
  const bool ok = rewrite.way == RewriteWay::Replace ? finish_replace(rewrite, text, write_call)
                                                     : finish_in_place(rewrite, text, write_call);
  rewrite.fd = -1;
  return ok;
}

}  // namespace sky
