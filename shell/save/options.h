// The player's options, kept in "Options.txt" in the data folder beside
// Skyward.dat (which keeps its four keys): the keys and controller buttons of
// each action, the mouse, the cross-hair, the game's speed, the volumes and
// what the screen may do. An Options as it is made holds the defaults, which
// are the game as it plays without the file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace sky {

// What a key or a controller button may be given to.
enum class Action {
  FireLeft,
  FireRight,
  Start,  // begins a game from the attract pages
  Pause,
  Quit,
  Screenshot,
  Watch,  // plays the record game from the attract pages
  Up,
  Down,
  Left,
  Right,
};
inline constexpr std::size_t action_count = 11;

// The names of an action's keys or buttons, as the file names them (the
// names of key_names() and button_names()); at most max_controls, none
// where the action has no key or button.
using Controls = std::vector<std::string>;
inline constexpr std::size_t max_controls = 3;
using Bindings = std::array<Controls, action_count>;

enum class FireMode { Hold, Toggle };

inline constexpr int lowest_game_speed = 50;  // percent, in steps of 10
inline constexpr int lowest_cross_hair_speed = 50;
inline constexpr int highest_cross_hair_speed = 200;

Bindings default_keys();
Bindings default_buttons();

struct Options {
  Bindings keys = default_keys();
  Bindings buttons = default_buttons();
  bool swap_mouse_buttons = false;
  FireMode fire = FireMode::Hold;
  int cross_hair_speed = 100;  // percent of today's, 50..200 in steps of 10
  int game_speed = 100;        // percent, 50..100 in steps of 10
  int sound_volume = 100;      // percent, 0..100
  int music_volume = 100;
  bool reduce_flashing = false;
  bool large_cross_hair = false;  // larger, in high contrast
  bool pause_on_focus_loss = false;
  bool operator==(const Options&) const = default;
};

// The options in force: the defaults until read_options() read the file.
const Options& current_options();

// Reads the options file (the data folder's "Options.txt"). A missing file
// gives the defaults without a word; whatever cannot be read gives its
// default, and one line on stderr names the file and the first fault. Never
// fails.
void read_options();

// Makes chosen the options in force and saves them, only when they differ
// from what the file was last read or written with; a file that cannot be
// written is left as it was, and one line on stderr says why.
void write_options(const Options& chosen);

}  // namespace sky
