// On the desktop the game has a window of its own and no page: files stay
// where they are written and nothing hides the game from the program. Files
// dropped on the window come by SDL (drop_sdl.cpp).
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "platform/page.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {

bool in_page() {
  return false;
}
bool sdl::take_page_hidden() {
  return false;
}
bool take_saved_elsewhere() {
  return false;
}
void save_on_leaving(void (* /*save*/)()) {}
void show_paused(bool /*paused*/) {}
void keep_written_files() {}
int sync_file(int fd) {
  return ::fsync(fd);
}
void offer_download(const std::string& /*path*/) {}
std::string take_dropped_file() {
  return sdl::take_dropped_path();
}

}  // namespace platform
