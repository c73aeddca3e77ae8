// The saves of the Windows program, run under Wine: the whole-file rewrite
// through NAME.tmp and MoveFileEx, names beyond ASCII, a file the player made
// read-only, a folder in the temporary name's place, a write that fails half
// way, and the data folder's place in the player's profile.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/wide_names.h"
#include "shell/save/data_folder.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"
#include "tests/windows/save_files.h"

namespace sky {
namespace {

using platform::windows::utf8;
using platform::windows::wide;
using testing::bytes_of;
using testing::exists;
using testing::make_file;

using testing::new_text;
using testing::old_text;

bool save(const std::string& name, std::error_code& error) {
  return testing::save(name, new_text, error);
}

class SaveWindowsTest : public testing::WideSaveTest {};

TEST_F(SaveWindowsTest, NewAndReplacedFilesUnderAWideName) {
  for (const bool first : {true, false}) {
    if (!first) make_file(file_, old_text);
    std::error_code error;
    EXPECT_TRUE(save(file_, error)) << error.message();
    EXPECT_EQ(bytes_of(file_), new_text) << (first ? "first save" : "replacing");
    EXPECT_FALSE(exists(file_ + ".tmp")) << (first ? "first save" : "replacing");
  }
}

TEST_F(SaveWindowsTest, RefusedSavesKeepTheOldFileAndSayWhy) {
  struct Case {
    const char* what;
    void (*arrange)(const std::string& file);
    std::error_code reason;
  };
  const Case cases[] = {
      {"a file the player made read-only",
       [](const std::string& file) {
         SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY);
       },
       errno_code(EACCES)},
      {"a folder in the temporary name's place",
       [](const std::string& file) { CreateDirectoryW(wide(file + ".tmp").c_str(), nullptr); },
       make_error_code(Refusal::TempNameTaken)},
      {"a full disk",
       [](const std::string&) {
         DiskCalls calls = real_disk_calls();
         calls.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
         set_disk_calls(calls);
       },
       errno_code(ENOSPC)},
  };
  for (const Case& c : cases) {
    make_file(file_, old_text);
    c.arrange(file_);
    std::error_code error;
    EXPECT_FALSE(save(file_, error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what << ": " << error.message();
    EXPECT_EQ(bytes_of(file_), old_text) << c.what;
    set_disk_calls(real_disk_calls());
    SetFileAttributesW(wide(file_).c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(wide(file_ + ".tmp").c_str());
    EXPECT_FALSE(exists(file_ + ".tmp")) << c.what << ": a new file was left behind";
  }
}

TEST_F(SaveWindowsTest, DataFolderIsSkywardInTheRoamingApplicationData) {
  const std::string folder = user_data_folder();
  const wchar_t* appdata = _wgetenv(L"APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_EQ(folder, utf8(appdata) + "\\Skyward\\");
}

}  // namespace
}  // namespace sky
