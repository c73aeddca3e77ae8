// The folder of the files the game writes on Windows: the program folder
// where the player may write there (a game unpacked from its zip anywhere),
// otherwise, and always for the installed game, whose folder under Program
// Files belongs to the installer, "Skyward" in the player's roaming
// application data (%APPDATA%).
#include "shell/save/data_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "platform/wide_names.h"
#include "shell/save/data_folder_system.h"
#include "shell/save/save_error.h"

namespace sky {
namespace {

using platform::windows::utf8;
using platform::windows::wide;

// Whether a new file can be made in the folder, found by making one: the
// folder's access list, a read-only medium and a virtualised folder all
// answer truthfully that way. The probe removes itself as it is closed.
bool may_add_files(const std::string& folder) {
  const std::wstring probe = wide(folder + "Skyward.probe");
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool writable_file(const std::string& path) {
  const std::wstring name = wide(path);
  const DWORD seen = GetFileAttributesW(name.c_str());
  if (seen == INVALID_FILE_ATTRIBUTES ||
      (seen & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    return false;
  }
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string roaming_folder() {
  PWSTR known = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known))) {
    folder = utf8(known);
  }
  CoTaskMemFree(known);
  if (folder.empty()) {
    const wchar_t* named = _wgetenv(L"APPDATA");
    if (named != nullptr) folder = utf8(named);
  }
  return folder;
}

}  // namespace

bool program_folder_usable() {
  const std::string program = platform::program_directory();
  return !platform::installed_system_wide() &&
         (may_add_files(program) || writable_file(program + settings_file_name));
}

bool make_folders(const std::string& folder, std::error_code& error) {
  error.clear();
  // Each folder on the way after the drive's root, from the top; those
  // already there are left alone (making one that exists may be refused
  // rather than found there).
  const std::size_t root = folder.find_first_of("/\\", folder.find(':') + 1);
  for (std::size_t slash = folder.find_first_of("/\\", root + 1); slash != std::string::npos;
       slash = folder.find_first_of("/\\", slash + 1)) {
    const std::wstring step = wide(folder.substr(0, slash));
    const DWORD there = GetFileAttributesW(step.c_str());
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (!CreateDirectoryW(step.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      error = errno_code(platform::windows::errno_of(GetLastError()));
      return false;
    }
  }
  const DWORD seen = GetFileAttributesW(wide(folder).c_str());
  if (seen == INVALID_FILE_ATTRIBUTES) {
    error = errno_code(platform::windows::errno_of(GetLastError()));
  } else if ((seen & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = errno_code(ENOTDIR);
  }
  return !error;
}

std::string user_data_folder() {
  std::string data = roaming_folder();
  if (data.empty()) return {};
  if (data.back() != '\\' && data.back() != '/') data += '\\';
  return data + "Skyward\\";
}

}  // namespace sky
