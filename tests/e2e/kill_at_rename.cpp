// Preloaded into the game (LD_PRELOAD) by test_data_folder.py: kills it with
// SIGKILL just as it would rename a complete new settings file onto
// "Skyward.dat", a save cut short at its last step as by a kill -9 at that
// moment. Every other rename goes through.
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

namespace {

bool is_settings_file(const char* path) {
  const char* slash = strrchr(path, '/');
  return strcmp(slash != nullptr ? slash + 1 : path, "Skyward.dat") == 0;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  if (is_settings_file(to)) raise(SIGKILL);
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}
