"""F12 in the real program writes "screen.bmp" beside it: a 640 x 480 24-bit
bitmap of what the window shows, replaced by the next F12."""

import os
import shutil
import signal
import subprocess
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


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mount_tmpfs(path, size_kib):
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_kib}k", "tmpfs", path], check=True)


def resize_tmpfs(path, size_kib):
    subprocess.run(["mount", "-o", f"remount,size={size_kib}k", path], check=True)


def used_kib(path):
    info = os.statvfs(path)
    return (info.f_blocks - info.f_bfree) * info.f_frsize // 1024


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

    def shoot(self, x, game, limits=()):
        """One run: F12 once the score line shows, then Escape once screen.bmp
        is complete. Started under limits (a prlimit command), the game is not
        expected to live through the F12. The exit status."""
        proc = x.start_game(game, prefix=limits)
        window = x.wait_window(GAME_TITLE)
        wait_for(lambda: lit(score_line(x, window)) > 2000, 20, what="the score line")
        x.key("F12")
        if not limits:
            path = os.path.join(game, "screen.bmp")
            wait_for(lambda: (os.path.exists(path) and os.path.getsize(path) == SIZE
                              and not os.path.exists(path + ".tmp")), 20, what="screen.bmp")
            x.key("Escape")
        return x.wait_exit(proc)

    def test_an_f12_cut_short_keeps_the_last_screenshot(self):
        """The game dies halfway through writing the picture (its files may
        grow no larger than 512 KiB: SIGXFSZ, as a crash at that moment)."""
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            path = os.path.join(game, "screen.bmp")
            self.assertEqual(self.shoot(x, game), 0)
            last = read(path)
            status = self.shoot(x, game, ["prlimit", "--fsize=524288", "--core=0"])
            self.assertEqual(status, -signal.SIGXFSZ)
            self.assertEqual(read(path), last)
            self.assertEqual(os.path.getsize(path + ".tmp"), 524288)
            # The next F12 takes the leftover for its new file.
            first = os.stat(path).st_mtime_ns
            self.assertEqual(self.shoot(x, game), 0)
            self.assertGreater(os.stat(path).st_mtime_ns, first)
            self.assertFalse(os.path.exists(path + ".tmp"))

    def test_f12_on_a_disk_without_room_for_a_second_picture_rewrites_it_in_place(self):
        """The program folder on a small file system of its own: F12 once with
        room, then with less room left than a picture takes."""
        with XSession() as x:
            disk = os.path.join(x.tmp, "disk")
            os.makedirs(disk)
            mount_tmpfs(disk, 64 * 1024)
            try:
                shutil.copytree(x.program_copy(WINDOWED), disk, dirs_exist_ok=True)
                path = os.path.join(disk, "screen.bmp")
                self.assertEqual(self.shoot(x, disk), 0)
                first = os.stat(path).st_mtime_ns
                resize_tmpfs(disk, used_kib(disk) + 256)
                self.assertEqual(self.shoot(x, disk), 0)
                self.assertGreater(os.stat(path).st_mtime_ns, first)
                self.assertEqual(os.path.getsize(path), SIZE)
            finally:
                subprocess.run(["umount", "--lazy", disk], check=True)


if __name__ == "__main__":
    unittest.main()
