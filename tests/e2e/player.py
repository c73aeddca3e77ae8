"""A player for end-to-end runs: starts a game from an attract page and fires
at the rocks it sees in the game window, so that a run can score."""

import os
import time

import numpy as np
from PIL import Image

from xsession import wait_for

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


def _sprite(number):
    """A picture of the game's and the mask of its pixels that are drawn:
    those a 16-bit screen would not show black."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites",
                        f"{number:02d}.png")
    with Image.open(path) as sprite:
        pixels = np.asarray(sprite.convert("RGB"), np.int32)
    return pixels, pixels.max(axis=2) >= 8


CROSS_HAIRS = [_sprite(3), _sprite(4)]  # bright and dim, as it blinks
MESSAGE_FONT = _sprite(2)               # glyphs "0" to "Y", 22 x 20 each
MESSAGE_GLYPHS = 42
DIGIT_FONT = _sprite(1)                 # glyphs "0" to "9"
# The score and the all-time record: six digits 22 pixels apart from
# (130, 5) and from (490, 5).
SCORE_AT, TOP_AT, SCORE_DIGITS, DIGIT_ADVANCE = (130, 5), (490, 5), 6, 22


def cross_hair(picture):
    """The cross-hair's place (its top left corner, the game's cursor
    position) in a picture of the game window, or None when it is not shown.
    A place where at least nine in ten of its drawn pixels show counts, for
    a fireball may cover an edge of it."""
    for pixels, drawn in CROSS_HAIRS:
        height, width = drawn.shape
        rows, cols = picture.shape[0] - height + 1, picture.shape[1] - width + 1
        score = np.zeros((rows, cols), np.int32)
        for dy, dx in zip(*np.nonzero(drawn)):
            score += (picture[dy:dy + rows, dx:dx + cols] == pixels[dy, dx]).all(axis=2)
        best = np.unravel_index(score.argmax(), score.shape)
        if score[best] * 10 >= drawn.sum() * 9:
            return int(best[1]), int(best[0])
    return None


def message_shown(picture, text, y, advance=20):
    """The text, centred in the message font at row y as the game draws its
    mode texts (glyphs advance pixels apart), shows in a picture of the game
    window."""
    pixels, drawn = MESSAGE_FONT
    glyph_w = pixels.shape[1] // MESSAGE_GLYPHS
    expected = np.zeros(picture.shape, np.int32)
    mask = np.zeros(picture.shape[:2], bool)
    left = 320 - (advance // 2) * len(text)
    for i, char in enumerate(text):
        g = ord(char) - ord("0")
        if not 0 <= g < MESSAGE_GLYPHS:
            continue
        cell = slice(g * glyph_w, (g + 1) * glyph_w)
        x = left + advance * i
        area = (slice(y, y + pixels.shape[0]), slice(x, x + glyph_w))
        expected[area][drawn[:, cell]] = pixels[:, cell][drawn[:, cell]]
        mask[area] |= drawn[:, cell]
    close = (np.abs(picture - expected).max(axis=2) <= 8) & mask
    return close.sum() * 20 >= mask.sum() * 19


def score_shown(picture, at=SCORE_AT, over_rocks=False):
    """The score (or, at TOP_AT, the record) the score line shows in a
    picture of the game window, or None where a digit cannot be read (a rock
    or a fireball passing over it). Each place must match one glyph, its dark pixels as well, almost
    pixel for pixel. With over_rocks, for a still picture that a rock may lie
    behind: the line is drawn over the rocks, so only each glyph's lit pixels
    are compared, and of the digits whose lit pixels all show (a 0's show
    inside an 8 too) the one with the most is read."""
    pixels, drawn = DIGIT_FONT
    glyph_w = pixels.shape[1] // 10
    left, top = at
    value = 0
    for place in range(SCORE_DIGITS):
        x = left + place * DIGIT_ADVANCE
        shown = picture[top:top + pixels.shape[0], x:x + glyph_w]
        found = None
        most = -1
        for digit in range(10):
            cell = slice(digit * glyph_w, (digit + 1) * glyph_w)
            lit = drawn[:, cell]
            close = np.abs(shown - pixels[:, cell]).max(axis=2) <= 8
            if over_rocks:
                if close[lit].mean() >= 0.97 and lit.sum() > most:
                    found, most = digit, lit.sum()
                continue
            same = np.where(lit, close, shown.max(axis=2) < 40)
            if same.mean() >= 0.97:
                found = digit
                break
        if found is None:
            return None
        value = value * 10 + found
    return value


AMMO_ROUND = _sprite(16)
# Each cannon's shells left, a row of rounds from its corner at y 462: from
# x 5 rightwards for the left cannon, from x 625 leftwards for the right one.
AMMO_ROWS, AMMO_Y, AMMO_STEP = ((5, 10), (625, -10)), 462, 10


def ammo_shown(picture):
    """The shells (left, right) the rows of rounds show in a picture of the
    game window."""
    pixels, drawn = AMMO_ROUND
    height, width = drawn.shape
    counts = []
    for first, step in AMMO_ROWS:
        count = 0
        for x in range(first, first + step * 64, step):
            if not 0 <= x <= picture.shape[1] - width:
                break
            shown = picture[AMMO_Y:AMMO_Y + height, x:x + width]
            if (np.abs(shown - pixels).max(axis=2)[drawn] <= 8).mean() < 0.97:
                break
            count += 1
        counts.append(count)
    return tuple(counts)


def wait_message(x, window, text, y, timeout=10):
    """Waits for a mode text to show; returns the picture that shows it."""
    def shown():
        picture = window_picture(x, window)
        return [picture] if message_shown(picture, text, y) else None
    return wait_for(shown, timeout, what=f"'{text}' on the screen")[0]


def _key_speed(frames_held):
    """Pixels a frame of an arrow key held this many frames before (the
    game's curve: 0.1 to 8.4, with the square of the push, in 38 frames)."""
    push = min(frames_held, 38) / 38
    return 0.1 + 8.3 * push * push


def key_hold_ms(distance):
    """How long to hold an arrow key to move the cross-hair about distance
    pixels: the first frame moves one pixel, the next ones speed up."""
    moved, frames = 1.0, 1
    while moved < distance:
        moved += _key_speed(frames)
        frames += 1
    return max(30, frames * 1000 // 76)


def aim_with_keys(x, window, target, tolerance=12, tries=4):
    """Moves the cross-hair near target with the arrow keys, looking where it
    is between tries; returns where it ended (None when not seen)."""
    at = None
    for _ in range(tries):
        at = cross_hair(window_picture(x, window))
        if at is None:
            return None
        keys, holds = [], []
        for offset, less, more in ((target[0] - at[0], "Left", "Right"),
                                   (target[1] - at[1], "Up", "Down")):
            if abs(offset) > tolerance:
                keys.append(less if offset < 0 else more)
                holds.append(key_hold_ms(abs(offset)))
        if not keys:
            return at
        for key, hold in zip(keys, holds):
            x.hold_keys([key], hold, window)
    return at
