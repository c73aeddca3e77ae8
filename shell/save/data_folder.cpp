#include "shell/save/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/window.h"
#include "shell/save/disk_calls.h"

namespace sky {
namespace {

constexpr const char* settings_file_name = "Skyward.dat";

// Empty: the program folder.
std::string chosen;

// An absolute folder named by an environment variable, else empty.
std::string absolute_from(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string home_folder() {
  std::string home = absolute_from("HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::geteuid());
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return {};
  return entry->pw_dir;
}

// Both ask with the effective ids, which every open and create of the game
// uses.
bool may_add_files(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool writable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

void choose_data_folder() {
  const std::string program = platform::program_directory();
  const bool program_folder =
      !platform::installed_system_wide() &&
      (may_add_files(program) || writable_file(program + settings_file_name));
  chosen = program_folder ? std::string() : user_data_folder();
}

std::string data_file(const std::string& name) {
  return (chosen.empty() ? platform::program_directory() : chosen) + name;
}

bool make_data_folder() {
  if (chosen.empty()) return true;
  // Each folder on the way, from the top; those already there are fine. A
  // new one's name is made to last in its parent before anything goes in it.
  for (std::size_t slash = chosen.find('/', 1); slash != std::string::npos;
       slash = chosen.find('/', slash + 1)) {
    const std::string folder = chosen.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) == 0) {
      sync_folder(folder_of(folder));
    } else if (errno != EEXIST) {
      return false;
    }
  }
  struct stat info {};
  return ::stat(chosen.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string user_data_folder() {
  std::string data = absolute_from("XDG_DATA_HOME");
  if (data.empty()) {
    const std::string home = home_folder();
    if (home.empty()) return {};
    data = home + "/.local/share";
  }
  if (data.back() != '/') data += '/';
  return data + "skyward/";
}

}  // namespace sky
