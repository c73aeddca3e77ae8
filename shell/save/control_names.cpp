/*
 * Holds the fixed name tables for keys, controller buttons and actions, and looks names up in
 * them. A caller picks a table through key_names() or button_names() and passes it to
 * known_name(); "A" stands in both, so the choice of table decides what it means.
 */
#include "shell/save/control_names.h"

#include <array>

#include "shell/save/settings_text.h"

namespace sky {
namespace {

// The names in rows, as a player reads them.
// clang-format off
constexpr std::array<std::string_view, 95> keys{
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Escape", "Space", "Enter",
    "Tab", "Backspace", "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "Left", "Right",
    "Up", "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe",
    "Grave", "Comma", "Period", "Slash", "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9", "KeypadPlus", "KeypadMinus",
    "KeypadMultiply", "KeypadDivide", "KeypadPeriod"};
// The size is set by hand: a surplus name fails to compile, but a missing one leaves an empty name
// at the end.
constexpr std::array<std::string_view, 17> buttons{
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "LeftTrigger", "RightTrigger", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// Indexed by the value of Action, so the order here must follow that enum.
constexpr std::array<std::string_view, action_count> actions{
    "FireLeft", "FireRight", "Start", "Pause", "Quit", "Screenshot", "Watch", "Up", "Down", "Left",
    "Right"};
// clang-format on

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
    // Returns the table's spelling rather than the caller's, so the view stays valid after the
    // caller's text is gone.
    if (same_name(known, name)) return known;
  }
  return std::nullopt;
}

std::string_view action_name(Action action) {
  return actions[static_cast<std::size_t>(action)];
}

}  // namespace sky
