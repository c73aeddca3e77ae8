"""Two copies of the game played by one player at once (two windows, or the
player's second session) share one settings file: a record that one copy set
is not lowered when the other, started before it, quits later."""

import os
import re
import unittest

import player
from xsession import GAME_TITLE, XSession, wait_for

LOW_RECORD = b"[Game Data]\r\nHiScore = 1\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"


def hi_score(path):
    with open(path, "rb") as f:
        return int(re.search(rb"\r\nHiScore = (-?\d+)\r\n", f.read()).group(1))


class TwoCopiesTest(unittest.TestCase):
    def test_a_record_set_by_one_copy_survives_the_other_quitting_later(self):
        with XSession() as x:
            home = os.path.join(x.tmp, "home")
            data = os.path.join(home, ".local", "share", "skyward")
            os.makedirs(data)
            settings = os.path.join(data, "Skyward.dat")
            with open(settings, "wb") as f:
                f.write(LOW_RECORD)
            # Each copy's program folder is one others may change, so both
            # keep their files in the player's one data folder.
            copies = [x.program_copy(), x.program_copy()]
            for game in copies:
                os.chmod(game, 0o777)
            env = {"HOME": home}

            first = x.start_game(copies[0], env)
            window_a = x.wait_window(GAME_TITLE)
            x.wait_focus(window_a)
            second = x.start_game(copies[1], env)
            window_b = wait_for(lambda: [w for w in x.find_windows(GAME_TITLE) if w != window_a],
                                30, what="the second copy's window")[0]
            x.wait_focus(window_b)
            # Any rock hit beats a record of 1.
            wait_for(lambda: player.play(x, window_b, 3) or
                     (player.score_shown(player.window_picture(x, window_b)) or 0) > 0,
                     120, interval=0, what="a rock hit in the second copy")
            x.key("Escape", window=window_b)
            self.assertEqual(x.wait_exit(second), 0)
            record = hi_score(settings)
            self.assertGreater(record, 1, "the second copy's record was not saved")

            x.key("Escape", window=window_a)
            self.assertEqual(x.wait_exit(first), 0)
            self.assertEqual(hi_score(settings), record,
                             "the first copy lowered the record as it quit")


if __name__ == "__main__":
    unittest.main()
