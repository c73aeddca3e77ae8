"""The sound of the real program while it is played hard: music and effects
mixed together never reach full scale, and neither buries the other: the game
music stays audible under the effects, and the effects, recorded again with
the music off, are not far below the music. Recorded through SDL's disk sound
device."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import record_play  # noqa: E402
from xsession import PROGRAM_DIR  # noqa: E402

ATTRACT_SECONDS = 4.0
SECONDS = ATTRACT_SECONDS + 20.0  # then both cannons fire as fast as they can
# Long enough for GET READY and some shots.
EFFECTS_SECONDS = 1.0 + 10.0


class MixTest(unittest.TestCase):
    def test_busy_play_does_not_clip_and_music_and_effects_stay_audible(self):
        with tempfile.TemporaryDirectory() as tmp:
            sound = os.path.join(tmp, "sound.raw")
            started = record_play.record(PROGRAM_DIR, SECONDS, ATTRACT_SECONDS, sound)
            figures = record_play.analyse(sound, SECONDS, started)
        record_play.report(figures)
        self.assertGreaterEqual(figures["seconds"], SECONDS - 0.1)
        self.assertEqual(figures["clipped"], 0, figures)
        # The music alone is well above silence, and under the effects it is
        # not buried: at most 10 dB quieter than they are.
        self.assertGreater(figures["music_db"], -30.0, figures)
        self.assertGreater(figures["music_db"] - figures["effects_db"], -10.0, figures)

        # Nor are the effects: played alone, with the music off, they are at
        # most 10 dB quieter than the music. (With the music on, their level
        # is the play's less the music's, which grows as the game goes on.)
        with tempfile.TemporaryDirectory() as tmp:
            sound = os.path.join(tmp, "effects.raw")
            started = record_play.record(PROGRAM_DIR, EFFECTS_SECONDS, 1.0, sound, music=False)
            alone = record_play.analyse(sound, EFFECTS_SECONDS, started)
        print(f"effects alone: {alone['play_db']:.1f} dBFS")
        self.assertGreater(alone["play_db"] - figures["music_db"], -10.0, alone)


if __name__ == "__main__":
    unittest.main()
