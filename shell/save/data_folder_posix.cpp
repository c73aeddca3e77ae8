// The data folder on Linux and other POSIX systems.
#include "shell/save/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "shell/save/data_folder_system.h"
#include "shell/save/disk_calls.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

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

// No one but the player and root may change the names in the folder: another
// user who could would plant a link there, or swap a file, for the player's
// next save to write through. Where the folder has an access list, its group
// bits are the most that any entry of the list allows.
bool only_players_names(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         (info.st_uid == ::geteuid() || info.st_uid == 0) &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

bool program_folder_usable() {
  const std::string program = platform::program_directory();
  return !platform::installed_system_wide() && only_players_names(program) &&
         (may_add_files(program) || writable_file(program + settings_file_name));
}

bool make_folders(const std::string& folder, std::error_code& error) {
  error.clear();
  // Each folder on the way, from the top; those already there are fine. A
  // new one's name is made to last in its parent before anything goes in it.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    if (::mkdir(step.c_str(), 0700) == 0) {
      sync_folder(folder_of(step));
    } else if (errno != EEXIST) {
      error = errno_code(errno);
      return false;
    }
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    error = errno_code(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    error = errno_code(ENOTDIR);
  }
  return !error;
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
