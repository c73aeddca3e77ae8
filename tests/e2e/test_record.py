"""A new all-time record is saved as soon as its game is over: the real
program, killed with SIGKILL while GAME OVER shows (a crash, a power cut, a
killed session), keeps it in the settings file."""

import os
import re
import signal
import time
import unittest

import player
from xsession import GAME_TITLE, XSession, wait_for

LOW_RECORD = b"[Game Data]\r\nHiScore = 1\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"


def hi_score(game):
    with open(os.path.join(game, "Skyward.dat"), "rb") as f:
        return int(re.search(rb"\r\nHiScore = (-?\d+)\r\n", f.read()).group(1))


class RecordTest(unittest.TestCase):
    def test_a_record_survives_a_kill_during_game_over(self):
        with XSession() as x:
            game = x.program_copy(LOW_RECORD)
            proc = x.start_game(game)
            window = x.wait_window(GAME_TITLE)
            x.wait_focus(window)
            # Any rock hit beats a record of 1. The player fires until the
            # score line shows points, then lets the rocks win.
            wait_for(lambda: player.play(x, window, 3) or
                     (player.score_shown(player.window_picture(x, window)) or 0) > 0,
                     120, interval=0, what="a rock hit")
            self.assertEqual(hi_score(game), 1, "saved before the game was over")
            deadline = time.monotonic() + 300
            while not player.message_shown(player.window_picture(x, window), "GAME OVER", 200):
                if time.monotonic() > deadline:
                    self.fail("no GAME OVER within 300 s")
            proc.send_signal(signal.SIGKILL)
            proc.wait(30)
            self.assertGreater(hi_score(game), 1, "the record was lost (or no rock was hit)")


if __name__ == "__main__":
    unittest.main()
