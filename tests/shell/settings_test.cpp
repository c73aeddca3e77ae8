// The settings file: reading hand-edited files, the exact bytes written, the
// old file surviving a write that fails, saving as an ordinary player wherever
// and however the player keeps the file, and the line on stderr of each save
// that is not made. The suite SettingsSaveRootTest needs root: files and links
// of other users.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "game/world.h"
#include "shell/save/settings.h"
#include "shell/save/settings_file.h"
#include "tests/shell/disk_faults.h"
#include "tests/shell/save_fixture.h"
#include "tests/shell/stderr_capture.h"
#include "tests/support/as_player.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

using namespace std::string_literals;

// One reading of the four settings, compared as a whole, so a case states what happens to the keys
// it does not mention too.
struct Values {
  int hi_score;
  int full_screen;
  int use_audio;
  int use_music;
  bool operator==(const Values&) const = default;
};

// GoogleTest prints a value through this operator when EXPECT_EQ fails, so a failure shows the
// numbers, in the order in which a Values is written below, and not raw bytes.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.hi_score << ", " << v.full_screen << ", " << v.use_audio << ", "
             << v.use_music << "}";
}

// What a read gives for each key it does not find: record, full screen, audio, music. A case
// changes just the values its file sets, so {12, 1, 1, 1} means that only the record was found.
constexpr Values defaults{4855, 1, 1, 1};

using testing::file_bytes;
using testing::Names;
using testing::names_in;
using testing::put_file;

// Fills the shared game state with -99 before the read. No case expects that number, so a value
// that read_settings left untouched shows up as a mismatch and cannot pass as a leftover of the
// case before.
Values read_values() {
  game.hi_score = game.full_screen = game.use_audio = game.use_music = -99;
  read_settings();
  return {game.hi_score, game.full_screen, game.use_audio, game.use_music};
}

// An absent file and an empty one are different cases: nullopt makes no file, "" makes one of zero
// bytes.
struct ReadCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file at all
  Values expected;
};

// A std::string and not a literal, so that the cases below can join text to it with +.
const std::string group = "[Game Data]\r\n";

// A key that is not found gives its default, but a key that is found without a usable number gives
// 0: "HiScore 12" has no equals sign and yields 4855, while "HiScore = abc" yields 0. Only spaces
// are skipped around keys and values. A tab before the key or the equals sign makes the key
// unknown, and a tab before the number makes it 0.
TEST(SettingsReadTest, HandEditedFiles) {
  // Numbers keep their low 32 bits, read as signed: 4294967297 is 2^32 + 1 and gives 1, and
  // 2147483648 gives -2147483648. The smallest int is spelled -2147483647 - 1 because 2147483648
  // by itself does not fit an int. In the zero byte case the s suffix is needed: a plain literal
  // would end at the zero, and the UseMusic line after it would never reach the file.
  const ReadCase cases[] = {
      {"no file", std::nullopt, defaults},
      {"empty file", "", defaults},
      {"group only", "[Game Data]\r\n", defaults},
      {"keys without a group", "HiScore = 1\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n",
       defaults},
      {"as written",
       group + "HiScore = 120\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n",
       {120, 0, 0, 0}},
      {"any order, blank lines", group + "\r\nUseMusic = 0\r\n\r\nHiScore = 9\r\n", {9, 1, 1, 0}},
      {"case of group and keys", "[gAME dATA]\r\nhiscore = 7\r\nFULLSCREEN = 0\r\n", {7, 0, 1, 1}},
      {"no spaces", group + "hiscore=12\r\n", {12, 1, 1, 1}},
      {"spaces around", group + "    HiScore    =    12   \r\n", {12, 1, 1, 1}},
      {"tab before the key", group + "\tHiScore = 12\r\n", defaults},
      {"tab before the equals sign", group + "HiScore\t= 12\r\n", defaults},
      {"tab after the equals sign", group + "HiScore =\t12\r\n", {0, 1, 1, 1}},
      {"space inside the key", group + "Hi Score = 12\r\n", defaults},
      {"a key that is only the start of the wanted one", group + "Hi = 5\r\nUse = 0\r\n", defaults},
      {"a key that starts with the wanted one", group + "HiScores = 5\r\nUseAudioX = 0\r\n",
       defaults},
      {"key without equals sign", group + "HiScore 12\r\nFullScreen\r\n", defaults},
      {"comment", group + ";HiScore = 1\r\n   ; FullScreen = 0\r\nHiScore = 2\r\n", {2, 1, 1, 1}},
      {"no digits", group + "HiScore = abc\r\nFullScreen =\r\nUseAudio = \r\n", {0, 0, 0, 1}},
      {"digits then text", group + "HiScore = 12abc\r\n", {12, 1, 1, 1}},
      {"signs",
       group + "HiScore = -5\r\nFullScreen = +2\r\nUseAudio = - 3\r\nUseMusic = +-1\r\n",
       {-5, 2, 0, 0}},
      {"largest and smallest",
       group + "HiScore = 2147483647\r\nFullScreen = -2147483648\r\n",
       {2147483647, -2147483647 - 1, 1, 1}},
      {"beyond 32 bits wraps",
       group + "HiScore = 4294967297\r\nFullScreen = 2147483648\r\nUseAudio = "
               "98765432109876543210\r\n",
       {1, -2147483647 - 1, -450461974, 1}},
      {"a key twice: the first wins", group + "HiScore = 1\r\nHiScore = 2\r\n", {1, 1, 1, 1}},
      {"another group line ends the group",
       group + "HiScore = 1\r\n[Other]\r\nFullScreen = 0\r\n",
       {1, 1, 1, 1}},
      {"keys of an earlier group do not count",
       "[Other]\r\nHiScore = 9\r\n" + group + "HiScore = 3\r\n",
       {3, 1, 1, 1}},
      {"the first group line wins",
       group + "HiScore = 1\r\n" + group + "FullScreen = 0\r\n",
       {1, 1, 1, 1}},
      {"an indented group line is an ordinary line",
       group + "  [Other]\r\nFullScreen = 0\r\n",
       {4855, 0, 1, 1}},
      {"indented group line is not the group", "  [Game Data]\r\nHiScore = 1\r\n", defaults},
      {"spaces inside the brackets", "[ Game Data ]\r\nHiScore = 1\r\n", defaults},
      {"text after the bracket", "[Game Data] main ]\r\nHiScore = 1\r\n", {1, 1, 1, 1}},
      {"no bracket, CR LF: the CR is in the name", "[Game Data\r\nHiScore = 1\r\n", defaults},
      {"no bracket, LF only", "[Game Data\nHiScore = 1\n", {1, 1, 1, 1}},
      {"LF only", "[Game Data]\nHiScore = 1\nUseMusic = 0\n", {1, 1, 1, 0}},
      {"LF CR endings", "[Game Data]\n\rHiScore = 1\n\rUseMusic = 0\n\r", {1, 1, 1, 0}},
      {"CR alone is no line end", "[Game Data]\rHiScore = 1\r", defaults},
      {"group on the last line", "HiScore = 1\r\n[Game Data]", defaults},
      {"no line end after the value", group + "HiScore = 77", {77, 1, 1, 1}},
      {"text ends at a zero byte", group + "HiScore = 1\r\n\0UseMusic = 0\r\n"s, {1, 1, 1, 1}},
  };
  // No SCOPED_TRACE here, so the text streamed after the comparison is what names the failing
  // case.
  for (const ReadCase& c : cases) {
    testing::TempDir dir;
    if (c.file) put_file("Skyward.dat", *c.file);
    EXPECT_EQ(read_values(), c.expected) << c.what;
  }
}

// On Linux a directory can be opened for reading and only the read itself fails, so a successful
// open does not prove that there is a file to read.
TEST(SettingsReadTest, DirectoryInPlaceOfTheFileGivesDefaults) {
  testing::TempDir dir;
  std::filesystem::create_directory("Skyward.dat");
  EXPECT_EQ(read_values(), defaults);
}

// For tests that save from the test process itself, in a temporary folder of their own.
class SettingsWriteTest : public ::testing::Test {
 protected:
  // GoogleTest runs TearDown after a failed ASSERT too, so a limit set by fill_disk_after does not
  // reach the next test.
  void TearDown() override { testing::use_real_disk_calls(); }
  testing::TempDir dir;
};

// The line a save that was not made prints, with PATH standing for the file's
// name; "" where nothing may be printed.
std::string line_for(std::string said, const std::string& path) {
  // Must come before the replace: an empty text has no PATH, find would return npos, and replace
  // would throw std::out_of_range. For the same reason each text that is not empty has to contain
  // PATH.
  if (said.empty()) return said;
  // The 4 is the length of "PATH". With the path /t/Skyward.dat, "skyward: could not save PATH:
  // Permission denied" becomes "skyward: could not save /t/Skyward.dat: Permission denied".
  said.replace(said.find("PATH"), 4, path);
  return said + "\n";
}

// The name a save in the current folder gives the file: the program folder's
// (the current folder on the headless platform) and the name.
std::string here(const std::string& name) {
  // The messages give the full path, so the expected line has to be built from the absolute
  // current folder and not from the bare name.
  return (std::filesystem::current_path() / name).string();
}

// Pins the exact bytes: order of the keys, one space on each side of the equals sign, and CR LF
// after each line, the last one included.
TEST_F(SettingsWriteTest, DefaultsAreTheSeventyThreeBytes) {
  game.hi_score = 4855;
  game.full_screen = game.use_audio = game.use_music = 1;
  EXPECT_EQ(testing::stderr_of(write_settings), "");
  const std::string expected =
      "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 1\r\nUseAudio = 1\r\nUseMusic = 1\r\n";
  // 13 bytes for the group line, 16 each for HiScore and FullScreen, 14 each for UseAudio and
  // UseMusic. The disk limits of 72 and 73 bytes in FailedWriteKeepsTheOldFileAndSaysWhy rest on
  // this sum.
  EXPECT_EQ(expected.size(), 73U);
  EXPECT_EQ(file_bytes("Skyward.dat"), expected);
}

// Everything else in the old file is lost; values pass through as they are.
TEST_F(SettingsWriteTest, ReplacesTheFileAndReadsBackWhatItWrote) {
  // The old file has no HiScore on purpose: a save keeps the higher of the record in memory and
  // the one in the file, so any record above -5 here would replace the -5 expected below.
  put_file("Skyward.dat", "; mine\r\n[Other]\r\nX = 1\r\n[Game Data]\r\nUseMusic = 0\r\n");
  game.hi_score = -5;
  game.full_screen = 0;
  // The three switches are plain integers to the file: 7 is neither turned into 1 nor refused.
  game.use_audio = 7;
  game.use_music = -2147483647 - 1;
  write_settings();
  EXPECT_EQ(file_bytes("Skyward.dat"),
            "[Game Data]\r\nHiScore = -5\r\nFullScreen = 0\r\nUseAudio = 7\r\n"
            "UseMusic = -2147483648\r\n");
  // read_values overwrites the game's values with -99 first, so these numbers can only have come
  // from the file.
  EXPECT_EQ(read_values(), (Values{-5, 0, 7, -2147483647 - 1}));
  // The temporary file must be gone as well, not just the new contents in place.
  EXPECT_EQ(names_in("."), Names{"Skyward.dat"});
}

// The old record of 100 is lower than 4855, so each attempt has the same 73 bytes to write.
TEST_F(SettingsWriteTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
  const std::string old = "[Game Data]\r\nHiScore = 100\r\n";
  const std::string full = "skyward: could not save PATH: No space left on device";
  game.hi_score = 4855;  // 73 bytes to write
  game.full_screen = game.use_audio = game.use_music = 1;
  // The limits stop the write before the first byte, after one byte, part of the way through, and
  // one byte short of the end.
  for (std::size_t allowed : {0, 1, 30, 72}) {
    // Put back in each round, so that every limit starts from the same old file and does not
    // depend on how the round before ended.
    put_file("Skyward.dat", old);
    testing::fill_disk_after(allowed);
    EXPECT_EQ(testing::stderr_of(write_settings), line_for(full, here("Skyward.dat"))) << allowed;
    EXPECT_EQ(file_bytes("Skyward.dat"), old) << allowed;
    EXPECT_EQ(names_in("."), Names{"Skyward.dat"}) << allowed;
  }
  // With room for every byte the short writes add up to the whole file.
  testing::fill_disk_after(73);
  // The old file of the last failed round is still there, so this also shows that a failed save
  // does not get in the way of the next one.
  EXPECT_EQ(testing::stderr_of(write_settings), "");
  EXPECT_EQ(file_bytes("Skyward.dat").size(), 73U);
}

TEST_F(SettingsWriteTest, NothingWrittenWhenTheFileCannotBeMade) {
  std::error_code error;
  // Calls the lower layer directly, because write_settings does not hand back the error code.
  EXPECT_FALSE(settings_create("missing/Skyward.dat", error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  // A failed create leaves nothing open, so selecting a group is refused and the write after it
  // has no effect.
  EXPECT_FALSE(settings_select_group("Game Data"));
  settings_write_integer("HiScore", 1);
  // Closing with nothing open counts as success and also resets the error: the variable still held
  // no_such_file_or_directory from the failed create, and the next line expects it cleared.
  EXPECT_TRUE(settings_close(error));  // nothing was open
  EXPECT_FALSE(error);
  EXPECT_FALSE(std::filesystem::exists("missing"));

  // The name is taken by a directory.
  std::filesystem::create_directories("Skyward.dat/inside");
  // The folder inside makes the directory non-empty, and the checks after the save show that both
  // are still there.
  EXPECT_EQ(testing::stderr_of(write_settings),
            line_for("skyward: not saving PATH: it is not a plain file", here("Skyward.dat")));
  EXPECT_TRUE(std::filesystem::is_directory("Skyward.dat/inside"));
  EXPECT_EQ(names_in("."), Names{"Skyward.dat"});
}

// One file at a time: opening or creating closes what was open; reads and
// writes outside their mode do nothing.
TEST_F(SettingsWriteTest, OperationsOutsideTheirModeDoNothing) {
  // With nothing open a read gives back the fallback it was passed, here 3, which is never the
  // value in the file, so the two cannot be confused.
  EXPECT_EQ(settings_read_integer("HiScore", 3), 3);
  EXPECT_FALSE(settings_select_group("Game Data"));
  EXPECT_TRUE(settings_close());

  put_file("a.dat", "[G]\r\nK = 5\r\n");
  ASSERT_TRUE(settings_open("a.dat"));
  // Opening a file does not select a group. K stands in the file, yet it is out of reach until
  // settings_select_group has succeeded.
  EXPECT_EQ(settings_read_integer("K", 3), 3);  // no group selected yet
  // Group names are matched without regard to case here too: "g" finds "[G]".
  EXPECT_TRUE(settings_select_group("g"));
  EXPECT_EQ(settings_read_integer("K", 3), 5);
  EXPECT_EQ(settings_read_integer("", 3), 3);
  settings_write_integer("K", 6);  // reading: not written
  // A search that fails does not fall back on the group selected before. After this call even K,
  // which was readable a moment ago, gives the fallback.
  EXPECT_FALSE(settings_select_group("H"));
  EXPECT_EQ(settings_read_integer("K", 3), 3);  // the failed search forgot the group
  EXPECT_FALSE(settings_open("missing.dat"));
  EXPECT_EQ(settings_read_integer("K", 3), 3);
  EXPECT_EQ(file_bytes("a.dat"), "[G]\r\nK = 5\r\n");

  ASSERT_TRUE(settings_open("a.dat"));
  std::error_code error;
  // Moves straight from reading to writing without a settings_close in between. The read on the
  // next line gives the fallback, as the file is now open for writing only.
  ASSERT_TRUE(settings_create("b.dat", error));  // closes a.dat
  EXPECT_EQ(settings_read_integer("K", 3), 3);
  // An empty key is skipped, which is why the finished file has a single line.
  settings_write_integer("", 1);
  settings_write_integer("K", 2);
  // The new file takes its name at settings_close, so a caller that leaves out the close has saved
  // nothing.
  EXPECT_FALSE(std::filesystem::exists("b.dat"));  // not before it is closed
  EXPECT_TRUE(settings_close(error));
  EXPECT_FALSE(error);
  // There is no group line, because no group was selected after the create: settings_create does
  // not write one by itself.
  EXPECT_EQ(file_bytes("b.dat"), "K = 2\r\n");
}

// Saving as an ordinary player (root may write anywhere, so the save runs as
// uid 65534 where the tests run as root). Each case builds the folder "game"
// and what it points to; the new values must land wherever a plain "create
// the file anew" would have put them, and nowhere else. A save that is not
// made says why in one line on stderr, naming the file as the game does.

using testing::bits_of;
using testing::link_of;
using testing::make_file;
using testing::make_folder;
using testing::make_link;
using testing::Owner;
using testing::owner_of;
using testing::seal_folders;
using testing::set_owner;

// 29 bytes with a record of 1000. The saves below bring 31337, so the rule that the higher record
// stays always picks the new one, and new_text is right whether or not the save could read the old
// file.
const std::string old_text = "[Game Data]\r\nHiScore = 1000\r\n";
// 74 bytes, the values that SettingsSaveAsPlayerTest::SetUp puts into the game. The two must be
// changed together.
const std::string new_text =
    "[Game Data]\r\nHiScore = 31337\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 0\r\n";

// What the saves below say.
const std::string nothing;
// Lines that begin "could not save" end in the system's own error text, while those that begin
// "not saving" give a reason of the game's. PATH is filled in by line_for.
const std::string denied = "skyward: could not save PATH: Permission denied";
const std::string unreadable =
    "skyward: not saving PATH: it may not be read, so rewriting it in place could not be undone";
// Expected only where there is no settings file yet. When there is one, a taken temporary name
// does not stop the save, as the file can be rewritten in place.
const std::string temp_taken =
    "skyward: not saving PATH: something that is not the game's holds its temporary name (.tmp)";
// Like temp_taken, this is expected only when there is no settings file that could be rewritten
// instead.
const std::string saving_elsewhere =
    "skyward: not saving PATH: another copy of the game is saving it right now";
const std::string link_of_another =
    "skyward: not saving PATH: it is a symbolic link that another user owns";

// The save as the game's end does it, in the program folder "game", with a
// creation mask that the new file's bits show.
int save_in_game_folder() {
  // A status other than 0 fails the caller's check. Going on would save into the wrong folder.
  if (::chdir("game") != 0) return 1;
  ::umask(027);
  // The mask 027 is in force by now: a file created with 0666 comes out as 0640, which is what the
  // cases without a settings file look for.
  write_settings();
  return 0;
}

// Has no temporary folder of its own: save_each makes a fresh one for each case, and the one test
// that does not use save_each makes its own.
class SettingsSaveAsPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These four values are the source of new_text. They are set in the test process and used by
    // the save that runs under another user.
    game.hi_score = 31337;
    game.full_screen = 0;
    game.use_audio = 1;
    game.use_music = 0;
  }
  void TearDown() override { testing::use_real_disk_calls(); }
};
// Same set-up under a second suite name, by which a run without root can leave out the tests that
// need files of other users.
class SettingsSaveRootTest : public SettingsSaveAsPlayerTest {};

// A case is made of two functions around one save, both run by the test and not by the player,
// with names relative to the folder that holds "game".
struct SaveCase {
  const char* what;
  std::function<void()> arrange;  // in a fresh folder, before the save
  std::string said;               // on stderr (see line_for)
  std::function<void()> check;    // after it
};

// Each case saved by the player, or by root.
void save_each(std::span<const SaveCase> cases, Owner saver = Owner::Player) {
  // The order matters: the temporary folder, the case's files, the seal, the save, then the
  // checks.
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    // The enclosing folder goes to the player as well, so that the save can pass through it to
    // "game" and to the folders its links lead to.
    set_owner(dir.path().string(), Owner::Player, 0755);
    c.arrange();
    // Until this call the owner and bits asked for in make_folder are not in force, and the
    // read-only cases would save into an ordinary folder.
    seal_folders();
    // Starts at a value that the check below rejects, so a save that never ran cannot pass as one
    // that returned 0.
    int status = -1;
    const std::string said =
        testing::stderr_of([&] { status = testing::run_as(saver, save_in_game_folder); });
    // Checked first and fatally: when the save did not run, the files are unchanged, which the
    // cases that expect "left as it was" would take for a pass.
    ASSERT_EQ(status, 0);
    // The message always names "game/Skyward.dat", even when that is a link and the trouble lies
    // further along the chain.
    EXPECT_EQ(said, line_for(c.said, here("game/Skyward.dat")));
    c.check();
  }
}

// The bytes of a file the player may write but not read; without root the
// test needs to read it back as the player.
std::string write_only_bytes(const std::string& path) {
  // Changes the bits of the file, 0200 to 0600 for example, so a case has to compare bits_of
  // before it calls this.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  return file_bytes(path);
}

// A file of the player's own, with one name and in a folder the player may write, is replaced by a
// new file. A read-only folder, a second name or a taken temporary name leads to a rewrite in
// place. The cases tell the two apart by what a replacement would change: the bits, the other
// names and the links.
TEST_F(SettingsSaveAsPlayerTest, NewValuesLandWhereTheFileIs) {
  const SaveCase cases[] = {
      {"no file: a new one with the bits the creation mask gives",
       [] { make_folder("game", Owner::Player, 0755); }, nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0640U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"writable folder: the file is replaced and keeps its bits",
       [] {
         make_folder("game", Owner::Player, 0755);
         // 0604 is chosen so that the mask shows: 0604 under 027 would become 0600. Seeing 0604
         // afterwards means that the bits were carried over from the old file.
         make_file("game/Skyward.dat", old_text, Owner::Player, 0604);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0604U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, a file the player may write: rewritten in place",
       [] {
         // 0555 lets no name be added or renamed in the folder, so writing into the existing file
         // is the only way left.
         make_folder("game", Owner::Player, 0555);
         make_file("game/Skyward.dat", old_text + "; a longer old file\r\n", Owner::Player, 0666);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0666U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, read-only file: left as it was",
       [] {
         make_folder("game", Owner::Player, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0444);
       },
       denied,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"writable folder, read-only file: left as it was",
       [] {
         // A rename needs write permission on the folder alone, so replacing this file would
         // succeed. The save has to respect the file's own read-only bits to refuse here.
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0444);
       },
       denied,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0444U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, no file: nothing made", [] { make_folder("game", Owner::Player, 0555); },
       denied, [] { EXPECT_EQ(names_in("game"), Names{}); }},
      {"writable folder, write-only file: replaced, and it stays write-only",
       [] {
         make_folder("game", Owner::Player, 0755);
         // Replacing needs no old bytes to fall back on, so a file that cannot be read is no
         // obstacle in this folder, unlike in the read-only folder of the next case.
         make_file("game/Skyward.dat", old_text, Owner::Player, 0200);
       },
       nothing,
       [] {
         // Compared before write_only_bytes adds the read bit.
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0200U);
         EXPECT_EQ(write_only_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"read-only folder, write-only file: left as it was, as a failed rewrite in place could "
       "not put back bytes it cannot read",
       [] {
         make_folder("game", Owner::Player, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0200);
       },
       unreadable,
       [] {
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0200U);
         EXPECT_EQ(write_only_bytes("game/Skyward.dat"), old_text);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a file with a second name: both names show the new values",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         // A new file renamed over Skyward.dat would leave backup.dat with the old bytes, so a
         // file with two names has to be written in place.
         std::filesystem::create_hard_link("game/Skyward.dat", "game/backup.dat");
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/backup.dat"), new_text);
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "backup.dat"}));
       }},
      {"a link to a link to a file: the file gets the values, both links stay",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Player, 0755);
         make_file("saves/real.dat", old_text, Owner::Player, 0640);
         // Link targets are resolved from the folder of the link: game/Skyward.dat leads to
         // saves/current.dat, and that one to real.dat beside it in "saves".
         make_link("real.dat", "saves/current.dat");
         make_link("../saves/current.dat", "game/Skyward.dat");
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("saves/real.dat"), new_text);
         EXPECT_EQ(bits_of("saves/real.dat"), 0640U);
         EXPECT_EQ(link_of("game/Skyward.dat"), "../saves/current.dat");
         EXPECT_EQ(link_of("saves/current.dat"), "real.dat");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
         EXPECT_EQ(names_in("saves"), (Names{"current.dat", "real.dat"}));
       }},
      {"a link to a writable file in a read-only folder",
       [] {
         make_folder("game", Owner::Player, 0755);
         // It is the folder of the file at the end of the link that decides. "game" is writable
         // here, but no new file can take the place of real.dat, so it is rewritten.
         make_folder("saves", Owner::Player, 0555);
         make_file("saves/real.dat", old_text, Owner::Player, 0600);
         make_link(std::filesystem::absolute("saves/real.dat").string(), "game/Skyward.dat");
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("saves/real.dat"), new_text);
         EXPECT_TRUE(std::filesystem::is_symlink("game/Skyward.dat"));
         EXPECT_EQ(names_in("saves"), Names{"real.dat"});
       }},
      {"a link to a file not made yet: the file is made, the link stays",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("saves", Owner::Player, 0755);
         // The target is missing but its folder is there, so the new file must appear at the far
         // end and not in place of the link.
         make_link("../saves/new.dat", "game/Skyward.dat");
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("saves/new.dat"), new_text);
         EXPECT_EQ(link_of("game/Skyward.dat"), "../saves/new.dat");
         EXPECT_EQ(names_in("saves"), Names{"new.dat"});
       }},
      {"a link to itself: nothing written",
       [] {
         make_folder("game", Owner::Player, 0755);
         // The chain never reaches a file, so the system's error for a link loop is reported and
         // the link itself must survive.
         make_link("Skyward.dat", "game/Skyward.dat");
       },
       "skyward: could not save PATH: Too many levels of symbolic links",
       [] {
         EXPECT_EQ(link_of("game/Skyward.dat"), "Skyward.dat");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a leftover temporary folder",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_folder("game/Skyward.dat.tmp", Owner::Player, 0755);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_TRUE(std::filesystem::is_directory("game/Skyward.dat.tmp"));
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
      {"a leftover temporary link is not followed",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         // Writable for the player, so following the link would succeed without any error. Only
         // the unchanged "mine" shows that it was not followed.
         make_file("victim.txt", "mine", Owner::Player, 0666);
         make_link("../victim.txt", "game/Skyward.dat.tmp");
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("victim.txt"), "mine");
         EXPECT_EQ(link_of("game/Skyward.dat.tmp"), "../victim.txt");
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
  };
  save_each(cases);
}

// A replacement file would belong to the player who made it, so keeping the owner requires a
// rewrite in place even where the folder would allow a replacement.
TEST_F(SettingsSaveRootTest, SomeoneElsesFilesKeepTheirOwner) {
  const SaveCase cases[] = {
      {"someone else's writable file in the player's folder: rewritten in place",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Root, 0666);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         // User 0 is root: the file still belongs to it although the player saved.
         EXPECT_EQ(owner_of("game/Skyward.dat"), 0U);
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0666U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"root's read-only folder, a file of root's the player may write: rewritten in place",
       [] {
         make_folder("game", Owner::Root, 0555);
         make_file("game/Skyward.dat", old_text + "; a longer old file\r\n", Owner::Root, 0666);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(owner_of("game/Skyward.dat"), 0U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a leftover temporary file of someone else, read-only",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         // The player cannot open this one for writing, so permissions alone keep it intact. The
         // next case takes that protection away.
         make_file("game/Skyward.dat.tmp", "not ours", Owner::Root, 0444);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "not ours");
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
      {"a leftover temporary file of someone else that the player may write: not written",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         // Mode 0666 would let the player write it, so the save has to look at the owner and
         // cannot count on the open being refused.
         make_file("game/Skyward.dat.tmp", "not ours", Owner::Other, 0666);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "not ours");
         EXPECT_EQ(owner_of("game/Skyward.dat.tmp"), testing::uid_of(Owner::Other));
         EXPECT_EQ(names_in("game"), (Names{"Skyward.dat", "Skyward.dat.tmp"}));
       }},
      {"no settings file yet, someone else's leftover: nothing written",
       [] {
         make_folder("game", Owner::Player, 0755);
         // With no settings file there is nothing to rewrite in place, and with the temporary name
         // taken no new file can be prepared, so the save has to give up and say so.
         make_file("game/Skyward.dat.tmp", "not ours", Owner::Other, 0666);
       },
       temp_taken,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "not ours");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat.tmp"});
       }},
  };
  save_each(cases);
}

// A link another user planted in a folder where the save goes (a shared game
// folder) could aim the save at any file of the player's: only the player's
// own links are followed, every link of a chain. The saves' files are those
// of the saver, in "saves/real.dat".
struct LinkCase {
  // One chain of links, described only by who owns each link. The files and folders at both ends
  // belong to the saver.
  const char* what;
  std::vector<Owner> links;  // "game/Skyward.dat", then the links it leads through
  bool followed;
};

// Turns each chain into a SaveCase that builds the links, runs the save and checks where the
// values went.
void save_through(Owner saver, std::span<const LinkCase> cases) {
  std::vector<SaveCase> saves;
  for (const LinkCase& c : cases) {
    // The functions run later, in save_each. Capturing c by reference holds because it names an
    // element of the caller's array, which outlives that call.
    saves.push_back({c.what,
                     [&c, saver] {
                       make_folder("game", saver, 0755);
                       make_folder("saves", saver, 0755);
                       make_file("saves/real.dat", old_text, saver, 0644);
                       // Skyward.dat -> ../saves/hop1.dat -> hop2.dat ... -> real.dat
                       std::string name = "game/Skyward.dat";
                       // Needed for the first link only, which sits in "game". The links after it
                       // sit in "saves" beside their targets, so the prefix is cleared after the
                       // first round.
                       std::string target = "../saves/";
                       // For the owners {Root, Player} this makes game/Skyward.dat ->
                       // ../saves/hop1.dat, owned by root, and then saves/hop1.dat -> real.dat,
                       // owned by the player. The last link always leads to real.dat.
                       for (std::size_t i = 0; i < c.links.size(); ++i) {
                         const std::string next = i + 1 < c.links.size()
                                                      ? "hop" + std::to_string(i + 1) + ".dat"
                                                      : "real.dat";
                         make_link(target + next, name, c.links[i]);
                         name = "saves/" + next;
                         target.clear();
                       }
                     },
                     c.followed ? nothing : link_of_another,
                     [&c, saver] {
                       EXPECT_EQ(file_bytes("saves/real.dat"), c.followed ? new_text : old_text);
                       EXPECT_EQ(owner_of("saves/real.dat"), testing::uid_of(saver));
                       EXPECT_TRUE(std::filesystem::is_symlink("game/Skyward.dat"));
                       EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
                       // A chain of n links puts n - 1 hops and real.dat into "saves", so two
                       // links give two names. One more would be a leftover of the save.
                       EXPECT_EQ(names_in("saves").size(), c.links.size());
                     }});
  }
  save_each(saves, saver);
}

TEST_F(SettingsSaveRootTest, OnlyThePlayersOwnLinksAreFollowed) {
  // The foreign link stands first in one chain and last in another, so checking just one end of a
  // chain would not pass.
  const LinkCase by_the_player[] = {
      {"a link of root's", {Owner::Root}, false},
      {"a link of a third user's", {Owner::Other}, false},
      {"the player's own link to a link of root's", {Owner::Player, Owner::Root}, false},
      {"root's link to the player's own link", {Owner::Root, Owner::Player}, false},
      {"the player's own links", {Owner::Player, Owner::Player}, true},
  };
  save_through(Owner::Player, by_the_player);
  // Root's permissions would let it write through any of these links, so the refusals must come
  // from comparing owners. A link of the ordinary player's counts as foreign when root saves.
  const LinkCase by_root[] = {
      {"root: a link of the player's (nobody)", {Owner::Player}, false},
      {"root: a link of a third user's", {Owner::Other}, false},
      {"root: its own link to a link of a third user's", {Owner::Root, Owner::Other}, false},
      {"root: its own link", {Owner::Root}, true},
  };
  save_through(Owner::Root, by_root);
}

// A save cut short leaves "Skyward.dat.tmp" behind. The next save reuses it
// when it is a plain file of the player's own; anything else under that name
// is neither followed nor written, and the old file is rewritten in place.

// What a case keeps open across the save.
int held_fd = -1;

// The descriptor stays open in the test process while the save runs. A failed ASSERT leaves only
// this helper and not the case that called it.
void hold(const std::string& path, int flags) {
  held_fd = ::open(path.c_str(), flags | O_CLOEXEC);
  ASSERT_GE(held_fd, 0) << path;
}

// Closing also gives up the lock or the reading end that came with the descriptor, so a case calls
// this last, after its checks.
void let_go() {
  ::close(held_fd);
  held_fd = -1;
}

void make_pipe(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  // mkfifo applies the creation mask to its mode, so the bits are set again here together with the
  // owner.
  set_owner(path, Owner::Player, 0666);
}

// Whether the pipe held open for reading was opened for writing since: its
// reader then sees the hang-up of a writer gone, which a pipe that never had
// one does not show.
bool pipe_was_opened_for_writing() {
  pollfd watch{held_fd, POLLIN, 0};
  // A timeout of 0 asks for the present state without waiting. POLLHUP is reported whether or not
  // it was asked for, so naming only POLLIN is enough.
  return ::poll(&watch, 1, 0) == 1 && (watch.revents & POLLHUP) != 0;
}

TEST_F(SettingsSaveAsPlayerTest, LeftoversOfASaveCutShort) {
  const auto game_with_settings = [] {
    make_folder("game", Owner::Player, 0755);
    make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
  };
  // Plays the other copy of the game: its half-made file, held under an exclusive lock.
  const auto another_save_under_way = [] {
    make_file("game/Skyward.dat.tmp", "another save", Owner::Player, 0644);
    hold("game/Skyward.dat.tmp", O_RDONLY);
    // The lock is held until the check calls let_go, so a save that waited for it without limit
    // would never come back. In RecordTest the other copy finishes after 200 ms and the save does
    // wait for it.
    ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
  };
  // Expected wherever the thing under the temporary name must stay beside the saved file.
  const Names both{"Skyward.dat", "Skyward.dat.tmp"};
  const SaveCase cases[] = {
      {"the player's own leftover: reused, and gone after the save",
       [&] {
         game_with_settings();
         make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0600);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         // 0644 comes from the old settings file. The leftover had 0600, so reusing it must not
         // bring its own bits along.
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0644U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"no settings file, the player's own leftover: it becomes the file, with the bits the "
       "creation mask gives",
       [&] {
         make_folder("game", Owner::Player, 0755);
         make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0604);
       },
       nothing,
       [] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         // 0640 is what the mask gives a new file. The leftover's 0604 would show here if its bits
         // were kept.
         EXPECT_EQ(bits_of("game/Skyward.dat"), 0640U);
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat"});
       }},
      {"a second name of another file: that file is not cut",
       [&] {
         game_with_settings();
         make_file("notes.txt", "mine", Owner::Player, 0644);
         // The leftover is a plain file of the player's own, so type and owner do not give it
         // away. Only the count of its names does, and emptying it would empty notes.txt.
         std::filesystem::create_hard_link("notes.txt", "game/Skyward.dat.tmp");
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("notes.txt"), "mine");
         EXPECT_EQ(names_in("game"), both);
       }},
      {"a link to nothing yet: nothing is made where it points",
       [&] {
         game_with_settings();
         // Opening this name with permission to create would make the file at the far end of the
         // link, outside "game".
         make_link("../made-by-the-save", "game/Skyward.dat.tmp");
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         // symlink_status looks at the name itself, so even a dangling link made there would be
         // noticed.
         EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("made-by-the-save")));
         EXPECT_EQ(link_of("game/Skyward.dat.tmp"), "../made-by-the-save");
       }},
      {"a pipe nobody reads: the save does not wait for a reader",
       [&] {
         game_with_settings();
         // Opening a pipe just for writing blocks until a reader comes, so a save that tried a
         // plain open would hang here.
         make_pipe("game/Skyward.dat.tmp");
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), both);
       }},
      {"a pipe someone reads: not even opened for writing",
       [&] {
         game_with_settings();
         make_pipe("game/Skyward.dat.tmp");
         // O_NONBLOCK lets the test open the reading end at once though there is no writer. With a
         // reader present, an open for writing would succeed even without blocking, so this case
         // catches what the one before cannot.
         hold("game/Skyward.dat.tmp", O_RDONLY | O_NONBLOCK);
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         // Has to come before let_go, since it polls the held descriptor.
         EXPECT_FALSE(pipe_was_opened_for_writing());
         char byte = 0;
         // 0 means no writer and -1 an error. Either way no byte of the settings went into the
         // pipe.
         EXPECT_LE(::read(held_fd, &byte, 1), 0);
         EXPECT_EQ(names_in("game"), both);
         let_go();
       }},
      {"the file of another copy of the game saving at this moment: left to it",
       [&] {
         game_with_settings();
         another_save_under_way();
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "another save");
         let_go();
       }},
      {"no settings file yet, another copy of the game saving at this moment: left to it",
       [&] {
         make_folder("game", Owner::Player, 0755);
         another_save_under_way();
       },
       saving_elsewhere,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat.tmp"), "another save");
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat.tmp"});
         let_go();
       }},
      {"the player's own leftover in a folder that became read-only: rewritten in place",
       [] {
         // The leftover could still be written, but a read-only folder does not let it be renamed
         // over the settings file, so it is no use here and stays.
         make_folder("game", Owner::Player, 0555);
         make_file("game/Skyward.dat", old_text, Owner::Player, 0644);
         make_file("game/Skyward.dat.tmp", "[Game Da", Owner::Player, 0600);
       },
       nothing,
       [&] {
         EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
         EXPECT_EQ(names_in("game"), both);
       }},
      {"no settings file yet, a folder under the temporary name: nothing written",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_folder("game/Skyward.dat.tmp", Owner::Player, 0755);
       },
       temp_taken, [] { EXPECT_EQ(names_in("game"), Names{"Skyward.dat.tmp"}); }},
      {"no settings file yet, a pipe someone reads under the temporary name: not opened for "
       "writing",
       [] {
         make_folder("game", Owner::Player, 0755);
         make_pipe("game/Skyward.dat.tmp");
         // A reader is present, so an open for writing would not fail by itself. The save must
         // recognise the pipe and report the name as taken.
         hold("game/Skyward.dat.tmp", O_RDONLY | O_NONBLOCK);
       },
       temp_taken,
       [] {
         EXPECT_FALSE(pipe_was_opened_for_writing());
         EXPECT_EQ(names_in("game"), Names{"Skyward.dat.tmp"});
         let_go();
       }},
  };
  save_each(cases);
}

// Rewritten in place, the file gets its old bytes back when the write fails.
TEST_F(SettingsSaveAsPlayerTest, FailedRewriteInPlaceKeepsTheOldFile) {
  testing::TempDir dir;
  set_owner(dir.path().string(), Owner::Player, 0755);
  // Read-only, so that the save has to take the way in place and cannot prepare a new file beside
  // the old one.
  make_folder("game", Owner::Player, 0555);
  // Group write in 0620 is a bit that the mask 027 would remove, so the check of the bits also
  // shows that the file was not made anew.
  make_file("game/Skyward.dat", old_text, Owner::Player, 0620);
  seal_folders();
  const std::string full =
      line_for("skyward: could not save PATH: No space left on device", here("game/Skyward.dat"));
  const auto save = [] { EXPECT_EQ(testing::run_as_player(save_in_game_folder), 0); };
  // The old file has 29 bytes. A rewrite that got 30 or 72 bytes in would have passed its end, so
  // undoing it takes the old length as well as the old bytes.
  for (std::size_t allowed : {0, 1, 30, 72}) {
    // Set in the test process, and it must hold for the save that runs as the player.
    testing::fill_disk_after(allowed);
    EXPECT_EQ(testing::stderr_of(save), full) << allowed;
    EXPECT_EQ(file_bytes("game/Skyward.dat"), old_text) << allowed;
    EXPECT_EQ(bits_of("game/Skyward.dat"), 0620U) << allowed;
  }
  // 74 bytes, one more than the default settings take, because 31337 has five digits. With exactly
  // that much room the same file is rewritten in full.
  testing::fill_disk_after(new_text.size());
  EXPECT_EQ(testing::stderr_of(save), "");
  EXPECT_EQ(file_bytes("game/Skyward.dat"), new_text);
}

}  // namespace
}  // namespace sky
