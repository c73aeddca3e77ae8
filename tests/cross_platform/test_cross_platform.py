"""One replay, three platforms: record_game plays the same scripted game on
Linux, on Windows (under Wine) and in the browser (headless Chromium), and
each of the three replays is verified on all three: by the real program's
--verify on Linux and under Wine, and in Chromium by verify_game, --verify's
code built for the browser. Every verification must end as the recorder's
game did, in the same words: "score S, stage T, length M:SS (N frames)".
Each replay's header must name the platform it was recorded on."""

import base64
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "web"))

import cdp  # noqa: E402

RECORD_GAME = os.environ.get("SKYWARD_RECORD_GAME", "")
PROGRAM = os.environ.get("SKYWARD_PROGRAM", "")
WINDOWS_BUILD = os.environ.get("SKYWARD_WINDOWS_BUILD_DIR", "")
WINDOWS_DIR = os.environ.get("SKYWARD_WINDOWS_DIR", "")
WEB_BUILD = os.environ.get("SKYWARD_WEB_BUILD_DIR", "")
FAILURES = os.path.join(os.environ.get("SKYWARD_BUILD_DIR", "/tmp"), "e2e-failures")
PLATFORMS = ("Linux", "Windows", "Web")
# A program that runs longer than this is stuck: a game takes a few seconds.
RUN_LIMIT_S = 120


def header_platform(data):
    """The platform a replay's header names (shell/replay/replay_file.h)."""
    if data[:8] != b"SKYWRPLY":
        raise AssertionError("not a replay: no SKYWRPLY at its start")
    at = 8 + 2 + 4
    at += 1 + data[at]  # the game version
    at += 8 + 4 + 1 + 8  # the random state, the clock, the speed, the date
    return data[at + 1:at + 1 + data[at]].decode()


class Wine:
    """A Wine prefix of its own, made as it starts (which takes a while)."""

    def __init__(self, folder):
        self.env = dict(os.environ, WINEPREFIX=os.path.join(folder, "wine-prefix"),
                        WINEARCH="win64", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        LC_ALL="C.UTF-8")
        self.boot = subprocess.Popen(["wineboot", "--init"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, exe, args, cwd):
        if self.boot is not None:
            self.boot.wait(timeout=RUN_LIMIT_S)
            subprocess.run(["wineserver", "--wait"], env=self.env, timeout=RUN_LIMIT_S)
            self.boot = None
        return subprocess.run(["wine", exe, *args], cwd=cwd, env=self.env, capture_output=True,
                              text=True, errors="replace", timeout=RUN_LIMIT_S)

    def close(self):
        if self.boot is not None:
            self.boot.kill()
            self.boot.wait()
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Page:
    """run_page.html in headless Chromium, served from folder, which holds
    the page's programs and the replays it is given."""

    def __init__(self, folder):
        self.server, self.url = cdp.server(folder)
        self.browser = cdp.Browser(640, 480)

    def run(self, query):
        """Runs the page's program; returns (status, output, replay bytes)."""
        self.browser.open(f"{self.url}run_page.html?{query}")
        self.browser.wait_for("window.result !== undefined", timeout=RUN_LIMIT_S,
                              what=f"the page's program to end ({query})")
        result = self.browser.evaluate("window.result")
        return result["status"], result["output"], base64.b64decode(result["replay"])

    def close(self):
        self.browser.close()
        self.server.terminate()
        self.server.wait()
        self.server.stdout.close()


class CrossPlatformTest(unittest.TestCase):
    def setUp(self):
        zips = glob.glob(os.path.join(WINDOWS_DIR, "*.zip"))
        needed = {
            "record_game (SKYWARD_RECORD_GAME)": RECORD_GAME,
            "the program (SKYWARD_PROGRAM)": PROGRAM,
            "the Windows build's record_game.exe (SKYWARD_WINDOWS_BUILD_DIR)":
                os.path.join(WINDOWS_BUILD, "tests", "cross_platform", "record_game.exe"),
            "the browser build's page (SKYWARD_WEB_BUILD_DIR)":
                os.path.join(WEB_BUILD, "tests", "cross_platform", "page", "run_page.html"),
        }
        for what, path in needed.items():
            if not os.path.isfile(path):
                self.fail(f"no {what} at {path!r}: tools/dev.sh test builds it")
        if len(zips) != 1:
            self.fail(f"{WINDOWS_DIR!r} should hold the Windows zip: tools/dev.sh test packs it")
        self.tmp = tempfile.mkdtemp(prefix="skyward-cross-")
        # The Windows program with its DLLs, and beside it the Windows record_game.
        self.windows = os.path.join(self.tmp, "windows")
        with zipfile.ZipFile(zips[0]) as z:
            z.extractall(self.windows)
        self.windows_exe = glob.glob(os.path.join(self.windows, "**", "skyward.exe"),
                                     recursive=True)[0]
        self.windows_record = os.path.join(os.path.dirname(self.windows_exe), "record_game.exe")
        shutil.copy(needed["the Windows build's record_game.exe (SKYWARD_WINDOWS_BUILD_DIR)"],
                    self.windows_record)
        # The page, its programs and the replays, in the folder the server serves.
        self.replays = os.path.join(self.tmp, "replays")
        shutil.copytree(os.path.dirname(
            needed["the browser build's page (SKYWARD_WEB_BUILD_DIR)"]), self.replays)
        self.wine = Wine(self.tmp)
        self.page = None
        self.said = []

    def tearDown(self):
        if self.page is not None:
            self.page.close()
        self.wine.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def report(self):
        """What each program said; the page's screenshot and console."""
        print("--- what the programs said:")
        print("\n".join(self.said) or "(nothing)")
        if self.page is not None:
            os.makedirs(FAILURES, exist_ok=True)
            shot = os.path.join(FAILURES,
                                f"test_cross_platform-{time.strftime('%Y%m%d-%H%M%S')}.png")
            try:
                self.page.browser.screenshot(shot)
                print(f"--- screenshot kept: {shot}")
            except Exception as e:  # noqa: BLE001 - the report goes on
                print(f"--- no screenshot: {e}")
            print("--- the browser's console:")
            print("\n".join(self.page.browser.console) or "(nothing)")

    def note(self, what, status, output):
        self.said.append(f"{what}: status {status}\n{output.rstrip()}")

    def record(self, platform):
        """Records the game on platform; returns the recorder's line (its
        "score ..." part) and the replay's bytes. The programs' lines are
        their standard output: the standard error may hold the system's own
        (Wine's, say), which the failure report shows."""
        name = f"{platform.lower()}.skyreplay"
        if platform == "Linux":
            run = subprocess.run([RECORD_GAME, name], cwd=self.replays, capture_output=True,
                                 text=True, timeout=RUN_LIMIT_S)
            status, output, errors = run.returncode, run.stdout, run.stderr
        elif platform == "Windows":
            run = self.wine.run(self.windows_record, [name], cwd=self.replays)
            status, output, errors = run.returncode, run.stdout, run.stderr
        else:
            status, output, data = self.page.run("program=record_game")
            errors = ""
            if status == 0:
                with open(os.path.join(self.replays, name), "wb") as f:
                    f.write(data)
        self.note(f"record_game on {platform}", status, output + errors)
        self.assertEqual(status, 0, f"record_game on {platform} failed:\n{output}")
        line = (output.strip().splitlines() or [""])[-1]
        self.assertTrue(line.startswith(f"recorded on {platform}: score "),
                        f"record_game on {platform} said {line!r}")
        with open(os.path.join(self.replays, name), "rb") as f:
            data = f.read()
        self.assertEqual(header_platform(data), platform,
                         f"the replay recorded on {platform} names another platform")
        return line.split(": ", 1)[1], name

    def verify(self, platform, name):
        """--verify of the replay file name on platform: (status, output)."""
        errors = ""
        if platform == "Linux":
            run = subprocess.run([PROGRAM, "--verify", name], cwd=self.replays,
                                 capture_output=True, text=True, timeout=RUN_LIMIT_S)
            status, output, errors = run.returncode, run.stdout, run.stderr
        elif platform == "Windows":
            run = self.wine.run(self.windows_exe, ["--verify", name], cwd=self.replays)
            status, output, errors = run.returncode, run.stdout, run.stderr
        else:
            status, output, _ = self.page.run(f"program=verify_game&replay={name}")
        self.note(f"--verify {name} on {platform}", status, output + errors)
        return status, output.strip()

    def test_each_platform_replay_verifies_on_all_three(self):
        try:
            self.page = Page(self.replays)
            recorded = {platform: self.record(platform) for platform in PLATFORMS}
            for recorder, (line, name) in recorded.items():
                for platform in PLATFORMS:
                    status, output = self.verify(platform, name)
                    self.assertEqual(
                        (status, output), (0, line),
                        f"the replay recorded on {recorder} ({line}), verified on {platform}")
        except Exception:
            self.report()
            raise
        print("\n".join(f"{p}: {line}" for p, (line, _) in recorded.items()))


if __name__ == "__main__":
    unittest.main()
