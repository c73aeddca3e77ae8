// On Windows, as on any desktop, the game has a window of its own and no
// page. The one end that comes from outside with no frame after it is the
// end of the session (logging off, shutting down, restarting): Windows asks
// every top-level window of the session, and may end the process as soon as
// they have answered. A hidden window of the game's own hears it and saves.
// Files dropped on the game window come by SDL (drop_sdl.cpp).
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/page.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {
namespace {

void (*session_save)() = nullptr;
HWND listener = nullptr;

LRESULT CALLBACK hear_session_end(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != FALSE && session_save != nullptr) session_save();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// A top-level window that is never shown (a message-only window is not asked
// about the session's end). Its messages come with the game's own, in SDL's
// pump of the game thread.
void open_listener() {
  const HINSTANCE program = GetModuleHandleW(nullptr);
  WNDCLASSW kind{};
  kind.lpfnWndProc = hear_session_end;
  kind.hInstance = program;
  kind.lpszClassName = L"SkywardSessionEnd";
  RegisterClassW(&kind);
  listener = CreateWindowExW(0, kind.lpszClassName, L"Skyward", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                             nullptr, program, nullptr);
}

}  // namespace

bool in_page() {
  return false;
}
bool sdl::take_page_hidden() {
  return false;
}
bool take_saved_elsewhere() {
  return false;
}
void save_on_leaving(void (*save)()) {
  session_save = save;
  if (save != nullptr && listener == nullptr) open_listener();
  if (save == nullptr && listener != nullptr) {
    DestroyWindow(listener);
    listener = nullptr;
  }
}
void show_paused(bool /*paused*/) {}
void keep_written_files() {}
// FlushFileBuffers on the file's handle.
int sync_file(int fd) {
  return _commit(fd);
}
void offer_download(const std::string& /*path*/) {}
std::string take_dropped_file() {
  return sdl::take_dropped_path();
}

}  // namespace platform
