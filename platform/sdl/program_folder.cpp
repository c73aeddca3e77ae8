// The program's own folder, where its music and music library lie, and
// whether it is the system-wide install's.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace platform {

std::string program_directory() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "./";
  std::string dir(base);
  SDL_free(base);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool enter_program_directory() {
  return chdir(program_directory().c_str()) == 0;
}

// The same folder by any name (a link to /usr, a merged /usr); false when the
// system folder is not there at all.
bool installed_system_wide() {
  std::error_code error;
  return std::filesystem::equivalent(program_directory(), SKYWARD_SYSTEM_FOLDER, error);
}

}  // namespace platform
