"""The command line of the real program: --help and --version answer on the
standard output with status 0, an unknown option is said with the usage line
on the standard error with status 2, and --verify of a file that is no replay
says why with status 2. None of them needs a desktop (they run here with
none), opens a window or writes a file."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from xsession import PROGRAM_DIR

USAGE = "Usage: skyward [-h | --help] [-V | --version] [--play FILE] [--verify FILE]\n"


def changelog_version():
    changelog = os.path.join(os.path.dirname(__file__), "..", "..", "debian", "changelog")
    with open(changelog) as f:
        return re.match(r"skyward \(([^)]+)\)", f.readline()).group(1)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


class CommandLineTest(unittest.TestCase):
    def test_options_answer_without_a_desktop_and_write_nothing(self):
        version = f"skyward {changelog_version()}\n"
        cases = [
            (["--help"], 0, USAGE, ""),
            (["-h"], 0, USAGE, ""),
            (["--version"], 0, version, ""),
            (["-V"], 0, version, ""),
            (["--fullscreen"], 2, "", f"skyward: unknown option '--fullscreen'\n{USAGE}"),
            (["-x", "--help"], 2, "", f"skyward: unknown option '-x'\n{USAGE}"),
            (["--verify"], 2, "", f"skyward: --verify needs the replay file after it\n{USAGE}"),
            (["--verify", "game/intro.xm"], 2, "",
             "skyward: game/intro.xm: this is not a Skyward replay file\n"),
            (["--verify", "none.skyreplay"], 2, "",
             "skyward: none.skyreplay: there is no such file\n"),
        ]
        for args, status, out_starts, err in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as tmp:
                game = os.path.join(tmp, "game")
                shutil.copytree(PROGRAM_DIR, game, ignore=shutil.ignore_patterns(
                    "Skyward.dat", "screen.bmp"))
                home = os.path.join(tmp, "home")
                os.mkdir(home)
                before = files_under(tmp)
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "XDG_DATA_HOME")}
                env.update(HOME=home, SDL_AUDIODRIVER="dummy")
                result = subprocess.run([os.path.join(game, "skyward"), *args], env=env,
                                        cwd=tmp, capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(out_starts), result.stdout)
                if not out_starts:
                    self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, err)
                self.assertEqual(files_under(tmp), before)


if __name__ == "__main__":
    unittest.main()
