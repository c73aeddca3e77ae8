// The saves and the start-up read of the Windows program while another
// program holds the file open (file_holder.exe, a process of its own, as a
// virus scanner, the search indexer or a backup tool is): a moment's hold is
// waited for; a long one refuses the save, leaving the old file as it was,
// or, where the holder lets the file be written, has it rewritten in place.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/wide_names.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"
#include "tests/shell/stderr_capture.h"
#include "tests/windows/save_files.h"

namespace sky {
namespace {

using platform::windows::wide;
using testing::bytes_of;
using testing::exists;
using testing::make_file;

using testing::new_text;
using testing::old_text;

constexpr int moment_ms = 300;
constexpr int long_ms = 5000;

// file_holder.exe holding a file from the moment it is made until the time
// given has passed; the destructor waits for the holder's end.
class Holder {
 public:
  Holder(const std::string& file, const char* sharing, int milliseconds) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end_, &write_end, &inherited, 0)) {
      ADD_FAILURE() << "no pipe: error " << GetLastError();
      return;
    }
    SetHandleInformation(read_end_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = write_end;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + wide(FILE_HOLDER) + L"\" \"" + wide(file) + L"\" " + wide(sharing) +
                        L" " + std::to_wstring(milliseconds);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                        &started)) {
      ADD_FAILURE() << "file_holder.exe did not start: error " << GetLastError();
    } else {
      process_ = started.hProcess;
      CloseHandle(started.hThread);
    }
    CloseHandle(write_end);
  }
  ~Holder() {
    if (process_ != nullptr) {
      EXPECT_EQ(WaitForSingleObject(process_, 30000), WAIT_OBJECT_0) << "the holder did not end";
      CloseHandle(process_);
    }
    if (read_end_ != nullptr) CloseHandle(read_end_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // Waits for the holder's word that it holds the file (or for its end). Its
  // standard output is a text stream: "held\r\n".
  bool holds() {
    std::string said;
    char c = 0;
    DWORD got = 0;
    while (said.size() < 16 && ReadFile(read_end_, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
      said += c;
    }
    return said == "held\r";
  }

 private:
  HANDLE read_end_ = nullptr;
  HANDLE process_ = nullptr;
};

class BusyFileTest : public testing::WideSaveTest {
 protected:
  void SetUp() override { make_file(file_, old_text); }
};

TEST_F(BusyFileTest, AMomentsHoldIsWaitedFor) {
  {
    Holder holder(file_, "none", moment_ms);
    ASSERT_TRUE(holder.holds());
    EXPECT_EQ(read_whole_file(file_), old_text) << "the start-up read";
  }
  {
    Holder holder(file_, "none", moment_ms);
    ASSERT_TRUE(holder.holds());
    std::error_code error;
    EXPECT_TRUE(testing::save(file_, new_text, error)) << error.message();
  }
  EXPECT_EQ(bytes_of(file_), new_text);
  EXPECT_FALSE(exists(file_ + ".tmp"));
}

// The player, having waited about a second, plays with the defaults (said on
// stderr); the save at the end waits for the file again and, having read it,
// keeps its record.
TEST_F(BusyFileTest, ALongHoldRefusesTheReadAndTheSaveAndKeepsTheFile) {
  {
    Holder holder(file_, "none", long_ms);
    ASSERT_TRUE(holder.holds());
    std::optional<std::string> read;
    const std::string said = testing::stderr_of([&] { read = read_whole_file(file_); });
    EXPECT_EQ(read, std::nullopt);
    EXPECT_EQ(said,
              "skyward: could not read " + file_ + ": " + errno_code(EACCES).message() + "\n");
    std::error_code error;
    EXPECT_FALSE(testing::save(file_, new_text, error));
    EXPECT_EQ(error, errno_code(EACCES)) << error.message();
  }
  EXPECT_EQ(bytes_of(file_), old_text);
  EXPECT_FALSE(exists(file_ + ".tmp"));
}

// The holder comes between the save's taking of the file and its move (as a
// scanner does, drawn by the new file), through the table's rename: the
// move is refused past the wait.
Holder* late_holder = nullptr;
const char* late_sharing = nullptr;
std::string late_file;

int rename_once_held(const char* from, const char* to) {
  if (late_holder == nullptr) {
    late_holder = new Holder(late_file, late_sharing, long_ms);
    EXPECT_TRUE(late_holder->holds());
  }
  return real_disk_calls().rename(from, to);
}

TEST_F(BusyFileTest, AMoveRefusedPastTheWaitRewritesInPlaceWhereTheHolderLetsIt) {
  struct Case {
    const char* sharing;
    bool made;
    const std::string& left;
  };
  const Case cases[] = {{"read-write", true, new_text}, {"none", false, old_text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sharing);
    make_file(file_, old_text);
    late_file = file_;
    late_sharing = c.sharing;
    DiskCalls calls = real_disk_calls();
    calls.rename = rename_once_held;
    set_disk_calls(calls);
    std::error_code error;
    EXPECT_EQ(testing::save(file_, new_text, error), c.made) << error.message();
    if (!c.made) {
      EXPECT_EQ(error, errno_code(EACCES)) << error.message();
    }
    set_disk_calls(real_disk_calls());
    delete late_holder;
    late_holder = nullptr;
    EXPECT_EQ(bytes_of(file_), c.left);
    EXPECT_FALSE(exists(file_ + ".tmp"));
  }
}

}  // namespace
}  // namespace sky
