// The dialog window on SDL. Where the video driver can shape windows the
// dialog is a shaped window; elsewhere it is a rectangular borderless window.
// Either way it shows its face through the window's own surface, with no
// OpenGL renderer behind it, which would load a software rasteriser of tens
// of megabytes that stays mapped for the whole run. Presses on the face away
// from the gadgets move the window (the desktop drags it, as by a title bar).
#include <SDL.h>
#include <SDL_shape.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/sdl/sdl_internal.h"

namespace platform {
namespace {

// A quit signal becomes an event only when SDL next reads the event queue; a
// signal that comes just before a wait starts is noticed within a slice.
// Game controllers, too, are read only when SDL reads the queue: while one
// is plugged in, the slices are short enough for its buttons to feel at once.
constexpr int wait_slice_ms = 100;
constexpr int gamepad_slice_ms = 16;

struct Dialog {
  SDL_Window* window = nullptr;
  SDL_Window* tooltip = nullptr;
  int width = 0;
  int height = 0;
  std::vector<DialogRect> gadgets;
};

Dialog* dialog = nullptr;

SDL_HitTestResult SDLCALL hit_test(SDL_Window* /*window*/, const SDL_Point* point, void* /*data*/) {
  if (dialog == nullptr) return SDL_HITTEST_NORMAL;
  for (const DialogRect& r : dialog->gadgets) {
    if (r.contains(point->x, point->y)) return SDL_HITTEST_NORMAL;
  }
  return SDL_HITTEST_DRAGGABLE;
}

SDL_Rect desktop_of(SDL_Window* window) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect desktop{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(display, &desktop);
  return desktop;
}

SDL_Point desktop_centre_for(int width, int height) {
  SDL_Rect desktop{0, 0, width, height};
  SDL_GetDisplayBounds(0, &desktop);
  return {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2};
}

// The outline as a surface whose alpha is opaque inside.
SDL_Surface* outline_surface(const DialogLayout& layout) {
  SDL_Surface* shape =
      SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (shape == nullptr) return nullptr;
  for (int y = 0; y < layout.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shape->pixels) + y * shape->pitch);
    for (int x = 0; x < layout.width; ++x) {
      const bool inside = layout.outline[static_cast<std::size_t>(y * layout.width + x)] != 0;
      row[x] = SDL_MapRGBA(shape->format, 255, 255, 255, inside ? 255 : 0);
    }
  }
  return shape;
}

bool open_shaped(const DialogLayout& layout) {
  if (layout.outline.size() != static_cast<std::size_t>(layout.width * layout.height)) return false;
  dialog->window = SDL_CreateShapedWindow(
      layout.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height),
      SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (dialog->window == nullptr) return false;
  SDL_Surface* shape = outline_surface(layout);
  SDL_WindowShapeMode mode{};
  mode.mode = ShapeModeBinarizeAlpha;
  mode.parameters.binarizationCutoff = 128;
  const bool shaped = shape != nullptr && SDL_SetWindowShape(dialog->window, shape, &mode) == 0;
  SDL_FreeSurface(shape);
  return shaped;
}

// The shaped window's failure is no failure of the dialog: SDL's error text
// is cleared for the rectangular one.
bool open_rectangular(const DialogLayout& layout) {
  SDL_ClearError();
  dialog->window =
      SDL_CreateWindow(layout.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       layout.width, layout.height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  return dialog->window != nullptr || sdl::note_sdl_failure("SDL_CreateWindow");
}

void destroy_windows() {
  if (dialog->tooltip != nullptr) SDL_DestroyWindow(dialog->tooltip);
  if (dialog->window != nullptr) sdl::retire_window(dialog->window);
  dialog->tooltip = nullptr;
  dialog->window = nullptr;
}

// Copies width x height pixels onto a window's surface and shows them.
void present_on(SDL_Window* window, std::span<const Pixel> pixels, int width, int height) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Pixel*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  sdl::show_window_surface(window, nullptr, 0);
}

bool is_dialog_window(Uint32 window_id) {
  return dialog != nullptr && dialog->window != nullptr &&
         window_id == SDL_GetWindowID(dialog->window);
}

// The keys that move the focus between the gadgets and work them. A held
// key repeats only its moves: a repeated Space or Enter would act again.
DialogEventKind key_kind(const SDL_KeyboardEvent& key) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_TAB:
      return (key.keysym.mod & KMOD_SHIFT) != 0 ? DialogEventKind::FocusPrevious
                                                : DialogEventKind::FocusNext;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_RIGHT:
      return DialogEventKind::FocusNext;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_LEFT:
      return DialogEventKind::FocusPrevious;
    case SDL_SCANCODE_SPACE:
      return key.repeat == 0 ? DialogEventKind::Activate : DialogEventKind::Other;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return key.repeat == 0 ? DialogEventKind::Start : DialogEventKind::Other;
    default:
      return DialogEventKind::Other;
  }
}

// The d-pad and A act as they go down. Start acts as it is let go: in the game
// a release of Start pauses, and the release of the press that started the
// game must not arrive there.
DialogEventKind pad_kind(Uint8 button, bool down) {
  if ((button == SDL_CONTROLLER_BUTTON_START) == down) return DialogEventKind::Other;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return DialogEventKind::FocusNext;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return DialogEventKind::FocusPrevious;
    case SDL_CONTROLLER_BUTTON_A:
      return DialogEventKind::Activate;
    case SDL_CONTROLLER_BUTTON_START:
      return DialogEventKind::Start;
    default:
      return DialogEventKind::Other;
  }
}

DialogEvent translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!is_dialog_window(e.key.windowID)) break;
      return {key_kind(e.key)};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return {pad_kind(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN)};
    case SDL_QUIT:
      return {DialogEventKind::Quit};
    case SDL_WINDOWEVENT:
      if (!is_dialog_window(e.window.windowID)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return {DialogEventKind::Close};
        case SDL_WINDOWEVENT_LEAVE:
          return {DialogEventKind::Leave};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          return {DialogEventKind::Redraw};
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !is_dialog_window(e.button.windowID)) break;
      return {e.type == SDL_MOUSEBUTTONDOWN ? DialogEventKind::Press : DialogEventKind::Release,
              e.button.x, e.button.y};
    case SDL_MOUSEMOTION:
      if (!is_dialog_window(e.motion.windowID)) break;
      return {DialogEventKind::Motion, e.motion.x, e.motion.y};
    default:
      break;
  }
  return {DialogEventKind::Other};
}

// Waits at most ms for the desktop's connection to have something to read.
void wait_readable(int connection, int ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  pollfd readable{connection, POLLIN, 0};
  poll(&readable, 1, ms);
#else
  (void)connection;
  (void)ms;
#endif
}

// The X connection of the dialog, or -1 on other desktops.
int desktop_connection() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(dialog->window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

// Takes the next event, waiting at most ms for one. On X the wait watches the
// connection itself: SDL's own wait sends itself a wake-up message on a
// second connection whenever an event comes in, and when the dialog closes
// right after, the server may get that message only after the window is
// gone, and the error it answers with ends the program.
bool next_event(SDL_Event& event, int ms) {
  const int connection = desktop_connection();
  if (connection < 0) {
    const bool got = SDL_WaitEventTimeout(&event, ms) != 0;
    sdl::gamepads_update();
    return got;
  }
  SDL_PumpEvents();
  sdl::gamepads_update();
  if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  wait_readable(connection, ms);
  SDL_PumpEvents();
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// Only X lets a program place a window of its own where it wants it.
bool desktop_places_windows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "x11";
}

}  // namespace

bool dialog_open(const DialogLayout& layout) {
  if (dialog != nullptr) dialog_close();
  if (!sdl::video_init()) return false;
  sdl::begin_call();
  dialog = new Dialog;
  dialog->width = layout.width;
  dialog->height = layout.height;
  dialog->gadgets = layout.gadgets;
  if (!open_shaped(layout)) {
    destroy_windows();
    if (!open_rectangular(layout)) {
      dialog_close();
      return false;
    }
  }
  // A window that cannot show a picture would stay invisible, and the
  // launcher would wait for a click on it for ever: without a surface there
  // is no dialog.
  if (SDL_GetWindowSurface(dialog->window) == nullptr) {
    sdl::note_sdl_failure("SDL_GetWindowSurface");
    dialog_close();
    return false;
  }
  if (SDL_Surface* icon = sdl::surface_from_picture(layout.icon_picture)) {
    SDL_SetWindowIcon(dialog->window, icon);
    SDL_FreeSurface(icon);
  }
  SDL_SetWindowHitTest(dialog->window, hit_test, nullptr);
  return true;
}

void dialog_show() {
  if (dialog == nullptr || dialog->window == nullptr) return;
  SDL_ShowWindow(dialog->window);
  // A shaped window is placed while still hidden, and SDL then keeps a wrong
  // idea of where it stands; the desktop's drag starts from that idea and
  // the window jumps. Placing it again once shown sets it right.
  const SDL_Point centre = desktop_centre_for(dialog->width, dialog->height);
  SDL_SetWindowPosition(dialog->window, centre.x, centre.y);
}

void dialog_present(std::span<const Pixel> pixels) {
  if (dialog == nullptr || dialog->window == nullptr) return;
  if (pixels.size() != static_cast<std::size_t>(dialog->width * dialog->height)) return;
  present_on(dialog->window, pixels, dialog->width, dialog->height);
}

DialogEvent dialog_wait(int timeout_ms) {
  if (dialog == nullptr) return {DialogEventKind::Close};
  const Uint32 start = SDL_GetTicks();
  SDL_Event event;
  for (;;) {
    int slice = sdl::gamepads().empty() ? wait_slice_ms : gamepad_slice_ms;
    if (timeout_ms >= 0) {
      const Uint32 waited = SDL_GetTicks() - start;
      if (waited >= static_cast<Uint32>(timeout_ms)) return {DialogEventKind::Timeout};
      slice = std::min(slice, timeout_ms - static_cast<int>(waited));
    }
    if (next_event(event, slice)) return translate(event);
  }
}

bool dialog_show_tooltip(const DialogRect& box, std::span<const Pixel> pixels) {
  if (dialog == nullptr || dialog->window == nullptr || !desktop_places_windows()) return false;
  if (box.width <= 0 || box.height <= 0 ||
      pixels.size() != static_cast<std::size_t>(box.width * box.height)) {
    return true;
  }
  int dx = 0;
  int dy = 0;
  SDL_GetWindowPosition(dialog->window, &dx, &dy);
  const SDL_Rect desktop = desktop_of(dialog->window);
  // Kept on the desktop.
  const Rect at = kept_within({dx + box.x, dy + box.y, box.width, box.height},
                              {desktop.x, desktop.y, desktop.w, desktop.h});
  if (dialog->tooltip == nullptr) {
    // A tooltip window is never managed by the desktop: it takes no focus
    // and shows at once where it is put.
    dialog->tooltip = SDL_CreateWindow(
        "", at.x, at.y, at.w, at.h,
        SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN);
    if (dialog->tooltip == nullptr) return false;
  } else {
    SDL_SetWindowSize(dialog->tooltip, at.w, at.h);
    SDL_SetWindowPosition(dialog->tooltip, at.x, at.y);
  }
  SDL_ShowWindow(dialog->tooltip);
  present_on(dialog->tooltip, pixels, box.width, box.height);
  return true;
}

void dialog_hide_tooltip() {
  if (dialog != nullptr && dialog->tooltip != nullptr) SDL_HideWindow(dialog->tooltip);
}

void dialog_close() {
  if (dialog == nullptr) return;
  destroy_windows();
  delete dialog;
  dialog = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The dialog's events must not reach the game's event reads; a quit that
  // came as it closed stays, so the game ends at once like on Escape.
  SDL_FlushEvents(SDL_QUIT + 1, SDL_LASTEVENT);
}

}  // namespace platform
