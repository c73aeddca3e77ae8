#include "shell/save/control_names.h"

#include <array>

namespace sky {
namespace {

using namespace std::string_view_literals;

constexpr auto keys = std::to_array<std::string_view>({
    "A"sv,
    "B"sv,
    "C"sv,
    "D"sv,
    "E"sv,
    "F"sv,
    "G"sv,
    "H"sv,
    "I"sv,
    "J"sv,
    "K"sv,
    "L"sv,
    "M"sv,
    "N"sv,
    "O"sv,
    "P"sv,
    "Q"sv,
    "R"sv,
    "S"sv,
    "T"sv,
    "U"sv,
    "V"sv,
    "W"sv,
    "X"sv,
    "Y"sv,
    "Z"sv,
    "0"sv,
    "1"sv,
    "2"sv,
    "3"sv,
    "4"sv,
    "5"sv,
    "6"sv,
    "7"sv,
    "8"sv,
    "9"sv,
    "F1"sv,
    "F2"sv,
    "F3"sv,
    "F4"sv,
    "F5"sv,
    "F6"sv,
    "F7"sv,
    "F8"sv,
    "F9"sv,
    "F10"sv,
    "F11"sv,
    "F12"sv,
    "Escape"sv,
    "Space"sv,
    "Enter"sv,
    "Tab"sv,
    "Backspace"sv,
    "Insert"sv,
    "Delete"sv,
    "Home"sv,
    "End"sv,
    "PageUp"sv,
    "PageDown"sv,
    "Left"sv,
    "Right"sv,
    "Up"sv,
    "Down"sv,
    "LeftShift"sv,
    "RightShift"sv,
    "LeftCtrl"sv,
    "RightCtrl"sv,
    "LeftAlt"sv,
    "RightAlt"sv,
    "Minus"sv,
    "Equals"sv,
    "LeftBracket"sv,
    "RightBracket"sv,
    "Backslash"sv,
    "Semicolon"sv,
    "Apostrophe"sv,
    "Grave"sv,
    "Comma"sv,
    "Period"sv,
    "Slash"sv,
    "Keypad0"sv,
    "Keypad1"sv,
    "Keypad2"sv,
    "Keypad3"sv,
    "Keypad4"sv,
    "Keypad5"sv,
    "Keypad6"sv,
    "Keypad7"sv,
    "Keypad8"sv,
    "Keypad9"sv,
    "KeypadPlus"sv,
    "KeypadMinus"sv,
    "KeypadMultiply"sv,
    "KeypadDivide"sv,
    "KeypadPeriod"sv,
});

constexpr auto buttons = std::to_array<std::string_view>({
    "A"sv,
    "B"sv,
    "X"sv,
    "Y"sv,
    "Back"sv,
    "Guide"sv,
    "Start"sv,
    "LeftStick"sv,
    "RightStick"sv,
    "LeftShoulder"sv,
    "RightShoulder"sv,
    "LeftTrigger"sv,
    "RightTrigger"sv,
    "DpadUp"sv,
    "DpadDown"sv,
    "DpadLeft"sv,
    "DpadRight"sv,
});

constexpr auto actions = std::to_array<std::string_view>({
    "FireLeft"sv,
    "FireRight"sv,
    "Start"sv,
    "Pause"sv,
    "Quit"sv,
    "Screenshot"sv,
    "Watch"sv,
    "Up"sv,
    "Down"sv,
    "Left"sv,
    "Right"sv,
});
static_assert(actions.size() == action_count);

char fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const std::string_view> key_names() {
  return keys;
}

std::span<const std::string_view> button_names() {
  return buttons;
}

std::optional<std::string_view> known_name(std::span<const std::string_view> names,
                                           std::string_view name) {
  for (const std::string_view known : names) {
    if (same_name(known, name)) return known;
  }
  return std::nullopt;
}

std::string_view action_name(Action action) {
  return actions[static_cast<std::size_t>(action)];
}

}  // namespace sky
