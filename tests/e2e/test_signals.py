"""Quit signals (Ctrl+C in a terminal, SIGTERM when a session ends, SIGHUP when
the terminal that started the game is closed): while the launcher is up they
end the program at once, with no game window and the settings file as it was;
during the game they end it like Escape, with the settings saved, the choices
made in the launcher among them."""

import os
import signal
import time
import unittest

from test_launcher import Launcher
from xsession import GAME_TITLE, LAUNCHER_TITLE, XSession, wait_for

WINDOWED = b"[Game Data]\r\nHiScore = 777\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
QUIT_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def settings_path(game):
    return os.path.join(game, "Skyward.dat")


class SignalTest(unittest.TestCase):
    def test_quit_signal_while_the_launcher_is_up_ends_the_program(self):
        for sig in QUIT_SIGNALS:
            for settings in (None, WINDOWED):
                with self.subTest(signal=sig.name, settings=settings is not None), \
                        XSession() as x:
                    game = x.program_copy(settings)
                    proc = x.start(game)
                    x.wait_window(LAUNCHER_TITLE)
                    before = os.stat(settings_path(game)) if settings else None
                    proc.send_signal(sig)
                    # Until the program has ended, no game window may come up.
                    wait_for(lambda: x.find_windows(GAME_TITLE) or proc.poll() is not None, 10,
                             what="the program to end")
                    self.assertEqual(x.find_windows(GAME_TITLE), [], "a game window came up")
                    self.assertEqual(x.wait_exit(proc), 0)
                    if settings is None:
                        self.assertFalse(os.path.exists(settings_path(game)))
                    else:
                        after = os.stat(settings_path(game))
                        self.assertEqual((after.st_ino, after.st_mtime_ns),
                                         (before.st_ino, before.st_mtime_ns))
                        with open(settings_path(game), "rb") as f:
                            self.assertEqual(f.read(), settings)

    def test_quit_signal_during_the_game_ends_it_like_escape(self):
        chosen = WINDOWED.replace(b"UseAudio = 0", b"UseAudio = 1")
        for sig in QUIT_SIGNALS:
            with self.subTest(signal=sig.name), XSession() as x:
                game = x.program_copy(WINDOWED)
                proc = x.start(game)
                # The sound effects box checked in the launcher: a choice the
                # file did not hold.
                dialog = Launcher(x)
                dialog.wait_boxes([False, False, False])
                dialog.click_box(1)
                dialog.wait_boxes([False, True, False])
                x.click_start_button()
                x.wait_window(GAME_TITLE)
                os.remove(settings_path(game))
                sent = time.monotonic()
                proc.send_signal(sig)
                self.assertEqual(x.wait_exit(proc), 0)
                print(f"{sig.name}: the program ended {1000 * (time.monotonic() - sent):.0f} ms "
                      "after the signal")
                with open(settings_path(game), "rb") as f:
                    self.assertEqual(f.read(), chosen)


if __name__ == "__main__":
    unittest.main()
