"""The real program starts under a desktop, goes past the launcher dialog,
shows its window and ends with exit code 0 on Escape and on a close
request."""

import os
import time
import unittest

from PIL import Image

from xsession import GAME_TITLE, XSession, wait_for

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
FULL = WINDOWED.replace("FullScreen = 0", "FullScreen = 1")


# Columns of the attract pages that only stars reach (the logo and the text
# lines stand between them), between the score line and the hills.
STAR_STRIPS = ((0, 120), (520, 640))
STAR_ROWS = (60, 380)


def star_positions(x, window, looks=4):
    """The places of the lit stars in the star-only strips, gathered over a few
    looks so that stars dark at one look are found at another."""
    found = set()
    for look in range(looks):
        path = x.screenshot(os.path.join(x.tmp, "stars.png"))
        wx, wy = x.window_origin(window)
        with Image.open(path) as shot:
            picture = shot.convert("RGB")
            for left, right in STAR_STRIPS:
                for py in range(*STAR_ROWS):
                    for px in range(left, right):
                        if max(picture.getpixel((wx + px, wy + py))) > 60:
                            found.add((px, py))
        time.sleep(0.4)  # a star keeps each of its four looks for 31 frames
    return found


class StartupTest(unittest.TestCase):
    def test_every_run_has_its_own_starfield(self):
        fields = []
        for _ in range(2):
            with XSession() as x:
                proc = x.start_game(x.program_copy(WINDOWED.replace("UseMusic = 1", "UseMusic = 0")))
                window = x.wait_window(GAME_TITLE)
                wait_for(lambda: star_positions(x, window, looks=1), 20, what="stars")
                fields.append(star_positions(x, window))
                x.key("Escape")
                self.assertEqual(x.wait_exit(proc), 0)
        first, second = fields
        self.assertGreaterEqual(min(len(first), len(second)), 3, fields)
        # The same seed would give the same places; a new one shares few.
        self.assertLess(len(first & second), min(len(first), len(second)) / 2, fields)

    def test_escape_ends_windowed_game_with_exit_code_0(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            proc = x.start_game(game)
            window = x.wait_window(GAME_TITLE)
            _, _, width, height = x.window_geometry(window)
            self.assertEqual((width, height), (640, 480))
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)
            with open(os.path.join(game, "Skyward.dat"), "rb") as f:
                self.assertIn(b"\r\nFullScreen = 0\r\n", f.read())

    def test_close_request_ends_windowed_game(self):
        with XSession() as x:
            proc = x.start_game(x.program_copy(WINDOWED))
            window = x.wait_window(GAME_TITLE)
            x.close_window(window)
            self.assertEqual(x.wait_exit(proc), 0)

    def test_full_screen_covers_the_desktop_and_ends_on_escape_and_close(self):
        with XSession(1024, 768) as x:
            proc = x.start_game(x.program_copy(FULL))
            window = x.wait_window(GAME_TITLE)
            wait_for(lambda: x.window_geometry(window)[2:] == (1024, 768), 20,
                     what="a desktop-size window")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)
            proc = x.start_game(x.program_copy(FULL))
            window = x.wait_window(GAME_TITLE)
            x.close_window(window)
            self.assertEqual(x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
