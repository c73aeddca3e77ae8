"""Two tabs of the page in one headless Chromium, on the same 127.0.0.1
origin and so the same storage: a record saved by the newer tab is never
lowered by the older one's save, and the older tab's TOP shows it once it
has heard of it. On a failure both tabs' screenshots and consoles are kept
in build/e2e-failures/."""
import os
import time
import unittest

import cdp
from test_browser import (BOXES, DATA, FAILURES, SETTINGS, START_BUTTON, WEB_DIR, Page,
                          cdp_wait, player)

OLD_RECORD = 1000
NEW_RECORD = 4321


class TwoTabsTest(unittest.TestCase):
    def setUp(self):
        if not WEB_DIR or not os.path.isfile(os.path.join(WEB_DIR, "skyward.wasm")):
            self.fail(f"no browser build in SKYWARD_WEB_DIR ({WEB_DIR!r}): tools/dev.sh test "
                      "builds it")
        self.server, self.url = cdp.server(WEB_DIR)
        self.browser = cdp.Browser(1024, 768)
        self.tabs = {"a": self.browser}

    def tearDown(self):
        for name, tab in self.tabs.items():
            if name != "a":
                tab.close()
        self.browser.close()
        cdp.stop_server(self.server)

    def report(self):
        """Keeps each tab's screenshot and prints its console."""
        os.makedirs(FAILURES, exist_ok=True)
        for name, tab in self.tabs.items():
            shot = os.path.join(FAILURES,
                                f"test_two_tabs-{name}-{time.strftime('%Y%m%d-%H%M%S')}.png")
            try:
                tab.screenshot(shot)
                print(f"--- tab {name}: screenshot kept: {shot}")
            except Exception as e:  # noqa: BLE001 - the report goes on
                print(f"--- tab {name}: no screenshot: {e}")
            print(f"--- tab {name}'s console:")
            print("\n".join(tab.console) or "(nothing)")

    def test_the_newer_record_stays_and_the_older_tab_learns_it(self):
        try:
            self.two_tabs()
        except BaseException:
            self.report()
            raise

    def two_tabs(self):
        """A loads with TOP 1000 and starts; B opens in front (A hides and
        pauses), saves 4321 and hides; A goes on and shows TOP 4321, then
        hides and saves: the record stays 4321, the other values A's."""
        # Tab A loads with a record of 1000, in a window, with music, and
        # starts a run.
        a = Page(self.browser, self.url)
        a.open()
        a.seed_settings(SETTINGS.replace(b"HiScore = 0", f"HiScore = {OLD_RECORD}".encode()))
        a.reload()
        a.click(*START_BUTTON)
        a.wait_game()
        cdp_wait(lambda: player.score_shown(a.picture(), player.TOP_AT) == OLD_RECORD, 10,
                 f"TOP {OLD_RECORD} in tab A")

        # Tab B opens in front (A is hidden, saves and pauses) and starts a
        # run without music.
        b = Page(self.browser.open_tab(self.url), self.url)
        self.tabs["b"] = b.b
        self.browser.wait_for("document.visibilityState === 'hidden'", 10, "tab A hidden")
        b.wait_launcher()
        b.wait_boxes([False, True, True])
        b.click(BOXES[2][0] + 7, BOXES[2][1] + 7)
        b.wait_boxes([False, True, False])
        b.click(*START_BUTTON)
        b.wait_game()
        # B saves a new record as the game saves one: the settings file
        # written in its data folder, then kept.
        b.b.evaluate(f"""(() => {{
            FS.writeFile('{DATA}/Skyward.dat', '[Game Data]\\r\\nHiScore = {NEW_RECORD}\\r\\n'
                + 'FullScreen = 0\\r\\nUseAudio = 0\\r\\nUseMusic = 1\\r\\n');
            Module.skywardStorage.keep();
            return true; }})()""")
        cdp_wait(lambda: b.saved_record() == NEW_RECORD, 10, "B's record stored")

        # B hidden (A in front again): B saves, with its choices.
        self.browser.call("Page.bringToFront")
        self.browser.wait_for("document.visibilityState === 'visible'", 10, "tab A shown")
        b.b.wait_for("document.visibilityState === 'hidden'", 10, "tab B hidden")
        cdp_wait(lambda: "UseMusic = 0" in a.saved_settings(), 10, "B's save on its hide")
        self.assertEqual(a.saved_record(), NEW_RECORD)

        # A, in front again, paused since its hide until a click: its TOP
        # shows B's record, which it heard of before it saved again.
        cdp_wait(lambda: a.shown("paused"), 10, "tab A paused")
        a.click(320, 240)
        cdp_wait(lambda: player.score_shown(a.picture(), player.TOP_AT) == NEW_RECORD, 10,
                 f"TOP {NEW_RECORD} in tab A")

        # A hidden (B in front): A saves its choices, B's record kept.
        b.b.call("Page.bringToFront")
        self.browser.wait_for("document.visibilityState === 'hidden'", 10, "tab A hidden")
        cdp_wait(lambda: "UseMusic = 1" in a.saved_settings(), 10, "A's save on its hide")
        self.assertEqual(a.saved_record(), NEW_RECORD, "tab A lowered B's record")

        # A's copy of the file as a tab that never heard of B's save would
        # hold it, kept: the save reads the stored record in its own
        # transaction and keeps the higher one, and A learns it again.
        a.b.evaluate(f"""(() => {{
            FS.writeFile('{DATA}/Skyward.dat', '[Game Data]\\r\\nHiScore = {OLD_RECORD}\\r\\n'
                + 'FullScreen = 0\\r\\nUseAudio = 0\\r\\nUseMusic = 1\\r\\n');
            Module.skywardStorage.keep();
            return true; }})()""")
        cdp_wait(lambda: "UseAudio = 0" in a.saved_settings(), 10, "A's old copy kept")
        self.assertEqual(a.saved_record(), NEW_RECORD, "an old copy lowered the record")
        self.assertIn(f"HiScore = {NEW_RECORD}",
                      a.b.evaluate(f"FS.readFile('{DATA}/Skyward.dat', {{encoding: 'utf8'}})"))
        for name, tab in self.tabs.items():
            self.assertEqual(tab.errors, [], f"errors in tab {name}'s console")


if __name__ == "__main__":
    unittest.main()
