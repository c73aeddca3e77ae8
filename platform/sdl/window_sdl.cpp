// Desktop windows on SDL: the windowing service, message boxes and the
// failure lines.
#include <SDL.h>

#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/failure.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/window.h"
#ifdef _WIN32
#include "platform/windows/console.h"
#endif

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

#ifdef SIGHUP
// A terminal that is closed sends a hang-up to the game it started. It ends
// the game as SIGTERM does (SDL turns that into a quit event): the current
// frame ends and the settings are saved. A signal handler may do little; it
// raises SIGTERM, and SDL's own handler of that does the rest, in the
// launcher's wait as in a frame.
void on_hangup(int /*signal*/) {
  std::raise(SIGTERM);
}

bool handled_by_sdl(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
         action.sa_handler != SIG_IGN;
}

// Only where SDL handles SIGTERM, and only where the hang-up is not ignored
// already (nohup), as SDL does with its own signals.
void catch_hangup() {
  struct sigaction current {};
  if (!handled_by_sdl(SIGTERM) || sigaction(SIGHUP, nullptr, &current) != 0 ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction hangup {};
  hangup.sa_handler = on_hangup;
  sigemptyset(&hangup.sa_mask);
  sigaction(SIGHUP, &hangup, nullptr);
}

void release_hangup() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != on_hangup) return;
  std::signal(SIGHUP, SIG_DFL);
}
#elif defined(_WIN32)
// Windows has no hang-up; its console's Ctrl+C, Ctrl+Break and close do the
// same.
void catch_hangup() {
  catch_console_end();
}
void release_hangup() {
  release_console_end();
}
#else
void catch_hangup() {}
void release_hangup() {}
#endif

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
  // The game's main is its own, not SDL's (SDL_main), which would say this.
  SDL_SetMainReady();
  sdl::begin_call();
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return sdl::note_sdl_failure("SDL_Init");
  catch_hangup();
  sdl::accept_dropped_files();
  // The desktop is joined once, for the launcher and the game window alike:
  // joining it again after the launcher closed took about 100 ms. Without a
  // desktop, the launcher and the display find out when they start.
  sdl::video_init();
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  sdl::gamepads_update();
  return true;
}

void windows_shutdown() {
  sdl::gamepads_close();
  for (SDL_Window* window : retired) SDL_DestroyWindow(window);
  retired.clear();
  release_hangup();
  SDL_Quit();
}

#ifndef _WIN32
void join_terminal() {}
#endif

void say_failure(std::string_view what, std::string_view reason) {
  std::string line = "skyward: " + std::string(what);
  if (!reason.empty()) line += ": " + std::string(reason);
  std::cerr << line << '\n';
}

void error_box(std::string_view text, std::string_view reason) {
  const std::string message(text);
  say_failure(message, reason);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message.c_str(), nullptr);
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
  begin_call();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return note_sdl_failure("SDL_InitSubSystem(video)");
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

void begin_call() {
  forget_failure();
  SDL_ClearError();
}

bool note_sdl_failure(const char* call) {
  const std::string said = SDL_GetError();
  note_failure(std::string(call) + (said.empty() ? " failed" : ": " + said));
  return false;
}

void drop_unused_events() {
  // Text input, joysticks, gestures, clipboard, drag and drop, audio
  // devices, sensors and render resets: nothing reads them (the input's
  // event watch has translated what the game reads as it was queued), and a
  // dropped file's path is held for the game to take.
  hold_dropped_files();
  SDL_FlushEvents(SDL_TEXTEDITING, SDL_TEXTINPUT);
  SDL_FlushEvents(SDL_KEYMAPCHANGED, SDL_KEYMAPCHANGED);
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
  SDL_FlushEvents(SDL_FINGERMOTION + 1, SDL_LASTEVENT);
}

}  // namespace sdl
}  // namespace platform
