// Desktop windows on SDL: message boxes, the game window's events and the
// program directory.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_internal.h"
#include "platform/window.h"

namespace platform {
namespace {

std::vector<SDL_Window*> retired;

bool on_wayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

bool has_video_driver(std::string_view name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (name == SDL_GetVideoDriver(i)) return true;
  }
  return false;
}

}  // namespace

bool windows_init() {
  // Keep the desktop's screen saver and compositor settings as they are.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A quit event then means a quit signal (Ctrl+C, the session ending) and
  // nothing else: a window's close box reports only its own close request.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Only a desktop will do: X11 or Wayland, in SDL's own order of preference.
  // Left to itself SDL falls back to a display of its own in memory where
  // there is none (over ssh, on a text console), and the game would wait
  // there for ever for a player who cannot see it. A driver the player names
  // in SDL_VIDEODRIVER still wins over this. A browser's SDL has neither
  // desktop, only its page, and is left to choose that.
  if (has_video_driver("x11") || has_video_driver("wayland")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  }
  const bool ready = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  // The desktop is joined once, for the launcher and the game window alike:
  // joining it again after the launcher closed took about 100 ms. Without a
  // desktop, the launcher and the display find out when they start.
  sdl::video_init();
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  sdl::gamepads_update();
  return ready;
}

void windows_shutdown() {
  sdl::gamepads_close();
  for (SDL_Window* window : retired) SDL_DestroyWindow(window);
  retired.clear();
  SDL_Quit();
}

// The text also goes to the standard error with SDL's reason, for a player
// who started the game from a terminal and for the case where no box can show
// (no desktop at all).
void error_box(std::string_view text) {
  const std::string reason = SDL_GetError();
  const std::string message(text);
  std::cerr << "skyward: " << message << '\n';
  if (!reason.empty()) std::cerr << "skyward: " << reason << '\n';
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message.c_str(), nullptr);
}

WindowEvent take_window_event() {
  SDL_PumpEvents();
  SDL_Event event;
  if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) <= 0) {
    return WindowEvent::None;
  }
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    return WindowEvent::CloseRequest;
  }
  return WindowEvent::Other;
}

std::string program_directory() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "./";
  std::string dir(base);
  SDL_free(base);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool enter_program_directory() {
  return chdir(program_directory().c_str()) == 0;
}

// The same folder by any name (a link to /usr, a merged /usr); false when the
// system folder is not there at all.
bool installed_system_wide() {
  std::error_code error;
  return std::filesystem::equivalent(program_directory(), SKYWARD_SYSTEM_FOLDER, error);
}

namespace sdl {

// SDL 2.26's Wayland driver leaves a destroyed window's decoration frame
// behind, and the compositor's next message for it (after the launcher was
// dragged, for one) reaches freed memory and ends the program. A hidden
// window keeps its frame whole; it goes when the program leaves the desktop.
void retire_window(SDL_Window* window) {
  if (!on_wayland()) {
    SDL_DestroyWindow(window);
    return;
  }
  SDL_HideWindow(window);
  retired.push_back(window);
}

bool video_init() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // On X11 a window surface is a plain shared-memory image: no OpenGL
  // renderer behind it, which would load a software rasteriser of tens of
  // megabytes on machines without a graphics driver. SDL's Wayland driver has
  // no such images of its own: there a window surface exists only through
  // its renderer, and without one nothing is ever drawn, so the compositor
  // never shows the window. (A browser's page draws window surfaces on its
  // canvas, as X does.) SDL reads this once, at the first window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, on_wayland() ? "1" : "0");
  return true;
}

void drop_unused_events() {
  // Text input, joysticks, touch, clipboard, drag and drop, audio devices,
  // sensors and render resets: nothing reads them.
  SDL_FlushEvents(SDL_TEXTEDITING, SDL_TEXTINPUT);
  SDL_FlushEvents(SDL_KEYMAPCHANGED, SDL_KEYMAPCHANGED);
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_LASTEVENT);
}

}  // namespace sdl
}  // namespace platform
