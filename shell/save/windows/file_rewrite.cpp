// The whole-file rewrite on Windows: the new text goes to NAME.tmp, is
// flushed to the disk, and then replaces the old file in one move, so a
// failed or cut-short save never costs the old contents.
#include "shell/save/file_rewrite.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/wide_names.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

using platform::windows::wide;

std::error_code windows_error() {
  return errno_code(platform::windows::errno_of(GetLastError()));
}

// NAME.tmp, emptied, for this save alone (nobody else may open it while it
// is open here). A folder in its place, or a file another copy of the game
// holds open, refuses the save.
int open_new(const std::string& temp_path, std::error_code& error) {
  const DWORD seen = GetFileAttributesW(wide(temp_path).c_str());
  if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = Refusal::TempNameTaken;
    return -1;
  }
  const int fd =
      disk_calls().open(temp_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
  if (fd >= 0) return fd;
  error = errno == EACCES && seen != INVALID_FILE_ATTRIBUTES
              ? make_error_code(Refusal::SavingElsewhere)
              : last_error();
  return -1;
}

}  // namespace

std::optional<Rewrite> begin_rewrite(const std::string& name, std::error_code& error) {
  error.clear();
  Rewrite r{RewriteWay::Replace, name, temp_name(name), -1, -1};
  const DWORD seen = GetFileAttributesW(wide(name).c_str());
  if (seen == INVALID_FILE_ATTRIBUTES) {
    const DWORD why = GetLastError();
    if (why != ERROR_FILE_NOT_FOUND) {
      error = errno_code(platform::windows::errno_of(why));
      return std::nullopt;
    }
  } else if ((seen & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = Refusal::NotAPlainFile;
    return std::nullopt;
  } else if ((seen & FILE_ATTRIBUTE_READONLY) != 0) {
    // A player may make the file read-only to keep its values.
    error = errno_code(EACCES);
    return std::nullopt;
  } else {
    // Opening the old file for writing is the one true test of whether the
    // player may change it; it stays open, so that no one else changes it
    // before the new file takes its place. It is read through the same
    // handle where the player may read it: no second opening of it could.
    r.old_fd = disk_calls().open(name.c_str(), _O_RDWR, 0);
    if (r.old_fd < 0) r.old_fd = disk_calls().open(name.c_str(), _O_WRONLY, 0);
    if (r.old_fd < 0) {
      error = last_error();
      return std::nullopt;
    }
  }
  r.new_fd = open_new(r.temp_path, error);
  if (r.new_fd >= 0) return r;
  if (r.old_fd >= 0) _close(r.old_fd);
  return std::nullopt;
}

std::optional<std::string> read_replaced(const Rewrite& r) {
  return r.old_fd < 0 ? read_whole_file(r.path) : read_from_start(r.old_fd);
}

bool finish_rewrite(Rewrite& r, std::string_view text, std::error_code& error) {
  error.clear();
  const bool written = write_all(r.new_fd, text) && disk_calls().fsync(r.new_fd) == 0;
  if (!written) error = last_error();
  _close(r.new_fd);
  // The old file is let go before the move: an open file cannot be replaced.
  if (r.old_fd >= 0) _close(r.old_fd);
  r.new_fd = r.old_fd = -1;
  if (written && disk_calls().rename(r.temp_path.c_str(), r.path.c_str()) == 0) return true;
  if (!error) error = last_error();
  if (!DeleteFileW(wide(r.temp_path).c_str()) && !error) error = windows_error();
  return false;
}

}  // namespace sky
