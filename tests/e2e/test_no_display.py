"""Without any desktop (over ssh without X forwarding, on a text console) the
program cannot show its launcher or its screen: it says why on the standard
error and ends at once with status 1, leaving the settings file as it was."""

import os
import shutil
import subprocess
import tempfile
import unittest

from xsession import PROGRAM_DIR

SETTINGS = b"[Game Data]\r\nHiScore = 9999\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"


class NoDisplayTest(unittest.TestCase):
    def test_ends_with_status_1_and_the_reason_and_keeps_the_settings(self):
        cases = {
            "ssh session": {"XDG_RUNTIME_DIR": tempfile.gettempdir()},
            "no runtime folder either": {},
        }
        for name, extra in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                game = os.path.join(tmp, "game")
                shutil.copytree(PROGRAM_DIR, game, ignore=shutil.ignore_patterns(
                    "Skyward.dat", "screen.bmp"))
                settings = os.path.join(game, "Skyward.dat")
                with open(settings, "wb") as f:
                    f.write(SETTINGS)
                before = os.stat(settings)
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "XDG_RUNTIME_DIR")}
                env.update(extra, SDL_AUDIODRIVER="dummy")
                try:
                    result = subprocess.run([os.path.join(game, "skyward")], env=env, cwd=tmp,
                                            capture_output=True, text=True, timeout=30)
                except subprocess.TimeoutExpired as timeout:
                    self.fail(f"the program waited for a desktop: {timeout.stderr!r}")
                self.assertEqual(result.returncode, 1, result.stderr)
                # Each failure in one line with its reason in SDL's words: the
                # launcher's, then the game's screen's. (Wayland's library adds
                # lines of its own where there is no runtime folder.)
                said = "".join(line + "\n" for line in result.stderr.splitlines()
                               if line.startswith("skyward:"))
                self.assertRegex(said,
                                 r"^skyward: no settings dialog: SDL_InitSubSystem\(video\): \S.*\n"
                                 r"skyward: Could Not Initialize DirectX 3D Hardware: "
                                 r"SDL_InitSubSystem\(video\): \S.*\n$")
                after = os.stat(settings)
                self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
                with open(settings, "rb") as f:
                    self.assertEqual(f.read(), SETTINGS)


if __name__ == "__main__":
    unittest.main()
