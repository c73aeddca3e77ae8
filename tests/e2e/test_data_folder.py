"""Started from a program folder the player may not write (a system-wide
install), the real program keeps its settings and screenshot in the player's
data folder: ~/.local/share/skyward/, or $XDG_DATA_HOME/skyward/. The program
runs as an ordinary player (uid 65534 when the tests run as root, who may
write anywhere)."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import unittest

from PIL import Image

from xsession import GAME_TITLE, XSession, wait_for

ROOT = os.geteuid() == 0
PLAYER = 65534 if ROOT else os.geteuid()
AS_PLAYER = (["setpriv", f"--reuid={PLAYER}", f"--regid={PLAYER}", "--clear-groups"]
             if ROOT else [])
SCREENSHOT_SIZE = 921654
# Preloaded, it kills the game as it renames a new Skyward.dat into place.
KILL_AT_RENAME = os.environ.get("SKYWARD_KILL_AT_RENAME", "")
WINDOWED = (b"[Game Data]\r\nHiScore = 5120\r\nFullScreen = 0\r\nUseAudio = 0\r\n"
            b"UseMusic = 0\r\n")
# What the player's file holds before the game saves: the game writes its four
# values and nothing else.
BY_HAND = WINDOWED + b"; kept by hand\r\n"


def player_folder(path):
    os.makedirs(path)
    os.chown(path, PLAYER, PLAYER)
    return path


def player_folders(top, below):
    """The folders below top, each made and given to the player."""
    path = top
    for name in below.split("/"):
        path = player_folder(os.path.join(path, name))
    return path


def player_file(path, data, mode=0o644):
    with open(path, "wb") as f:
        f.write(data)
    os.chown(path, PLAYER, PLAYER)
    os.chmod(path, mode)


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


def said(game):
    """The lines the program printed for the player (its own, "skyward: ")."""
    with open(os.path.join(game, "stdout.log"), errors="replace") as f:
        return [line for line in f.read().splitlines() if line.startswith("skyward: ")]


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

    def test_a_save_that_cannot_be_made_says_why_in_one_line(self):
        """XDG_DATA_HOME names a file, so the data folder cannot be made: F12
        and then Escape each print one line naming the file and the reason,
        and the game goes on and ends as ever. As the player with a read-only
        program folder, and as the user running the tests (root in CI) with
        one that others may write in."""
        for prefix, mode in ((AS_PLAYER, 0o555), ([], 0o777)):
            with self.subTest(prefix=prefix, mode=oct(mode)), XSession() as x:
                os.chmod(x.tmp, 0o755)  # the player must reach the program
                game = x.program_copy(WINDOWED)
                open(os.path.join(game, "stdout.log"), "w").close()
                os.chmod(game, mode)
                try:
                    not_a_folder = os.path.join(x.tmp, "data")
                    player_file(not_a_folder, b"a file\n")
                    unsaved = [f"skyward: could not save {not_a_folder}/skyward/{name}: "
                               "Not a directory" for name in ("screen.bmp", "Skyward.dat")]
                    proc = x.start_game(game, {"XDG_DATA_HOME": not_a_folder}, prefix)
                    x.wait_window(GAME_TITLE)
                    x.key("F12")
                    wait_for(lambda: unsaved[0] in said(game), 20, what="the screenshot's line")
                    x.key("Escape")
                    self.assertEqual(x.wait_exit(proc), 0)
                    self.assertEqual(said(game), unsaved)
                    self.assertEqual(read(not_a_folder), b"a file\n")
                finally:
                    os.chmod(game, 0o755)

    @contextlib.contextmanager
    def installed(self, x):
        """A program folder the player may not write, and the player's home
        with a data folder holding BY_HAND settings (a windowed game):
        (program folder, environment, data folder)."""
        os.chmod(x.tmp, 0o755)  # the player must reach the program
        game = x.program_copy()
        open(os.path.join(game, "stdout.log"), "w").close()
        os.chmod(game, 0o555)
        try:
            home = player_folder(os.path.join(x.tmp, "home"))
            data = player_folders(home, ".local/share/skyward")
            player_file(os.path.join(data, "Skyward.dat"), BY_HAND)
            yield game, {"HOME": home}, data
        finally:
            os.chmod(game, 0o755)  # without root it could not be removed

    def quit_at_once(self, x, game, env):
        """One run: past the launcher, Escape in the game; the exit status."""
        proc = x.start_game(game, env, AS_PLAYER)
        x.wait_window(GAME_TITLE)
        x.key("Escape")
        return x.wait_exit(proc)

    def test_a_save_killed_at_its_last_step_leaves_one_temporary_file_the_next_save_removes(self):
        self.assertTrue(os.path.isfile(KILL_AT_RENAME), "SKYWARD_KILL_AT_RENAME names no library")
        with XSession() as x, self.installed(x) as (game, env, data):
            # The library must be readable by the player, who may not reach the build.
            killer = shutil.copy(KILL_AT_RENAME, x.tmp)
            os.chmod(killer, 0o755)
            settings = os.path.join(data, "Skyward.dat")
            for _ in range(2):
                status = self.quit_at_once(x, game, dict(env, LD_PRELOAD=killer))
                self.assertEqual(status, -signal.SIGKILL)
                self.assertEqual(sorted(os.listdir(data)), ["Skyward.dat", "Skyward.dat.tmp"])
                self.assertEqual(read(settings), BY_HAND)
            self.assertEqual(self.quit_at_once(x, game, env), 0)
            self.assertEqual(os.listdir(data), ["Skyward.dat"])
            self.assertEqual(read(settings), WINDOWED)

    def test_a_settings_file_bind_mounted_into_the_data_folder_is_saved(self):
        """As a sandboxed launcher or a container keeps it: no file may take
        the name of a mount point, so the game rewrites the file in place."""
        with XSession() as x, self.installed(x) as (game, env, data):
            outside = os.path.join(player_folder(os.path.join(x.tmp, "sandbox")), "Skyward.dat")
            player_file(outside, BY_HAND, 0o600)
            inside = os.path.join(data, "Skyward.dat")
            subprocess.run(["mount", "--bind", outside, inside], check=True)
            try:
                self.assertEqual(self.quit_at_once(x, game, env), 0)
                self.assertEqual(os.listdir(data), ["Skyward.dat"])
            finally:
                subprocess.run(["umount", inside], check=True)
            self.assertEqual(read(outside), WINDOWED)
            self.assertEqual(os.stat(outside).st_mode & 0o777, 0o600)
            self.assertEqual(read(inside), BY_HAND)  # the file under the mount was not touched


if __name__ == "__main__":
    unittest.main()
