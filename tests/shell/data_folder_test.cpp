// The data folder: beside the program where the player may save there and no
// one else may change its names, else the player's own data folder, named by
// the XDG rules; decided at start-up, made at the first save. The saves run as
// an ordinary player (uid 65534 where the tests run as root), who may not
// write everywhere. The suite DataFolderRootTest needs root: folders and links
// of other users.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/program.h"
#include "shell/save/data_folder.h"
#include "shell/save/screenshot.h"
#include "tests/shell/disk_log.h"
#include "tests/shell/stderr_capture.h"
#include "tests/support/as_player.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using testing::Owner;
using testing::set_owner;

// Sets or unsets an environment variable (nullopt: unset).
void set_variable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// HOME and XDG_DATA_HOME as a test wants them, given back afterwards.
class Environment {
 public:
  Environment() : home_(variable("HOME")), data_home_(variable("XDG_DATA_HOME")) {}
  ~Environment() {
    set_variable("HOME", home_);
    set_variable("XDG_DATA_HOME", data_home_);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::optional<std::string> home_;
  std::optional<std::string> data_home_;
};

std::string password_home() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_dir : "";
}

struct NamingCase {
  std::optional<std::string> data_home;
  std::optional<std::string> home;
  std::string expected;  // "~" stands for the password database's home folder
};

TEST(DataFolderTest, PlayersFolderFollowsTheXdgRules) {
  const NamingCase cases[] = {
      {"/x/data", "/h", "/x/data/skyward/"},
      {"/x/data/", "/h", "/x/data/skyward/"},
      {"/x/data", std::nullopt, "/x/data/skyward/"},
      {std::nullopt, "/h", "/h/.local/share/skyward/"},
      {"", "/h", "/h/.local/share/skyward/"},
      {"x/data", "/h", "/h/.local/share/skyward/"},
      {std::nullopt, std::nullopt, "~/.local/share/skyward/"},
      {std::nullopt, "", "~/.local/share/skyward/"},
      {"", "h", "~/.local/share/skyward/"},
  };
  Environment keep;
  for (const NamingCase& c : cases) {
    set_variable("XDG_DATA_HOME", c.data_home);
    set_variable("HOME", c.home);
    std::string expected = c.expected;
    if (expected.front() == '~') expected.replace(0, 1, password_home());
    EXPECT_EQ(user_data_folder(), expected) << "XDG_DATA_HOME " << c.data_home.value_or("(unset)")
                                            << ", HOME " << c.home.value_or("(unset)");
  }
}

// A whole run as the game makes it: start-up, F12, shut-down; from the
// system-wide install's folder or another.
int run_game(bool system_wide = false) {
  platform::headless::reset();
  platform::headless::set_installed_system_wide(system_wide);
  if (!start_up()) return 1;
  take_screenshot();
  shut_down();
  return 0;
}

using testing::file_bytes;

// Every plain file under a folder with its bytes, by path from there.
std::map<std::string, std::string> files_under(const fs::path& top) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), top).string()] = file_bytes(entry.path());
    }
  }
  return files;
}

mode_t bits_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void make_folder(const std::string& path, Owner owner, mode_t bits) {
  fs::create_directories(path);
  set_owner(path, owner, bits);
}

void make_file(const std::string& path, const std::string& text, Owner owner, mode_t bits) {
  std::ofstream(path, std::ios::binary) << text;
  set_owner(path, owner, bits);
}

std::string settings_with(int hi_score) {
  return "[Game Data]\r\nHiScore = " + std::to_string(hi_score) +
         "\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n";
}

// An absolute name moved into the test's folder; others as they are.
std::optional<std::string> below(const testing::TempDir& dir,
                                 const std::optional<std::string>& name) {
  if (!name || !name->starts_with('/')) return name;
  return dir.path().string() + *name;
}

constexpr std::size_t screenshot_size = 921654;
const std::string home_data = "home/.local/share/skyward";

// The lines of a run whose two saves fail, the screenshot's first: "TOP"
// stands for the test's folder.
std::vector<std::string> both_unsaved(const std::string& folder, const std::string& reason) {
  return {"skyward: could not save TOP/" + folder + "/screen.bmp: " + reason,
          "skyward: could not save TOP/" + folder + "/Skyward.dat: " + reason};
}

struct FolderCase {
  const char* what;
  // The program folder "game" and the rest; the folders get their bits last
  // (without root a read-only folder could not be filled).
  std::function<void()> arrange;
  // An absolute name stands for one in the test's folder.
  std::optional<std::string> data_home;
  std::optional<std::string> home;
  std::optional<std::string> lands;    // where both files go; nullopt: nowhere
  int hi_score;                        // the high score the run read and saved
  bool system_wide = false;            // the program folder is the system install's
  std::vector<std::string> said = {};  // the lines on stderr
  Owner runs_it = Owner::Player;       // who runs the game
};

void run_each(std::span<const FolderCase> cases) {
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    set_owner(dir.path().string(), Owner::Player, 0755);
    c.arrange();
    auto before = files_under(dir.path());
    const std::optional<std::string> data_home = below(dir, c.data_home);
    const std::optional<std::string> home = below(dir, c.home);
    int status = -1;
    const std::string said = testing::stderr_of([&] {
      status = testing::run_as(c.runs_it, [&] {
        set_variable("XDG_DATA_HOME", data_home);
        set_variable("HOME", home);
        return ::chdir("game") == 0 ? run_game(c.system_wide) : 1;
      });
    });
    ASSERT_EQ(status, 0);
    std::string expected;
    for (std::string line : c.said) {
      if (line.find("TOP") != std::string::npos) {
        line.replace(line.find("TOP"), 3, fs::canonical(dir.path()).string());
      }
      expected += line + "\n";
    }
    EXPECT_EQ(said, expected);

    auto after = files_under(dir.path());
    if (c.lands) {
      const std::string settings = *c.lands + "/Skyward.dat";
      const std::string shot = *c.lands + "/screen.bmp";
      EXPECT_TRUE(after[settings].starts_with(
          "[Game Data]\r\nHiScore = " + std::to_string(c.hi_score) + "\r\n"))
          << after[settings];
      EXPECT_EQ(after[shot].size(), screenshot_size);
      for (const std::string& name : {settings, shot}) {
        before.erase(name);
        after.erase(name);
      }
    }
    EXPECT_EQ(after, before);  // nothing else written
  }
}

TEST(DataFolderTest, FilesLandInTheFolderDecidedAtStartUp) {
  const FolderCase cases[] = {
      {"writable program folder: beside the program",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0755);
       },
       std::nullopt, "/home", "game", 4855},
      {"read-only program folder: the player's data folder below HOME, made at the save",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0555);
       },
       std::nullopt, "/home", home_data, 4855},
      {"a read-only settings file of the program folder is not read",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", settings_with(99999), Owner::Player, 0444);
         set_owner("game", Owner::Player, 0555);
       },
       "", "/home", home_data, 4855},
      {"the player's data folder holds the values of the last run",
       [] {
         make_folder(home_data, Owner::Player, 0755);
         make_file(home_data + "/Skyward.dat", settings_with(777), Owner::Player, 0644);
         make_folder("game", Owner::Player, 0555);
       },
       "relative/data", "/home", home_data, 777},
      {"XDG_DATA_HOME names the data folder",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("xdg", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0555);
       },
       "/xdg/data", "/home", "xdg/data/skyward", 4855},
      {"a writable settings file keeps the files in the read-only program folder",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", settings_with(777), Owner::Player, 0666);
         make_file("game/screen.bmp", "", Owner::Player, 0666);
         set_owner("game", Owner::Player, 0555);
       },
       std::nullopt, "/home", "game", 777},
      {"the system install: the player's data folder, though its folder is writable",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", settings_with(99999), Owner::Player, 0666);
       },
       std::nullopt, "/home", home_data, 4855, true},
      {"a data folder that cannot be made: nothing is written, and each save says why",
       [] {
         make_folder("home", Owner::Player, 0555);
         make_folder("game", Owner::Player, 0555);
       },
       std::nullopt, "/home", std::nullopt, 0, false, both_unsaved(home_data, "Permission denied")},
      {"XDG_DATA_HOME names a file: nothing is written, and each save says why",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_file("home/data", "not a folder", Owner::Player, 0644);
         make_folder("game", Owner::Player, 0555);
       },
       "/home/data", "/home", std::nullopt, 0, false,
       both_unsaved("home/data/skyward", "Not a directory")},
  };
  run_each(cases);
}

// Where another user may change the names in the program folder, they could
// plant a link there for the player's next save to write through: the files go
// to the player's data folder, and the program folder's are not read.
TEST(DataFolderTest, ProgramFolderOthersMayChangeIsNotUsed) {
  const auto game_with_settings = [](mode_t bits) {
    return [bits] {
      make_folder("home", Owner::Player, 0755);
      make_folder("game", Owner::Player, 0755);
      make_file("game/Skyward.dat", settings_with(99999), Owner::Player, 0666);
      set_owner("game", Owner::Player, bits);
    };
  };
  const FolderCase cases[] = {
      {"others may write in it", game_with_settings(0777), std::nullopt, "/home", home_data, 4855},
      {"its group may write in it", game_with_settings(0775), std::nullopt, "/home", home_data,
       4855},
      {"others may add names, though not remove them (sticky)", game_with_settings(01777),
       std::nullopt, "/home", home_data, 4855},
      {"its group may write in it, and the settings file is writable", game_with_settings(0575),
       std::nullopt, "/home", home_data, 4855},
  };
  run_each(cases);
}

TEST(DataFolderRootTest, FilesLandInTheFolderDecidedAtStartUp) {
  const FolderCase cases[] = {
      {"root's read-only program folder with a settings file the player may write: beside the "
       "program",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Root, 0755);
         make_file("game/Skyward.dat", settings_with(777), Owner::Root, 0666);
         make_file("game/screen.bmp", "", Owner::Root, 0666);
         set_owner("game", Owner::Root, 0555);
       },
       std::nullopt, "/home", "game", 777},
      {"a third user's program folder, with a settings file the player may write: the data "
       "folder",
       [] {
         make_folder("home", Owner::Player, 0755);
         make_folder("game", Owner::Other, 0755);
         make_file("game/Skyward.dat", settings_with(99999), Owner::Other, 0666);
       },
       std::nullopt, "/home", home_data, 4855},
      {"root in its program folder others may write, with a link of nobody's to a file of "
       "root's: root's data folder, and the file untouched",
       [] {
         make_folder("home", Owner::Root, 0755);
         make_folder("game", Owner::Root, 0777);
         make_file("roots.txt", "root's own", Owner::Root, 0644);
         fs::create_symlink("../roots.txt", "game/Skyward.dat");
         set_owner("game/Skyward.dat", Owner::Player);
       },
       std::nullopt,
       "/home",
       home_data,
       4855,
       false,
       {},
       Owner::Root},
      {"a user with no home, in a program folder others may write: nothing is written, and "
       "each save says why",
       [] { make_folder("game", Owner::Root, 0777); },
       std::nullopt,
       "",
       std::nullopt,
       0,
       false,
       {"skyward: not saving screen.bmp: there is no home folder to keep it in",
        "skyward: not saving Skyward.dat: there is no home folder to keep it in"},
       Owner::Other},
  };
  run_each(cases);
}

TEST(DataFolderTest, NewFoldersAreReadableByThePlayerAlone) {
  testing::TempDir dir;
  set_owner(dir.path().string(), Owner::Player, 0755);
  make_folder("home/.local", Owner::Player, 0755);
  make_folder("game", Owner::Player, 0555);
  const std::string home = (dir.path() / "home").string();
  ASSERT_EQ(testing::run_as_player([&] {
              set_variable("XDG_DATA_HOME", std::nullopt);
              set_variable("HOME", home);
              return ::chdir("game") == 0 ? run_game() : 1;
            }),
            0);
  EXPECT_EQ(bits_of("home/.local"), 0755U);
  EXPECT_EQ(bits_of("home/.local/share"), 0700U);
  EXPECT_EQ(bits_of(home_data), 0700U);
  EXPECT_TRUE(fs::is_regular_file(home_data + "/Skyward.dat"));
}

// Root (who runs the tests in CI) may write anywhere; run from the system
// install, the game still writes nothing beside itself, so that no root-owned
// file there outlives the package or is shared by every player. Without root
// the current user's own writable folder stands for it.
TEST(DataFolderTest, TheSystemInstallKeepsEvenRootsFilesInItsHome) {
  testing::TempDir dir;
  fs::create_directories("home");
  fs::create_directories("game");
  Environment keep;
  set_variable("XDG_DATA_HOME", std::nullopt);
  set_variable("HOME", (dir.path() / "home").string());
  ASSERT_EQ(::chdir("game"), 0);
  const int status = run_game(true);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(fs::is_empty("game"));
  EXPECT_TRUE(fs::is_regular_file(home_data + "/Skyward.dat"));
  EXPECT_EQ(fs::file_size(home_data + "/screen.bmp"), screenshot_size);
}

// A power cut after the first save must not lose the folders it made: each new
// folder's name is written to the disk in its parent before the files go in,
// and the files are flushed before they take their names.
TEST(DataFolderTest, NewFoldersAreMadeToLastInTheirParents) {
  testing::TempDir dir;
  set_owner(dir.path().string(), Owner::Player, 0755);
  make_folder("home/.local", Owner::Player, 0755);
  make_folder("game", Owner::Player, 0555);
  const std::string home = (dir.path() / "home").string();
  const std::string data = "home/.local/share/skyward";
  const testing::DiskLog expected = {
      "fsync home/.local",
      "fsync home/.local/share",
      "write " + data + "/screen.bmp.tmp",
      "fsync " + data + "/screen.bmp.tmp",
      "rename " + data + "/screen.bmp.tmp " + data + "/screen.bmp",
      "fsync " + data,
      "write " + data + "/Skyward.dat.tmp",
      "fsync " + data + "/Skyward.dat.tmp",
      "rename " + data + "/Skyward.dat.tmp " + data + "/Skyward.dat",
      "fsync " + data,
  };
  EXPECT_EQ(testing::disk_log_as_player(dir.path().string(),
                                        [&] {
                                          set_variable("XDG_DATA_HOME", std::nullopt);
                                          set_variable("HOME", home);
                                          if (::chdir("game") == 0) run_game();
                                        }),
            expected);
  EXPECT_EQ(fs::file_size(data + "/screen.bmp"), screenshot_size);
  EXPECT_TRUE(fs::is_regular_file(data + "/Skyward.dat"));
}

}  // namespace
}  // namespace sky
