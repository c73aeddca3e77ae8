// The program's own folder on Windows, and whether it is the installed
// game's: one under Program Files, which belongs to the installer (and to
// administrators), so that the installed game keeps every player's files in
// their own application data even when it could write beside itself.
#include <SDL.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/wide_names.h"

namespace platform {
namespace {

std::wstring known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The full, long form of a folder's name, ending with a backslash, for
// comparing two names of the same folder (a short 8.3 name, other case).
std::wstring long_name(const std::wstring& folder) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got =
        GetLongPathNameW(folder.c_str(), full.data(), static_cast<DWORD>(full.size()));
    if (got == 0) return {};
    if (got < full.size()) {
      full.resize(got);
      break;
    }
    full.resize(got);
  }
  if (full.back() != L'\\') full += L'\\';
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  return full;
}

bool within(const std::wstring& folder, const std::wstring& parent) {
  return !parent.empty() && folder.compare(0, parent.size(), parent) == 0;
}

}  // namespace

std::string program_directory() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return ".\\";
  std::string dir(base);
  SDL_free(base);
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
  return dir;
}

bool enter_program_directory() {
  return SetCurrentDirectoryW(windows::wide(program_directory()).c_str()) != 0;
}

bool installed_system_wide() {
  const std::wstring program = long_name(windows::wide(program_directory()));
  if (program.empty()) return false;
  for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
    const std::wstring folder = known_folder(id);
    if (!folder.empty() && within(program, long_name(folder))) return true;
  }
  return false;
}

}  // namespace platform
