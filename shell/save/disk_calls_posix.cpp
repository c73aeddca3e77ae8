// The disk calls of a save on Linux and other POSIX systems.
#include "shell/save/disk_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace sky {
namespace {

// open(2) takes its mode through "...": a plain signature for the table.
int open_file(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

}  // namespace

DiskCalls real_disk_calls() {
  return {open_file, ::write, platform::sync_file, ::rename};
}

// O_NONBLOCK: a pipe or a device in the file's place is not waited on; only
// a plain file is read.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t at_most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text = read_from_start(fd, at_most);
  ::close(fd);
  return text;
}

std::optional<std::string> read_from_start(int fd, std::size_t at_most) {
  std::string text;
  std::array<char, 4096> chunk{};
  while (text.size() < at_most) {
    const std::size_t wanted = std::min(chunk.size(), at_most - text.size());
    const ssize_t got = ::pread(fd, chunk.data(), wanted, static_cast<off_t>(text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return text;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void sync_folder(const std::string& folder) {
  const int fd = disk_calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  disk_calls().fsync(fd);
  ::close(fd);
}

}  // namespace sky
