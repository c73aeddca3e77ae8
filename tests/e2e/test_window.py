"""The game screen on desktops and windows of other sizes: the window can be
resized and maximised, Alt+Enter switches between full screen and the window
and the last choice is saved; the picture keeps its shape with pure black bars
around it, and the cross-hair stays under the pointer."""

import os
import time
import unittest

import numpy as np
from PIL import Image

from xsession import GAME_TITLE, XSession, wait_for

SETTINGS = ("[Game Data]\r\nHiScore = 4855\r\nFullScreen = {}\r\nUseAudio = 0\r\n"
            "UseMusic = 0\r\n")
WINDOWED = SETTINGS.format(0)
FULL = SETTINGS.format(1)
SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")
SCREENSHOT_SIZE = 921654
WHITE = (255, 255, 255)


def viewport(width, height):
    """The largest 640 x 480-shaped area centred in width x height."""
    w, h = width, width * 480 // 640
    if h > height:
        w, h = height * 640 // 480, height
    return (width - w) // 2, (height - h) // 2, w, h


def bars(width, height):
    """The rectangles (x0, y0, x1, y1) of a window outside its picture."""
    x, y, w, h = viewport(width, height)
    return [r for r in ((0, 0, x, height), (x + w, 0, width, height),
                        (0, 0, width, y), (0, y + h, width, height))
            if r[2] > r[0] and r[3] > r[1]]


def picture_point(area, wx, wy):
    """The picture pixel shown at window pixel (wx, wy)."""
    x, y, w, h = area
    return (wx - x) * 640 // w, (wy - y) * 480 // h


def lit(picture):
    return sum(1 for v in picture.convert("L").getdata() if v > 64)


def differing_letters(shown, expected):
    """How many pixels of the score line's letters and digits differ visibly
    between two pictures of one size. The stars are left out: they twinkle
    between a screenshot and a picture saved a moment apart (the more so on
    a busy machine). A star is a few pixels; inside a letter's stroke most of
    the 5 x 5 pixels around are lit."""
    a, b = np.asarray(shown, np.int32), np.asarray(expected, np.int32)
    lit = b.max(axis=2) > 64
    padded = np.pad(lit, 2)
    around = sum(padded[dy:dy + lit.shape[0], dx:dx + lit.shape[1]]
                 for dy in range(5) for dx in range(5))
    letters = lit & (around >= 20)
    return int(((np.abs(a - b).max(axis=2) > 24) & letters).sum())


def scaled(picture, area, rows):
    """The top rows of a 640 x 480 picture as an area of area's size shows it."""
    _, _, w, h = area
    out = Image.new("RGB", (w, rows))
    src, dst = picture.load(), out.load()
    columns = [x * 640 // w for x in range(w)]
    for y in range(rows):
        py = y * 480 // h
        for x in range(w):
            dst[x, y] = src[columns[x], py]
    return out


def cross_hair_pixels():
    """The pixels that both cross-hair pictures (bright and dim) draw white."""
    with Image.open(os.path.join(SPRITES, "03.png")) as a, \
            Image.open(os.path.join(SPRITES, "04.png")) as b:
        a, b = a.convert("RGB"), b.convert("RGB")
        return [(x, y) for y in range(32) for x in range(32)
                if a.getpixel((x, y)) == WHITE and b.getpixel((x, y)) == WHITE]


class Game:
    """One running program and what its screen shows."""

    def __init__(self, x, settings):
        self.x = x
        self.directory = x.program_copy(settings)
        self.proc = x.start_game(self.directory)
        self.window = x.wait_window(GAME_TITLE)
        # A full-screen game reads the mouse only while it has the focus.
        x.wait_focus(self.window)
        self.saved_picture = os.path.join(self.directory, "screen.bmp")

    def geometry(self):
        return self.x.window_geometry(self.window)

    def wait_size(self, width, height, origin=None):
        """Waits until the client area has that size (and screen position)."""
        wait_for(lambda: self.geometry()[2:] == (width, height) and
                 (origin is None or self.x.window_origin(self.window) == origin),
                 20, what=f"a {width}x{height} window" + (f" at {origin}" if origin else ""))

    def shot(self):
        """The client area as the screen shows it."""
        path = self.x.screenshot(os.path.join(self.x.tmp, "root.png"))
        ox, oy = self.x.window_origin(self.window)
        _, _, w, h = self.geometry()
        with Image.open(path) as root:
            return root.convert("RGB").crop((ox, oy, ox + w, oy + h))

    def wait_picture(self, area):
        """Waits until the score line shows at the top of the picture area."""
        x, y, w, _ = area
        wait_for(lambda: lit(self.shot().crop((x, y, x + w, y + w * 60 // 640))) > 4000, 20,
                 what="the score line")

    def stray_bar_pixels(self):
        shot = self.shot()
        return {r: n for r in bars(*shot.size)
                for n in [sum(1 for p in shot.crop(r).getdata() if p != (0, 0, 0))] if n}

    def f12(self):
        """Presses F12 and returns the 640 x 480 picture saved."""
        before = os.stat(self.saved_picture).st_mtime_ns if os.path.exists(self.saved_picture) else 0
        self.x.key("F12")
        wait_for(lambda: os.path.exists(self.saved_picture) and
                 os.stat(self.saved_picture).st_mtime_ns != before and
                 os.path.getsize(self.saved_picture) == SCREENSHOT_SIZE, 20, what="screen.bmp")
        with Image.open(self.saved_picture) as saved:
            return saved.convert("RGB")

    def wait_score_line(self, area):
        """Waits until the screen shows the score line of a picture saved with
        F12, scaled into the picture area. Rocks crossing the score line in
        play change it between the picture and the screenshot: a saved
        picture and a screenshot agree once none is there."""
        x, y, w, _ = area

        def agrees():
            picture = self.f12()
            shown = self.shot().crop((x, y, x + w, y + 120))
            return differing_letters(shown, scaled(picture, area, 120)) < 40
        wait_for(agrees, 30, interval=0.2, what="the screen to show the saved score line")

    def start_play_with_pointer_at(self, wx, wy):
        """Starts a game with a click, leaves the pointer at window pixel
        (wx, wy) and returns a saved picture with the cross-hair at the
        picture pixel the game read there."""
        ox, oy = self.x.window_origin(self.window)
        self.x.click(ox + wx, oy + wy)
        self.x.move(ox + wx, oy + wy)
        corner = cross_hair_pixels()

        def cross_hair_picture():
            picture = self.f12()
            return picture if any(
                all(picture.getpixel((px + i, py + j)) == WHITE for i, j in corner)
                for px in range(640 - 31) for py in range(480 - 31)
                if picture.getpixel((px, py)) == WHITE) else None
        return wait_for(cross_hair_picture, 20, interval=0.3, what="the cross-hair")

    def quit_and_saved_full_screen(self):
        self.x.key("Escape")
        if self.x.wait_exit(self.proc) != 0:
            raise AssertionError("exit code not 0")
        with open(os.path.join(self.directory, "Skyward.dat"), "rb") as f:
            text = f.read()
        return text.split(b"FullScreen = ")[1][:1]


class WindowTest(unittest.TestCase):
    def assert_cross_hair_under_pointer(self, game, area, wx, wy):
        """The game's cross-hair stands at the picture pixel under the pointer
        and the screen shows it there, scaled."""
        picture = game.start_play_with_pointer_at(wx, wy)
        px, py = picture_point(area, wx, wy)
        for i, j in cross_hair_pixels():
            self.assertEqual(picture.getpixel((px + i, py + j)), WHITE,
                             f"no cross-hair at ({px}, {py}) of the picture")
        shot = game.shot()
        ax, ay, aw, ah = area
        for i, j in cross_hair_pixels():
            # The first window pixel of each cross-hair pixel's block.
            sx = ax + -(-(px + i) * aw // 640)
            sy = ay + -(-(py + j) * ah // 480)
            self.assertEqual(shot.getpixel((sx, sy)), WHITE, f"window pixel ({sx}, {sy})")
        self.assertEqual(shot.getpixel((wx, wy)), WHITE, "the cross-hair's corner under the pointer")
        return picture, shot

    def test_resized_window_shows_the_picture_twice_its_size_and_can_be_maximised(self):
        with XSession(1600, 1200) as x:
            game = Game(x, WINDOWED)
            game.wait_size(640, 480)
            x.run(["xdotool", "windowsize", str(game.window), "1280", "960"])
            game.wait_size(1280, 960)
            area = (0, 0, 1280, 960)
            game.wait_picture(area)
            self.assert_cross_hair_under_pointer(game, area, 601, 403)
            game.wait_score_line(area)

            x.run(["wmctrl", "-i", "-r", hex(game.window), "-b",
                   "add,maximized_vert,maximized_horz"])
            wait_for(lambda: game.geometry()[2] == 1600, 20, what="the maximised window")
            width, height = game.geometry()[2:]
            self.assertNotEqual(width * 3, height * 4, "a maximised window with no bars")
            game.wait_picture(viewport(width, height))
            self.assertEqual(game.stray_bar_pixels(), {})
            self.assertEqual(game.quit_and_saved_full_screen(), b"0")

    def test_alt_enter_switches_both_ways_and_the_last_choice_is_saved(self):
        with XSession(1280, 1024) as x:
            game = Game(x, WINDOWED)
            game.wait_size(640, 480)
            opened_at = x.window_origin(game.window)
            x.run(["xdotool", "windowsize", str(game.window), "800", "600"])
            x.run(["xdotool", "windowmove", str(game.window), "100", "150"])
            wait_for(lambda: game.geometry()[2:] == (800, 600) and
                     x.window_origin(game.window) != opened_at, 20, what="the moved window")
            placed_at = x.window_origin(game.window)

            x.key("alt+Return")
            game.wait_size(1280, 1024, (0, 0))
            game.wait_picture(viewport(1280, 1024))
            self.assertEqual(game.stray_bar_pixels(), {})
            x.key("alt+Return")
            game.wait_size(800, 600, placed_at)
            game.wait_picture(viewport(800, 600))
            # And in a game.
            game.start_play_with_pointer_at(400, 300)
            x.key("alt+Return")
            game.wait_size(1280, 1024, (0, 0))
            self.assertEqual(game.quit_and_saved_full_screen(), b"1")

            # Started in full screen, the window comes as the game opens it.
            game = Game(x, FULL)
            game.wait_size(1280, 1024, (0, 0))
            x.key("alt+Return")
            game.wait_size(640, 480, opened_at)
            game.wait_picture(viewport(640, 480))
            self.assertEqual(game.quit_and_saved_full_screen(), b"0")

    def test_full_screen_bars_are_pure_black_on_wide_and_tall_desktops(self):
        for width, height in ((1920, 1080), (1280, 1024)):
            with self.subTest(screen=f"{width}x{height}"), XSession(width, height) as x:
                game = Game(x, FULL)
                game.wait_size(width, height, (0, 0))
                game.wait_picture(viewport(width, height))
                self.assertEqual(game.stray_bar_pixels(), {})
                self.assertEqual(game.quit_and_saved_full_screen(), b"1")

    def test_sixteen_bit_desktop_shows_the_picture_between_black_bars(self):
        # The window surface has another pixel layout than the game's picture.
        with XSession(1280, 1024, depth=16) as x:
            game = Game(x, FULL)
            game.wait_size(1280, 1024, (0, 0))
            area = viewport(1280, 1024)
            game.wait_picture(area)
            self.assertEqual(game.stray_bar_pixels(), {})
            game.wait_score_line(area)
            self.assertEqual(game.quit_and_saved_full_screen(), b"1")

    def test_cross_hair_follows_the_pointer_in_full_screen(self):
        with XSession(1920, 1080) as x:
            game = Game(x, FULL)
            game.wait_size(1920, 1080, (0, 0))
            area = viewport(1920, 1080)
            game.wait_picture(area)
            # 2.25 screen pixels a picture pixel: (917, 454) is the last screen
            # pixel of picture pixel (300, 201), whose block starts at (915, 453).
            self.assert_cross_hair_under_pointer(game, area, 917, 454)
            self.assertEqual(game.quit_and_saved_full_screen(), b"1")


if __name__ == "__main__":
    unittest.main()
