#include "tests/windows/save_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/wide_names.h"
#include "shell/save/file_rewrite.h"

namespace sky::testing {

using platform::windows::utf8;
using platform::windows::wide;

std::string bytes_of(const std::string& name) {
  return file_bytes(std::filesystem::path(wide(name)));
}

void make_file(const std::string& name, const std::string& text) {
  std::ofstream file(std::filesystem::path(wide(name)), std::ios::binary);
  file << text;
}

bool exists(const std::string& name) {
  return GetFileAttributesW(wide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool save(const std::string& name, std::string_view text, std::error_code& error) {
  std::optional<Rewrite> rewrite = begin_rewrite(name, error);
  const bool made = rewrite && finish_rewrite(*rewrite, text, error);
  EXPECT_NE(made, static_cast<bool>(error)) << name;
  return made;
}

WideFolder::WideFolder()
    : folder_(utf8(dir_.path().wstring()) + "\\Zoë Ωμέγα"), file_(folder_ + "\\Skyward.dat") {
  if (!CreateDirectoryW(wide(folder_).c_str(), nullptr)) {
    throw std::runtime_error("cannot make " + folder_);
  }
}

}  // namespace sky::testing
