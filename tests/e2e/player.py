"""A player for end-to-end runs: starts a game from an attract page and fires
at the rocks it sees in the game window, so that a run can score."""

import os
import time

import numpy as np
from PIL import Image

# The cross-hair reaches no lower than y 320 and no further right than x 608;
# the score line takes the top rows.
SKY = (0, 40, 608, 320)
TILE = 16
# Enough rock-coloured pixels in a tile to be a rock, not a star or a spark.
ROCK_PIXELS = 30
# Rocks fall while the shell flies: aim a little below them.
LEAD = 12


def window_picture(x, window):
    """The game window's 640 x 480 picture as the screen shows it (windowed
    mode), as an RGB array."""
    ox, oy = x.window_origin(window)
    shot = x.screenshot(os.path.join(x.tmp, "player.png"))
    with Image.open(shot) as root:
        return np.asarray(root.convert("RGB").crop((ox, oy, ox + 640, oy + 480)), np.int32)


def rock_target(picture):
    """Where to aim, in picture coordinates: at the lowest rock in the sky,
    or None when none is there. Rocks are brown and grey; explosions and
    fires are far redder, stars and shells too small to count."""
    left, top, right, bottom = SKY
    sky = picture[top:bottom, left:right]
    red, green, blue = sky[..., 0], sky[..., 1], sky[..., 2]
    rock = (red >= 60) & (green * 100 >= red * 55) & (green * 100 <= red * 90) & (blue < red)
    rows, cols = rock.shape[0] // TILE, rock.shape[1] // TILE
    counts = rock[:rows * TILE, :cols * TILE].reshape(rows, TILE, cols, TILE).sum(axis=(1, 3))
    found = np.argwhere(counts >= ROCK_PIXELS)
    if len(found) == 0:
        return None
    row, col = found[found[:, 0].argmax()]
    ys, xs = np.nonzero(rock[row * TILE:(row + 1) * TILE, col * TILE:(col + 1) * TILE])
    x = left + col * TILE + int(xs.mean())
    y = top + row * TILE + int(ys.mean()) + LEAD
    return min(x, right), min(y, bottom)


def play(x, window, seconds):
    """Starts a game with a left click on the attract page, then for the
    given time fires at the rocks on the screen: the left cannon at those in
    the left half, the right cannon at the others. The game window must be
    windowed and have the focus."""
    ox, oy = x.window_origin(window)
    x.click(ox + 320, oy + 240)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        target = rock_target(window_picture(x, window))
        if target is None:
            continue
        tx, ty = target
        x.click(ox + tx, oy + ty, button=1 if tx < 320 else 3)
