// The table of disk calls every save goes through: the system's own (the
// system's part, disk_calls_posix.cpp or windows/disk_calls.cpp) unless a test
// exchanged them.
#include "shell/save/disk_calls.h"

#include <cerrno>

namespace sky {
namespace {

DiskCalls& calls() {
  static DiskCalls table = real_disk_calls();
  return table;
}

}  // namespace

const DiskCalls& disk_calls() {
  return calls();
}

void set_disk_calls(const DiskCalls& exchanged) {
  calls() = exchanged;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = disk_calls().write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

std::string temp_name(const std::string& path) {
  return path + ".tmp";
}

}  // namespace sky
