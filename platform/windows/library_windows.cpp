// Run-time library loading with Windows' loader, by wide file name.
#include <windows.h>

#include "platform/common/failure.h"
#include "platform/library.h"
#include "platform/wide_names.h"

namespace platform {
namespace {

// Windows' own words for an error code, without the line end it adds.
std::string message_of(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string said = length > 0 ? windows::utf8(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) {
    said.pop_back();
  }
  return said.empty() ? "error " + std::to_string(code) : said;
}

// LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR refuses any path but a full one.
std::wstring full_path(const std::string& path) {
  const std::wstring given = windows::wide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (got == 0) return given;
    if (got < full.size()) {
      full.resize(got);
      return full;
    }
    full.resize(got);
  }
}

}  // namespace

struct Library {
  HMODULE handle;
};

std::string library_file_name(std::string_view name) {
  return std::string(name) + ".dll";
}

Library* library_open(const std::string& path) {
  forget_failure();
  // The folder of the library is searched for the libraries it needs, so
  // that the DLLs beside the program are the ones it gets.
  HMODULE handle =
      LoadLibraryExW(full_path(path).c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr) {
    note_failure(path + ": " + message_of(GetLastError()));
    return nullptr;
  }
  return new Library{handle};
}

void* library_symbol(Library* library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(library->handle, name));
}

void library_close(Library* library) {
  if (library == nullptr) return;
  FreeLibrary(library->handle);
  delete library;
}

}  // namespace platform
