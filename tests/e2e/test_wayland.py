"""The real program as a native Wayland client, under weston nested in Xvfb,
with no X display to fall back on: the launcher (rectangular, with its
tooltip drawn on its face, dragged by the compositor), the game in its window
and in full screen with Alt+Enter, the pointer read through the picture's
place in either, sound and music, and Escape with the settings saved."""

import array
import os
import unittest

from xsession import START_BUTTON, wait_for
from wsession import WestonSession, shows_sprite

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
# A point of the launcher's face away from its gadgets.
FACE = (150, 60)
TOOLTIP_PAPER = 0xFFFFE1
# The first ammunition icon of the left row, drawn only while a game is on.
AMMO = ("sprites/16.png", 5, 462)
CROSS_HAIRS = ("sprites/03.png", "sprites/04.png")
LOUD_PEAK = 500


def settings_text(game):
    with open(os.path.join(game, "Skyward.dat"), "rb") as f:
        return f.read().decode()


def peak(path):
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        data = f.read()
    return max(map(abs, array.array("h", data[:len(data) // 2 * 2])), default=0)


class WaylandTest(unittest.TestCase):
    def cross_hair_at(self, w, area, px, py):
        """Points at pixel (px, py) of the picture and waits for the
        cross-hair to be drawn there."""
        w.move(*w.at_picture(area, px, py))
        wait_for(lambda: any(shows_sprite(w.picture(area), name, px, py)
                             for name in CROSS_HAIRS), 20,
                 what=f"the cross-hair at ({px}, {py})")

    def test_launcher_window_full_screen_and_back_then_escape(self):
        with WestonSession() as w:
            game = w.program_copy(WINDOWED)
            sound = os.path.join(w.tmp, "sound.raw")
            proc = w.start(game, env={"SDL_VIDEODRIVER": "wayland", "SDL_AUDIODRIVER": "disk",
                                      "SDL_DISKAUDIOFILE": sound})
            ox, oy = w.wait_launcher()

            # The compositor moves the dialog when its face is dragged.
            dx = -120 if ox > w.width // 2 else 120
            dy = -80 if oy > w.height // 2 else 80
            w.drag(ox + FACE[0], oy + FACE[1], ox + FACE[0] + dx, oy + FACE[1] + dy)
            wait_for(lambda: w.find_launcher() == (ox + dx, oy + dy), 20,
                     what="the launcher at its new place")
            ox, oy = ox + dx, oy + dy

            # No window of its own can be placed on Wayland: the tooltip is
            # drawn on the face, below the start button.
            def paper():
                screen = w.screen()[oy:oy + 205, ox:ox + 310]
                return int((screen == TOOLTIP_PAPER).sum()), screen
            w.move(w.width - 1, w.height - 1)  # the pointer's picture away from the labels
            self.assertEqual(paper()[0], 0)
            labels = paper()[1][70:145, 40:228].copy()
            w.move(ox + START_BUTTON[0], oy + START_BUTTON[1])
            wait_for(lambda: paper()[0] > 1000, 20, what="the tooltip on the launcher")
            self.assertTrue((paper()[1][70:145, 40:228] == labels).all(),
                            "the tooltip covers the boxes or their labels")

            w.click(ox + START_BUTTON[0], oy + START_BUTTON[1])
            origin = wait_for(w.find_window_picture, 30, interval=0.2, what="the game window")
            self.assertIsNone(w.find_launcher())
            window = (*origin, 640, 480)
            wait_for(lambda: peak(sound) >= LOUD_PEAK, 30, what="the intro music")

            # A click on the attract page starts a game: its ammunition shows
            # and the cross-hair follows the pointer.
            w.click(*w.at_picture(window, 320, 240))
            wait_for(lambda: shows_sprite(w.picture(window), *AMMO), 20, what="GET READY")
            self.cross_hair_at(w, window, 300, 200)

            w.key("alt+Return")
            full = w.full_screen_area()
            wait_for(lambda: w.ground.find(w.picture(full), need=0.8) == (0, 385), 20,
                     what="the picture filling the screen")
            self.assertTrue((w.screen()[:, :full[0]] == 0).all(), "the bars beside it are black")
            self.cross_hair_at(w, full, 200, 150)

            w.key("alt+Return")
            wait_for(lambda: w.find_window_picture() is not None, 20, what="the window again")
            w.key("Escape")
            self.assertEqual(w.wait_exit(proc), 0)
            self.assertEqual(settings_text(game), WINDOWED)

    def test_without_a_choice_of_driver_a_wayland_desktop_is_found(self):
        # No SDL_VIDEODRIVER and no X display: SDL must find Wayland itself.
        with WestonSession() as w:
            game = w.program_copy(None)
            proc = w.start(game, env={"SDL_AUDIODRIVER": "dummy"})
            w.wait_launcher()
            w.key("Return")
            full = w.full_screen_area()
            wait_for(lambda: w.ground.find(w.picture(full), need=0.8) == (0, 385), 30,
                     what="the full-screen game")
            w.key("Escape")
            self.assertEqual(w.wait_exit(proc), 0)
            self.assertIn("\r\nFullScreen = 1\r\nUseAudio = 1\r\n", settings_text(game))


if __name__ == "__main__":
    unittest.main()
