// Files of the Windows save tests, by the game's UTF-8 names; the folder
// they live in, whose name no narrow code page of Windows has all of; and a
// save as the game makes one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <system_error>

#include "shell/save/disk_calls.h"
#include "tests/support/temp_dir.h"

namespace sky::testing {

std::string bytes_of(const std::string& name);
void make_file(const std::string& name, const std::string& text);
bool exists(const std::string& name);

// Writes text as the whole file as a save does (file_rewrite.h). True when
// the save was made; a failure always carries its reason (checked).
bool save(const std::string& name, std::string_view text, std::error_code& error);

// A folder "Zoë Ωμέγα" in a fresh temporary folder, and Skyward.dat in it
// (not made).
class WideFolder {
 public:
  WideFolder();
  const std::string& folder() const { return folder_; }
  const std::string& file() const { return file_; }

 private:
  TempDir dir_;
  std::string folder_;
  std::string file_;
};

// The file before a save, and the text the save writes.
inline const std::string old_text = "[Game Data]\r\nHiScore = 99999\r\n";
inline const std::string new_text = "[Game Data]\r\nHiScore = 31337\r\nFullScreen = 0\r\n";

// A test of saves into Skyward.dat of a WideFolder, with the system's own
// disk calls again after it.
class WideSaveTest : public ::testing::Test {
 protected:
  void TearDown() override { set_disk_calls(real_disk_calls()); }
  WideFolder folder_;
  const std::string& file_ = folder_.file();
};

}  // namespace sky::testing
