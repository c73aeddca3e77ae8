#include "shell/launcher/face.h"

#include <algorithm>

#include "shell/launcher/font.h"

namespace sky {
namespace {

using platform::DialogRect;
using platform::Pixel;

// The desktop's classic gadget colours.
constexpr Pixel white = 0xFFFFFF;
constexpr Pixel light = 0xDFDFDF;
constexpr Pixel face_grey = 0xC0C0C0;
constexpr Pixel shadow = 0x808080;
constexpr Pixel black = 0x000000;
constexpr Pixel tooltip_paper = 0xFFFFE1;
// The focus ring, in the gold of the title: it stands out on the grey stone
// and on the button's dark frame alike.
constexpr Pixel focus_gold = 0xFFC83C;
constexpr int focus_gap = 1;
constexpr int focus_thickness = 2;

// Tooltip text sits 3 pixels from the sides and 2 from the top inside a
// 1-pixel border; the pointer's picture is about 20 pixels tall.
constexpr int tooltip_pad_x = 3;
constexpr int tooltip_pad_top = 2;
constexpr int tooltip_pad_bottom = 1;
constexpr int pointer_height = 20;

// The tick of a checked box, 7 x 7, three pixels thick.
constexpr std::string_view tick =
    "......#"
    ".....##"
    "#...###"
    "##.###."
    "#####.."
    ".###..."
    "..#....";
constexpr int tick_size = 7;

// Top and left edges in one colour, bottom and right in the other.
void edge(Canvas& c, const DialogRect& r, Pixel top_left, Pixel bottom_right) {
  c.fill(r.x, r.y, r.width - 1, 1, top_left);
  c.fill(r.x, r.y, 1, r.height - 1, top_left);
  c.fill(r.x, r.y + r.height - 1, r.width, 1, bottom_right);
  c.fill(r.x + r.width - 1, r.y, 1, r.height, bottom_right);
}

DialogRect inset(const DialogRect& r, int by) {
  return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

void draw_backdrop(Canvas& c, const LauncherArt& art) {
  if (art.backdrop && art.backdrop->width == c.width && art.backdrop->height == c.height) {
    c.pixels = art.backdrop->pixels;
  } else {
    c.fill(0, 0, c.width, c.height, face_grey);
  }
}

// A sunken white well; grey while the box is held down.
void draw_box(Canvas& c, const DialogRect& r, bool checked, bool pressed) {
  edge(c, r, shadow, white);
  edge(c, inset(r, 1), black, light);
  const DialogRect face = inset(r, 2);
  c.fill(face.x, face.y, face.width, face.height, pressed ? face_grey : white);
  if (!checked) return;
  const int left = face.x + (face.width - tick_size) / 2;
  const int top = face.y + (face.height - tick_size) / 2;
  for (int i = 0; i < tick_size * tick_size; ++i) {
    if (tick[static_cast<std::size_t>(i)] == '#')
      c.set(left + i % tick_size, top + i / tick_size, black);
  }
}

// The picture centred in the button and cut at its edges; pressed, it moves a
// pixel down and right and the raised edges turn sunken.
void draw_button(Canvas& c, const DialogRect& r, const LauncherArt& art, bool pressed) {
  c.fill(r.x, r.y, r.width, r.height, face_grey);
  if (art.button && !art.button->pixels.empty()) {
    const platform::Image& image = *art.button;
    const int shift = pressed ? 1 : 0;
    const int left = r.x + (r.width - image.width) / 2 + shift;
    const int top = r.y + (r.height - image.height) / 2 + shift;
    for (int y = std::max(r.y, top); y < std::min(r.y + r.height, top + image.height); ++y) {
      for (int x = std::max(r.x, left); x < std::min(r.x + r.width, left + image.width); ++x) {
        c.set(x, y, image.pixels[static_cast<std::size_t>((y - top) * image.width + (x - left))]);
      }
    }
  }
  if (pressed) {
    edge(c, r, black, white);
    edge(c, inset(r, 1), shadow, light);
  } else {
    edge(c, r, white, black);
    edge(c, inset(r, 1), light, shadow);
  }
}

// A ring around the gadget in focus, clear of its edges.
void draw_focus(Canvas& c, const DialogRect& r) {
  for (int i = 0; i < focus_thickness; ++i) {
    const DialogRect ring = inset(r, -(focus_gap + 1 + i));
    edge(c, ring, focus_gold, focus_gold);
  }
}

void draw_picture(Canvas& c, int left, int top, const Canvas& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) c.set(left + x, top + y, picture.at(x, y));
  }
}

}  // namespace

DialogRect tooltip_box(const Tooltip& tooltip) {
  const int width = text_width(start_tooltip) + 2 * tooltip_pad_x + 2;
  const int height = glyph_height + tooltip_pad_top + tooltip_pad_bottom + 2;
  return {tooltip.x, tooltip.y + pointer_height, width, height};
}

Canvas tooltip_picture() {
  const DialogRect box = tooltip_box({});
  Canvas c(box.width, box.height);
  c.fill(0, 0, box.width, box.height, tooltip_paper);
  edge(c, {0, 0, box.width, box.height}, black, black);
  draw_text(c, 1 + tooltip_pad_x, 1 + tooltip_pad_top, start_tooltip, black);
  return c;
}

// On the face the tooltip goes below the start button, over the ground, where
// it covers none of the boxes and labels beside the button.
DialogRect tooltip_on_face(const Tooltip& tooltip) {
  const DialogRect& button = gadget_rects[start_button];
  DialogRect box = tooltip_box(tooltip);
  box.y = std::max(box.y, button.y + button.height + focus_gap + focus_thickness + 1);
  box.x = std::max(0, std::min(box.x, launcher_width - box.width));
  box.y = std::max(0, std::min(box.y, launcher_height - box.height));
  return box;
}

void draw_launcher(Canvas& c, const LauncherArt& art, const LauncherState& state,
                   TooltipPlace tooltip_place) {
  draw_backdrop(c, art);
  for (int i = 0; i < box_count; ++i) {
    draw_box(c, gadget_rects[static_cast<std::size_t>(i)],
             state.checked()[static_cast<std::size_t>(i)], state.shown_pressed() == i);
  }
  draw_button(c, gadget_rects[start_button], art, state.shown_pressed() == start_button);
  if (state.shown_focus() >= 0) {
    draw_focus(c, gadget_rects[static_cast<std::size_t>(state.shown_focus())]);
  }
  if (tooltip_place == TooltipPlace::OnFace && state.tooltip()) {
    const DialogRect box = tooltip_on_face(*state.tooltip());
    draw_picture(c, box.x, box.y, tooltip_picture());
  }
}

}  // namespace sky
