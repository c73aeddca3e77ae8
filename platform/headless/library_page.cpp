// Libraries for the headless platform built for a browser (the test programs
// of the browser build): a page loads no library, so every one fails to load
// and the game plays without its music, as where the music library is
// missing on a desktop.
#include <string>
#include <string_view>

#include "platform/common/failure.h"
#include "platform/library.h"

namespace platform {

struct Library {};

std::string library_file_name(std::string_view name) {
  return "lib" + std::string(name) + ".so";
}

Library* library_open(const std::string& path) {
  forget_failure();
  note_failure(path + ": no library loads in a page");
  return nullptr;
}

void* library_symbol(Library*, const char*) {
  return nullptr;
}

void library_close(Library*) {}

}  // namespace platform
