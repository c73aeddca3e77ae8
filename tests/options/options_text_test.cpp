// The text of the options file: the defaults as written, a round trip of
// every option changed, hand-edited files that are read, lines that give
// their option's default with the one fault said, and texts that give the
// defaults throughout.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/save/options.h"
#include "shell/save/options_text.h"

namespace sky {
namespace {

using namespace std::string_literals;

std::size_t at(Action action) {
  return static_cast<std::size_t>(action);
}

// Every option away from its default, the bindings too.
Options changed_options() {
  // The key lists hold none, one, two and three names, three being the most an action may have. No
  // two actions may share a name here, since one clash would put every key or button back to its
  // default and break the round trip.
  Options o;
  o.keys[at(Action::FireLeft)] = {"A"};
  o.keys[at(Action::FireRight)] = {"D", "RightCtrl"};
  // An empty list means the action has no key; the text form for it is None.
  o.keys[at(Action::Screenshot)] = {};
  o.keys[at(Action::Up)] = {"W", "Up", "Keypad8"};
  o.buttons[at(Action::FireLeft)] = {"X"};
  o.buttons[at(Action::Screenshot)] = {"Guide"};
  o.swap_mouse_buttons = true;
  o.fire = FireMode::Toggle;
  o.cross_hair_speed = 170;
  o.game_speed = 60;
  o.sound_volume = 0;
  o.music_volume = 35;
  o.reduce_flashing = true;
  o.large_cross_hair = true;
  o.pause_on_focus_loss = true;
  return o;
}

TEST(OptionsTextTest, TheDefaultsAreTodaysGameAsWritten) {
  const std::string expected =
      "; Skyward's options. A value that cannot be read plays its default;\r\n"
      "; delete this file to get every default back.\r\n"
      "[Keys]\r\nFireLeft = Z\r\nFireRight = X\r\nStart = Space, Enter\r\nPause = P\r\n"
      "Quit = Escape\r\nScreenshot = F12\r\nWatch = R\r\nUp = Up\r\nDown = Down\r\n"
      "Left = Left\r\nRight = Right\r\n"
      "[Controller]\r\nFireLeft = LeftShoulder, LeftTrigger\r\n"
      "FireRight = RightShoulder, RightTrigger\r\nStart = A, Start\r\nPause = Start\r\n"
      "Quit = Back\r\nScreenshot = None\r\nWatch = Y\r\nUp = DpadUp\r\nDown = DpadDown\r\n"
      "Left = DpadLeft\r\nRight = DpadRight\r\n"
      "[Mouse]\r\nSwapButtons = 0\r\nFire = Hold\r\nCrossHairSpeed = 100\r\n"
      "[Play]\r\nGameSpeed = 100\r\nPauseOnFocusLoss = 0\r\n"
      "[Sound]\r\nSoundVolume = 100\r\nMusicVolume = 100\r\n"
      "[Screen]\r\nReduceFlashing = 0\r\nLargeCrossHair = 0\r\n";
  // Compared byte for byte, so the order of groups and keys, the spacing and the CRLF line ends
  // are all fixed by this test.
  EXPECT_EQ(options_text(Options{}), expected);
  const ReadOptions read = options_from_text(expected);
  // The defaults themselves bind the controller's Start button to both Start and Pause, so the
  // reader must allow that pair or the game's own file would be faulted.
  EXPECT_TRUE(read.options == Options{});
  EXPECT_EQ(read.fault, std::nullopt);
}

TEST(OptionsTextTest, EveryOptionChangedReadsBack) {
  const Options changed = changed_options();
  const ReadOptions read = options_from_text(options_text(changed));
  EXPECT_TRUE(read.options == changed) << options_text(read.options);
  EXPECT_EQ(read.fault, std::nullopt);
}

// One text and its outcome. A null expected means the options stay at the defaults, and an empty
// fault means that nothing may be reported.
struct Case {
  const char* what;
  std::string text;
  std::function<void(Options&)> expected;  // what the text changes from the defaults
  std::optional<std::string> fault;
};

void check(const Case& c) {
  Options expected;
  // Calling an empty std::function throws, so cases that change nothing are skipped here.
  if (c.expected) c.expected(expected);
  const ReadOptions read = options_from_text(c.text);
  EXPECT_TRUE(read.options == expected) << c.what << ":\n" << options_text(read.options);
  // Checked apart from the options, because a text can give the right options and still report a
  // fault wrongly, or miss one.
  EXPECT_EQ(read.fault, c.fault) << c.what;
}

TEST(OptionsTextTest, HandEditedFilesThatAreRead) {
  const Case cases[] = {
      {"empty", "", nullptr, std::nullopt},
      {"as written, one group", "[Play]\r\nGameSpeed = 80\r\n",
       [](Options& o) { o.game_speed = 80; }, std::nullopt},
      {"case of groups, keys and names", "[kEYS]\nfireleft = leftctrl, Q\n[mouse]\nfire = TOGGLE\n",
       [](Options& o) {
         // Names match in any case but are stored in their standard spelling: leftctrl comes back
         // as LeftCtrl.
         o.keys[at(Action::FireLeft)] = {"LeftCtrl", "Q"};
         o.fire = FireMode::Toggle;
       },
       std::nullopt},
      {"spaces and tabs around, LF line ends, no end after the last line",
       "  [Sound]  \n\tMusicVolume\t=\t7 \n SoundVolume=0",
       [](Options& o) {
         o.music_volume = 7;
         o.sound_volume = 0;
       },
       std::nullopt},
      {"unknown groups, keys and other lines pass",
       "Volume = 3\n[Cheats]\nGameSpeed = 10\n[Play]\nTurbo = 1\nno equals sign\n"
       "[Keys]\nJump = Space\n",
       nullptr, std::nullopt},
      {"comments", "[Play]\n; GameSpeed = 50\n   ;x\nGameSpeed = 90\n",
       [](Options& o) { o.game_speed = 90; }, std::nullopt},
      {"a key twice: the first counts, even when it is wrong",
       "[Play]\nGameSpeed = 35\nGameSpeed = 70\n[Sound]\nMusicVolume = 1\nmusicvolume = 2\n",
       [](Options& o) { o.music_volume = 1; },
       "line 2: \"GameSpeed = 35\": the game speed is 50 to 100 in steps of 10; the defaults "
       "are used for what cannot be read"},
      {"None, and a name given twice in a list", "[Keys]\nScreenshot = none\nFireLeft = Z, z, Q\n",
       [](Options& o) {
         // Here none gives an empty list. In the next list z repeats Z in another case and is
         // dropped without a fault, leaving Z and Q.
         o.keys[at(Action::Screenshot)] = {};
         o.keys[at(Action::FireLeft)] = {"Z", "Q"};
       },
       std::nullopt},
      {"Start and Pause may share a key: they never act at once", "[Keys]\nPause = Space, P\n",
       [](Options& o) {
         // Space is also Start's default key, and no clash is reported.
         o.keys[at(Action::Pause)] = {"Space", "P"};
       },
       std::nullopt},
      {"an action's default key given to another once it has a new one",
       "[Keys]\nFireLeft = A\nFireRight = Z\n",
       [](Options& o) {
         // Clashes are judged on the bindings as the file leaves them. FireLeft has given up Z for
         // A, so FireRight may take it; were FireLeft not changed, Z would be a clash.
         o.keys[at(Action::FireLeft)] = {"A"};
         o.keys[at(Action::FireRight)] = {"Z"};
       },
       std::nullopt},
      {"the same name is a key and a button apart", "[Keys]\nWatch = Y\n[Controller]\nWatch = Y\n",
       [](Options& o) { o.keys[at(Action::Watch)] = {"Y"}; }, std::nullopt},
      {"a zero step and the ends of each range",
       "[Mouse]\nCrossHairSpeed = 200\n[Play]\nGameSpeed = 050\n[Sound]\nSoundVolume = 100\n"
       "MusicVolume = 0\n",
       [](Options& o) {
         // SoundVolume = 100 is missing here because it equals the default. The leading zero in
         // 050 is plain decimal; read as octal it would be 40 and out of range.
         o.cross_hair_speed = 200;
         o.game_speed = 50;
         o.music_volume = 0;
       },
       std::nullopt},
  };
  for (const Case& c : cases) check(c);
}

std::string fault_at(int line, const std::string& text, const std::string& why) {
  return "line " + std::to_string(line) + ": \"" + text + "\": " + why +
         "; the defaults are used for what cannot be read";
}

TEST(OptionsTextTest, LinesThatCannotBeReadGiveTheirDefault) {
  // Each line is placed straight after its group's heading, and why is the reason expected in the
  // fault.
  struct Bad {
    std::string group;
    std::string line;
    std::string why;
  };
  const std::string speed = "the game speed is 50 to 100 in steps of 10";
  const std::string cross_hair = "the cross-hair speed is 50 to 200 in steps of 10";
  // The speeds fail in different ways: 35 is below the range, 75 lies within it but off the steps
  // of 10, and 110 is one step above. The twenty-digit number must be refused too, not wrapped
  // into some value in range.
  const Bad bad[] = {
      {"Play", "GameSpeed = 35", speed},
      {"Play", "GameSpeed = 75", speed},
      {"Play", "GameSpeed = 110", speed},
      {"Play", "GameSpeed = fast", speed},
      {"Play", "GameSpeed =", speed},
      {"Play", "GameSpeed = +80", speed},
      {"Play", "GameSpeed = 99999999999999999999", speed},
      {"Play", "PauseOnFocusLoss = yes", "PauseOnFocusLoss is 0 or 1"},
      {"Mouse", "CrossHairSpeed = 40", cross_hair},
      {"Mouse", "CrossHairSpeed = 210", cross_hair},
      {"Mouse", "SwapButtons = 2", "SwapButtons is 0 or 1"},
      {"Mouse", "Fire = Sometimes", "Fire is Hold or Toggle"},
      {"Sound", "SoundVolume = -1", "the sound volume is 0 to 100"},
      {"Sound", "MusicVolume = 101", "the music volume is 0 to 100"},
      {"Sound", "MusicVolume = 50 %", "the music volume is 0 to 100"},
      {"Screen", "ReduceFlashing = on", "ReduceFlashing is 0 or 1"},
      {"Screen", "LargeCrossHair = -0", "LargeCrossHair is 0 or 1"},
      {"Keys", "FireLeft = Banana", "\"Banana\" is no key"},
      {"Keys", "FireLeft =", "a name is missing"},
      {"Keys", "FireLeft = Z,,X", "a name is missing"},
      {"Keys", "FireLeft = Z,", "a name is missing"},
      {"Keys", "FireLeft = A, B, C, D", "an action has at most three of them"},
      {"Keys", "FireLeft = LeftShoulder", "\"LeftShoulder\" is no key"},
      {"Controller", "Start = Select", "\"Select\" is no controller button"},
      {"Controller", "Start = None, A", "\"None\" is no controller button"},
  };
  for (const Bad& b : bad) {
    // The line after the bad one is read all the same, unless it is the same
    // key again.
    const std::string text =
        "[" + b.group + "]\r\n" + b.line + "\r\n[Sound]\r\nSoundVolume = 40\r\n";
    const ReadOptions read = options_from_text(text);
    Options expected;
    // For SoundVolume = -1 the good line repeats the same key, and the first one counts even when
    // wrong, so the default of 100 stays instead of 40. Searching backwards from position 0 can
    // match only at the start, which makes rfind a prefix test.
    if (b.line.rfind("SoundVolume", 0) != 0) expected.sound_volume = 40;
    EXPECT_TRUE(read.options == expected) << b.line << ":\n" << options_text(read.options);
    EXPECT_EQ(read.fault, fault_at(2, b.line, b.why));
  }
}

TEST(OptionsTextTest, TwoActionsOnOneControlGiveEveryDefaultOfItsKind) {
  // A clash resets all bindings of its kind, even those not involved: FireRight = C is lost in the
  // first case, while GameSpeed = 60 and, in the third, the key T for Watch are kept. The last two
  // cases hold both a clash and a bad volume. Both take effect, but only the fault on the earlier
  // line is told, whichever kind it is.
  const Case cases[] = {
      {"a key of another action's default",
       "[Keys]\nFireRight = C\nPause = Z\n[Play]\nGameSpeed = 60\n",
       [](Options& o) { o.game_speed = 60; },
       "line 3: \"Pause = Z\": Z is FireLeft's key too; every key is the default"},
      {"said at the later of the two lines", "[Keys]\nDown = W\nUp = W\n", nullptr,
       "line 3: \"Up = W\": W is Down's key too; every key is the default"},
      {"buttons, while the keys are read", "[Keys]\nWatch = T\n[Controller]\nWatch = A\n",
       [](Options& o) { o.keys[at(Action::Watch)] = {"T"}; },
       "line 4: \"Watch = A\": A is Start's controller button too; every controller button is "
       "the default"},
      {"the first fault by its line, found before or after",
       "[Sound]\nMusicVolume = 500\n[Keys]\nQuit = X\n", nullptr,
       fault_at(2, "MusicVolume = 500", "the music volume is 0 to 100")},
      {"a shared key before a later bad value", "[Keys]\nQuit = X\n[Sound]\nMusicVolume = 500\n",
       nullptr, "line 2: \"Quit = X\": X is FireRight's key too; every key is the default"},
  };
  for (const Case& c : cases) check(c);
}

TEST(OptionsTextTest, TextsThatAreNoOptionsFileGiveTheDefaults) {
  const std::string good = "[Play]\r\nGameSpeed = 50\r\n";
  // Exactly the limit is read; one byte more is not.
  std::string full = good;
  // The 2 leaves room for the closing CRLF. The good text is 24 bytes, so with a limit of 64 KiB,
  // or 65536 bytes, this adds 65510 semicolons, all one comment line.
  full.append(options_size_limit - full.size() - 2, ';').append("\r\n");
  // Stops the test if the length is off, since the two size cases below mean something only
  // exactly at the limit and one byte past it.
  ASSERT_EQ(full.size(), options_size_limit);
  // In the refused texts even a valid GameSpeed = 50 is dropped, unlike a bad value, which costs
  // one option. The s suffix keeps the characters after the zero byte, where a plain literal would
  // end the string. The literal is split after \x7F because the E of ELF would otherwise be read
  // as another hex digit.
  const Case cases[] = {
      {"at the size limit", full, [](Options& o) { o.game_speed = 50; }, std::nullopt},
      {"a byte beyond it", full + ";", nullptr, "it is larger than 64 KiB; the defaults are used"},
      {"a zero byte", good + "\r\n; x\0y\r\n"s, nullptr,
       "it is not text (line 4 holds a control character); the defaults are used"},
      {"binary bytes",
       "\x7F"
       "ELF\x02\x01\x01",
       nullptr, "it is not text (line 1 holds a control character); the defaults are used"},
      {"a lone escape", good + "\x1B[0m", nullptr,
       "it is not text (line 3 holds a control character); the defaults are used"},
  };
  for (const Case& c : cases) check(c);
  // A long line is shown cut short in the fault.
  const ReadOptions long_line = options_from_text("[Play]\nGameSpeed = " + std::string(100, '7'));
  // The name, equals sign and spaces take 12 characters, so with 48 sevens the first 60 of the
  // line's 112 characters are shown before the dots.
  EXPECT_EQ(long_line.fault, fault_at(2, "GameSpeed = " + std::string(48, '7') + "...",
                                      "the game speed is 50 to 100 in steps of 10"));
}

}  // namespace
}  // namespace sky
