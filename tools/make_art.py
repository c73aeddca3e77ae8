#!/usr/bin/python3
"""Regenerate every picture of the game into assets/.

Run from anywhere:  /usr/bin/python3 tools/make_art.py
The output is deterministic: running it twice gives byte-identical files.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import (city, effects, fonts, ground, hud, launcher,  # noqa: E402
                 meteors, textures, title)
from art.common import (finish, save_bmp24, save_gray_png,  # noqa: E402
                        save_palette_png, save_palette_pngs, save_rgb_png,
                        save_ico, save_rgba_png, save_rgba_webp, quantize)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
LAUNCHER = os.path.join(ROOT, "assets", "launcher")
# The larger icons, drawn from the same picture as icon.png: 64, 128 and 256
# for the desktop's icon theme (PNG), 192 and 512 for the web page's manifest
# (WebP, smaller to download).
THEME_ICON_SIZES = (64, 128, 256)
PAGE_ICON_SIZES = (192, 512)
# The Windows program's icon, every size Windows shows it at: the badge is
# drawn at multiples of 32, the smaller sizes are averaged down from a
# drawing at twice or four times their size.
WINDOWS_ICON_SIZES = ((16, 32), (24, 96), (32, 32), (48, 96), (64, 64), (128, 128),
                      (256, 256))


def sprite(n, ext="png"):
    return os.path.join(SPRITES, "%02d.%s" % (n, ext))


def shrunk(rgba, size):
    """An RGBA picture averaged down to size x size by whole blocks, colours
    weighted by their coverage so that the badge's rim does not darken."""
    k = rgba.shape[0] // size
    if k == 1:
        return rgba
    a = rgba[..., 3:].astype(np.float64) / 255.0
    blocks = lambda x: x.reshape(size, k, size, k, -1).mean(axis=(1, 3))
    cover = blocks(a)
    colour = blocks(rgba[..., :3] * a) / np.maximum(cover, 1e-9)
    out = np.concatenate([colour, cover * 255.0], axis=2)
    return np.round(np.clip(out, 0, 255)).astype(np.uint8)


def title_pictures():
    """The three title pictures with one shared outline: a pixel is drawn
    in all three or in none, so cycling them only moves the shimmer."""
    imgs = [finish(c, a) for c, a in title.title_frames()]
    keep = np.logical_and.reduce([i.any(axis=2) for i in imgs])
    return [np.where(keep[..., None], i, 0).astype(np.uint8) for i in imgs]


def main():
    save_rgb_png(sprite(0), fonts.letter_font())
    save_rgb_png(sprite(1), fonts.digit_font())
    save_rgb_png(sprite(2), fonts.message_font())
    save_palette_pngs([sprite(3)], [hud.cross_hair(hud.WHITE)])
    save_palette_pngs([sprite(4)], [hud.cross_hair(hud.GREY)])
    save_palette_pngs([sprite(5)], [hud.target_marker()])
    save_bmp24(sprite(6, "bmp"), textures.cannon_barrel())
    save_bmp24(sprite(7, "bmp"), textures.shell(0))
    save_bmp24(sprite(8, "bmp"), textures.shell(1))
    save_rgb_png(sprite(9), ground.ground_strip())
    save_palette_pngs([sprite(10)], [effects.explosion_sheet()])
    save_rgb_png(sprite(11), city.city())
    save_palette_pngs([sprite(12), sprite(13), sprite(14)], title_pictures())
    save_palette_pngs([sprite(15)], [effects.site_fire_sheet()])
    save_palette_pngs([sprite(16)], [hud.ammo_round()])
    for k, rock in enumerate(meteors.meteors()):
        save_palette_pngs([sprite(17 + k)], [rock])

    save_palette_pngs([os.path.join(LAUNCHER, "button.png")], [launcher.start_button()])
    face, mask = launcher.backdrop_and_mask()
    save_palette_pngs([os.path.join(LAUNCHER, "backdrop.png")], [face])
    save_gray_png(os.path.join(LAUNCHER, "mask.png"), mask)
    pal, (idx,) = quantize([launcher.icon()])
    save_palette_png(os.path.join(ROOT, "assets", "icon.png"), idx, pal)
    for size in THEME_ICON_SIZES:
        save_rgba_png(os.path.join(ROOT, "assets", "icons", "%d.png" % size),
                      launcher.theme_icon(size))
    for size in PAGE_ICON_SIZES:
        save_rgba_webp(os.path.join(ROOT, "assets", "icons", "%d.webp" % size),
                       launcher.theme_icon(size))
    save_ico(os.path.join(ROOT, "assets", "icons", "skyward.ico"),
             [shrunk(launcher.theme_icon(drawn), size) for size, drawn in WINDOWS_ICON_SIZES])


if __name__ == "__main__":
    main()
