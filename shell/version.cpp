// Only this file is rebuilt when the version changes.
#include "shell/version.h"

namespace sky {

std::string_view game_version() {
  return SKYWARD_VERSION;
}

}  // namespace sky
