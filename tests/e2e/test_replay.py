"""A record game, end to end: the real program, started through its launcher,
keeps the game that beat the record; --verify tells its score, --play shows it
to its end with the score the player saw, and R on the attract pages plays it
again and comes back to them with the record unchanged."""

import os
import subprocess
import unittest

import player
from test_record import LOW_RECORD, hi_score
from xsession import GAME_TITLE, XSession, wait_for

OFFER = "R  WATCH THE RECORD GAME"
OFFER_Y = 440
# The viewer's line: message glyphs 18 pixels apart, on a band from y 50.
LINE_Y, LINE_ADVANCE = 52, 18
BAND = (112, 52, 140, 72)  # its left end, clear of the text
BAND_COLOUR = (0x18, 0x20, 0x30)
SPEEDS = (2, 4, 8)


def band_shown(picture):
    left, top, right, bottom = BAND
    return bool((picture[top:bottom, left:right] == BAND_COLOUR).all())


def speed_shown(picture):
    """The viewer's speed as its line shows it, 1 for none, or None when no
    line shows. The time (M:SS or MM:SS) is left out of the comparison."""
    if not band_shown(picture):
        return None
    for speed in SPEEDS:
        for time_chars in (4, 5):
            text = "REPLAY " + " " * time_chars + f" X{speed}"
            if player.message_shown(picture, text, LINE_Y, LINE_ADVANCE):
                return speed
    return 1


def end_shown(picture):
    return player.message_shown(picture, "REPLAY END", LINE_Y, LINE_ADVANCE)


class RecordGameTest(unittest.TestCase):
    def picture(self, window):
        return player.window_picture(self.x, window)

    def start_through_launcher(self):
        proc = self.x.start_game(self.game)
        window = self.x.wait_window(GAME_TITLE)
        self.x.wait_focus(window)
        return proc, window

    def test_a_record_game_is_kept_verified_played_and_watched_from_the_pages(self):
        with XSession() as self.x:
            self.game = self.x.program_copy(LOW_RECORD)
            self.program = os.path.join(self.game, "skyward")
            self.check_the_record_game()

    def check_the_record_game(self):
        final = self.play_to_a_record()
        for name in ("record.skyreplay", "last.skyreplay"):
            self.assertTrue(os.path.isfile(os.path.join(self.game, name)), f"no {name}")
        record = os.path.join(self.game, "record.skyreplay")
        verified = subprocess.run([self.program, "--verify", record], env=self.x.env,
                                  capture_output=True, text=True, timeout=60)
        self.assertEqual(verified.returncode, 0, verified.stderr)
        self.assertRegex(verified.stdout,
                         rf"^score {final}, stage \d+, length \d+:\d\d \(\d+ frames\)\n$")
        self.play_file(record, final)
        self.watch_from_the_pages(final)
        self.assertEqual(hi_score(self.game), final)

    def play_to_a_record(self):
        """Plays one game past a record of 1 to the attract pages; returns the
        score the HUD shows there."""
        proc, window = self.start_through_launcher()
        wait_for(lambda: player.play(self.x, window, 3) or
                 (player.score_shown(self.picture(window)) or 0) > 0,
                 120, interval=0, what="a rock hit")
        picture = wait_for(lambda: self.shows(window, lambda p: player.message_shown(
            p, "GAME OVER", 200)), 300, interval=0, what="GAME OVER")[0]
        # The last explosions may still catch rocks while GAME OVER shows:
        # the game's score is the one the pages show, once the record game
        # is kept and offered.
        over = player.score_shown(picture)
        picture = wait_for(lambda: self.shows(window, lambda p: player.message_shown(
            p, OFFER, OFFER_Y) and player.score_shown(p) is not None), 30, interval=0,
            what="the attract pages offering the record game")[0]
        final = player.score_shown(picture)
        self.assertGreater(final, 1)
        self.assertGreaterEqual(final, over or 0)
        self.x.key("Escape", window=window)
        self.assertEqual(self.x.wait_exit(proc), 0)
        self.assertEqual(hi_score(self.game), final)
        return final

    def shows(self, window, seen):
        picture = self.picture(window)
        return [picture] if seen(picture) else None

    def speed_up(self, window):
        """Right clicks until the viewer's line says 8x, one click for each
        step it shows."""
        ox, oy = self.x.window_origin(window)
        speed = wait_for(lambda: speed_shown(self.picture(window)), 30,
                         what="the REPLAY line")
        while speed != 8 and not end_shown(self.picture(window)):
            self.x.click(ox + 320, oy + 240, button=3)
            wanted = SPEEDS[SPEEDS.index(speed) + 1] if speed in SPEEDS else 2
            wait_for(lambda: speed_shown(self.picture(window)) == wanted, 10,
                     what=f"the replay at {wanted}x")
            speed = wanted

    def watch_to_the_end(self, window, final):
        self.speed_up(window)
        picture = wait_for(lambda: self.shows(window, end_shown), 240, interval=0,
                           what="REPLAY END")[0]
        # The end stays as it is: a rock may lie behind the score for good.
        self.assertEqual(player.score_shown(picture, over_rocks=True), final, "the replay's score")

    def play_file(self, record, final):
        os.makedirs(os.path.join(self.x.tmp, "play"))
        with open(os.path.join(self.x.tmp, "play", "stdout.log"), "w") as log:
            proc = subprocess.Popen([self.program, "--play", record], cwd=self.x.tmp,
                                    env=self.x.env, stdout=log, stderr=subprocess.STDOUT)
        self.x.procs.append(proc)
        window = self.x.wait_window(GAME_TITLE)
        self.x.wait_focus(window)
        self.watch_to_the_end(window, final)
        self.x.key("Escape", window=window)
        self.assertEqual(self.x.wait_exit(proc), 0)

    def watch_from_the_pages(self, final):
        proc, window = self.start_through_launcher()
        def offered(picture):
            return player.message_shown(picture, OFFER, OFFER_Y)
        wait_for(lambda: self.shows(window, offered), 30, what="the offer of the record game")
        self.x.key("r", window=window)
        self.watch_to_the_end(window, final)
        self.x.key("Escape", window=window)
        wait_for(lambda: self.shows(window, lambda p: offered(p) and not band_shown(p)), 30,
                 what="the attract pages again")
        self.x.key("Escape", window=window)
        self.assertEqual(self.x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
