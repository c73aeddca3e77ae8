#include "shell/save/temp_file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

// O_NONBLOCK: a pipe does not hold the save up waiting for a reader.
constexpr int write_flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
// Another copy's save takes a few milliseconds; a second is waited for it at
// most, so that two copies ending at once both keep what they had.
constexpr int lock_attempts = 100;
constexpr auto lock_pause = std::chrono::milliseconds(10);

bool ours(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
}

// A leftover is looked at before anything opens it for writing: opening a
// device or a pipe for writing can do things of its own, and a second name of
// another file (a hard link) opens like our own leftover. O_PATH opens the
// name itself, a link too (O_NOFOLLOW), without reading or writing anything;
// the file it found is then opened for writing through /proc/self/fd, which
// reaches that very file whatever the name stands for by then.
int open_leftover(const std::string& temp_path, std::error_code& error) {
  const int look = disk_calls().open(temp_path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
  if (look < 0) {
    error = last_error();
    return -1;
  }
  int fd = -1;
  struct stat info {};
  if (::fstat(look, &info) != 0) {
    error = last_error();
  } else if (!ours(info)) {
    error = Refusal::TempNameTaken;
  } else {
    const std::string found = "/proc/self/fd/" + std::to_string(look);
    fd = disk_calls().open(found.c_str(), write_flags, 0);
    if (fd < 0) error = last_error();
  }
  ::close(look);
  return fd;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Lock { Taken, Busy, Moved };

// Another copy of the game saving the same file at the same moment holds the
// lock; the name is checked again once locked, as that save may have renamed
// the file away meanwhile. A file system without locks goes on unlocked.
Lock lock_name(int fd, const std::string& temp_path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Lock::Busy;
  struct stat opened {};
  struct stat named {};
  const bool same = ::fstat(fd, &opened) == 0 && ::lstat(temp_path.c_str(), &named) == 0 &&
                    same_file(opened, named);
  return same ? Lock::Taken : Lock::Moved;
}

// The process's creation mask, read without setting it: umask() would change
// it for the whole process, for a moment. Where it cannot be read, the
// strictest mask a player is likely to use.
mode_t creation_mask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  return 077;
}

// A file made just now already has the bits a plain creation gives; a
// reused leftover gets them here.
bool take_owner_and_bits(int fd, const struct stat* old, bool made_now) {
  if (old == nullptr) return made_now || ::fchmod(fd, 0666 & ~creation_mask()) == 0;
  // The owner first: changing it clears the set-id bits that fchmod then sets.
  return ::fchown(fd, old->st_uid, old->st_gid) == 0 && ::fchmod(fd, old->st_mode & 07777) == 0;
}

// NAME.tmp opened for writing, made anew or the leftover of a save cut short;
// nothing is written to it yet.
int open_name(const std::string& temp_path, const struct stat* old, bool& made_now,
              std::error_code& error) {
  // A new file for a first save is made with 0666, so that open applies the
  // creation mask; one that takes an old file's bits starts readable by the
  // player alone, as what it is given to hold may be private.
  const mode_t bits = old != nullptr ? 0600 : 0666;
  int fd = disk_calls().open(temp_path.c_str(), write_flags | O_NOFOLLOW | O_CREAT | O_EXCL, bits);
  made_now = fd >= 0;
  if (fd < 0 && errno != EEXIST) {
    error = last_error();
    return -1;
  }
  if (fd < 0) fd = open_leftover(temp_path, error);
  return fd;
}

// Locked, the name is this save's own: to cut, to fill, or to remove.
int take_name(int fd, const std::string& temp_path, const struct stat* old, bool made_now,
              std::error_code& error) {
  if (::ftruncate(fd, 0) == 0 && take_owner_and_bits(fd, old, made_now)) return fd;
  error = last_error();
  ::unlink(temp_path.c_str());
  ::close(fd);
  return -1;
}

}  // namespace

int open_temp(const std::string& temp_path, const struct stat* old, std::error_code& error) {
  for (int attempt = 0; attempt < lock_attempts; ++attempt) {
    bool made_now = false;
    const int fd = open_name(temp_path, old, made_now, error);
    if (fd < 0) return -1;
    const Lock lock = lock_name(fd, temp_path);
    if (lock == Lock::Taken) return take_name(fd, temp_path, old, made_now, error);
    ::close(fd);
    // The file opened was renamed away before it was locked: whatever holds
    // the name now was never looked at, and is left alone.
    if (lock == Lock::Moved) break;
    std::this_thread::sleep_for(lock_pause);
  }
  error = Refusal::SavingElsewhere;
  return -1;
}

}  // namespace sky
