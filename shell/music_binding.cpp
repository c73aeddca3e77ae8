// The music library, bound at run time: loaded by file name from the program
// directory (then, but for Windows, through the system's library search), its
// eight entry points looked up by name. Every caller tests game.use_music
// first; in addition the entry points are forgotten when the binding fails, so
// the operations then do nothing rather than call into a library that is not
// ready.
#include "shell/music_binding.h"

#include <string>
#include <vector>

#include "game/music.h"
#include "game/world.h"
#include "modplayer/bassmod.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/window.h"

namespace sky {
namespace {

std::string library_file() {
  return platform::library_file_name("bassmod");
}

struct EntryPoints {
  decltype(&BASSMOD_Init) init = nullptr;
  decltype(&BASSMOD_MusicFree) music_free = nullptr;
  decltype(&BASSMOD_MusicLoad) music_load = nullptr;
  decltype(&BASSMOD_MusicPlayEx) music_play_ex = nullptr;
  decltype(&BASSMOD_MusicStop) music_stop = nullptr;
  decltype(&BASSMOD_MusicIsActive) music_is_active = nullptr;
  decltype(&BASSMOD_MusicPause) music_pause = nullptr;
  decltype(&BASSMOD_MusicPlay) music_play = nullptr;
};

platform::Library* library = nullptr;
// Never destroyed: the libraries it holds stay loaded until the process ends.
auto* const earlier_libraries = new std::vector<platform::Library*>;
EntryPoints music;

template <class Function>
bool look_up(Function& function, const char* name) {
  function = reinterpret_cast<Function>(platform::library_symbol(library, name));
  return function != nullptr;
}

// All eight are looked up, in this order, whichever is missing. Returns the
// names of those missing, empty when none is.
std::string look_up_entry_points() {
  std::string missing;
  const auto find = [&missing](auto& function, const char* name) {
    if (!look_up(function, name)) missing += (missing.empty() ? "" : ", ") + std::string(name);
  };
  find(music.init, "BASSMOD_Init");
  find(music.music_free, "BASSMOD_MusicFree");
  find(music.music_load, "BASSMOD_MusicLoad");
  find(music.music_play_ex, "BASSMOD_MusicPlayEx");
  find(music.music_stop, "BASSMOD_MusicStop");
  find(music.music_is_active, "BASSMOD_MusicIsActive");
  find(music.music_pause, "BASSMOD_MusicPause");
  find(music.music_play, "BASSMOD_MusicPlay");
  return missing;
}

// Set only while the library is bound and ready.
bool bound() {
  return music.init != nullptr;
}

// The program folder first, then the system's search where it has one;
// where neither has it, the reason said is the program folder's, where the
// game's own copy lies.
platform::Library* open_library() {
  platform::Library* found = platform::library_open(platform::program_directory() + library_file());
  if (found != nullptr) return found;
  const std::string reason = platform::failure_reason();
  if (platform::library_found_by_name) found = platform::library_open(library_file());
  if (found == nullptr) platform::say_failure("no music", reason);
  return found;
}

}  // namespace

void bind_music() {
  // A library that failed to bind stays loaded until the process ends; one
  // kept from an earlier start-up in the same process (only tests start up
  // more than once) is remembered so its handle is not lost.
  if (library != nullptr) earlier_libraries->push_back(library);
  music = EntryPoints{};
  library = open_library();
  if (library == nullptr) {
    game.use_music = 0;
    return;
  }
  // A library without every entry point stays loaded but is never called.
  const std::string missing = look_up_entry_points();
  if (!missing.empty()) {
    music = EntryPoints{};
    game.use_music = 0;
    platform::error_box("Could not Initialize MOD Engine", library_file() + " lacks " + missing);
    return;
  }
  if (music.init(-1, 44100, 0) == 0) {
    music = EntryPoints{};
    platform::error_box("Cannot Initialize MOD Engine", "BASSMOD_Init failed");
    game.use_music = 0;
    return;
  }
  game.use_music = 1;
}

// The modules lie in the program folder, as the library does; the library
// opens UTF-8 names on every system.
void play_music(const char* file_name) {
  if (!bound()) return;
  const std::string path = platform::program_directory() + file_name;
  music.music_load(0, path.c_str(), 0, 0, 1);
  music.music_play_ex(0, 1, 1);
}

void stop_music() {
  if (!bound()) return;
  music.music_stop();
  music.music_free();
}

void pause_music(int paused) {
  if (!bound()) return;
  if (paused != 0) {
    music.music_pause();
  } else {
    music.music_play();
  }
}

void music_keep_alive() {
  if (!bound() || music.music_is_active() != 0) return;
  stop_music();
  play_music("intro.xm");
}

// No stop comes first: the library ends its music itself when it is unloaded.
void release_music() {
  platform::library_close(library);
  library = nullptr;
  music = EntryPoints{};
}

}  // namespace sky
