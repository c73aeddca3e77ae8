// The order of a Windows save's disk calls, seen through the table of disk
// calls: the new file is written and flushed before it takes the old one's
// name, and a rewrite in place is flushed too; a failed write in place puts
// the old bytes back.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/wide_names.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"
#include "tests/windows/save_files.h"

namespace sky {
namespace {

using platform::windows::utf8;
using testing::bytes_of;
using testing::exists;
using testing::make_file;

using testing::new_text;
using testing::old_text;

// "write F" (a run of writes to F), "fsync F", "rename F T" ("failed" after
// it when it did not happen; a run of failures is one entry), by file names.
std::vector<std::string> log;

void note(const std::string& entry) {
  if (!log.empty() && log.back() == entry && !entry.starts_with("fsync")) return;
  log.push_back(entry);
}

std::string file_name(const std::string& path) {
  return path.substr(path.find_last_of("/\\") + 1);
}

std::string name_of(int fd) {
  std::wstring path(32768, L'\0');
  const DWORD size =
      GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), path.data(),
                                static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  if (size == 0 || size >= path.size()) return "?";
  path.resize(size);
  return file_name(utf8(path));
}

ssize_t noted_write(int fd, const void* data, std::size_t size) {
  note("write " + name_of(fd));
  return real_disk_calls().write(fd, data, size);
}

int noted_fsync(int fd) {
  note("fsync " + name_of(fd));
  return real_disk_calls().fsync(fd);
}

int noted_rename(const char* from, const char* to) {
  const int result = real_disk_calls().rename(from, to);
  note("rename " + file_name(from) + " " + file_name(to) + (result != 0 ? " failed" : ""));
  return result;
}

// As a scanner that keeps the old file open does to the move, whatever the
// wait.
int refused_rename(const char* from, const char* to) {
  note("rename " + file_name(from) + " " + file_name(to) + " failed");
  errno = EACCES;
  return -1;
}

// The disk fills up once the new text goes over the old file.
ssize_t write_failing_in_place(int fd, const void* data, std::size_t size) {
  if (name_of(fd) == "Skyward.dat") {
    note("write Skyward.dat failed");
    errno = ENOSPC;
    return -1;
  }
  return noted_write(fd, data, size);
}

class SaveOrderTest : public testing::WideSaveTest {};

TEST_F(SaveOrderTest, EveryWayFlushesWhatItWroteBeforeItCounts) {
  struct Case {
    const char* what;
    bool old_file;
    decltype(DiskCalls::rename) rename;
    decltype(DiskCalls::write) write;
    std::vector<std::string> expected;
    const std::string& left;
    std::error_code error;
  };
  const std::vector<std::string> replace = {"write Skyward.dat.tmp", "fsync Skyward.dat.tmp",
                                            "rename Skyward.dat.tmp Skyward.dat"};
  const std::vector<std::string> refused = {"write Skyward.dat.tmp", "fsync Skyward.dat.tmp",
                                            "rename Skyward.dat.tmp Skyward.dat failed"};
  std::vector<std::string> in_place = refused;
  in_place.insert(in_place.end(), {"write Skyward.dat", "fsync Skyward.dat"});
  std::vector<std::string> full_in_place = refused;
  full_in_place.push_back("write Skyward.dat failed");
  const Case cases[] = {
      {"the first file", false, noted_rename, noted_write, replace, new_text, {}},
      {"replacing the old file", true, noted_rename, noted_write, replace, new_text, {}},
      {"in place, the move refused", true, refused_rename, noted_write, in_place, new_text, {}},
      {"in place, the disk full", true, refused_rename, write_failing_in_place, full_in_place,
       old_text, errno_code(ENOSPC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(platform::windows::wide(file_).c_str());
    if (c.old_file) make_file(file_, old_text);
    log.clear();
    DiskCalls calls = real_disk_calls();
    calls.write = c.write;
    calls.fsync = noted_fsync;
    calls.rename = c.rename;
    set_disk_calls(calls);
    std::error_code error;
    testing::save(file_, new_text, error);
    set_disk_calls(real_disk_calls());
    EXPECT_EQ(error, c.error) << error.message();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(bytes_of(file_), c.left);
    EXPECT_FALSE(exists(file_ + ".tmp"));
  }
}

}  // namespace
}  // namespace sky
