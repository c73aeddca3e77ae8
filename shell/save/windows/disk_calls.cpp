// The disk calls of a save on Windows: the C runtime's file calls on wide
// file names, and the replacing rename of Windows itself.
#include "shell/save/disk_calls.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/window.h"
#include "platform/windows/wide.h"

namespace sky {
namespace {

using platform::windows::wide;

// A file open for writing is shared with no one: a second copy of the game
// saving the same file at that moment is refused instead of mixing its bytes
// in. Reading shares with readers.
int open_file(const char* path, int flags, mode_t mode) {
  const int share = (flags & (_O_WRONLY | _O_RDWR)) != 0 ? _SH_DENYRW : _SH_DENYWR;
  int fd = -1;
  const errno_t failed = _wsopen_s(&fd, wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT,
                                   share, mode & (_S_IREAD | _S_IWRITE));
  if (failed != 0) {
    errno = failed;
    return -1;
  }
  return fd;
}

ssize_t write_file(int fd, const void* data, std::size_t size) {
  const unsigned part = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return _write(fd, data, part);
}

// Replaces the old file at once, the name written through to the disk before
// the call returns, so that a power cut leaves the old file or the new one.
int replace_file(const char* from, const char* to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  errno = platform::windows::errno_of(GetLastError());
  return -1;
}

}  // namespace

DiskCalls real_disk_calls() {
  return {open_file, write_file, platform::sync_file, replace_file};
}

int open_to_read(const std::string& path) {
  return open_file(path.c_str(), _O_RDONLY, 0);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// The rename above is written through; Windows has no call that flushes a
// folder's list of names by itself.
void sync_folder(const std::string& /*folder*/) {}

}  // namespace sky
