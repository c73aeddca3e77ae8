"""A private Wayland desktop for end-to-end tests: weston nested in Xvfb (its
x11 backend, drawing with pixman), where the program runs as a native Wayland
client with no X display in its environment. xdotool drives weston's own
window on the X screen, which passes the pointer and the keys on to the
Wayland windows. Wayland tells no program where windows are, so the tests find
the launcher and the game on screenshots, by their pictures."""

import os
import subprocess
import time

import numpy as np
from PIL import Image

from xsession import XSession, wait_for

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
PICTURE = (640, 480)
# The launcher's gadgets are drawn over its backdrop: they do not identify it.
GADGETS = [(55, 81, 15, 15), (55, 104, 15, 15), (55, 127, 15, 15), (231, 69, 52, 76)]
GROUND_Y = 385


def asset(name):
    with Image.open(os.path.join(ASSETS, name)) as picture:
        return np.asarray(picture.convert("RGB"), np.int32)


def packed(rgb):
    return (rgb[..., 0] << 16) | (rgb[..., 1] << 8) | rgb[..., 2]


class Template:
    """Sample points of a picture: its lit pixels where keep allows."""

    def __init__(self, rgb, keep, samples=300):
        keep = keep & (rgb.max(axis=2) > 40)
        ys, xs = np.nonzero(keep)
        pick = np.random.default_rng(7).choice(len(ys), size=min(samples, len(ys)),
                                               replace=False)
        self.ys, self.xs = ys[pick], xs[pick]
        self.values = packed(rgb)[self.ys, self.xs]
        self.height, self.width = rgb.shape[:2]

    def find(self, screen, need=0.95):
        """Top-left corner where the picture stands in screen (packed RGB),
        or None."""
        height, width = screen.shape
        for cy, cx in np.argwhere(screen == self.values[0]):
            oy, ox = cy - self.ys[0], cx - self.xs[0]
            if oy < 0 or ox < 0 or oy + self.height > height or ox + self.width > width:
                continue
            if np.mean(screen[oy + self.ys, ox + self.xs] == self.values) >= need:
                return int(ox), int(oy)
        return None


def launcher_template():
    backdrop = asset("launcher/backdrop.png")
    keep = asset("launcher/mask.png")[..., 1] >= 128
    for x, y, w, h in GADGETS:
        keep[max(0, y - 4):y + h + 4, max(0, x - 4):x + w + 4] = False
    return Template(backdrop, keep)


def ground_template():
    ground = asset("sprites/09.png")
    return Template(ground, np.ones(ground.shape[:2], bool))


def shows_sprite(picture, name, x, y, need=0.9):
    """Whether the game's picture (packed RGB, 640 x 480) shows the lit
    pixels of a sprite with its top-left at (x, y)."""
    sprite = asset(name)
    lit = sprite.max(axis=2) > 40
    h, w = lit.shape
    place = picture[y:y + h, x:x + w]
    if place.shape != lit.shape:
        return False
    return np.mean(place[lit] == packed(sprite)[lit]) >= need


class WestonSession(XSession):
    """Xvfb with weston on it, the size of weston's one output."""

    SOCKET = "skyward-e2e"

    def __init__(self, width=1024, height=600):
        super().__init__(width, height)
        self.launcher = launcher_template()
        self.ground = ground_template()

    def __enter__(self):
        self.start_xvfb()
        self.runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.weston_log = os.path.join(self.tmp, "weston.log")
        with open(self.weston_log, "w") as log:
            weston = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={self.SOCKET}",
                 f"--width={self.width}", f"--height={self.height}", "--idle-time=0"],
                env=dict(self.env, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=self.tmp),
                stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(weston)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.SOCKET)) or
                 weston.poll() is not None, 60, what="weston's socket")
        if weston.poll() is not None:
            raise AssertionError(f"weston ended: {self.weston_tail()}")
        # The desktop is up once its shell has painted the panel and the
        # background over weston's black.
        wait_for(lambda: self.screen()[self.height // 2, self.width // 2] != 0, 60,
                 what="weston's desktop")
        self.align_pointers()
        return self

    def align_pointers(self):
        """Brings weston's pointer to where the X pointer is. weston moves
        its own pointer by the X pointer's motion from one event to the next,
        from a place it chose itself, so the two can stand apart until an
        edge of the output stops weston's: it has been seen held near the
        top-left corner, where a press meant for a window opened the panel's
        terminal. A move to each far corner pushes it against both edges of
        each axis; from there it follows exactly (weston reads the moves in
        order, so nothing needs waiting for)."""
        for x, y in ((0, 0), (self.width - 1, self.height - 1)):
            self.move(x, y)

    def weston_tail(self):
        with open(self.weston_log, errors="replace") as f:
            return "".join(f.readlines()[-15:])

    def report_failure(self):
        super().report_failure()
        print(f"--- weston's log (last lines):\n{self.weston_tail()}", flush=True)

    def client_env(self, env=None):
        """A Wayland client's environment: no X display to fall back on."""
        client = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        client.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.SOCKET)
        client.update(env or {})
        return client

    def start(self, directory, env=None, prefix=()):
        with open(os.path.join(directory, "stdout.log"), "w") as log:
            proc = subprocess.Popen([*prefix, os.path.join(directory, "skyward")], cwd=self.tmp,
                                    env=self.client_env(env), stdout=log,
                                    stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    # What the screen shows ------------------------------------------------

    def screen(self):
        """The whole screen as packed RGB values, rows by columns."""
        path = self.screenshot(os.path.join(self.tmp, "screen.png"))
        with Image.open(path) as shot:
            return packed(np.asarray(shot.convert("RGB"), np.int32))

    def find_launcher(self):
        return self.launcher.find(self.screen())

    def wait_launcher(self, timeout=30):
        return wait_for(self.find_launcher, timeout, interval=0.2, what="the launcher")

    def find_window_picture(self):
        """Top-left corner of the game's 640 x 480 picture shown unscaled in
        its window, found by the hills along its bottom; None if not shown."""
        ground = self.ground.find(self.screen(), need=0.8)
        return (ground[0], ground[1] - GROUND_Y) if ground else None

    def full_screen_area(self):
        """Where the picture stands when the game covers the output: the
        largest 4:3 area, centred."""
        scale = min(self.width / PICTURE[0], self.height / PICTURE[1])
        w, h = round(PICTURE[0] * scale), round(PICTURE[1] * scale)
        return ((self.width - w) // 2, (self.height - h) // 2, w, h)

    def picture(self, area):
        """The game's 640 x 480 picture read back from the screen area
        (x, y, w, h) it is shown in, scaled by nearest neighbour: screen
        column c shows picture column c * 640 // w, so the first screen
        column of picture column p is the ceiling of p * w / 640."""
        x, y, w, h = area
        cols = x + (np.arange(PICTURE[0]) * w + PICTURE[0] - 1) // PICTURE[0]
        rows = y + (np.arange(PICTURE[1]) * h + PICTURE[1] - 1) // PICTURE[1]
        return self.screen()[np.ix_(rows, cols)]

    def at_picture(self, area, px, py):
        """The first screen point showing pixel (px, py) of the picture."""
        x, y, w, h = area
        return (x + (px * w + PICTURE[0] - 1) // PICTURE[0],
                y + (py * h + PICTURE[1] - 1) // PICTURE[1])

    def key(self, name, hold_ms=60, window=None):
        """Presses and releases a key; weston gives it to the Wayland window
        it has activated."""
        self.run(["xdotool", "keydown", name])
        time.sleep(hold_ms / 1000)
        self.run(["xdotool", "keyup", name])
