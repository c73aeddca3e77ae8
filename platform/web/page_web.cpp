// The browser's page around the game: its hiding, the lasting storage of the
// files the game writes, downloads, and the files dropped on it. The storage
// is the page's IndexedDB (pre.js): read back into the data folder before the
// program starts, and written after every write; the page also hears of
// other tabs' saves.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform/files.h"
#include "platform/page.h"
#include "platform/sdl/sdl_internal.h"

// The page's hides since it loaded (pre.js counts them).
EM_JS(int, page_hides, (), { return Module.skywardHides; });

// The times another tab's save raised the record of the data folder's
// Skyward.dat (pre.js).
EM_JS(int, page_saves_elsewhere, (), { return Module.skywardSavedElsewhere; });

// The files dropped on the page since it loaded (pre.js counts them); the
// newest one's bytes are at Module.skywardDroppedPath, which is this path.
EM_JS(int, page_drops, (), { return Module.skywardDrops; });
constexpr const char* dropped_path = "/tmp/dropped.skyreplay";

// The files written since they were last kept go into the page's IndexedDB
// at once, Skyward.dat merged with the stored one (pre.js).
EM_JS(void, page_keep_files, (), { Module.skywardStorage.keep(); });

// clang-format off
EM_JS(void, page_offer_download, (const char* path), {
  var name = UTF8ToString(path);
  var bytes;
  try {
    bytes = FS.readFile(name);
  } catch (e) {
    console.warn('skyward: ' + name + ' cannot be offered: errno ' + e.errno);
    return;
  }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/bmp'}));
  link.download = name.substring(name.lastIndexOf('/') + 1);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});
// clang-format on

// The page says whether the game is paused: Module.skywardPaused, and a
// "skywardpause" event on the window for the page's own controls.
// clang-format off
EM_JS(void, page_show_paused, (int paused), {
  Module.skywardPaused = paused !== 0;
  window.dispatchEvent(new CustomEvent('skywardpause', {detail: paused !== 0}));
});
// clang-format on

namespace platform {
namespace {

int hides_taken = 0;
int saves_elsewhere_taken = 0;
int drops_taken = 0;
void (*hide_save)() = nullptr;

// Emscripten's file-creation mask starts at 0777, so a file made with the
// mask's bits (as the saves make a new one) could not even be read back: the
// settings would be lost at the next visit. Files are made as on a desktop.
const bool creation_mask_set = [] {
  ::umask(022);
  return true;
}();

}  // namespace

bool in_page() {
  return true;
}

bool sdl::take_page_hidden() {
  const int hides = page_hides();
  if (hides == hides_taken) return false;
  hides_taken = hides;
  return true;
}

bool take_saved_elsewhere() {
  const int saves = page_saves_elsewhere();
  if (saves == saves_elsewhere_taken) return false;
  saves_elsewhere_taken = saves;
  return true;
}

std::string take_dropped_file() {
  const int drops = page_drops();
  if (drops == drops_taken) return "";
  drops_taken = drops;
  return dropped_path;
}

void save_on_leaving(void (*save)()) {
  hide_save = save;
}

void show_paused(bool paused) {
  page_show_paused(paused ? 1 : 0);
}

void keep_written_files() {
  page_keep_files();
}

// Emscripten's fsync copies the whole storage into IndexedDB, and waits for
// it by unwinding the program's stack, which the page's hide handler may not
// do: it runs while the game's own frame is unwound, waiting for the next.
int sync_file(int /*fd*/) {
  return 0;
}

void offer_download(const std::string& path) {
  page_offer_download(path.c_str());
}

}  // namespace platform

// The page's handler of its hide and of its closing (pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void skyward_page_hidden() {
  if (platform::hide_save != nullptr) platform::hide_save();
}

// The page's own controls (its pause and end buttons, a tap that resumes)
// press and let go a key of the game's: 0 for P, 1 for Escape. The press is
// seen by the next look at the input and the release by the one after,
// as a quick tap of the key on the keyboard is.
extern "C" EMSCRIPTEN_KEEPALIVE void skyward_page_key(int which) {
  const SDL_Scancode code = which == 1 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_P;
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
  }
}
