"""A quit during the pause in the real program: a quit signal (SIGTERM when
the session ends, Ctrl+C) or the window's close request ends the pause and
then the program like Escape, with the settings saved."""

import os
import signal
import unittest

from test_pause import Screen
from xsession import GAME_TITLE, XSession

WINDOWED = b"[Game Data]\r\nHiScore = 777\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"


class PauseQuitTest(unittest.TestCase):
    def test_quit_signal_or_close_request_during_the_pause_ends_the_program(self):
        for how in ("SIGTERM", "SIGINT", "close"):
            with self.subTest(how=how), XSession() as x:
                game = x.program_copy(WINDOWED)
                proc = x.start_game(game)
                window = x.wait_window(GAME_TITLE)
                screen = Screen(x, window)
                x.key("p")
                screen.wait_paused()
                os.remove(os.path.join(game, "Skyward.dat"))
                if how == "close":
                    x.close_window(window)
                else:
                    proc.send_signal(getattr(signal, how))
                self.assertEqual(x.wait_exit(proc), 0)
                with open(os.path.join(game, "Skyward.dat"), "rb") as f:
                    self.assertEqual(f.read(), WINDOWED)


if __name__ == "__main__":
    unittest.main()
