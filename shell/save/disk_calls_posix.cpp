// The disk calls of a save on Linux and other POSIX systems.
#include "shell/save/disk_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/window.h"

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

int open_to_read(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
