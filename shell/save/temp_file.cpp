#include "shell/save/temp_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "shell/save/disk_calls.h"

namespace sky {
namespace {

// O_NOFOLLOW: a symbolic link at the name is refused, not followed.
// O_NONBLOCK: a pipe at the name does not hold the save up waiting for a
// reader.
constexpr int open_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A leftover is reused only after a look at what was opened: O_NOFOLLOW stops
// a link, but a second name of another file (a hard link) or someone else's
// writable file opens like our own leftover, and O_TRUNC would cut it before
// it could be looked at.
int open_leftover(const std::string& temp_path) {
  const int fd = disk_calls().open(temp_path.c_str(), open_flags, 0);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
      info.st_uid == ::geteuid()) {
    return fd;
  }
  ::close(fd);
  return -1;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Another copy of the game saving the same file at the same moment holds the
// lock; the name is checked again once locked, as that save may have renamed
// the file away meanwhile. A file system without locks goes on unlocked.
bool lock_name(int fd, const std::string& temp_path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(temp_path.c_str(), &named) == 0 &&
         same_file(opened, named);
}

mode_t creation_mask() {
  // There is no call that only reads the mask; the game has one thread that
  // creates files, so setting it back at once is safe.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool take_owner_and_bits(int fd, const struct stat* old) {
  // The owner first: changing it clears the set-id bits that fchmod then sets.
  if (old != nullptr && ::fchown(fd, old->st_uid, old->st_gid) != 0) return false;
  const mode_t bits = old != nullptr ? old->st_mode & 07777 : 0666 & ~creation_mask();
  return ::fchmod(fd, bits) == 0;
}

}  // namespace

std::string temp_name(const std::string& path) {
  return path + ".tmp";
}

int open_temp(const std::string& temp_path, const struct stat* old) {
  int fd = disk_calls().open(temp_path.c_str(), open_flags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) fd = open_leftover(temp_path);
  if (fd < 0) return -1;
  if (!lock_name(fd, temp_path)) {
    ::close(fd);
    return -1;
  }
  // Locked, the name is this save's own: to cut, to fill, or to remove.
  if (::ftruncate(fd, 0) == 0 && take_owner_and_bits(fd, old)) return fd;
  ::unlink(temp_path.c_str());
  ::close(fd);
  return -1;
}

}  // namespace sky
