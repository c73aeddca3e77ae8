"""The browser version as a player meets it, in headless Chromium driven
through its DevTools protocol, on the page served from 127.0.0.1: the
launcher and its boxes, the start button (which lets the page play sound),
the first attract page against the desktop program's own picture of it, a
game played to GAME OVER for a new high score, kept across a reload and a
browser restart, a hidden page paused until P, Escape back to the launcher,
sound again in the next run, and not one error in the console; the game
music under GET READY, the picture in whole pixels as the page shows it, and
a right-click of the X server's own mouse on Chromium in a window. (The frame rate is bench/run_web.py's
figure.) On a failure the page's screenshot and
console are kept in build/e2e-failures/."""
import os
import shutil
import sys
import tempfile
import time
import unittest

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

import cdp  # noqa: E402
import player  # noqa: E402
from xsession import GAME_TITLE, XSession, wait_for  # noqa: E402

WEB_DIR = os.environ.get("SKYWARD_WEB_DIR", "")
FAILURES = os.path.join(os.environ.get("SKYWARD_BUILD_DIR", "/tmp"), "e2e-failures")
DATA = "/home/web_user/.local/share/skyward"
SETTINGS = (b"[Game Data]\r\nHiScore = 0\r\nFullScreen = 0\r\nUseAudio = 1\r\n"
            b"UseMusic = 1\r\n")
# The launcher: its size, the three boxes (15 x 15) and the start button.
LAUNCHER = (310, 205)
BOXES = [(55, 81), (55, 104), (55, 127)]
START_BUTTON = (231 + 26, 69 + 38)
# Sums the page's sound output from inside the page (window.skywardHeard, the
# samples' absolute values): SDL's audio callback is wrapped once the sound
# device is open. True once it listens.
LISTEN = """(function() {
  const audio = Module.SDL2 && Module.SDL2.audio;
  const node = audio && audio.scriptProcessorNode;
  if (!node) return false;
  if (node.skywardListened) return true;
  const play = node.onaudioprocess;
  window.skywardHeard = 0;
  node.onaudioprocess = function(e) {
    play.call(this, e);
    const samples = e.outputBuffer.getChannelData(0);
    let sum = 0;
    for (let i = 0; i < samples.length; i++) sum += Math.abs(samples[i]);
    window.skywardHeard += sum;
  };
  node.skywardListened = true;
  return true;
})()"""


def star_colour(p):
    """A colour one of the twinkling stars may have (or black)."""
    r, g, b = int(p[0]), int(p[1]), int(p[2])
    return ((r, g, b) in ((0, 0, 0), (255, 255, 255))
            or (r <= 100 and g <= 100 and 200 <= b <= 250)
            or (100 <= r <= 200 and 100 <= g <= 200 and 150 <= b <= 250))


def differences(a, b):
    """Pixels where two pictures differ, but for the stars: each picture has
    its own starfield, so a pixel where either shows a star's colour (or
    black) over the other's star or black is no difference. Returns the
    count of real differences and of excused ones."""
    differ = np.argwhere(np.any(a != b, axis=2))
    real = 0
    for y, x in differ:
        if not (star_colour(a[y, x]) and star_colour(b[y, x])):
            real += 1
    return real, len(differ) - real


class Page:
    """The game's page in the browser."""

    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def open(self):
        self.b.open(self.url)
        self.wait_launcher()

    def reload(self):
        """Loads the page again and waits for the new one's launcher."""
        self.b.evaluate("window.skywardBeforeReload = true")
        self.b.reload()
        self.b.wait_for("!window.skywardBeforeReload && document.readyState === 'complete'", 30,
                        "the page loaded again")
        self.wait_launcher()

    def size(self):
        return tuple(self.b.evaluate("[canvas.width, canvas.height]") or (0, 0))

    def wait_launcher(self):
        self.b.wait_for(f"canvas.width == {LAUNCHER[0]} && canvas.height == {LAUNCHER[1]}", 30,
                        "the launcher")

    def wait_game(self):
        self.b.wait_for("canvas.width == 640 && canvas.height == 480", 30, "the game's picture")

    def to_page(self, x, y):
        """A canvas pixel's place on the page, through the page's scaling."""
        left, top, width, height = self.b.evaluate(
            "(() => { const r = canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        w, h = self.size()
        return left + (x + 0.5) * width / w, top + (y + 0.5) * height / h

    def click(self, x, y, button="left"):
        self.b.click(*self.to_page(x, y), button=button)

    def shown(self, element):
        """The page's element of that id shows."""
        return self.b.evaluate(f"!document.getElementById('{element}').hidden && "
                               f"document.getElementById('{element}').offsetParent !== null")

    def tap_element(self, element):
        """A finger on the middle of the page's element of that id."""
        x, y = self.b.evaluate(f"(() => {{ const r = document.getElementById('{element}')"
                               ".getBoundingClientRect();"
                               " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.b.touch((x, y))

    def tap(self, *points):
        """One finger on each picture point (x, y) at once."""
        self.b.touch(*[self.to_page(x, y) for x, y in points])

    def picture(self):
        w, h, rgb = self.b.canvas_rgb()
        return np.frombuffer(rgb, np.uint8).reshape(h, w, 3).astype(np.int32)

    def box_states(self):
        picture = self.picture()
        states = []
        for bx, by in BOXES:
            face = picture[by + 2:by + 13, bx + 2:bx + 13].reshape(-1, 3)
            ink = int((face.max(axis=1) < 64).sum())
            white = int((face == 255).all(axis=1).sum())
            states.append(True if ink >= 20 else False if white == len(face) else None)
        return states

    def wait_boxes(self, expected):
        cdp_wait(lambda: self.box_states() == expected, 10, f"boxes {expected}")

    def wait_message(self, text, y, timeout=20):
        return cdp_wait(lambda: [p] if player.message_shown(p := self.picture(), text, y)
                        else None, timeout, f"'{text}' on the page")[0]

    def seed_settings(self, settings=SETTINGS):
        """Puts a settings file in the page's lasting storage, as a game of
        the page would have saved it (by default a player whose record is 0
        and who plays in a window), for the page to read as it loads again."""
        self.seed_file("Skyward.dat", settings)

    def seed_file(self, name, contents):
        """Puts a file of the data folder in the page's lasting storage, as
        the page keeps the files the game writes."""
        self.b.evaluate(f"""new Promise((resolve, reject) => {{
            const open = indexedDB.open('{DATA}', 21);
            open.onupgradeneeded = () => {{
              const store = open.result.createObjectStore('FILE_DATA');
              store.createIndex('timestamp', 'timestamp', {{unique: false}});
            }};
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {{
              const db = open.result;
              const put = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
                  .put({{timestamp: new Date(), mode: 33206,
                         contents: new Uint8Array({list(contents)})}}, '{DATA}/{name}');
              put.onsuccess = () => {{ db.close(); resolve(true); }};
              put.onerror = () => reject(put.error);
            }};
          }})""", await_promise=True)

    def saved_settings(self):
        """Skyward.dat as the page's lasting storage (IndexedDB) holds it."""
        return self.saved_entry("c ? String.fromCharCode(...c) : null")

    def saved_record(self):
        """The HiScore the page's lasting storage holds."""
        return int(self.saved_settings().split("HiScore = ")[1].split("\r")[0])

    def saved_time(self):
        """When the page's storage last took Skyward.dat, in ms."""
        return self.saved_entry("get.result ? get.result.timestamp.getTime() : null")

    def saved_entry(self, value):
        return self.b.evaluate(f"""new Promise((resolve) => {{
            const open = indexedDB.open('{DATA}');
            open.onerror = () => resolve(null);
            open.onsuccess = () => {{
              const db = open.result;
              if (!db.objectStoreNames.contains('FILE_DATA')) {{ db.close(); resolve(null); return; }}
              const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                  .get('{DATA}/Skyward.dat');
              get.onsuccess = () => {{
                db.close();
                const c = get.result && get.result.contents;
                resolve({value});
              }};
              get.onerror = () => {{ db.close(); resolve(null); }};
            }};
          }})""", await_promise=True)

    def frames(self):
        return self.b.evaluate("Module._skyward_paced_frames()")

    def animation_frames(self, count):
        """Waits until the browser has shown count more frames of the page."""
        self.b.evaluate("new Promise(done => { let n = 0; const next = () => "
                        f"++n >= {count} ? done() : requestAnimationFrame(next); "
                        "requestAnimationFrame(next); })", await_promise=True)


def cdp_wait(predicate, timeout, what):
    """Polls the page more often than the desktop tests poll the screen."""
    return wait_for(predicate, timeout, 0.05, what)


# The first row below the title once it rests (its top at 90, 85 rows high),
# above the page's first line of text (at 200).
UNDER_TITLE = 180


def desktop_attract_pages():
    """The desktop program's first attract page at rest, windowed, with the
    same settings: the pictures the page must show but for its stars, one for
    each frame of the title's glint."""
    with XSession() as x:
        directory = x.program_copy(settings=SETTINGS.replace(b"UseAudio = 1", b"UseAudio = 0"))
        x.start_game(directory, env={"SDL_AUDIODRIVER": "dummy"})
        window = x.wait_window(GAME_TITLE)
        x.wait_focus(window)
        # The title and the text slide in for 2.6 s, moving every frame; the
        # page then stays for seconds, where only the stars and the title's
        # glint change. The glint turns every 9 frames through three
        # pictures, so two looks at the whole picture agree only when they
        # happen to fall on the same one: at rest once two looks in a row see
        # the same text under the title.
        last = [player.window_picture(x, window)]

        def at_rest():
            picture = player.window_picture(x, window)
            text = picture[UNDER_TITLE:]
            same = differences(text, last[0][UNDER_TITLE:])[0] == 0
            last[0] = picture
            # Before the first frames the window is black, and still too.
            return same and np.count_nonzero(np.any(text > 0, axis=2)) > 500
        wait_for(at_rest, 20, what="the first attract page at rest")
        pictures = []
        for _ in range(12):
            picture = player.window_picture(x, window)
            if all(differences(picture, p)[0] > 0 for p in pictures):
                pictures.append(picture)
        x.key("Escape", window=window)
        if not 1 <= len(pictures) <= 3:
            raise AssertionError(f"{len(pictures)} different pictures of the page at rest")
        return pictures


class BrowserTest(unittest.TestCase):
    def setUp(self):
        if not WEB_DIR or not os.path.isfile(os.path.join(WEB_DIR, "skyward.wasm")):
            self.fail(f"no browser build in SKYWARD_WEB_DIR ({WEB_DIR!r}): tools/dev.sh test "
                      "builds it")
        self.server, self.url = cdp.server(WEB_DIR)
        self.browser = cdp.Browser(1024, 768)
        self.page = Page(self.browser, self.url)

    def tearDown(self):
        self.browser.close()
        cdp.stop_server(self.server)

    def report(self):
        """Keeps the page's screenshot and prints its console."""
        cdp.report_page(self.browser, "test_browser", FAILURES)

    def play_until_scored(self):
        """Starts a game and fires at the rocks until a rock is hit."""
        page = self.page
        page.click(320, 240)
        page.wait_message("GET READY", 150)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            picture = page.picture()
            if (player.score_shown(picture) or 0) > 0:
                return
            target = player.rock_target(picture)
            if target is not None:
                page.click(*target, button="left" if target[0] < 320 else "right")
        self.fail("no rock hit within 120 s")

    def play_to_game_over(self):
        """Fires at the rocks (left cannon at those on the left) for 20 s
        and until a rock is hit, then lets the rocks win."""
        page = self.page
        page.click(320, 240)
        page.wait_message("GET READY", 150)
        stop_firing = time.monotonic() + 20
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline:
            picture = page.picture()
            if player.message_shown(picture, "GAME OVER", 200):
                return picture
            target = player.rock_target(picture)
            scored = (player.score_shown(picture) or 0) > 0
            if target is None or (scored and time.monotonic() > stop_firing):
                continue
            page.click(*target, button="left" if target[0] < 320 else "right")
        self.fail("no GAME OVER within 300 s")

    def test_closing_the_tab_keeps_the_choices_and_the_record(self):
        """Full screen and music switched off in the launcher and a rock hit
        for a new record, then the tab closed in the middle of the game: a
        new tab shows the choices and holds the record: the page saved from
        its own handler as it went away."""
        page = self.page
        try:
            page.open()
            page.seed_settings()
            page.reload()
            page.wait_boxes([False, True, True])
            page.click(BOXES[2][0] + 7, BOXES[2][1] + 7)
            page.wait_boxes([False, True, False])
            page.click(*START_BUTTON)
            page.wait_game()
            self.play_until_scored()
            self.assertIn("HiScore = 0", page.saved_settings())
            self.assertEqual(list(self.browser.errors), [], "errors in the console")
            self.browser.new_tab()
            page.open()
            page.wait_boxes([False, True, False])
            record = page.saved_record()
            self.assertGreater(record, 0, "the record was lost with the tab")
        except Exception:
            self.report()
            raise

    def wait_shots(self, before, left, right):
        """Waits until the rows of rounds show left and right shells fewer
        than before."""
        expected = (before[0] - left, before[1] - right)
        seen = []

        def shown():
            seen[:] = [player.ammo_shown(self.page.picture())]
            return seen[0] == expected
        try:
            cdp_wait(shown, 5, f"shells left {expected} after {before}")
        except AssertionError as e:
            raise AssertionError(f"{e}; the rows show {seen[0]}") from None

    def burst_centre(self, near):
        """Where a shell flying to near a picture point will burst: the
        centre of its red target marker (the burst centres on it)."""
        x, y = near

        def found():
            area = self.page.picture()[y - 40:y + 40, x - 40:x + 40]
            red = (area[..., 0] > 240) & (area[..., 1] < 30) & (area[..., 2] < 30)
            if red.sum() < 20:
                return None
            ys, xs = np.nonzero(red)
            return [(x - 40 + round(xs.mean()), y - 40 + round(ys.mean()))]
        return cdp_wait(found, 5, f"a target marker near {near}")[0]

    def test_touch_on_a_tablet(self):
        """On a touch tablet: the launcher and the attract page start by tap;
        five taps on the left half fire five shells from the left cannon,
        five on the right half five from the right one, and two fingers at
        once fire both; a shell bursts under the fingertip. The tab keeps the
        game's name."""
        page = self.page
        try:
            self.browser.touch_device(1024, 768)
            page.open()
            self.assertTrue(self.browser.evaluate("!document.getElementById('how').hidden"),
                            "no line on how to play under the launcher")
            page.tap(START_BUTTON)
            page.wait_game()
            page.tap((320, 240))
            page.wait_message("GET READY", 150)
            cdp_wait(lambda: not player.message_shown(page.picture(), "GET READY", 150), 10,
                     "the play after GET READY")
            self.assertEqual(player.ammo_shown(page.picture()), (20, 20))
            self.assertEqual(self.browser.evaluate("document.title"), "Skyward")
            for side, points in (("left", [(60 + 30 * n, 300) for n in range(5)]),
                                 ("right", [(460 + 30 * n, 300) for n in range(5)])):
                before = player.ammo_shown(page.picture())
                # Each shot seen before the next tap (a tap in the cannons'
                # 20 frames of cooldown fires as it ends).
                for shots, point in enumerate(points, 1):
                    page.tap(point)
                    self.wait_shots(before, shots if side == "left" else 0,
                                    shots if side == "right" else 0)
            before = player.ammo_shown(page.picture())
            page.tap((200, 250), (440, 250))
            self.wait_shots(before, 1, 1)
            # The page's buttons pause, go on and end the run.
            page.tap_element("pause")
            cdp_wait(lambda: page.shown("paused"), 10, "the paused line")
            paused_at = page.frames()
            page.animation_frames(30)
            self.assertEqual(page.frames(), paused_at, "the game ran on in the pause")
            page.tap_element("pause")
            cdp_wait(lambda: page.frames() > paused_at + 20, 10, "the game going on")
            self.assertFalse(page.shown("paused"))
            page.tap((320, 160))
            bx, by = self.burst_centre((320, 160))
            self.assertLessEqual(max(abs(bx - 320), abs(by - 160)), 2,
                                 f"burst at {(bx, by)}, not under the finger at (320, 160)")
            # Chromium reports the game's cancel of a touch it had already
            # made uncancellable; the page's touch-action forbids the scroll
            # and zoom that the cancel is for, so it changes nothing.
            errors = [e for e in self.browser.errors
                      if not e.startswith("Ignored attempt to cancel a touch")]
            self.assertEqual(errors, [], "errors in the console")
            page.tap_element("end")
            page.wait_launcher()
        except Exception:
            self.report()
            raise

    def test_a_game_by_mouse(self):
        """A game started by a click: the game music plays under GET READY
        (no shell is fired there), and the picture, paused, shows on the page
        in whole pixels, scaled with hard edges."""
        page = self.page
        try:
            page.open()
            page.click(*START_BUTTON)
            page.wait_game()
            cdp_wait(lambda: self.browser.evaluate(LISTEN), 10, "the page's sound output")
            page.click(320, 240)
            page.wait_message("GET READY", 150)
            # Past the sound already on its way out when the intro stopped.
            page.animation_frames(30)
            self.browser.evaluate("window.skywardHeard = 0")
            cdp_wait(lambda: not player.message_shown(page.picture(), "GET READY", 150), 10,
                     "the play after GET READY")
            heard = self.browser.evaluate("window.skywardHeard")
            self.assertGreater(heard, 100, "the game music is silent under GET READY")

            self.browser.key("p", "KeyP", 80)
            cdp_wait(lambda: page.shown("paused"), 10, "the paused line")
            # A larger page, where the picture is scaled up about twice.
            self.browser.call("Emulation.setDeviceMetricsOverride", width=1400, height=1100,
                              deviceScaleFactor=1, mobile=False)
            cdp_wait(lambda: self.browser.evaluate("canvas.getBoundingClientRect().width")
                     > 1200, 10, "the picture scaled to the larger page")
            page.animation_frames(5)
            self.assert_whole_pixels()
        except Exception:
            self.report()
            raise

    def test_right_click_by_the_real_mouse(self):
        """Chromium in a window of its own under Xvfb, clicked by the X
        server's mouse: a right-click fires the right cannon once and no
        more. The browser's own menu, where the page let it open, would take
        the button's release, and the cannon would fire on as if held."""
        with XSession() as x:
            browser = cdp.Browser(1024, 768, env=x.env)
            page = Page(browser, self.url)
            try:
                page.open()
                page.click(*START_BUTTON)
                page.wait_game()
                page.click(320, 240)
                page.wait_message("GET READY", 150)
                cdp_wait(lambda: not player.message_shown(page.picture(), "GET READY", 150), 10,
                         "the play after GET READY")
                window = x.wait_window("Skyward - Chromium")
                x.wait_focus(window)
                # The page's place on the screen: under the browser's bars.
                left, top, bars = browser.evaluate("[screenX, screenY, outerHeight - innerHeight]")
                px, py = page.to_page(400, 200)
                before = player.ammo_shown(page.picture())
                x.click(round(left + px), round(top + bars + py), button=3)
                shot_at = page.frames()
                cdp_wait(lambda: page.frames() > shot_at + 60, 10, "60 frames after the click")
                self.assertEqual(player.ammo_shown(page.picture()), (before[0], before[1] - 1),
                                 "not one shell from the right cannon for a right-click")
            except Exception:
                headless, self.browser = self.browser, browser
                try:
                    self.report()
                finally:
                    self.browser = headless
                raise
            finally:
                browser.close()

    def assert_whole_pixels(self):
        """The page's screenshot, where the canvas shows, holds only colours
        of the canvas pixel each screen pixel lies over (or of a pixel next
        to it, for the rounding of the edges): a picture smoothed as it is
        scaled has blends of neighbours at every edge."""
        shot = os.path.join(tempfile.mkdtemp(prefix="skyward-shot-"), "page.png")
        try:
            self.browser.screenshot(shot)
            with Image.open(shot) as image:
                screen = np.asarray(image.convert("RGB")).astype(np.int32)
        finally:
            shutil.rmtree(os.path.dirname(shot), ignore_errors=True)
        canvas = self.page.picture()
        h, w = canvas.shape[:2]
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        ys = np.arange(int(np.ceil(top)) + 1, int(top + height) - 1)
        xs = np.arange(int(np.ceil(left)) + 1, int(left + width) - 1)
        shown = screen[ys][:, xs]
        sy = ((ys + 0.5 - top) * h / height).astype(int)
        sx = ((xs + 0.5 - left) * w / width).astype(int)
        match = np.zeros(shown.shape[:2], bool)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                under = canvas[np.clip(sy + dy, 0, h - 1)][:, np.clip(sx + dx, 0, w - 1)]
                match |= np.all(shown == under, axis=2)
        blends = int((~match).sum())
        self.assertEqual(blends, 0, f"{blends} pixels of the page blend the picture's pixels")

    def test_loading_line(self):
        """The page says it is loading, counting the program's download, until
        the launcher shows; then the line goes. (The count's last word is
        left in the hidden line.)"""
        page = self.page
        page.open()
        self.assertFalse(page.shown("loading"), "the loading line stays with the launcher")
        said = self.browser.evaluate("document.getElementById('loading').textContent")
        self.assertRegex(said, r"^Loading Skyward\u2026 (100 %|\d+\.\d MB)$")

    def test_phone(self):
        """On an 844 x 390 phone held sideways the picture is whole and fills
        the height; held upright, it is whole and a line asks to turn the
        phone."""
        page = self.page
        place = ("(() => { const r = canvas.getBoundingClientRect();"
                 " return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight,"
                 " !document.getElementById('turn').hidden]; })()")
        try:
            self.browser.touch_device(844, 390)
            page.open()
            page.tap(START_BUTTON)
            page.wait_game()
            cdp_wait(lambda: self.browser.evaluate(place) == [162, 0, 682, 390, 844, 390, False],
                     10, "the picture whole and the page's height")
            self.browser.touch_device(390, 844)
            cdp_wait(lambda: (lambda left, top, right, bottom, w, h, turn:
                              left >= 0 and right <= w and right - left == 390 and top >= 0
                              and bottom <= h and turn)(*self.browser.evaluate(place)),
                     10, "the picture whole and the line to turn the phone")
        except Exception:
            self.report()
            raise

    def test_installable_and_plays_offline(self):
        """Chromium finds nothing that keeps the page from installing as an
        app, and once visited the page starts and plays with the server
        gone: a navigation, not a forced reload, goes through the page's
        service worker."""
        page = self.page
        try:
            page.open()
            self.browser.evaluate("navigator.serviceWorker.ready.then(() => true)",
                                  await_promise=True)
            errors = self.browser.call("Page.getInstallabilityErrors")
            self.assertEqual(errors.get("installabilityErrors"), [], "installability")
            # Chromium's check reads the manifest but need not fetch the icons:
            # each must decode in this browser at the size the manifest gives.
            icons = self.browser.evaluate(
                "fetch('manifest.webmanifest').then(r => r.json()).then(m => Promise.all("
                " m.icons.map(i => fetch(i.src).then(r => r.blob()).then(createImageBitmap)"
                "  .then(b => [i.sizes, b.width + 'x' + b.height], e => [i.sizes, String(e)]))))",
                await_promise=True)
            self.assertEqual([sizes for sizes, _ in icons], ["192x192", "512x512"])
            for sizes, decoded in icons:
                self.assertEqual(decoded, sizes, "the manifest's icon")
            self.server.terminate()
            self.server.wait()
            page.open()
            page.click(*START_BUTTON)
            page.wait_game()
            page.click(320, 240)
            page.wait_message("GET READY", 150)
        except Exception:
            self.report()
            raise

    def test_a_player_in_the_browser(self):
        try:
            self.play_in_the_browser()
        except BaseException:
            self.report()
            raise

    def play_in_the_browser(self):
        page = self.page
        page.open()
        # The boxes toggle, and back.
        page.wait_boxes([True, True, True])
        for i in range(3):
            expected = [True, True, True]
            expected[i] = False
            page.click(BOXES[i][0] + 7, BOXES[i][1] + 7)
            page.wait_boxes(expected)
            page.click(BOXES[i][0] + 7, BOXES[i][1] + 7)
            page.wait_boxes([True, True, True])

        # Full screen off, a run ended with Escape: the choice is saved in
        # the page's storage and read back after a reload.
        page.click(BOXES[0][0] + 7, BOXES[0][1] + 7)
        page.wait_boxes([False, True, True])
        page.click(*START_BUTTON)
        page.wait_game()
        self.browser.key("Escape", "Escape", 27)
        page.wait_launcher()
        page.reload()
        page.wait_boxes([False, True, True])

        # A record of 0, in a window, read back from the page's storage.
        page.seed_settings()
        page.open()
        page.wait_boxes([False, True, True])

        # The start button starts the run and lets the page play sound. Each
        # time the game sizes the canvas, its box on the page already has the
        # new shape, before the browser can paint it squeezed.
        self.browser.evaluate("""(() => {
            window.skywardSizes = [];
            new MutationObserver(() => skywardSizes.push([canvas.width, canvas.height,
                parseFloat(canvas.style.width), parseFloat(canvas.style.height)]))
              .observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});
            return true; })()""")
        page.click(*START_BUTTON)
        page.wait_game()
        for w, h, box_w, box_h in self.browser.evaluate("skywardSizes"):
            self.assertLessEqual(abs(w * box_h - h * box_w), (w + h) * 2,
                                 f"a {w} x {h} canvas in a {box_w} x {box_h} box")
        self.browser.wait_for("Module.SDL2 && Module.SDL2.audioContext && "
                              "Module.SDL2.audioContext.state === 'running'", 10,
                              "the page's sound running")
        # The picture takes the largest size that fits the page with its
        # shape kept, beside or above the page's own buttons.
        left, top, right, bottom, width, height, under = self.browser.evaluate(
            "(() => { const r = canvas.getBoundingClientRect();"
            " const c = document.getElementById('controls');"
            " return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight,"
            " c.className === 'beside' ? 0 : c.getBoundingClientRect().height]; })()")
        self.assertGreater(right - left, 640)
        self.assertLessEqual(abs((right - left) * 3 - (bottom - top) * 4), 4)
        self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom + under <= height)
        self.assertTrue(right - left >= width - 1 or bottom - top + under >= height - 1,
                        f"the picture {right - left} x {bottom - top} leaves room in the page "
                        f"{width} x {height}")

        # The first attract page: the desktop program's picture, but for the
        # stars.
        references = desktop_attract_pages()
        found = {}

        def agrees():
            picture = page.picture()
            for reference in references:
                real, excused = differences(picture, reference)
                found.update(real=real, excused=excused)
                if real == 0:
                    return True
            return False
        cdp_wait(agrees, 20, "the attract page as the desktop shows it")
        self.assertLessEqual(found["excused"], 200, "more differences than two starfields make")

        # F12 offers the screenshot as a download.
        downloads = tempfile.mkdtemp(prefix="skyward-downloads-")
        try:
            self.browser.call("Browser.setDownloadBehavior", behavior="allow",
                              downloadPath=downloads)
            self.browser.key("F12", "F12", 123)
            shot = os.path.join(downloads, "screen.bmp")
            cdp_wait(lambda: os.path.isfile(shot) and os.path.getsize(shot) == 54 + 640 * 480 * 3,
                     10, "screen.bmp downloaded")
            with open(shot, "rb") as f:
                self.assertEqual(f.read(2), b"BM")
        finally:
            shutil.rmtree(downloads, ignore_errors=True)

        # A page hidden behind another tab pauses the game and saves; shown
        # again, it stays paused until P: the browser shows frame after frame
        # and the game's frames stand still.
        saved = page.saved_time()
        other = self.browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.browser.wait_for("document.visibilityState === 'hidden'", 10, "the page hidden")
        cdp_wait(lambda: page.saved_time() != saved, 10, "the settings saved on the hide")
        self.browser.call("Target.closeTarget", targetId=other)
        self.browser.call("Page.bringToFront")
        self.browser.wait_for("document.visibilityState === 'visible'", 10, "the page shown")
        paused_at = page.frames()
        page.animation_frames(30)
        self.assertEqual(page.frames(), paused_at, "the game ran on before P")
        self.assertTrue(page.shown("paused"), "the page does not say the game is paused")
        # A click on the picture goes on, as P does.
        page.click(320, 240)
        cdp_wait(lambda: page.frames() > paused_at + 20, 10, "the game running after a click")
        self.assertFalse(page.shown("paused"))

        # A game to GAME OVER: the new record is saved as the game ends.
        self.play_to_game_over()
        record = page.saved_record()
        print(f"record saved at GAME OVER: {record}")
        self.assertGreater(record, 0, "no rock hit: no new high score")
        # The last explosions may still raise the score while GAME OVER
        # shows; the game saves again as the attract pages come back.
        cdp_wait(lambda: not player.message_shown(page.picture(), "GAME OVER", 200), 15,
                 "the attract pages after GAME OVER")

        def saved_as_shown():
            saved = page.saved_record()
            return [saved] if player.score_shown(page.picture(), player.TOP_AT) == saved else None
        record = cdp_wait(saved_as_shown, 10, "the record saved as TOP shows it")[0]

        # After a reload, and after the browser was closed and started
        # again, the record shows as TOP.
        for again in (page.reload, self.browser.restart):
            again()
            if again == self.browser.restart:
                page.open()
            page.click(*START_BUTTON)
            page.wait_game()
            cdp_wait(lambda: player.score_shown(page.picture(), player.TOP_AT) == record,
                     10, f"TOP {record} after {again.__name__}")

        # Escape ends the run; the launcher comes back.
        self.browser.key("Escape", "Escape", 27)
        page.wait_launcher()
        self.assertIn(f"HiScore = {record}", page.saved_settings())

        # The next run in the same page has its sound again: the page's sound
        # output, summed from inside the page, is not silent.
        page.click(*START_BUTTON)
        page.wait_game()
        cdp_wait(lambda: self.browser.evaluate(LISTEN), 10, "the second run's sound output")
        cdp_wait(lambda: self.browser.evaluate("window.skywardHeard") > 100, 10,
                 "the second run's music heard")
        self.browser.key("Escape", "Escape", 27)
        page.wait_launcher()

        errors = [e for e in self.browser.errors]
        self.assertEqual(errors, [], "errors in the console")


if __name__ == "__main__":
    unittest.main()
