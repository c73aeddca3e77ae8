// Library loading on Windows, under Wine: a library loaded by its full path
// or a relative one, from a folder whose name is beyond ASCII, gets the
// library it needs from its own folder; one whose needed library is missing
// fails with the path in its reason.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/library.h"
#include "platform/wide_names.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using windows::utf8;

namespace fs = std::filesystem;

TEST(LibraryWindowsTest, LoadsByAnyPathWithWhatItNeedsFromItsOwnFolder) {
  sky::testing::TempDir dir;
  const fs::path folder = dir.path() / L"Zoë's libraries";
  fs::create_directory(folder);
  const fs::path built = fs::path(TEST_LIBRARIES);
  fs::copy_file(built / "library_user.dll", folder / "library_user.dll");
  struct Case {
    const char* what;
    std::string path;
    bool needed_there;
  };
  const std::string full = utf8((folder / "library_user.dll").wstring());
  const Case cases[] = {
      {"by its full path", full, true},
      {"by a relative path", utf8(L"Zoë's libraries\\library_user.dll"), true},
      {"without the library it needs", full, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    fs::remove(folder / "library_needed.dll", ignored);
    if (c.needed_there) fs::copy_file(built / "library_needed.dll", folder / "library_needed.dll");
    Library* library = library_open(c.path);
    if (!c.needed_there) {
      EXPECT_EQ(library, nullptr);
      EXPECT_EQ(failure_reason().rfind(c.path + ": ", 0), 0U) << failure_reason();
      continue;
    }
    ASSERT_NE(library, nullptr) << failure_reason();
    using Value = int (*)();
    const auto value = reinterpret_cast<Value>(library_symbol(library, "user_value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    library_close(library);
  }
}

}  // namespace
}  // namespace platform
