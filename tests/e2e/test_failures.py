"""Failures of the real program are said on the standard error in one plain
line, with the reason of the call that failed: a game window the desktop
refuses ends the program with status 1 and names SDL_CreateWindow, and never
repeats an older, unrelated error text of SDL's, as does an SDL that cannot
start at all; an audio device that cannot
open is named beside the "Error" box."""

import os
import unittest

from xsession import GAME_TITLE, LAUNCHER_TITLE, XSession

WINDOWED = b"[Game Data]\r\nHiScore = 777\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
REFUSE_WINDOW = os.environ.get("SKYWARD_REFUSE_WINDOW", "")


def output(game):
    with open(os.path.join(game, "stdout.log"), errors="replace") as f:
        return f.read().splitlines()


class FailureTest(unittest.TestCase):
    def test_a_refused_game_window_ends_with_status_1_and_says_why(self):
        cases = {
            "a reason": ({"SKYWARD_REFUSAL": "the desktop refused"},
                         "skyward: could not open the game's screen: "
                         "SDL_CreateWindow: the desktop refused"),
            "no reason": ({}, "skyward: could not open the game's screen: "
                              "SDL_CreateWindow failed"),
        }
        for name, (env, line) in cases.items():
            with self.subTest(name), XSession() as x:
                game = x.program_copy(WINDOWED)
                settings = os.path.join(game, "Skyward.dat")
                before = os.stat(settings)
                proc = x.start_game(game, env=dict(env, LD_PRELOAD=REFUSE_WINDOW))
                self.assertEqual(x.wait_exit(proc), 1)
                said = [said for said in output(game) if said.startswith("skyward:")]
                self.assertEqual(said, [line])
                # A failed start writes nothing.
                after = os.stat(settings)
                self.assertEqual((after.st_ino, after.st_mtime_ns),
                                 (before.st_ino, before.st_mtime_ns))

    def test_sdl_that_cannot_start_ends_with_status_1_and_says_why(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            settings = os.path.join(game, "Skyward.dat")
            before = os.stat(settings)
            proc = x.start(game, env={"LD_PRELOAD": REFUSE_WINDOW, "SKYWARD_REFUSE_INIT": "1"})
            self.assertEqual(x.wait_exit(proc), 1)
            said = [said for said in output(game) if said.startswith("skyward:")]
            self.assertEqual(said, ["skyward: could not start the game's windows: "
                                    "SDL_Init: no events here"])
            self.assertEqual(x.find_windows(LAUNCHER_TITLE) + x.find_windows(GAME_TITLE), [])
            after = os.stat(settings)
            self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))

    def test_a_sound_device_that_cannot_open_is_named_with_the_box(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED.replace(b"UseAudio = 0", b"UseAudio = 1"))
            proc = x.start_game(game, env={"SDL_AUDIODRIVER": "no-such-driver"})
            x.dismiss_message_box()
            x.wait_window("SKYWARD - Perimeter Sky Watch")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)
            said = [said for said in output(game) if said.startswith("skyward:")]
            self.assertEqual(len(said), 1, said)
            self.assertRegex(said[0], r"^skyward: Could Not Initialize Audio Hardware: "
                                      r"SDL_InitSubSystem\(audio\): \S")
            with open(os.path.join(game, "Skyward.dat"), "rb") as f:
                self.assertIn(b"\r\nUseAudio = 0\r\n", f.read())


if __name__ == "__main__":
    unittest.main()
