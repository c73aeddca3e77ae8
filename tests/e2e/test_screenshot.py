"""F12 in the real program writes "screen.bmp" beside it: a 640 x 480 24-bit
bitmap of what the window shows, replaced by the next F12."""

import os
import time
import unittest

from PIL import Image, ImageChops

from xsession import GAME_TITLE, XSession, wait_for

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
SIZE = 921654


def score_line(x, window):
    """The top 60 rows of the window as the screen shows them."""
    shot = x.screenshot(os.path.join(x.tmp, "root.png"))
    wx, wy = x.window_origin(window)
    with Image.open(shot) as root:
        return root.convert("RGB").crop((wx, wy, wx + 640, wy + 60))


def lit(picture):
    return sum(1 for v in picture.convert("L").getdata() if v > 64)


class ScreenshotTest(unittest.TestCase):
    def test_f12_saves_what_the_window_shows_and_replaces_it(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            proc = x.start_game(game)
            window = x.wait_window(GAME_TITLE)
            # The score line is drawn in every frame from the first on.
            wait_for(lambda: lit(score_line(x, window)) > 2000, 20, what="the score line")
            path = os.path.join(game, "screen.bmp")
            x.key("F12")
            wait_for(lambda: os.path.exists(path) and os.path.getsize(path) == SIZE, 20,
                     what="screen.bmp")
            shown = score_line(x, window)
            with Image.open(path) as saved:
                self.assertEqual((saved.size, saved.mode), ((640, 480), "RGB"))
                # The score line at the top stands still while the pages
                # below it move on; only a twinkling star may differ there.
                diff = ImageChops.difference(saved.convert("RGB").crop((0, 0, 640, 60)), shown)
                changed = sum(1 for v in diff.convert("L").getdata() if v > 24)
                self.assertLess(changed, 100)
            first = os.stat(path).st_mtime_ns
            time.sleep(0.05)
            x.key("F12")
            wait_for(lambda: os.stat(path).st_mtime_ns > first, 20, what="a new screen.bmp")
            wait_for(lambda: os.path.getsize(path) == SIZE, 20, what="the whole file")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
