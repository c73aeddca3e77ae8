// Files of the Windows save tests, by the game's UTF-8 names; the folder
// they live in, whose name no narrow code page of Windows has all of; and a
// save as the game makes one.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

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

}  // namespace sky::testing
