"""The replay files on the browser's page, in headless Chromium: the record
game offered as a download while the page's storage holds it (kept by
another tab, or read back as the page loads), its bytes the stored ones; and a file
dropped on the page written into the page's file system for the game to
take, one over 4 MiB refused with a line on the page. On a failure the
page's screenshot and console are kept in build/e2e-failures/."""
import os
import shutil
import tempfile
import unittest

import cdp
from test_browser import DATA, FAILURES, LAUNCHER, START_BUTTON, WEB_DIR, Page, cdp_wait

# A record game's bytes as the recorder would keep them: only the page's
# handling of them is looked at here.
RECORD = b"SKYWRPLY" + bytes((i * 37 + 11) % 256 for i in range(5000))
DROPPED_PATH = "/tmp/dropped.skyreplay"
LARGEST = 4 * 1024 * 1024

# Drops a file of that size and name on the page's element (its bytes a
# pattern of the size), as a player's drag from the desktop does; true
# where the page took the drag, so that the browser does not open the file.
DROP = """((target, name, size) => {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7 + size) & 255;
  const data = new DataTransfer();
  data.items.add(new File([bytes], name));
  const over = new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true});
  const taken = !target.dispatchEvent(over);
  target.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,
                                              cancelable: true}));
  return taken;
})"""


# The size of the file at the dropped file's path when its bytes are the
# pattern DROP gives a file of that size; null when no file is there, -1 when
# its bytes are other.
DROPPED = f"""(() => {{
  let bytes;
  try {{
    bytes = FS.readFile('{DROPPED_PATH}');
  }} catch (e) {{
    return null;
  }}
  for (let i = 0; i < bytes.length; i++) {{
    if (bytes[i] !== ((i * 7 + bytes.length) & 255)) return -1;
  }}
  return bytes.length;
}})()"""


class ReplayPageTest(unittest.TestCase):
    def setUp(self):
        if not WEB_DIR or not os.path.isfile(os.path.join(WEB_DIR, "skyward.wasm")):
            self.fail(f"no browser build in SKYWARD_WEB_DIR ({WEB_DIR!r}): tools/dev.sh test "
                      "builds it")
        self.server, self.url = cdp.server(WEB_DIR)
        self.browser = cdp.Browser(1024, 768)
        self.page = Page(self.browser, self.url)
        self.downloads = tempfile.mkdtemp(prefix="skyward-downloads-")

    def tearDown(self):
        shutil.rmtree(self.downloads, ignore_errors=True)
        self.browser.close()
        cdp.stop_server(self.server)

    def report(self):
        """Keeps the page's screenshot and prints its console."""
        cdp.report_page(self.browser, "test_replay_page", FAILURES)

    def shown(self, element, tab=None):
        """The page's element of that id shows (a fixed one too)."""
        tab = tab or self.browser
        return tab.evaluate(f"(() => {{ const e = document.getElementById('{element}');"
                            " return !e.hidden && e.getClientRects().length > 0; })()")

    def click_element(self, element):
        x, y = self.browser.evaluate(f"(() => {{ const r = document.getElementById('{element}')"
                                     ".getBoundingClientRect();"
                                     " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.browser.click(x, y)

    def download_record(self):
        """The record game's button clicked; the bytes downloaded."""
        self.browser.call("Browser.setDownloadBehavior", behavior="allow",
                          downloadPath=self.downloads)
        path = os.path.join(self.downloads, "record.skyreplay")
        if os.path.exists(path):
            os.remove(path)
        self.click_element("record")
        cdp_wait(lambda: os.path.isfile(path) and os.path.getsize(path) == len(RECORD), 10,
                 "record.skyreplay downloaded")
        with open(path, "rb") as f:
            return f.read()

    def test_the_record_game_downloads_while_the_storage_holds_it(self):
        page = self.page
        other = None
        try:
            page.open()
            self.assertFalse(self.shown("record"), "a record game offered with none stored")
            self.assertFalse(self.shown("controls"))

            # Another tab of the page keeps a record game, as the recorder
            # does: it offers it, and so does this tab, hidden behind it,
            # which hears of the save.
            other = self.browser.open_tab(self.url)
            self.browser.wait_for("document.visibilityState === 'hidden'", 10,
                                  "the first tab hidden")
            other.wait_for(f"canvas.width == {LAUNCHER[0]}", 30, "the other tab's launcher")
            other.evaluate(f"FS.writeFile('{DATA}/record.skyreplay', "
                           f"new Uint8Array({list(RECORD)})); "
                           "Module.skywardStorage.keep(); true")
            for tab, which in ((other, "the other tab"), (self.browser, "the hidden tab")):
                cdp_wait(lambda: self.shown("record", tab), 10,
                         f"the record game's button in {which}")
            self.browser.call("Page.bringToFront")
            self.browser.wait_for("document.visibilityState === 'visible'", 10, "the first tab")
            # Under the launcher, the page's pause and end buttons stay away.
            self.assertFalse(self.shown("pause") or self.shown("end"))
            # The bytes are the storage's: this tab's data folder has none.
            self.assertEqual(self.download_record(), RECORD)

            # Another record game in the storage, read back as the page loads
            # again, and offered beside the game's picture too.
            stored = RECORD[:8] + bytes(reversed(RECORD[8:]))
            page.seed_file("record.skyreplay", stored)
            page.reload()
            cdp_wait(lambda: self.shown("record"), 10, "the record game's button after a reload")
            page.click(*START_BUTTON)
            page.wait_game()
            cdp_wait(lambda: self.shown("pause") and self.shown("record"), 10,
                     "the record game's button beside the game")
            self.assertEqual(self.download_record(), stored)
            for tab in (self.browser, other):
                self.assertEqual(list(tab.errors), [], "errors in the console")
        except Exception:
            self.report()
            raise
        finally:
            if other is not None:
                other.close()

    def dropped(self):
        return self.browser.evaluate(DROPPED)

    def test_a_dropped_file_is_written_for_the_game_and_a_large_one_refused(self):
        page = self.page
        try:
            page.open()
            page.click(*START_BUTTON)
            page.wait_game()
            self.assertIsNone(self.dropped())
            drops = 0
            for target, name, size, taken in (
                    ("canvas", "record.skyreplay", 3000, True),
                    ("document.body", "game", LARGEST, True),
                    ("canvas", "huge.skyreplay", LARGEST + 1, False)):
                with self.subTest(name=name, size=size):
                    before = self.dropped()
                    self.assertTrue(self.browser.evaluate(f"{DROP}({target}, '{name}', {size})"),
                                    "the page did not take the drag")
                    if taken:
                        drops += 1
                        cdp_wait(lambda: self.browser.evaluate("Module.skywardDrops") == drops,
                                 10, "the drop written")
                        self.assertEqual(self.dropped(), size)
                        self.assertFalse(self.shown("dropped"))
                        continue
                    cdp_wait(lambda: self.shown("dropped"), 10, "the line on the large file")
                    said = self.browser.evaluate("document.getElementById('dropped').textContent")
                    self.assertEqual(said, "That file is over 4 MiB: too large for a Skyward "
                                           "replay.")
                    line, height = self.browser.evaluate(
                        "(() => { const e = document.getElementById('dropped');"
                        " return [parseFloat(getComputedStyle(e).lineHeight) || 20,"
                        " e.getBoundingClientRect().height]; })()")
                    self.assertLess(height, 2 * line + 20, "the line takes more than one line")
                    self.assertEqual(self.browser.evaluate("Module.skywardDrops"), drops)
                    self.assertEqual(self.dropped(), before)
            # The game plays on.
            frames = page.frames()
            cdp_wait(lambda: page.frames() > frames + 20, 10, "the game running after the drops")
            self.assertEqual(list(self.browser.errors), [], "errors in the console")
        except Exception:
            self.report()
            raise


if __name__ == "__main__":
    unittest.main()
