// The whole-file rewrite on Windows: the new text goes to NAME.tmp, is
// flushed to the disk, and then replaces the old file in one move, so a
// failed or cut-short save never costs the old contents. A file another
// program holds for a moment is waited for (busy_files.h); where the move is
// still refused after the wait (a scanner or a backup tool that keeps the old
// file open, sharing its reading and writing but not its removal), the old
// file is rewritten in place, once its old bytes are read, to put them back
// if the writing fails.
#include "shell/save/file_rewrite.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"
#include "platform/wide_names.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"
#include "shell/save/windows/busy_files.h"

namespace sky {
namespace {

using platform::windows::wide;

void note_windows_error() {
  errno = platform::windows::errno_of(GetLastError());
}

// NAME.tmp, emptied, for this save alone (nobody else may open it while it
// is open here). A folder in its place, or a file another copy of the game
// holds open past the wait, refuses the save.
int open_new(const std::string& temp_path, std::error_code& error) {
  const DWORD seen = GetFileAttributesW(wide(temp_path).c_str());
  if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = Refusal::TempNameTaken;
    return -1;
  }
  int fd = -1;
  const bool opened = retry_while_busy([&] {
    fd =
        disk_calls().open(temp_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    return fd >= 0;
  });
  if (opened) return fd;
  error = errno == EACCES && seen != INVALID_FILE_ATTRIBUTES
              ? make_error_code(Refusal::SavingElsewhere)
              : last_error();
  return -1;
}

// Opening the old file for writing is the one true test of whether the
// player may change it; it stays open, so that no one else changes it before
// the new file takes its place. It is read through the same handle where the
// player may read it: no second opening of it could.
int open_old(const std::string& path) {
  int fd = -1;
  retry_while_busy([&] {
    fd = disk_calls().open(path.c_str(), _O_RDWR, 0);
    if (fd < 0) fd = disk_calls().open(path.c_str(), _O_WRONLY, 0);
    return fd >= 0;
  });
  return fd;
}

bool move_into_place(const Rewrite& r) {
  return retry_while_busy(
      [&] { return disk_calls().rename(r.temp_path.c_str(), r.path.c_str()) == 0; });
}

// A leftover NAME.tmp would do no harm (the next save empties it), but none
// is left where it can be removed.
void remove_new(const Rewrite& r, std::error_code& error) {
  const std::wstring name = wide(r.temp_path);
  const bool removed = retry_while_busy([&] {
    if (DeleteFileW(name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    note_windows_error();
    return false;
  });
  if (!removed && !error) error = last_error();
}

// The old file opened again for the rewrite in place, sharing its reading and
// writing with whoever holds it: a program that keeps it open that way is why
// the move was refused.
int open_old_shared(const std::string& path) {
  int fd = -1;
  retry_while_busy([&] {
    const errno_t failed =
        _wsopen_s(&fd, wide(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    if (failed != 0) errno = failed;
    return failed == 0;
  });
  return fd;
}

bool cut_to(int fd, std::size_t size) {
  if (size > static_cast<std::size_t>(LLONG_MAX)) {
    errno = EFBIG;
    return false;
  }
  const errno_t failed = _chsize_s(fd, static_cast<long long>(size));
  if (failed != 0) errno = failed;
  return failed == 0;
}

// With the plain calls, not the table's: the bytes go back whatever a test
// made the table's writes do.
bool put_back(int fd, const std::string& old) {
  if (_lseeki64(fd, 0, SEEK_SET) != 0) return false;
  std::string_view rest = old;
  while (!rest.empty()) {
    const unsigned part = rest.size() > INT_MAX ? INT_MAX : static_cast<unsigned>(rest.size());
    const int put = _write(fd, rest.data(), part);
    if (put <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  return cut_to(fd, old.size()) && platform::sync_file(fd) == 0;
}

// The new text over the old from the start, then the file cut to its length
// and flushed; on a failure the old bytes go back, which need no more room
// than the file had.
bool rewrite_in_place(const std::string& path, std::string_view text, std::error_code& error) {
  const int fd = open_old_shared(path);
  if (fd < 0) {
    error = last_error();
    return false;
  }
  const std::optional<std::string> old = read_from_start(fd);
  bool ok = old.has_value();
  if (ok) {
    ok = _lseeki64(fd, 0, SEEK_SET) == 0 && write_all(fd, text) && cut_to(fd, text.size()) &&
         disk_calls().fsync(fd) == 0;
    if (!ok) {
      error = last_error();
      put_back(fd, *old);
    }
  } else {
    error = last_error();
  }
  _close(fd);
  return ok;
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
    r.old_fd = open_old(name);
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
  const bool had_old = r.old_fd >= 0;
  if (had_old) _close(r.old_fd);
  r.new_fd = r.old_fd = -1;
  if (written && move_into_place(r)) return true;
  if (!error) error = last_error();
  // Removed first, so that its room is free for the rewrite in place.
  remove_new(r, error);
  // Only a move refused past the wait goes on in place: any other failure
  // (a full disk, a failed write) would fail there as well.
  if (!written || !had_old || error != errno_code(EACCES)) return false;
  error.clear();
  return rewrite_in_place(r.path, text, error);
}

}  // namespace sky
