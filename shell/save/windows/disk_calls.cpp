// The disk calls of a save on Windows: the C runtime's file calls on wide
// file names, and the replacing rename of Windows itself; and the reading of
// a saved file, which waits a little for a program that holds it
// (busy_files.h).
#include "shell/save/disk_calls.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <climits>

#include "platform/files.h"
#include "platform/wide_names.h"
#include "shell/save/save_error.h"
#include "shell/save/windows/busy_files.h"

namespace sky {
namespace {

using platform::windows::wide;

// A file open for writing is shared with no one: a second copy of the game
// saving the same file at that moment is refused instead of mixing its bytes
// in. Reading shares with readers.
int open_file(const char* path, int flags, mode_t mode) {
  const int share = (flags & (_O_WRONLY | _O_RDWR)) != 0 ? _SH_DENYRW : _SH_DENYWR;
  int fd = -1;
  const errno_t failed = _wsopen_s(&fd, wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, share,
                                   mode & (_S_IREAD | _S_IWRITE));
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

// A file that is there but stays held past the wait is said on stderr: the
// game then starts with the defaults rather than keep the player waiting at
// a blank screen, and its save at the end, which waits for the file again,
// still keeps the record the file holds.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t at_most) {
  const DWORD seen = GetFileAttributesW(wide(path).c_str());
  if (seen == INVALID_FILE_ATTRIBUTES || (seen & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  int fd = -1;
  if (!retry_while_busy([&] { return (fd = open_file(path.c_str(), _O_RDONLY, 0)) >= 0; })) {
    if (errno != ENOENT) report_unread(path, last_error());
    return std::nullopt;
  }
  struct _stat64 info {};
  std::optional<std::string> text;
  if (_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG)
    text = read_from_start(fd, at_most);
  _close(fd);
  return text;
}

std::optional<std::string> read_from_start(int fd, std::size_t at_most) {
  if (_lseeki64(fd, 0, SEEK_SET) != 0) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk{};
  while (text.size() < at_most) {
    // (windows.h's min macro stands in the way of std::min.)
    const std::size_t left = at_most - text.size();
    const std::size_t wanted = left < chunk.size() ? left : chunk.size();
    const int got = _read(fd, chunk.data(), static_cast<unsigned>(wanted));
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return text;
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
