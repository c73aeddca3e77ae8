"""The pause in the real program: while paused the mouse is not read, so a
click made then neither starts a game on an attract page nor fires a shell in
play; a button still held when the pause ends counts as held."""

import os
import platform
import unittest

from PIL import Image, ImageChops, ImageStat

from xsession import GAME_TITLE, XSession, wait_for

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
# The ammunition rows: 10 x 15 icons at y 462, the left row from x 5 rightwards,
# the right row from x 625 leftwards, 10 pixels apart; a shot takes the last.
AMMO_Y = 462
# The pause looks at the input at least every 100 ms.
PAUSE_WAIT_MS = 100
# The number of the system call poll() on x86-64.
POLL = 7
with Image.open(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites",
                             "16.png")) as _icon:
    AMMO_ICON = _icon.convert("RGB")


def in_pause_wait(pid):
    """The program's main thread is blocked in the pause's wait for input:
    poll() on its X connection with a limit of 1 to 100 ms. A starved game
    shows no new frame either, but while it plays it never waits there: its
    frames sleep, look at the X connection without waiting (a limit of 0) and
    wait for the X server's replies with no limit (-1). SDL waits this way
    while no joystick is plugged in."""
    if platform.machine() != "x86_64":
        raise AssertionError(f"the number of poll() on {platform.machine()} is not known here")
    with open(f"/proc/{pid}/task/{pid}/syscall") as f:
        fields = f.read().split()  # "running", or the call's number and arguments
    if fields[0] != str(POLL):
        return False
    limit_ms = int(fields[3], 16)
    return 0 < limit_ms <= PAUSE_WAIT_MS


def left_icon(n):
    return 5 + 10 * n


def right_icon(n):
    return 625 - 10 * n


class Screen:
    """The game window of one running program, read from screenshots."""

    def __init__(self, x, window):
        self.x, self.window = x, window
        self.count = 0

    def picture(self):
        self.count += 1
        path = os.path.join(self.x.tmp, f"window{self.count % 2}.png")
        self.x.screenshot(path)
        wx, wy = self.x.window_origin(self.window)
        with Image.open(path) as shot:
            return shot.convert("RGB").crop((wx, wy, wx + 640, wy + 480))

    def icon_shown(self, left, picture=None):
        """The ammunition icon stands at left: it has no black, so it covers
        its place whole."""
        picture = picture or self.picture()
        place = picture.crop((left, AMMO_Y, left + 10, AMMO_Y + 15))
        return max(ImageStat.Stat(ImageChops.difference(place, AMMO_ICON)).mean) < 4

    def wait_paused(self):
        """The program waits in its pause (see in_pause_wait); returns the
        picture it shows there."""
        pid = int(self.x.run(["xdotool", "getwindowpid", str(self.window)]))
        wait_for(lambda: in_pause_wait(pid), 20, what="the pause")
        return self.picture()

    def wait_running(self, paused):
        """Frames run again: the picture moved on from the paused one."""
        return wait_for(lambda: (lambda p: p if p != paused else None)(self.picture()), 20,
                        what="frames after the pause")

    def click(self, px, py, button=1):
        wx, wy = self.x.window_origin(self.window)
        self.x.click(wx + px, wy + py, button)


class PauseTest(unittest.TestCase):
    def test_click_while_paused_on_an_attract_page_starts_no_game(self):
        with XSession() as x:
            proc = x.start_game(x.program_copy(WINDOWED))
            screen = Screen(x, x.wait_window(GAME_TITLE))
            x.key("p")
            paused = screen.wait_paused()
            self.assertFalse(screen.icon_shown(left_icon(0), paused))  # an attract page
            screen.click(320, 240)
            x.key("p")
            running = screen.wait_running(paused)
            self.assertFalse(screen.icon_shown(left_icon(0), running))
            self.assertFalse(screen.icon_shown(left_icon(0)))

            # A button held down as the pause ends is held: it starts a game.
            x.key("p")
            paused = screen.wait_paused()
            screen.x.move(*[v + 320 for v in x.window_origin(screen.window)])
            x.run(["xdotool", "mousedown", "1"])
            x.key("p")
            wait_for(lambda: screen.icon_shown(left_icon(19)), 20, what="a new game")
            x.run(["xdotool", "mouseup", "1"])
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)

    def test_click_while_paused_in_play_fires_nothing(self):
        with XSession() as x:
            proc = x.start_game(x.program_copy(WINDOWED))
            screen = Screen(x, x.wait_window(GAME_TITLE))
            screen.click(320, 100)  # starts a game: GET READY, then play
            wait_for(lambda: screen.icon_shown(right_icon(19)), 20, what="the game")

            # Play has begun once a right click takes a shell (stage 1's rocks
            # need about ten seconds to reach the ground, long after this).
            def fired():
                screen.click(320, 100, button=3)
                return not screen.icon_shown(right_icon(19))
            wait_for(fired, 20, interval=0.3, what="the first shot")
            self.assertTrue(screen.icon_shown(right_icon(18)))

            x.key("p")
            paused = screen.wait_paused()
            screen.click(200, 100, button=3)
            screen.click(400, 100, button=1)
            x.key("p")
            running = screen.wait_running(paused)
            for picture in (running, screen.picture()):
                self.assertTrue(screen.icon_shown(right_icon(18), picture))
                self.assertTrue(screen.icon_shown(left_icon(19), picture))
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
