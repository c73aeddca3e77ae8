#include "shell/launcher/run.h"

#include <string_view>

#include "assets/embedded.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/window.h"
#include "present/assets.h"
#include "shell/launcher/face.h"
#include "shell/launcher/state.h"

namespace sky {
namespace {

std::optional<platform::Image> picture(std::string_view name) {
  return platform::decode_png(assets::find(name));
}

// The window's outline from the mask picture: white inside, black outside.
// Empty (a rectangular window) when the mask is missing.
std::vector<std::uint8_t> outline() {
  const auto mask = picture("launcher/mask.png");
  std::vector<std::uint8_t> inside;
  if (!mask || mask->width != launcher_width || mask->height != launcher_height) return inside;
  inside.reserve(mask->pixels.size());
  for (const platform::Pixel p : mask->pixels) inside.push_back(((p >> 8) & 0xFF) >= 128 ? 1 : 0);
  return inside;
}

platform::DialogLayout dialog_spec() {
  platform::DialogLayout layout;
  layout.title = std::string(launcher_title);
  layout.width = launcher_width;
  layout.height = launcher_height;
  layout.icon_picture = load_program_icon();
  layout.outline = outline();
  layout.gadgets.assign(gadget_rects.begin(), gadget_rects.end());
  return layout;
}

struct Face {
  Canvas canvas{launcher_width, launcher_height};
  LauncherArt art;
  TooltipPlace tooltip_place = TooltipPlace::OwnWindow;
  bool tooltip_shown = false;
};

void show(Face& face, const LauncherState& state) {
  draw_launcher(face.canvas, face.art, state, face.tooltip_place);
  platform::dialog_present(face.canvas.pixels);
}

// Shows or hides the tooltip when it came or went: in its own window, or on
// the face from the first time the desktop could not place that window. True
// when the face must be drawn again.
bool show_tooltip(Face& face, const LauncherState& state) {
  if (state.tooltip().has_value() == face.tooltip_shown) return false;
  face.tooltip_shown = state.tooltip().has_value();
  if (face.tooltip_place == TooltipPlace::OnFace) return true;
  if (!face.tooltip_shown) {
    platform::dialog_hide_tooltip();
    return false;
  }
  if (platform::dialog_show_tooltip(tooltip_box(*state.tooltip()), tooltip_picture().pixels)) {
    return false;
  }
  face.tooltip_place = TooltipPlace::OnFace;
  return true;
}

}  // namespace

LauncherResult run_launcher() {
  Face face;
  face.art.button = picture("launcher/button.png");
  // Without its window the game starts with the settings as they were read.
  if (!platform::dialog_open(dialog_spec())) {
    platform::say_failure("no settings dialog", platform::failure_reason());
    return LauncherResult::StartGame;
  }
  face.art.backdrop = picture("launcher/backdrop.png");
  LauncherState state({game.full_screen != 0, game.use_audio != 0, game.use_music != 0});
  show(face, state);
  platform::dialog_show();
  while (!state.finished()) {
    const platform::DialogEvent event = platform::dialog_wait(state.wait_ms(platform::ticks_ms()));
    const bool changed = state.handle(event, platform::ticks_ms());
    if (show_tooltip(face, state) || changed) show(face, state);
  }
  platform::dialog_close();
  if (state.quit()) return LauncherResult::Quit;
  game.full_screen = state.checked()[0] ? 1 : 0;
  game.use_audio = state.checked()[1] ? 1 : 0;
  game.use_music = state.checked()[2] ? 1 : 0;
  return LauncherResult::StartGame;
}

}  // namespace sky
