// The names by which the options file calls keys, controller buttons and
// actions. A key is named by its place on a US keyboard ("Z", "Left",
// "Space", "Enter" for both Enter keys); a button by its place on a standard
// controller ("A", "Start", "LeftShoulder", "LeftTrigger").
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "shell/save/options.h"

namespace sky {

std::span<const std::string_view> key_names();
std::span<const std::string_view> button_names();

// The name of names that equals name with ASCII letters compared case-blind.
std::optional<std::string_view> known_name(std::span<const std::string_view> names,
                                           std::string_view name);

std::string_view action_name(Action action);

}  // namespace sky
