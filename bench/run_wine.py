#!/usr/bin/env python3
"""Measures the Windows program under Wine the way a Windows player meets it:
the zip unpacked into a fresh Wine prefix under Xvfb with openbox, started,
the launcher, a click on its start button, the attract pages, then a game
played with xdotool (sweeping the cross-hair and firing both cannons).

The program is the zip's, with skyward.exe replaced by skyward_measured.exe
(bench/measured_main.cpp built for Windows: the game with a main that
records when each frame starts). Wine's performance counter follows Linux's
raw monotonic clock, a few tens of milliseconds from this script's clock:
near enough to place the frames in stretches of seconds, too far to time the
first frame after the click, which is left out.
For each stretch it reports the frame rate, the spread of the intervals
between frame starts, and the CPU of every process of the prefix (the game
and the wineserver) in % of one core; for the run, the size of the zip and
the time from the start of skyward.exe (Wine's own start in a prefix that
exists included) to the launcher on screen.

usage: /usr/bin/python3 bench/run_wine.py [--windows DIR] [--measured EXE] [--seconds N]
The Windows build leaves the measured program out unless SKYWARD_BENCH is on;
after tools/dev.sh windows, build it with
  P=$(tools/windows/build_libs.sh)
  PKG_CONFIG_LIBDIR=$P/lib/pkgconfig cmake -S . -B build-windows -DSKYWARD_BENCH=ON
  PKG_CONFIG_LIBDIR=$P/lib/pkgconfig cmake --build build-windows --target skyward_measured
Run it on an otherwise idle machine.
"""

import argparse
import os
import shutil
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "windows"))
sys.path.insert(0, HERE)
import run_xvfb  # noqa: E402
import wine_session  # noqa: E402
import xsession  # noqa: E402


def prefix_pids(prefix):
    """The processes that run in the Wine prefix (their WINEPREFIX is it)."""
    pids = []
    wanted = f"WINEPREFIX={prefix}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


class PrefixStretch:
    """CPU use of every process of a Wine prefix over a stretch of time."""

    def __init__(self, prefix):
        self.pids = prefix_pids(prefix)
        self.cpu0, self.t0 = self.cpu(), time.monotonic()

    def cpu(self):
        total = 0.0
        for pid in self.pids:
            try:
                total += run_xvfb.cpu_seconds(pid)
            except OSError:
                pass
        return total

    def end(self):
        self.cpu1, self.t1 = self.cpu(), time.monotonic()
        return self

    def percent(self):
        return 100.0 * (self.cpu1 - self.cpu0) / (self.t1 - self.t0)


def measure(zip_path, measured, seconds):
    with wine_session.WineSession(1024, 768) as w:
        folder = w.drive_c("Games")
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(folder)
        (top,) = os.listdir(folder)
        game = os.path.join(folder, top)
        exe = os.path.join(game, "skyward.exe")
        shutil.copy2(measured, exe)
        with open(os.path.join(game, "Skyward.dat"), "w", newline="") as f:
            f.write(run_xvfb.SETTINGS.format(full=0))
        launched = time.monotonic()
        proc = w.start_exe(exe)
        dialog = w.wait_window(xsession.LAUNCHER_TITLE, 120)
        launcher_shown = time.monotonic()
        run_xvfb.press_start_button(w, dialog)
        window = w.wait_window(xsession.GAME_TITLE, 60)
        time.sleep(1.0)
        attract = PrefixStretch(w.prefix)
        time.sleep(seconds)
        attract.end()
        play = PrefixStretch(w.prefix)
        run_xvfb.play_driver(w, window, seconds)
        play.end()
        w.key("Escape", window=window)
        w.wait_exit(proc, 60)
        words = w.output_of(exe).split()
    starts = []
    for word in words:
        try:
            starts.append(float(word))
        except ValueError:
            pass
    result = {"launcher_ms": 1000.0 * (launcher_shown - launched),
              "attract_cpu": attract.percent(), "play_cpu": play.percent()}
    for name, stretch in (("attract", attract), ("play", play)):
        for key, value in run_xvfb.frame_figures(starts, stretch).items():
            result[f"{name}_{key}"] = value
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--windows", default=os.path.join(HERE, "..", "dist", "windows"))
    parser.add_argument("--measured", default=os.path.join(HERE, "..", "build-windows", "bench",
                                                           "skyward_measured.exe"))
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    wine_session.WINDOWS_DIR = args.windows
    zip_path = wine_session.dist_file(r"skyward-.*-windows-x86_64\.zip")
    with zipfile.ZipFile(zip_path) as z:
        unpacked = sum(i.file_size for i in z.infolist())
    result = measure(zip_path, args.measured, args.seconds)
    print(f"machine: {os.cpu_count()} cores, load {os.getloadavg()[0]:.2f}; Wine under Xvfb "
          f"1024x768x24 with openbox; 640x480 window; {args.seconds:.0f} s per stretch")
    print(f"zip {os.path.getsize(zip_path) / 1e6:.2f} MB ({unpacked / 1e6:.2f} MB unpacked)  "
          f"start to launcher {result['launcher_ms']:.0f} ms")
    for name in ("attract", "play"):
        print(f"{name:8s} fps {result[name + '_fps']:6.2f}  cpu {result[name + '_cpu']:5.2f} %  "
              f"intervals within 1 ms of 1/76 s: {result[name + '_within_1ms']:6.2f} %  "
              f"(99th percentile off by {result[name + '_p99_ms']:.3f} ms, "
              f"worst {result[name + '_worst_ms']:.3f} ms)")


if __name__ == "__main__":
    main()
