// The browser's page around the game: its hiding, the lasting storage of the
// files the game writes, and downloads. The storage is the page's IndexedDB,
// mounted over the data folder before the program starts (pre.js) and
// copied into after every write.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform/window.h"

// The page's hides since it loaded (pre.js counts them).
EM_JS(int, page_hides, (), { return Module.skywardHides; });

// IndexedDB takes one copy at a time: a write while one is under way is
// copied by another right after it.
// clang-format off
EM_JS(void, page_keep_files, (), {
  if (Module.skywardSyncing) {
    Module.skywardSyncAgain = true;
    return;
  }
  Module.skywardSyncing = true;
  FS.syncfs(false, function(error) {
    if (error) console.warn('skyward: saving to the browser storage failed: ' + error);
    Module.skywardSyncing = false;
    if (Module.skywardSyncAgain) {
      Module.skywardSyncAgain = false;
      _skyward_keep_files_again();
    }
  });
});
// clang-format on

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

namespace platform {
namespace {

int hides_taken = 0;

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

bool take_page_hidden() {
  const int hides = page_hides();
  if (hides == hides_taken) return false;
  hides_taken = hides;
  return true;
}

void keep_written_files() {
  page_keep_files();
}

void offer_download(const std::string& path) {
  page_offer_download(path.c_str());
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void skyward_keep_files_again() {
  page_keep_files();
}
