"""Keyboard-only play in the real program: the arrow keys move the
cross-hair, Z and X fire (a held Z keeps firing), Space and Enter start a game
from an attract page and Alt+Enter does not; and a whole game with the
keyboard alone, from the launcher to GAME OVER."""

import signal
import time
import unittest

import numpy as np

import player
from test_pause import Screen, left_icon
from xsession import GAME_TITLE, LAUNCHER_TITLE, XSession, wait_for

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"


def icons_left(screen, left, picture=None):
    """How many shells one cannon has left, as its ammunition row shows."""
    picture = picture or screen.picture()
    return player.ammo_shown(np.asarray(picture, np.int32))[0 if left else 1]


def start_windowed(x):
    """The program in a window, past the launcher with Return, the game
    window focused."""
    proc = x.start(x.program_copy(WINDOWED))
    x.key("Return", window=x.wait_window(LAUNCHER_TITLE))
    window = x.wait_window(GAME_TITLE)
    x.wait_focus(window)
    return proc, window, Screen(x, window)


def wait_game(screen):
    wait_for(lambda: screen.icon_shown(left_icon(19)), 20, what="a new game")


def tap_between_frames(x, proc, key):
    """Presses and releases a key (held 30 ms) while the program is stopped:
    it takes both in one look at its input, however slowly it runs, as a tap
    between two frames."""
    x.wait_focus(x.target)
    proc.send_signal(signal.SIGSTOP)
    try:
        x.run(["xdotool", "keydown", key])
        time.sleep(0.03)
        x.run(["xdotool", "keyup", key])
        # A reply to another client: the X server has sent the game both.
        x.run(["xdotool", "getactivewindow"])
    finally:
        proc.send_signal(signal.SIGCONT)


def cross_hair_at(x, window):
    return player.cross_hair(player.window_picture(x, window))


class KeyboardTest(unittest.TestCase):
    # The cross-hair and the firing are looked at in two games of their own:
    # on a busy machine every look at the screen is slow, and the rocks of an
    # undefended game may end it before one test has looked at both.
    def test_arrows_move_the_cross_hair(self):
        with XSession() as x:
            proc, window, screen = start_windowed(x)
            ox, oy = x.window_origin(window)
            x.move(ox + 300, oy + 200)  # the cross-hair follows the mouse, then the keys
            x.key("space")
            wait_game(screen)
            wait_for(lambda: cross_hair_at(x, window) == (300, 200), 20,
                     what="the cross-hair where the mouse is")
            tapped = (300, 200)

            # A tap between two frames moves one pixel; a held key goes on.
            for key, moved in (("Right", (301, 200)), ("Down", (301, 201))):
                tap_between_frames(x, proc, key)
                at = wait_for(lambda: (lambda p: p if p and p != tapped else None)(
                    cross_hair_at(x, window)), 10, what=f"the cross-hair moved by {key}")
                self.assertEqual(at, moved, key)
                tapped = at
            x.wait_focus(window)
            x.run(["xdotool", "keydown", "Left"])
            try:
                at = wait_for(lambda: (lambda p: p if p and p[0] < tapped[0] - 10 else None)(
                    cross_hair_at(x, window)), 10, what="the cross-hair moved by a held Left")
            finally:
                x.run(["xdotool", "keyup", "Left"])
            self.assertEqual(at[1], tapped[1])
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)

    def test_z_and_x_fire(self):
        with XSession() as x:
            proc, window, screen = start_windowed(x)
            x.key("space")
            wait_game(screen)

            # Z fires the left cannon once play has begun (GET READY first).
            def fired_left():
                x.key("z")
                return icons_left(screen, True) < 20
            wait_for(fired_left, 20, interval=0.3, what="the first shot of Z")
            self.assertEqual(icons_left(screen, False), 20)
            left = icons_left(screen, True)
            x.key("x")
            wait_for(lambda: icons_left(screen, False) == 19, 10, what="a shot of X")
            self.assertEqual(icons_left(screen, True), left)

            # A held Z keeps firing, a shell every 20 frames.
            x.wait_focus(window)
            x.run(["xdotool", "keydown", "z"])
            try:
                wait_for(lambda: icons_left(screen, True) <= left - 3, 20,
                         what="a held Z to keep firing")
            finally:
                x.run(["xdotool", "keyup", "z"])
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)

    def test_space_and_enter_start_a_game_and_alt_enter_does_not(self):
        with XSession() as x:
            for key in ("space", "Return", "KP_Enter"):
                with self.subTest(key=key):
                    proc, window, screen = start_windowed(x)
                    self.assertFalse(screen.icon_shown(left_icon(19)))
                    x.key(key)
                    wait_game(screen)
                    x.key("Escape")
                    self.assertEqual(x.wait_exit(proc), 0)

            # Alt+Enter switches to full screen and back; no game starts.
            proc, window, screen = start_windowed(x)
            for size in ((x.width, x.height), (640, 480)):
                x.key("alt+Return")
                window = x.wait_window(GAME_TITLE)
                wait_for(lambda: x.window_geometry(window)[2:] == size, 20,
                         what=f"the game at {size[0]}x{size[1]}")
            x.wait_focus(window)
            screen = Screen(x, window)
            self.assertFalse(screen.icon_shown(left_icon(19)))
            x.key("p")
            paused = screen.wait_paused()
            self.assertFalse(screen.icon_shown(left_icon(19), paused))
            x.key("p")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)

    def test_a_whole_game_with_the_keyboard_alone(self):
        with XSession() as x:
            proc, window, screen = start_windowed(x)
            x.key("Return")
            wait_game(screen)
            get_ready = player.wait_message(x, window, "GET READY", 150)
            self.assertFalse(player.message_shown(get_ready, "GAME OVER", 200))
            fired = False  # a shell seen spent

            # The player fires for 20 s, and on until a shell is seen fired
            # (on a busy machine aiming by screenshots may take that long),
            # then lets the rocks win.
            stop_firing = time.monotonic() + 20
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline:
                picture = player.window_picture(x, window)
                if player.message_shown(picture, "GAME OVER", 200):
                    break
                target = player.rock_target(picture)
                if target is None or (fired and time.monotonic() > stop_firing):
                    continue
                player.aim_with_keys(x, window, target)
                x.key("z" if target[0] < 320 else "x")
                if not fired:
                    picture = screen.picture()
                    fired = (icons_left(screen, True, picture)
                             + icons_left(screen, False, picture)) < 40
            else:
                self.fail("no GAME OVER within 300 s")
            self.assertTrue(fired, "no shell fired")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
