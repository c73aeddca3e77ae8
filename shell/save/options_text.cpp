/*
 * Turns the text of the options file into an Options and back, with one table of plain fields and
 * one of binding kinds serving both reading and the checks. A text that is too large or holds
 * control characters is turned away whole; otherwise it is cut into numbered lines, which a Reader
 * takes in file order over an Options that starts at its defaults. Shared controls are looked for
 * only after the last line, and the fault that stands earliest in the file is returned. Writing
 * runs through the fields in table order, so that order is also the layout of the file.
 */
#include "shell/save/options_text.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "shell/save/control_names.h"
#include "shell/save/settings_text.h"

namespace sky {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view tail = "; the defaults are used for what cannot be read";

// Owns no characters: text points into the whole text handed to options_from_text(), which must
// outlive every Line kept from it.
struct Line {
  std::string_view text;  // without its line end
  std::size_t number;     // from 1
};

std::vector<Line> lines_of(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t pos = 0, number = 1; pos < text.size(); ++number) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({line, number});
    pos = end + 1;
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "line N: "TEXT": " for a fault of that line, long lines cut short.
std::string at_line(const Line& line) {
  constexpr std::size_t longest = 60;
  const std::string_view text = trim(line.text);
  std::string shown(text.substr(0, longest));
  if (text.size() > longest) shown += "...";
  return "line " + std::to_string(line.number) + ": \"" + shown + "\": ";
}

// The first fault by line, whatever order they are found in.
class Faults {
 public:
  void add(std::size_t line, std::string message) {
    if (!first_ || line < line_) {
      line_ = line;
      first_ = std::move(message);
    }
  }
  std::optional<std::string> first() && { return std::move(first_); }

 private:
  std::size_t line_ = 0;
  std::optional<std::string> first_;
};

// The options of [Mouse], [Play], [Sound] and [Screen]: a number in a range,
// a switch (0 or 1), or, with neither, the fire mode.
struct Field {
  // At most one of number and flag is set, and that choice decides how the value is read and
  // written. A number field needs a step of at least 1, since read_field() divides by it.
  std::string_view group;
  std::string_view key;
  int Options::*number;
  bool Options::*flag;
  int lowest;
  int highest;
  int step;
  std::string_view rule;
};

// Fields of one group must stand together: options_text() writes a group line whenever the group
// changes from one field to the next. The bounds are also spelled out in each rule, so the two
// change together.
constexpr std::array fields{
    Field{"Mouse", "SwapButtons", nullptr, &Options::swap_mouse_buttons, 0, 1, 1,
          "SwapButtons is 0 or 1"},
    Field{"Mouse", "Fire", nullptr, nullptr, 0, 0, 0, "Fire is Hold or Toggle"},
    Field{"Mouse", "CrossHairSpeed", &Options::cross_hair_speed, nullptr, lowest_cross_hair_speed,
          highest_cross_hair_speed, 10, "the cross-hair speed is 50 to 200 in steps of 10"},
    Field{"Play", "GameSpeed", &Options::game_speed, nullptr, lowest_game_speed, 100, 10,
          "the game speed is 50 to 100 in steps of 10"},
    Field{"Play", "PauseOnFocusLoss", nullptr, &Options::pause_on_focus_loss, 0, 1, 1,
          "PauseOnFocusLoss is 0 or 1"},
    Field{"Sound", "SoundVolume", &Options::sound_volume, nullptr, 0, 100, 1,
          "the sound volume is 0 to 100"},
    Field{"Sound", "MusicVolume", &Options::music_volume, nullptr, 0, 100, 1,
          "the music volume is 0 to 100"},
    Field{"Screen", "ReduceFlashing", nullptr, &Options::reduce_flashing, 0, 1, 1,
          "ReduceFlashing is 0 or 1"},
    Field{"Screen", "LargeCrossHair", nullptr, &Options::large_cross_hair, 0, 1, 1,
          "LargeCrossHair is 0 or 1"},
};

// Plain decimal digits, few enough that they cannot overflow.
std::optional<int> whole_number(std::string_view value) {
  // Six digits give at most 999999, which fits an int. Signs, points and inner spaces are refused;
  // leading zeros are accepted within the six, so "050" is 50.
  if (value.empty() || value.size() > 6) return std::nullopt;
  int number = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// False where value is not one the field takes.
bool read_field(const Field& field, std::string_view value, Options& options) {
  // Handled before any number work, because the bounds and step of this row are all 0.
  if (field.number == nullptr && field.flag == nullptr) {
    if (same_name(value, "Hold"))
      options.fire = FireMode::Hold;
    else if (same_name(value, "Toggle"))
      options.fire = FireMode::Toggle;
    else
      return false;
    return true;
  }
  const std::optional<int> number = whole_number(value);
  // Steps count from lowest: with 50 to 100 in steps of 10, 60 leaves 0 and passes, while 55
  // leaves 5 and is refused. options is untouched on a refusal, so the default stays.
  if (!number || *number < field.lowest || *number > field.highest ||
      (*number - field.lowest) % field.step != 0) {
    return false;
  }
  if (field.flag != nullptr)
    options.*field.flag = *number == 1;
  else
    options.*field.number = *number;
  return true;
}

// The key or button bindings: [Keys] or [Controller].
struct Kind {
  std::string_view group;
  std::span<const std::string_view> names;
  std::string_view control;  // "key", "controller button"
  std::string_view all;      // "every key"
  Bindings Options::*bindings;
  Bindings (*defaults)();
};

// The place of a kind here is also its index in Reader::lines_, whose size has to match.
const std::array kinds{
    Kind{"Keys", key_names(), "key", "every key", &Options::keys, default_keys},
    Kind{"Controller", button_names(), "controller button", "every controller button",
         &Options::buttons, default_buttons},
};

std::optional<Action> action_named(std::string_view name) {
  for (std::size_t i = 0; i < action_count; ++i) {
    if (same_name(action_name(static_cast<Action>(i)), name)) return static_cast<Action>(i);
  }
  return std::nullopt;
}

// The controls a value names, or why it names none that can be used.
std::optional<Controls> controls_of(std::string_view value, const Kind& kind, std::string& why) {
  Controls controls;
  if (same_name(value, "None")) return controls;
  // The test is <= so that a comma at the end still leads to one more, empty name: for "Z," pos is
  // 2 after the comma, equal to the size. An empty value gets one pass in the same way.
  for (std::size_t pos = 0; pos <= value.size();) {
    std::size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) comma = value.size();
    const std::string_view name = trim(value.substr(pos, comma - pos));
    pos = comma + 1;
    const std::optional<std::string_view> known = known_name(kind.names, name);
    if (!known) {
      why = name.empty() ? "a name is missing"
                         : "\"" + std::string(name) + "\" is no " + std::string(kind.control);
      return std::nullopt;
    }
    // A name given twice counts once, and the limit below is checked after that. What is kept is
    // the name known_name() returns, which find_shared() later compares letter for letter.
    if (std::find(controls.begin(), controls.end(), *known) == controls.end()) {
      controls.emplace_back(*known);
    }
  }
  if (controls.size() > max_controls) {
    why = "an action has at most three of them";
    return std::nullopt;
  }
  return controls;
}

// Where each action's controls were read: a line, or none for the default.
using BindingLines = std::array<std::optional<Line>, action_count>;

bool may_share(std::size_t a, std::size_t b) {
  const auto start = static_cast<std::size_t>(Action::Start);
  const auto pause = static_cast<std::size_t>(Action::Pause);
  return (a == start && b == pause) || (a == pause && b == start);
}

// Two actions on one control: the fault is said at the later of their lines.
void find_shared(const Options& options, const Kind& kind, const BindingLines& lines,
                 Faults& faults, bool& shared) {
  const Bindings& bindings = options.*kind.bindings;
  for (std::size_t a = 0; a < action_count; ++a) {
    for (std::size_t b = a + 1; b < action_count; ++b) {
      if (may_share(a, b)) continue;
      for (const std::string& name : bindings[b]) {
        if (std::find(bindings[a].begin(), bindings[a].end(), name) == bindings[a].end()) continue;
        const std::size_t line_a = lines[a] ? lines[a]->number : 0;
        const std::size_t line_b = lines[b] ? lines[b]->number : 0;
        const std::size_t later = line_a > line_b ? a : b;
        const std::size_t other = later == a ? b : a;
        if (!lines[later]) continue;  // both defaults, which share nothing
        faults.add(lines[later]->number, at_line(*lines[later]) + name + " is " +
                                             std::string(action_name(static_cast<Action>(other))) +
                                             "'s " + std::string(kind.control) + " too; " +
                                             std::string(kind.all) + " is the default");
        shared = true;
      }
    }
  }
}

// The first line with a control character other than a tab or a line end.
std::optional<std::size_t> control_character_line(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Made unsigned first: where char is signed, bytes from 0x80 up, as in UTF-8 text, would be
    // negative and count as below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
      // The line ends before the character, plus one, which is the numbering of lines_of().
      return static_cast<std::size_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '\n')) +
             1;
    }
  }
  return std::nullopt;
}

// Used once per text: read_line() for each line in file order, since a line's meaning depends on
// the group line before it, then finish() on the expiring object.
class Reader {
 public:
  void read_line(const Line& line) {
    const std::string_view text = trim(line.text);
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
      const std::string_view inside = text.substr(1);
      // Without a "]" find() gives npos and the rest of the line is the name, so "[Keys" opens
      // Keys too. Anything after the bracket is dropped.
      group_ = std::string(trim(inside.substr(0, inside.find(']'))));
      return;
    }
    // The first "=" parts key from value; all that follows belongs to the value, a later ";"
    // included.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = trim(text.substr(0, equals));
    const std::string_view value = trim(text.substr(equals + 1));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (same_name(group_, kinds[k].group)) read_binding(k, key, value, line);
    }
    for (const Field& field : fields) {
      if (!same_name(group_, field.group) || !same_name(key, field.key)) continue;
      // Asked before the value is read, so an unreadable first value uses up its key: GameSpeed =
      // 35 and then GameSpeed = 80 leaves the default 100.
      if (!first_time(field.group, field.key)) return;
      if (!read_field(field, value, options_)) {
        faults_.add(line.number, at_line(line) + std::string(field.rule) + std::string(tail));
      }
    }
  }

  ReadOptions finish() && {
    // Sharing can be judged only now: FireLeft = X clashes with the default of FireRight until a
    // later line says FireRight = Z. Each kind is judged and reset by itself, so a clash among
    // keys leaves the controller buttons as read.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      bool shared = false;
      find_shared(options_, kinds[k], lines_[k], faults_, shared);
      if (shared) options_.*kinds[k].bindings = kinds[k].defaults();
    }
    return {options_, std::move(faults_).first()};
  }

 private:
  void read_binding(std::size_t k, std::string_view key, std::string_view value, const Line& line) {
    const Kind& kind = kinds[k];
    const std::optional<Action> action = action_named(key);
    // An unknown action or a repeated one is passed over without a fault.
    if (!action || !first_time(kind.group, action_name(*action))) return;
    std::string why;
    std::optional<Controls> controls = controls_of(value, kind, why);
    if (!controls) {
      faults_.add(line.number, at_line(line) + why + std::string(tail));
      return;
    }
    const auto index = static_cast<std::size_t>(*action);
    (options_.*kind.bindings)[index] = std::move(*controls);
    // Set only once the controls are taken. An action whose value was refused still has its
    // default, and find_shared() must see it as having no line.
    lines_[k][index] = line;
  }

  bool first_time(std::string_view group, std::string_view key) {
    // Asks and records in one step, so it may be called only once for a line. Callers pass the
    // names from the tables, not those in the text, so "fireleft" and "FireLeft" count as one key.
    return seen_.emplace(std::string(group), std::string(key)).second;
  }

  std::string group_;
  Options options_;
  Faults faults_;
  std::set<std::pair<std::string, std::string>> seen_;  // by the names as the file writes them
  std::array<BindingLines, 2> lines_{};
};

void write_bindings(std::string& text, std::string_view group, const Bindings& bindings) {
  text.append("[").append(group).append("]\r\n");
  for (std::size_t i = 0; i < action_count; ++i) {
    text.append(action_name(static_cast<Action>(i))).append(" = ");
    // An empty value would not do: controls_of() looks for a name in it and does not take it as an
    // empty list.
    if (bindings[i].empty()) text.append("None");
    for (std::size_t c = 0; c < bindings[i].size(); ++c) {
      if (c > 0) text.append(", ");
      text.append(bindings[i][c]);
    }
    text.append("\r\n");
  }
}

}  // namespace

ReadOptions options_from_text(std::string_view text) {
  // A text of exactly 65536 bytes is still read. read_options() asks for one byte more than that,
  // so that a larger file shows itself here.
  if (text.size() > options_size_limit) {
    return {Options{}, "it is larger than 64 KiB; the defaults are used"};
  }
  if (const std::optional<std::size_t> line = control_character_line(text)) {
    return {Options{}, "it is not text (line " + std::to_string(*line) +
                           " holds a control character); the defaults are used"};
  }
  Reader reader;
  for (const Line& line : lines_of(text)) reader.read_line(line);
  return std::move(reader).finish();
}

// Values are written as they stand, without a range check; one outside its field's range or steps
// would be refused at the next reading and fall back to its default.
std::string options_text(const Options& options) {
  std::string text =
      "; Skyward's options. A value that cannot be read plays its default;\r\n"
      "; delete this file to get every default back.\r\n";
  write_bindings(text, "Keys", options.keys);
  write_bindings(text, "Controller", options.buttons);
  std::string_view group;
  for (const Field& field : fields) {
    if (field.group != group) {
      group = field.group;
      text.append("[").append(group).append("]\r\n");
    }
    text.append(field.key).append(" = ");
    if (field.flag != nullptr)
      text.append(options.*field.flag ? "1" : "0");
    else if (field.number != nullptr)
      text.append(std::to_string(options.*field.number));
    else
      text.append(options.fire == FireMode::Hold ? "Hold" : "Toggle");
    text.append("\r\n");
  }
  return text;
}

}  // namespace sky
