/*
 * Gives a test a new folder as its current directory and takes it away afterwards. The constructor
 * notes the old directory, then makes the folder and enters it; the destructor goes back first,
 * then opens up the tree and removes it. The current directory belongs to the whole process, so
 * nested objects must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace sky::testing {
namespace {

// A test may leave folders the current user cannot change; without root,
// removing what is inside needs them writable again.
void open_up(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    // symlink_status does not follow links, so a link to a folder elsewhere is not entered and the
    // bits there stay as they are.
    if (entry.symlink_status(ignored).type() == std::filesystem::file_type::directory) {
      open_up(entry.path());
    }
  }
}

#ifdef _WIN32
// Windows has no mkdtemp: a random name, made where no folder has it yet.
std::filesystem::path make_temp_folder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("skyward-test-" + std::to_string(random()));
    // False means the name is taken, which leads to another try; other failures throw.
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::filesystem::filesystem_error("no free temporary folder name",
                                          std::make_error_code(std::errc::file_exists));
}
#else
std::filesystem::path make_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skyward-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so pattern must be writable and then holds
  // the real path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp",
                                            std::error_code(errno, std::generic_category()));
  return pattern;
}
#endif

}  // namespace

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
  path_ = make_temp_folder();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  open_up(path_);
  std::filesystem::remove_all(path_, ignored);
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sky::testing
