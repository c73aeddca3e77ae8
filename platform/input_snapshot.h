// What one frame takes of the input once the input rules have run: the
// pointer, its fire and touch controls, the start press, the released keys,
// the page's hide and a quit. A recorded game is a list of these, so a frame
// fed the same snapshots plays the same.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

struct InputSnapshot {
  std::int16_t x = 0;  // 0..639 in the 640x480 picture
  std::int16_t y = 0;  // 0..479
  bool left = false;   // the fire controls held
  bool right = false;
  bool start = false;  // a start control pressed since the previous frame
  bool touch_left = false;
  bool touch_right = false;
  // Keys released since their previous test.
  bool escape = false;
  bool f12 = false;
  bool p = false;
  bool start_released = false;
  bool back = false;
  bool start_down = false;  // the Start key held
  bool page_hidden = false;
  bool quit = false;   // a quit signal or a close request of the window
  bool watch = false;  // R or a controller's Y pressed: the record game, from the attract pages

  bool operator==(const InputSnapshot&) const = default;
};

constexpr int snapshot_width = 640;
constexpr int snapshot_height = 480;

struct InputBit {
  std::string_view name;
  bool InputSnapshot::*field;
};

// Every flag of a snapshot in a fixed order: bit i of input_bits_of() is
// input_bits[i]. The order is part of the replay file's format.
inline constexpr std::array<InputBit, 14> input_bits = {{
    {"left", &InputSnapshot::left},
    {"right", &InputSnapshot::right},
    {"start", &InputSnapshot::start},
    {"touch_left", &InputSnapshot::touch_left},
    {"touch_right", &InputSnapshot::touch_right},
    {"escape", &InputSnapshot::escape},
    {"f12", &InputSnapshot::f12},
    {"p", &InputSnapshot::p},
    {"start_released", &InputSnapshot::start_released},
    {"back", &InputSnapshot::back},
    {"start_down", &InputSnapshot::start_down},
    {"page_hidden", &InputSnapshot::page_hidden},
    {"quit", &InputSnapshot::quit},
    {"watch", &InputSnapshot::watch},
}};

inline std::uint16_t input_bits_of(const InputSnapshot& input) {
  std::uint16_t bits = 0;
  for (std::size_t i = 0; i < input_bits.size(); ++i) {
    if (input.*input_bits[i].field) bits = static_cast<std::uint16_t>(bits | (1U << i));
  }
  return bits;
}

// Sets the flags from bits; bits past the known ones are ignored.
inline void set_input_bits(InputSnapshot& input, std::uint16_t bits) {
  for (std::size_t i = 0; i < input_bits.size(); ++i) {
    input.*input_bits[i].field = ((bits >> i) & 1U) != 0;
  }
}

// "x=12 y=300 left start_down": the position and the flags that are set, for
// a failure message.
inline std::string describe(const InputSnapshot& input) {
  std::string text = "x=" + std::to_string(input.x) + " y=" + std::to_string(input.y);
  for (const InputBit& bit : input_bits) {
    if (input.*bit.field) {
      text += ' ';
      text += bit.name;
    }
  }
  return text;
}

inline std::ostream& operator<<(std::ostream& out, const InputSnapshot& input) {
  return out << describe(input);
}

}  // namespace platform
