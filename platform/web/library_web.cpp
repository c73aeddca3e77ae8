// Libraries in a browser: a page cannot load a library by its file name, so
// the music library is linked into the program and "loading" it by name
// finds its entry points in a table. Any other name fails to load, and a
// name missing from the table is not found, as with a library on disk.
#include <string>
#include <string_view>

#include "modplayer/bassmod.h"
#include "platform/common/failure.h"
#include "platform/library.h"

namespace platform {
namespace {

struct EntryPoint {
  std::string_view name;
  void* address;
};

// The entry points' addresses are taken as plain data; the caller turns them
// back into the same function types.
template <class Function>
void* address_of(Function* function) {
  return reinterpret_cast<void*>(function);
}

const EntryPoint music_entry_points[] = {
    {"BASSMOD_Init", address_of(&BASSMOD_Init)},
    {"BASSMOD_MusicFree", address_of(&BASSMOD_MusicFree)},
    {"BASSMOD_MusicLoad", address_of(&BASSMOD_MusicLoad)},
    {"BASSMOD_MusicPlayEx", address_of(&BASSMOD_MusicPlayEx)},
    {"BASSMOD_MusicStop", address_of(&BASSMOD_MusicStop)},
    {"BASSMOD_MusicIsActive", address_of(&BASSMOD_MusicIsActive)},
    {"BASSMOD_MusicPause", address_of(&BASSMOD_MusicPause)},
    {"BASSMOD_MusicPlay", address_of(&BASSMOD_MusicPlay)},
};

constexpr std::string_view music_library = "libbassmod.so";

bool names_music_library(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return file == music_library;
}

}  // namespace

struct Library {};

std::string library_file_name(std::string_view name) {
  return "lib" + std::string(name) + ".so";
}

Library* library_open(const std::string& path) {
  forget_failure();
  if (!names_music_library(path)) {
    note_failure(path + ": no such library in a page");
    return nullptr;
  }
  return new Library;
}

void* library_symbol(Library* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  for (const EntryPoint& entry : music_entry_points) {
    if (entry.name == name) return entry.address;
  }
  return nullptr;
}

// Closing the linked-in library ends its player as unloading it ends it on
// the desktop: its open of the sound device is given back with the game's,
// and the next run's BASSMOD_Init opens it anew.
void library_close(Library* library) {
  if (library == nullptr) return;
  BASSMOD_Free();
  delete library;
}

}  // namespace platform
