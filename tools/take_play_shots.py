#!/usr/bin/python3
"""Plays the real program under Xvfb with openbox by looking at its window,
and keeps the frames with the most explosions and rocks, to choose a picture
of play for the docs (docs/screenshot-play.png) by eye.

The player grabs the game window, finds the rocks in the sky by their
colours, aims at a rock with others near it (leading it by the shell's flight
time) and fires the cannon on that side. Every grabbed frame with much fire
in it is saved; the best few are listed at the end, with their counts.

usage: /usr/bin/python3 tools/take_play_shots.py OUT_DIR [--seconds 300] [--build DIR]
"""

import argparse
import io
import os
import subprocess
import sys
import time

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import xsession  # noqa: E402

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
SKY = (50, 340)       # rows of the picture searched for rocks
CELL = 8              # rocks are found on a grid of 8x8 cells
SHELL_SPEED = 228.0   # pixels a second: 3 a frame at 76 frames a second
ROCK_SPEED = 42.0     # pixels a second, about what the early stages drop
LATENCY = 0.25        # seconds from the grab to the shell leaving
PIVOTS = ((-7, 375), (613, 383))


def grab(x, window):
    png = subprocess.run(["import", "-window", str(window), "png:-"], env=x.env,
                         capture_output=True, check=True).stdout
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGB")).astype(np.int32)


def rocks(img):
    """Centres (x, y) of the rocks in the sky: ochre, red and sand colours,
    told from the fireballs by their blue, which fire lacks."""
    sky = img[SKY[0]:SKY[1]]
    r, b = sky[..., 0], sky[..., 2]
    mask = (r >= 40) & (r < 230) & (r >= b + 20) & (b >= 25)
    h, w = mask.shape[0] // CELL, mask.shape[1] // CELL
    on = mask[:h * CELL, :w * CELL].reshape(h, CELL, w, CELL).sum(axis=(1, 3)) >= 10
    seen = np.zeros_like(on)
    found = []
    for cy, cx in zip(*np.nonzero(on)):
        if seen[cy, cx]:
            continue
        seen[cy, cx] = True
        stack, cells = [(cy, cx)], []
        while stack:
            y, x = stack.pop()
            cells.append((y, x))
            for ny, nx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
                if 0 <= ny < h and 0 <= nx < w and on[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    stack.append((ny, nx))
        if len(cells) >= 4:
            ys, xs = zip(*cells)
            found.append(((np.mean(xs) + 0.5) * CELL, (np.mean(ys) + 0.5) * CELL + SKY[0]))
    return found


def fire(img):
    """Pixels of fireballs above the hills."""
    r, g, b = img[:380, :, 0], img[:380, :, 1], img[:380, :, 2]
    return int(np.count_nonzero((r >= 235) & (g >= 40) & (b < 120)))


def pick_target(found, last_shot, now):
    """The rock with the most others near it, the lowest of those, that was
    not shot at in the last 1.5 s."""
    def near(rock):
        return sum(1 for o in found if o is not rock
                   and abs(o[0] - rock[0]) < 90 and abs(o[1] - rock[1]) < 90)
    free = [r for r in found if now - last_shot.get((int(r[0]) // 40, int(r[1]) // 40), 0) > 1.5]
    return max(free, key=lambda r: (near(r), r[1])) if free else None


def fire_at(x, origin, rock):
    """Clicks the cannon on the rock's side so the burst (centred 16 pixels
    right of and below the cursor) meets the rock where it will be."""
    rx, ry = rock
    left = rx < 320
    px, py = PIVOTS[0] if left else PIVOTS[1]
    flight = np.hypot(rx - px, ry - py) / SHELL_SPEED + LATENCY
    cx = int(np.clip(rx - 16, 0, 608))
    cy = int(np.clip(ry + ROCK_SPEED * flight - 16, 0, 320))
    button = "1" if left else "3"
    x.move(origin[0] + cx, origin[1] + cy)
    x.run(["xdotool", "mousedown", button])
    time.sleep(0.05)
    x.run(["xdotool", "mouseup", button])


def play(build, seconds, out):
    xsession.PROGRAM_DIR = os.path.join(build, "skyward")
    kept = []
    with xsession.XSession(1024, 768) as x:
        game = x.program_copy(WINDOWED)
        proc = x.start_game(game, env={"SDL_AUDIODRIVER": "dummy"})
        window = x.wait_window(xsession.GAME_TITLE)
        origin = x.window_origin(window)
        x.click(origin[0] + 320, origin[1] + 240)  # a left click starts a game
        end = time.monotonic() + seconds
        last_shot, last_fire, n = {}, 0.0, 0
        while time.monotonic() < end:
            img = grab(x, window)
            n += 1
            found = rocks(img)
            flames = fire(img)
            if flames > 4000:
                path = os.path.join(out, f"frame{n:05d}.png")
                Image.fromarray(img.astype(np.uint8)).save(path)
                kept.append((min(flames, 30000) / 5000 + len(found), flames, len(found), path))
            now = time.monotonic()
            target = pick_target(found, last_shot, now) if now - last_fire > 0.3 else None
            if target is not None:
                fire_at(x, origin, target)
                last_fire = now
                last_shot[(int(target[0]) // 40, int(target[1]) // 40)] = now
        x.key("Escape")
        x.wait_exit(proc, 30)
    return kept


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    kept = play(args.build, args.seconds, args.out)
    print(f"{len(kept)} frames kept in {args.out}; the most fire and rocks:")
    for _, flames, count, path in sorted(kept, reverse=True)[:12]:
        print(f"  {path}: {flames} fire pixels, {count} rocks")


if __name__ == "__main__":
    main()
