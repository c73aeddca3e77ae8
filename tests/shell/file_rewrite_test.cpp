// The safe rewrite beneath the settings file and the screenshot: the order in
// which a save reaches the disk, the failures after which the old file is
// rewritten in place, saves killed halfway, the old file's owner and
// bits taken from the file opened, and a file bind-mounted onto the name. The
// saves run as the player (uid 65534 where the tests run as root). The suite
// FileRewriteRootTest needs root: someone else's file, and mounts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/save/disk_calls.h"
#include "shell/save/file_rewrite.h"
#include "shell/save/save_error.h"
#include "tests/shell/disk_faults.h"
#include "tests/shell/disk_log.h"
#include "tests/shell/save_fixture.h"
#include "tests/support/as_player.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using testing::bits_of;
using testing::DiskLog;
using testing::file_bytes;
using testing::make_file;
using testing::make_folder;
using testing::make_link;
using testing::Names;
using testing::names_in;
using testing::Owner;
using testing::owner_of;
using testing::seal_folders;
using testing::set_owner;

const std::string old_text = "[Game Data]\r\nHiScore = 99999\r\n";
const std::string new_text =
    "[Game Data]\r\nHiScore = 31337\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 0\r\n";

// True when the save was made. A failure always carries its reason, and a
// save that was made none: the player's process ends with 4 where they
// disagree.
bool save(const std::string& name, const std::string& text = new_text) {
  std::error_code error;
  std::optional<Rewrite> rewrite = begin_rewrite(name, error);
  const bool made = rewrite && finish_rewrite(*rewrite, text, error);
  if (made == static_cast<bool>(error)) ::_exit(4);
  return made;
}

int save_as_game_does() {
  return save("game/Skyward.dat") ? 0 : 1;
}

class FileRewriteTest : public ::testing::Test {
 protected:
  void TearDown() override { set_disk_calls(real_disk_calls()); }
};
class FileRewriteRootTest : public FileRewriteTest {};

// A fresh folder that is the current one, the player's.
struct Folder : testing::TempDir {
  Folder() { set_owner(path().string(), Owner::Player, 0755); }
};

struct OrderCase {
  const char* what;
  std::function<void()> arrange;
  DiskLog expected;  // saving "game/Skyward.dat"
};

// A power cut right after a save must find the old file or the new one, never
// an empty one: the new file's bytes reach the disk before it takes the name,
// and the folder's new name after.
TEST_F(FileRewriteTest, NewFileIsFlushedBeforeItTakesTheNameAndTheFolderAfter) {
  const DiskLog replace = {"write game/Skyward.dat.tmp", "fsync game/Skyward.dat.tmp",
                           "rename game/Skyward.dat.tmp game/Skyward.dat", "fsync game"};
  const OrderCase cases[] = {
      {"the first file", [] { make_folder("game", Owner::Player, 0755); }, replace},
      {"over an old file",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
       },
       replace},
      {"through a link: beside the file it names, whose folder is flushed",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Player, 0755);
         make_file("saves/real.dat", old_text, Owner::Player, 0644);
         make_link((std::filesystem::current_path() / "saves/real.dat").string(),
                   "game/Skyward.dat");
       },
       {"write saves/real.dat.tmp", "fsync saves/real.dat.tmp",
        "rename saves/real.dat.tmp saves/real.dat", "fsync saves"}},
      {"in place, where the folder takes no new file: the file is flushed",
       [] {
         make_folder("game", Owner::Player, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
       },
       {"write game/Skyward.dat", "fsync game/Skyward.dat"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder top;
    c.arrange();
    seal_folders();
    EXPECT_EQ(testing::disk_log_as_player(top.path().string(), [] { save_as_game_does(); }),
              c.expected);
    EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
  }
}

// Where the new file cannot take the old one's place, the old file takes the
// new text in place for the reasons a second copy or the rename may be
// refused while the old file's own blocks may still do; for any other reason
// the save fails with it and the old file keeps its bytes. No temporary file
// is left either way.
TEST_F(FileRewriteTest, NewFileRefusedForSomeReasonsIsRewrittenInPlace) {
  using testing::DiskCall;
  struct FaultCase {
    const char* what;
    DiskCall call;  // of the new file: its first write, its flush or its rename
    int code;
    bool in_place;
  };
  const FaultCase cases[] = {
      {"no room for a second copy", DiskCall::Write, ENOSPC, true},
      {"the player's quota reached", DiskCall::Write, EDQUOT, true},
      {"a file bind-mounted onto the name", DiskCall::Rename, EBUSY, true},
      {"a folder made read-only since NAME.tmp was made", DiskCall::Rename, EACCES, true},
      {"a sandbox that forbids renames", DiskCall::Rename, EPERM, true},
      {"the name on another file system", DiskCall::Rename, EXDEV, true},
      {"a disk error as the new file is written", DiskCall::Write, EIO, false},
      {"a disk error as it is flushed", DiskCall::Fsync, EIO, false},
      {"a read-only file system", DiskCall::Rename, EROFS, false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder top;
    make_folder("game", Owner::Player, 0755);
    make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
    seal_folders();
    testing::fail_next(c.call, c.code);
    // 0: saved; 1: not saved, for the reason of the failed call.
    const int result = testing::run_as_player([&] {
      std::error_code error;
      std::optional<Rewrite> rewrite = begin_rewrite("game/Skyward.dat", error);
      if (rewrite && finish_rewrite(*rewrite, new_text, error)) return 0;
      return error == errno_code(c.code) ? 1 : 2;
    });
    testing::use_real_disk_calls();
    EXPECT_EQ(result, c.in_place ? 0 : 1);
    EXPECT_EQ(file_bytes("game/Skyward.dat"), c.in_place ? new_text : old_text);
    EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
  }
}

// A save killed halfway: its write, flush or rename kills the process, as a
// kill -9 from outside would at that moment.
[[noreturn]] void die() {
  ::raise(SIGKILL);
  ::_exit(0);  // not reached
}
ssize_t write_some_then_die(int fd, const void* data, std::size_t size) {
  [[maybe_unused]] const ssize_t half = ::write(fd, data, size / 2);
  die();
}
int die_at_fsync(int) {
  die();
}
int die_at_rename(const char*, const char*) {
  die();
}

// 0 when a save in a process of its own was killed.
int killed_save(const DiskCalls& calls) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    set_disk_calls(calls);
    save_as_game_does();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 2;
}

TEST_F(FileRewriteTest, SavesKilledHalfwayLeaveOneTemporaryFileThatTheNextSaveRemoves) {
  const Folder top;
  make_folder("game", Owner::Player, 0755);
  make_file("game/Skyward.dat", old_text, Owner::Player, 0640);
  seal_folders();
  struct Death {
    const char* where;
    DiskCalls calls;
  };
  DiskCalls write = real_disk_calls();
  write.write = write_some_then_die;
  DiskCalls fsync = real_disk_calls();
  fsync.fsync = die_at_fsync;
  DiskCalls rename = real_disk_calls();
  rename.rename = die_at_rename;
  for (const Death& death : {Death{"writing", write}, Death{"flushing", fsync},
                             Death{"renaming", rename}, Death{"writing again", write}}) {
    SCOPED_TRACE(death.where);
    ASSERT_EQ(testing::run_as_player([&] { return killed_save(death.calls); }), 0);
    EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text);
    EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
  }
  ASSERT_EQ(testing::run_as_player(save_as_game_does), 0);
  EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
  EXPECT_EQ(bits_of("game/Skyward.dat"), 0640U);
  EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
}

// Swaps "game/other.dat" onto the name the save opens, once, just before it
// opens it: the name then stands for another file than the one looked at.
bool swapped = false;
int open_after_swap(const char* path, int flags, mode_t mode) {
  if (!swapped && (flags & O_CREAT) == 0 && std::string_view(path).ends_with("/Skyward.dat")) {
    swapped = true;
    if (::rename("game/other.dat", "game/Skyward.dat") != 0) ::_exit(3);
  }
  return real_disk_calls().open(path, flags, mode);
}

int save_with_a_swap() {
  DiskCalls calls = real_disk_calls();
  calls.open = open_after_swap;
  set_disk_calls(calls);
  return save_as_game_does();
}

struct SwapCase {
  const char* what;
  Owner owner;  // of the file swapped in
  mode_t bits;
};

void save_after_a_swap(const SwapCase& c) {
  SCOPED_TRACE(c.what);
  const Folder top;
  make_folder("game", Owner::Player, 0755);
  make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
  make_file("game/other.dat", "other", c.owner, c.bits);
  seal_folders();
  ASSERT_EQ(testing::run_as_player(save_with_a_swap), 0);
  EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
  EXPECT_EQ(bits_of("game/Skyward.dat"), c.bits);
  EXPECT_EQ(owner_of("game/Skyward.dat"), testing::uid_of(c.owner));
  EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
}

TEST_F(FileRewriteTest, OwnerAndBitsAreThoseOfTheFileOpened) {
  save_after_a_swap({"the player's file with other bits", Owner::Player, 0600});
}

TEST_F(FileRewriteRootTest, OwnerAndBitsAreThoseOfTheFileOpened) {
  save_after_a_swap(
      {"someone else's writable file: rewritten in place, it stays theirs", Owner::Root, 0666});
}

// Another copy of the game ends its save just after this one opened the
// leftover "Skyward.dat.tmp": it renames that file onto "Skyward.dat". Then
// this save runs out of room.
int open_as_another_save_ends(const char* path, int flags, mode_t mode) {
  const int fd = real_disk_calls().open(path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) == 0 && std::string_view(path).ends_with(".tmp") &&
      ::rename(path, "game/Skyward.dat") != 0) {
    ::_exit(3);
  }
  return fd;
}
ssize_t write_to_full_disk(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

// The file opened is checked to still be the one of that name once locked:
// otherwise this save would cut the file the other one just put in place.
TEST_F(FileRewriteTest, FileAnotherSaveJustPutInPlaceIsNotCut) {
  const Folder top;
  make_folder("game", Owner::Player, 0755);
  make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
  const std::string others = "[Game Data]\r\nHiScore = 5000\r\n";
  make_file("game/Skyward.dat.tmp", others, Owner::Player, 0644);
  seal_folders();
  ASSERT_EQ(testing::run_as_player([] {
              DiskCalls calls = real_disk_calls();
              calls.open = open_as_another_save_ends;
              calls.write = write_to_full_disk;
              set_disk_calls(calls);
              return save_as_game_does();
            }),
            1);
  EXPECT_EQ(file_bytes("game/Skyward.dat"), others);
  EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
}

// Another file of the player's takes the name "Skyward.dat.tmp" after the
// save looked at the leftover there, just before its next open.
bool looked = false;
int look_then_swap(const char* path, int flags, mode_t mode) {
  if (looked && ::rename("game/notes.txt", "game/Skyward.dat.tmp") != 0) ::_exit(3);
  looked = (flags & O_PATH) != 0 && std::string_view(path).ends_with(".tmp");
  return real_disk_calls().open(path, flags, mode);
}

// What was looked at is what gets written: the leftover is opened for writing
// as the file found, not by its name again, so the file swapped in is not cut.
TEST_F(FileRewriteTest, FileSwappedOntoTheLeftoverAfterTheLookIsNotWritten) {
  const Folder top;
  make_folder("game", Owner::Player, 0755);
  make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
  make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0600);
  make_file("game/notes.txt", "mine", Owner::Player, 0644);
  seal_folders();
  ASSERT_EQ(testing::run_as_player([] {
              DiskCalls calls = real_disk_calls();
              calls.open = look_then_swap;
              set_disk_calls(calls);
              return save_as_game_does();
            }),
            0);
  EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "mine");
  EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
  EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
}

// A file system mounted for one test, unmounted when the test ends, however
// it ends. Mounting takes root: the test fails without it.
class Mount {
 public:
  Mount(const std::string& source, const std::string& onto, const char* type, unsigned long flags,
        const std::string& options = "")
      : onto_(onto) {
    if (::mount(source.c_str(), onto.c_str(), type, flags, options.c_str()) != 0) error_ = errno;
  }
  ~Mount() {
    if (error_ == 0) ::umount2(onto_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  int error() const { return error_; }

 private:
  std::string onto_;
  int error_ = 0;
};

// Nothing may take the name of a mount point: the rename fails with EBUSY.
// The save then rewrites the mounted file in place, where that can be undone.
TEST_F(FileRewriteRootTest, BindMountedFileIsRewrittenInPlace) {
  const DiskLog refused = {"write game/Skyward.dat.tmp", "fsync game/Skyward.dat.tmp",
                           "rename game/Skyward.dat.tmp game/Skyward.dat failed"};
  DiskLog in_place = refused;
  in_place.insert(in_place.end(), {"write game/Skyward.dat", "fsync game/Skyward.dat"});
  struct MountCase {
    const char* what;
    mode_t bits;  // of the mounted file
    std::string after;
    DiskLog expected;
  };
  const MountCase cases[] = {
      {"a file the player may read and write: the new values", 0644, new_text, in_place},
      {"a write-only file: left as it was, as a failed write could not be undone", 0200, old_text,
       refused},
  };
  for (const MountCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder top;
    make_folder("game", Owner::Player, 0755);
    make_folder("saves", Owner::Player, 0755);
    make_file("game/Skyward.dat", "", Owner::Player, 0644);
    make_file("saves/real.dat", old_text, Owner::Player, c.bits);
    seal_folders();
    // As containers and sandboxed launchers keep a settings file.
    const Mount mount("saves/real.dat", "game/Skyward.dat", nullptr, MS_BIND);
    ASSERT_EQ(mount.error(), 0) << std::strerror(mount.error());
    EXPECT_EQ(testing::disk_log_as_player(top.path().string(), [] { save_as_game_does(); }),
              c.expected);
    EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
    set_owner("saves/real.dat", Owner::Player, 0600);  // readable without root too
    EXPECT_EQ(file_bytes("saves/real.dat"), c.after);
  }
}

// Writes to a file until the file system it is on is full.
void fill(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string block(4096, 'f');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// A disk without room for a second copy: the old file's own blocks take the
// new text where they can, and get the old bytes back where they cannot.
TEST_F(FileRewriteRootTest, FullDiskRewritesTheFileInPlace) {
  struct FullCase {
    const char* what;
    std::optional<std::string> old;  // nullopt: no file
    std::string text;
    std::optional<std::string> after;
  };
  const std::string one_block(4096, 'o');
  const FullCase cases[] = {
      {"the new text fits in the old file's blocks", old_text, new_text, new_text},
      {"the new text needs one block more: the old bytes go back", one_block,
       std::string(5000, 'n'), one_block},
      {"no old file: nothing written", std::nullopt, new_text, std::nullopt},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder top;
    std::filesystem::create_directory("game");
    const Mount disk("tmpfs", "game", "tmpfs", 0,
                     "size=64k,mode=0755,uid=" + std::to_string(testing::player_uid()) +
                         ",gid=" + std::to_string(testing::player_gid()));
    ASSERT_EQ(disk.error(), 0) << std::strerror(disk.error());
    if (c.old) make_file("game/Skyward.dat", *c.old, Owner::Player, 0644);
    fill("game/filler");
    ASSERT_EQ(testing::run_as_player([&] { return save("game/Skyward.dat", c.text) ? 0 : 1; }),
              c.after == c.text ? 0 : 1);
    const Names left = c.after ? Names{"Skyward.dat", "filler"} : Names{"filler"};
    EXPECT_EQ(names_in("game"), left);
    if (c.after) {
      EXPECT_EQ(file_bytes("game/Skyward.dat"), *c.after);
    }
  }
}

}  // namespace
}  // namespace sky
