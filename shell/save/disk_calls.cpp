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

constexpr DiskCalls real_calls{open_file, ::write, platform::sync_file, ::rename};
DiskCalls calls = real_calls;

}  // namespace

DiskCalls real_disk_calls() {
  return real_calls;
}

const DiskCalls& disk_calls() {
  return calls;
}

void set_disk_calls(const DiskCalls& exchanged) {
  calls = exchanged;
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
  const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.fsync(fd);
  ::close(fd);
}

}  // namespace sky
