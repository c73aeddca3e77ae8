"""Play with a game controller alone in the real program: the game with one of
SDL's virtual game controllers plugged in, worked through its standard input
(pad_main.cpp; no uinput device is needed). Through the launcher with A, an
attract page, a game started with A, the stick aiming and the shoulders firing, to
GAME OVER, and Back to quit; and a controller unplugged mid-game leaves the
mouse working and none of its buttons held."""

import os
import subprocess
import time
import unittest

import player
from test_keyboard import cross_hair_at, icons_left
from test_pause import Screen, left_icon
from xsession import GAME_TITLE, LAUNCHER_TITLE, XSession, wait_for

PAD_PROGRAM = os.environ.get("SKYWARD_PAD_PROGRAM", "")
WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
FULL_PUSH = 32767
# Pixels a frame at full push, and the frame's length in ms.
FULL_SPEED = 8.4
FRAME_MS = 1000 / 76


class Pad:
    """The virtual controller of one running program."""

    def __init__(self, proc):
        self.proc = proc

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def tap(self, button, hold_ms=60):
        self.send(f"press {button}")
        time.sleep(hold_ms / 1000)
        self.send(f"release {button}")

    def hold_until(self, button, done, timeout, what):
        """Holds a button that acts as it goes down until done() holds, then
        lets go: the game sees the virtual controller only when it reads its
        events, and a short tap on a busy machine can come and go between two
        reads."""
        self.send(f"press {button}")
        try:
            return wait_for(done, timeout, what=what)
        finally:
            self.send(f"release {button}")

    def tap_until(self, button, done, timeout, what):
        """Taps a button that acts as it is let go, held for 100 ms, again
        each second until done() holds."""
        def tapped():
            if self.proc.poll() is None:
                self.tap(button, hold_ms=100)
            return wait_for_at_most(done, 1.0)
        return wait_for(tapped, timeout, interval=0, what=what)

    def push(self, axis, value, hold_ms):
        """The stick held on one axis for hold_ms, then let go."""
        self.send(f"axis {axis} {value}")
        time.sleep(hold_ms / 1000)
        self.send(f"axis {axis} 0")


def wait_for_at_most(predicate, seconds):
    """predicate()'s value as soon as it is true, or False after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def start_with_pad(x):
    """The game with its controller, past the launcher with A on its start
    button (the focus starts there), in a window with the focus (SDL reads no
    controller while none of the program's windows has it)."""
    if not os.path.isfile(PAD_PROGRAM):
        raise AssertionError(f"no game with a virtual controller at '{PAD_PROGRAM}'")
    game = x.program_copy(WINDOWED, extra=((PAD_PROGRAM, "skyward"),))
    proc = x.start(game, stdin=subprocess.PIPE)
    pad = Pad(proc)
    launcher = x.wait_window(LAUNCHER_TITLE)
    x.wait_focus(launcher)
    window = pad.hold_until("a", lambda: x.find_windows(GAME_TITLE), 30,
                            f"window '{GAME_TITLE}'")[0]
    x.target = window
    x.wait_focus(window)
    return game, proc, window, pad, Screen(x, window)


def aim_with_stick(x, window, pad, target, tolerance=12, tries=4):
    """Moves the cross-hair near target with the left stick, looking where it
    is between tries."""
    for _ in range(tries):
        at = player.cross_hair(player.window_picture(x, window))
        if at is None:
            return
        done = True
        for offset, axis in ((target[0] - at[0], "leftx"), (target[1] - at[1], "lefty")):
            if abs(offset) > tolerance:
                done = False
                hold = max(30, abs(offset) / FULL_SPEED * FRAME_MS)
                pad.push(axis, FULL_PUSH if offset > 0 else -FULL_PUSH, hold)
        if done:
            return


class GamepadTest(unittest.TestCase):
    def test_a_whole_game_with_the_controller_alone(self):
        with XSession() as x:
            game, proc, window, pad, screen = start_with_pad(x)
            self.assertFalse(screen.icon_shown(left_icon(19)))
            pad.hold_until("a", lambda: screen.icon_shown(left_icon(19)), 20, "a new game")
            get_ready = player.wait_message(x, window, "GET READY", 150)
            self.assertFalse(player.message_shown(get_ready, "GAME OVER", 200))

            # The stick moves the cross-hair (shown from GET READY on) along
            # its axis, held until the cross-hair went 100 pixels.
            start = wait_for(lambda: cross_hair_at(x, window), 10, what="the cross-hair")
            way = 1 if start[0] < 300 else -1
            pad.send(f"axis leftx {way * FULL_PUSH}")
            try:
                at = wait_for(lambda: (lambda p: p if p and (p[0] - start[0]) * way >= 100
                                       else None)(cross_hair_at(x, window)),
                              30, what="the cross-hair moved by the stick")
            finally:
                pad.send("axis leftx 0")
            self.assertEqual(at[1], start[1])

            # A held shoulder keeps firing, once play has begun; each side
            # fires its own cannon.
            pad.send("press leftshoulder")
            wait_for(lambda: icons_left(screen, True) <= 17, 20, what="a held left shoulder")
            pad.send("release leftshoulder")
            self.assertEqual(icons_left(screen, False), 20)
            pad.send("press rightshoulder")
            wait_for(lambda: icons_left(screen, False) <= 19, 10, what="the right shoulder")
            pad.send("release rightshoulder")

            # The player fires for 20 s, then lets the rocks win.
            stop_firing = time.monotonic() + 20
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline:
                picture = player.window_picture(x, window)
                if player.message_shown(picture, "GAME OVER", 200):
                    break
                target = player.rock_target(picture)
                if target is None or time.monotonic() > stop_firing:
                    continue
                aim_with_stick(x, window, pad, target)
                pad.tap("leftshoulder" if target[0] < 320 else "rightshoulder")
            else:
                self.fail("no GAME OVER within 300 s")

            os.remove(os.path.join(game, "Skyward.dat"))
            pad.tap_until("back", lambda: proc.poll() is not None, 30, "the program to end")
            self.assertEqual(x.wait_exit(proc), 0)
            with open(os.path.join(game, "Skyward.dat"), "rb") as f:
                self.assertTrue(f.read().startswith(b"[Game Data]\r\nHiScore = "))

    def test_unplugged_mid_game_leaves_the_mouse_working(self):
        with XSession() as x:
            _, proc, window, pad, screen = start_with_pad(x)
            pad.hold_until("start", lambda: screen.icon_shown(left_icon(19)), 20, "a new game")
            pad.send("press leftshoulder")
            wait_for(lambda: icons_left(screen, True) <= 18, 20, what="a held left shoulder")
            pad.send("unplug")
            before = icons_left(screen, True)

            # Were the shoulder still held, the left cannon would take every
            # shot until its shells were gone.
            ox, oy = x.window_origin(window)
            def fired_right():
                x.click(ox + 200, oy + 150, button=3)
                return icons_left(screen, False) < 20
            wait_for(fired_right, 20, interval=0.3, what="a right click to fire")
            after = icons_left(screen, True)
            self.assertGreater(after, 0)
            self.assertGreaterEqual(after, before - 1)
            wait_for(lambda: player.cross_hair(player.window_picture(x, window)) == (200, 150),
                     10, what="the cross-hair following the mouse")

            # Plugged in again, it works again.
            right = icons_left(screen, False)
            pad.send("plug")
            pad.send("press rightshoulder")
            wait_for(lambda: icons_left(screen, False) < right, 20, what="the controller again")
            pad.send("release rightshoulder")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
