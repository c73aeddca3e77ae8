#!/usr/bin/env python3
"""Measures the real program under Xvfb with openbox the way a player meets
it: start, the launcher, a click on its start button, the attract pages, then
a game played with xdotool (sweeping the cross-hair and firing both cannons),
then the game paused with P.

For each stretch it reports the frame rate and the spread of the intervals
between frame starts (from the program's own report, bench/skyward_measured:
the game with a main that records when each frame starts), the CPU use of the
process in % of one core (from /proc), and for the whole run the peak resident
memory (VmHWM, launcher included), the time from launch to the launcher on
screen and from the click on its start button to the end of the game's first
frame. Each run starts a new X server; medians over the runs are printed.

With --peer COMMAND another game is measured in the same runs: started in the
same kind of X session, left on its title screen, its CPU use and peak memory
taken over the same length of time.

usage: bench/run_xvfb.py [--build DIR] [--seconds N] [--runs N]
                         [--screen WxH] [--full-screen] [--peer COMMAND]
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import xsession  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PERIOD = 1.0 / 76
SETTINGS = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = {full}\r\nUseAudio = 1\r\nUseMusic = 1\r\n"


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Stretch:
    """CPU use of a process over a stretch of time."""

    def __init__(self, pid):
        self.pid = pid
        self.cpu0, self.t0 = cpu_seconds(pid), time.monotonic()

    def end(self):
        self.cpu1, self.t1 = cpu_seconds(self.pid), time.monotonic()
        return self

    def cpu(self):
        return 100.0 * (self.cpu1 - self.cpu0) / (self.t1 - self.t0)


def frame_figures(starts, stretch):
    """Frame rate and interval spread of the frames that started within the
    stretch."""
    inside = [s for s in starts if stretch.t0 <= s <= stretch.t1]
    intervals = [b - a for a, b in zip(inside, inside[1:])]
    if not intervals:
        return {"fps": 0.0, "within_1ms": 0.0, "p99_ms": 0.0, "worst_ms": 0.0}
    deviations = sorted(abs(i - PERIOD) * 1000 for i in intervals)
    return {
        "fps": len(intervals) / (inside[-1] - inside[0]),
        "within_1ms": 100.0 * sum(1 for d in deviations if d <= 1.0) / len(deviations),
        "p99_ms": deviations[min(len(deviations) - 1, int(len(deviations) * 0.99))],
        "worst_ms": deviations[-1],
    }


def press_start_button(x, dialog):
    """Clicks the launcher's start button; the moment the button is let go,
    which starts the game."""
    dx, dy, _, _ = x.window_geometry(dialog)
    x.move(dx + xsession.START_BUTTON[0], dy + xsession.START_BUTTON[1])
    x.run(["xdotool", "mousedown", "1"])
    time.sleep(0.06)
    clicked = time.monotonic()
    x.run(["xdotool", "mouseup", "1"])
    return clicked


def play_driver(x, window, seconds):
    """Starts a game with a click and then sweeps the cross-hair over the
    field, firing the two cannons in turn."""
    wx, wy = x.window_origin(window)
    x.click(wx + 320, wy + 200)
    end = time.monotonic() + seconds
    step = 0
    while time.monotonic() < end:
        x.move(wx + 40 + (step * 97) % 560, wy + 40 + (step * 53) % 260)
        button = "1" if step % 2 == 0 else "3"
        x.run(["xdotool", "mousedown", button])
        time.sleep(0.12)
        x.run(["xdotool", "mouseup", button])
        time.sleep(0.18)
        step += 1


def measure_game(binary, args):
    width, height = args.screen
    with xsession.XSession(width, height) as x:
        directory = x.program_copy(SETTINGS.format(full=1 if args.full_screen else 0))
        shutil.copy2(binary, os.path.join(directory, "skyward"))
        report = os.path.join(directory, "report.txt")
        with open(report, "w") as err:
            launched = time.monotonic()
            proc = subprocess.Popen([os.path.join(directory, "skyward")], env=x.env,
                                    stdout=subprocess.DEVNULL, stderr=err, cwd=x.tmp)
        x.procs.append(proc)
        dialog = x.wait_window(xsession.LAUNCHER_TITLE)
        launcher_shown = time.monotonic()
        clicked = press_start_button(x, dialog)
        window = x.wait_window(xsession.GAME_TITLE)
        time.sleep(1.0)  # past the first frames and the window manager's work
        attract = Stretch(proc.pid)
        time.sleep(args.seconds)
        attract.end()
        play = Stretch(proc.pid)
        play_driver(x, window, args.seconds)
        play.end()
        x.key("p", window=window)
        time.sleep(0.5)  # the last presses of the play driver are spent
        pause = Stretch(proc.pid)
        time.sleep(args.seconds)
        pause.end()
        x.key("p", window=window)
        memory = peak_memory_mb(proc.pid)
        x.key("Escape", window=window)
        x.wait_exit(proc, 30)
        with open(report) as f:
            lines = f.read().split()
    values = dict(item.split("=") for item in lines if "=" in item)
    starts = [float(v) for v in lines if "=" not in v]
    result = {"memory_mb": memory,
              "launcher_ms": 1000.0 * (launcher_shown - launched),
              "start_ms": 1000.0 * (float(values["first_frame_end"]) - clicked),
              "attract_cpu": attract.cpu(), "play_cpu": play.cpu(), "pause_cpu": pause.cpu()}
    for name, stretch in (("attract", attract), ("play", play)):
        for key, value in frame_figures(starts, stretch).items():
            result[f"{name}_{key}"] = value
    return result


def measure_peer(command, args):
    """Another game left on its title screen for the same length of time."""
    width, height = args.screen
    with xsession.XSession(width, height) as x:
        proc = subprocess.Popen(shlex.split(command), env=x.env, cwd=x.tmp,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x.procs.append(proc)
        xsession.wait_for(lambda: x.run(["xdotool", "search", "--onlyvisible", "--pid",
                                         str(proc.pid)], check=False).split()
                          or x.run(["xdotool", "search", "--onlyvisible", "--class", "."],
                                   check=False).split(), 30, what="the peer's window")
        time.sleep(1.0 + 1.0)  # its start-up, as for the game: window up, then 1 s
        title = Stretch(proc.pid)
        time.sleep(args.seconds)
        title.end()
        return {"title_cpu": title.cpu(), "memory_mb": peak_memory_mb(proc.pid)}


def median(results, key):
    return statistics.median(r[key] for r in results)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--screen", default="1024x768",
                        type=lambda s: tuple(int(v) for v in s.lower().split("x")))
    parser.add_argument("--full-screen", action="store_true",
                        help="play full screen (default: the 640x480 window)")
    parser.add_argument("--peer", help="command line of another game to measure alongside")
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "skyward_measured")
    xsession.PROGRAM_DIR = os.path.join(args.build, "skyward")
    games, peers = [], []
    for _ in range(args.runs):
        games.append(measure_game(binary, args))
        if args.peer:
            peers.append(measure_peer(args.peer, args))
    mode = "full screen" if args.full_screen else "640x480 window"
    print(f"machine: {os.cpu_count()} cores, {os.uname().machine}, load {os.getloadavg()[0]:.2f}; "
          f"Xvfb {args.screen[0]}x{args.screen[1]}x24 with openbox; {mode}; "
          f"median of {args.runs} runs of {args.seconds:.0f} s per stretch")
    for name in ("attract", "play"):
        print(f"{name:8s} fps {median(games, name + '_fps'):6.2f}  "
              f"cpu {median(games, name + '_cpu'):5.2f} %  "
              f"intervals within 1 ms of 1/76 s: {median(games, name + '_within_1ms'):6.2f} %  "
              f"(99th percentile off by {median(games, name + '_p99_ms'):.3f} ms, "
              f"worst {median(games, name + '_worst_ms'):.3f} ms)")
    print(f"pause    cpu {median(games, 'pause_cpu'):5.2f} %")
    print(f"peak memory {median(games, 'memory_mb'):5.1f} MB (launcher and game)  "
          f"launch to launcher {median(games, 'launcher_ms'):6.1f} ms  "
          f"start button to first frame {median(games, 'start_ms'):6.1f} ms")
    if peers:
        print(f"peer     title screen cpu {median(peers, 'title_cpu'):5.2f} %  "
              f"peak memory {median(peers, 'memory_mb'):5.1f} MB  ({args.peer})")


if __name__ == "__main__":
    main()
