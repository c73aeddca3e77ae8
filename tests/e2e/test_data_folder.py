"""Started from a program folder the player may not write (a system-wide
install), the real program keeps its settings and screenshot in the player's
data folder: ~/.local/share/skyward/, or $XDG_DATA_HOME/skyward/. The program
runs as an ordinary player (uid 65534 when the tests run as root, who may
write anywhere)."""

import os
import re
import unittest

from PIL import Image

from xsession import GAME_TITLE, XSession, wait_for

ROOT = os.geteuid() == 0
PLAYER = 65534 if ROOT else os.geteuid()
AS_PLAYER = (["setpriv", f"--reuid={PLAYER}", f"--regid={PLAYER}", "--clear-groups"]
             if ROOT else [])
SCREENSHOT_SIZE = 921654


def player_folder(path):
    os.makedirs(path)
    os.chown(path, PLAYER, PLAYER)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def shows_cities(path, left=0, top=0, width=640, height=480):
    """The glass of the middle city's dome: the cities are drawn only while a
    game is on, not on the attract pages. A screenshot of the screen shows the
    640 x 480 picture scaled into the given area."""
    sx, sy = width / 640, height / 480
    with Image.open(path) as shot:
        dome = shot.convert("RGB").crop((left + int(280 * sx), top + int(360 * sy),
                                         left + int(350 * sx), top + int(380 * sy)))
        return sum(1 for r, g, b in dome.getdata() if b > 60 and b > r) > 200 * sx * sy


def hi_score(path):
    return int(re.search(rb"\r\nHiScore = (-?\d+)\r\n", read(path)).group(1))


class DataFolderTest(unittest.TestCase):
    def play(self, x, game, env, screenshot_in=None):
        """One run: past the launcher, a click that starts a game, F12 when a
        folder for the screenshot is given, then Escape."""
        proc = x.start_game(game, env, AS_PLAYER)
        window = x.wait_window(GAME_TITLE)
        # A full-screen game reads the mouse only while it has the focus.
        x.wait_focus(window)
        left, top, width, height = x.window_geometry(window)
        # The game is on once the cities show on the screen.
        screen = os.path.join(x.tmp, "screen.png")
        x.click_until(left + width // 2, top + height // 2,
                      lambda: shows_cities(x.screenshot(screen), left, top, width, height),
                      what="a game")
        if screenshot_in:
            shot = os.path.join(screenshot_in, "screen.bmp")
            x.key("F12")
            wait_for(lambda: os.path.exists(shot) and os.path.getsize(shot) == SCREENSHOT_SIZE,
                     20, what=shot)
            self.assertTrue(shows_cities(shot), "the click did not start a game")
        x.key("Escape")
        self.assertEqual(x.wait_exit(proc), 0)

    def test_read_only_program_folder_keeps_the_files_in_the_players_data_folder(self):
        with XSession() as x:
            os.chmod(x.tmp, 0o755)  # the player must reach the program
            game = x.program_copy()
            # The harness keeps the program's output there; without root it
            # could not make the file in the read-only folder.
            open(os.path.join(game, "stdout.log"), "w").close()
            os.chmod(game, 0o555)
            try:
                home = player_folder(os.path.join(x.tmp, "home"))
                data = os.path.join(home, ".local", "share", "skyward")

                # No settings anywhere yet: the first save makes the folder.
                self.play(x, game, {"HOME": home}, screenshot_in=data)
                settings = os.path.join(data, "Skyward.dat")
                self.assertEqual(read(settings), b"[Game Data]\r\nHiScore = 4855\r\n"
                                                 b"FullScreen = 1\r\nUseAudio = 1\r\n"
                                                 b"UseMusic = 1\r\n")
                info = os.stat(data)
                self.assertEqual((info.st_uid, info.st_mode & 0o777), (PLAYER, 0o700))
                self.assertFalse({"Skyward.dat", "screen.bmp"} & set(os.listdir(game)))

                # A high score as an earlier game left it is read from there
                # and kept; a relative XDG_DATA_HOME does not count.
                with open(settings, "wb") as f:
                    f.write(b"[Game Data]\r\nHiScore = 5120\r\nFullScreen = 0\r\n"
                            b"UseAudio = 1\r\nUseMusic = 1\r\n")
                self.play(x, game, {"HOME": home, "XDG_DATA_HOME": "relative/data"})
                self.assertEqual(hi_score(settings), 5120)
                self.assertIn(b"\r\nFullScreen = 0\r\n", read(settings))

                # XDG_DATA_HOME names the player's data folder.
                xdg = os.path.join(player_folder(os.path.join(x.tmp, "xdg")), "data")
                self.play(x, game, {"HOME": home, "XDG_DATA_HOME": xdg})
                self.assertEqual(hi_score(os.path.join(xdg, "skyward", "Skyward.dat")), 4855)
                self.assertEqual(hi_score(settings), 5120)
                self.assertFalse({"Skyward.dat", "screen.bmp"} & set(os.listdir(game)))
            finally:
                os.chmod(game, 0o755)  # without root it could not be removed


if __name__ == "__main__":
    unittest.main()
