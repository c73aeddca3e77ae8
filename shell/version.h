// The game's version (the newest entry of debian/changelog), for --version
// and the replay files.
#pragma once

#include <string_view>

namespace sky {

std::string_view game_version();

}  // namespace sky
