/*
 * Runs the settings dialog as a loop: wait for an event, let the state handle it, redraw when it
 * says so, then bring the tooltip window in line. The choices start from the game's settings and
 * are held in the state until the loop ends; they are copied back only if the player did not quit.
 */
#include "shell/launcher.h"

#include <string_view>

#include "assets/embedded.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/image.h"
#include "present/assets.h"
#include "shell/launcher_face.h"
#include "shell/launcher_state.h"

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
  // The outline holds one flag per window pixel, row by row, so a mask of another size counts as
  // missing.
  if (!mask || mask->width != launcher_width || mask->height != launcher_height) return inside;
  inside.reserve(mask->pixels.size());
  // Only the green byte decides: 0x00808080 gives 128 and so 1, 0x007F7F7F gives 127 and so 0.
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

void show(Canvas& canvas, const LauncherArt& art, const LauncherState& state) {
  draw_launcher(canvas, art, state);
  platform::dialog_present(canvas.pixels);
}

// Shows or hides the tooltip window when the tooltip came or went.
void show_tooltip(const LauncherState& state, bool& shown) {
  // shown keeps its value between calls, so the window is touched only on a change and not after
  // every event.
  if (state.tooltip().has_value() == shown) return;
  shown = state.tooltip().has_value();
  if (shown) {
    platform::dialog_show_tooltip(tooltip_box(*state.tooltip()), tooltip_picture().pixels);
  } else {
    platform::dialog_hide_tooltip();
  }
}

}  // namespace

LauncherResult run_launcher() {
  LauncherArt art;
  art.button = picture("launcher/button.png");
  // Without a dialog the game starts with its settings untouched.
  if (!platform::dialog_open(dialog_spec())) return LauncherResult::StartGame;
  art.backdrop = picture("launcher/backdrop.png");
  LauncherState state({game.full_screen != 0, game.use_audio != 0, game.use_music != 0});
  Canvas canvas(launcher_width, launcher_height);
  // The face is presented once before the window is shown, as the loop redraws only after an
  // event.
  show(canvas, art, state);
  platform::dialog_show();
  bool tooltip_shown = false;
  while (!state.finished()) {
    const platform::DialogEvent event = platform::dialog_wait(state.wait_ms(platform::ticks_ms()));
    // The clock is read again because the wait may have taken time.
    if (state.handle(event, platform::ticks_ms())) show(canvas, art, state);
    show_tooltip(state, tooltip_shown);
  }
  platform::dialog_close();
  if (state.quit()) return LauncherResult::Quit;
  game.full_screen = state.checked()[0] ? 1 : 0;
  game.use_audio = state.checked()[1] ? 1 : 0;
  game.use_music = state.checked()[2] ? 1 : 0;
  return LauncherResult::StartGame;
}

}  // namespace sky
