// The text of the options file: groups of "key = value" lines, as in
// Skyward.dat. Pure text work, with no file in it.
//
//   [Keys]        FireLeft = Z ... one line per action (control_names.h),
//   [Controller]  the same with controller buttons; "None" for no control,
//                 up to three controls parted by commas
//   [Mouse]       SwapButtons = 0|1, Fire = Hold|Toggle, CrossHairSpeed = 50..200
//   [Play]        GameSpeed = 50..100, PauseOnFocusLoss = 0|1
//   [Sound]       SoundVolume = 0..100, MusicVolume = 0..100
//   [Screen]      ReduceFlashing = 0|1, LargeCrossHair = 0|1
//
// Group and key names, key and button names are compared case-blind; spaces
// and tabs around names and values do not count; a line starting with ";" is
// a comment. An unknown group or key, and any other line, is passed over.
// Where a key comes twice in its group the first counts, as in Skyward.dat.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/save/options.h"

namespace sky {

inline constexpr const char* options_file_name = "Options.txt";

// A larger file is not read at all: the options file is a few hundred bytes.
inline constexpr std::size_t options_size_limit = 64 * 1024;

struct ReadOptions {
  Options options;
  // What went wrong first, for the one line that says it, e.g.
  // "line 4: "GameSpeed = 35": the game speed is 50 to 100 in steps of 10;
  // the defaults are used for what cannot be read"; nullopt when all was
  // read.
  std::optional<std::string> fault;
};

// The options text holds; each value that cannot be read keeps its default.
// A text over options_size_limit, or one holding control characters other
// than tabs and line ends (a binary file), gives the defaults throughout.
// Two actions given one key make every key the default (and the same for
// controller buttons): the defaults never share one, and giving back only one
// of the two its default could share that default with the other. Start and
// Pause may share a control: the one acts on the attract pages, the other in
// play (today's controller Start does both).
ReadOptions options_from_text(std::string_view text);

// The file's text for options, every option written, with CR LF line ends.
std::string options_text(const Options& options);

}  // namespace sky
