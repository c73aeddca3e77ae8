#!/usr/bin/env python3
"""Measures the browser version as a player meets it, in headless Chromium on
the page served from 127.0.0.1, beside the desktop program under Xvfb in the
same run:

- the download: every file of the page's folder (all of which the page's
  service worker fetches), plain and gzipped;
- the time from the page's load to the launcher drawn;
- on the attract pages and in play (the cross-hair swept over the field,
  both cannons firing): game frames a second, how late frames start after
  their moment on the 1/76 s timeline, the work of a frame (from its start
  to its pace, presenting included) p50 and p99, and the CPU of all the
  browser's processes in % of one core, with the desktop program's CPU in
  the same stretches;
- the browser's floor in the same browser: a page whose 640x480 canvas a
  requestAnimationFrame loop changes by a 64x64 square each frame, and the
  game's CPU as a multiple of it;
- the least a page costs that does what the game's page must beside the
  game: the floor page with its canvas scaled as the game's page scales the
  picture in this window, a tone played (by the browser's own oscillator,
  so that no script runs for the sound; started by a click, as the browser
  asks) and the controllers read every frame; and the game's CPU as a
  multiple of that;
- on the attract pages, the page's main thread by the browser's sampling
  profiler: the game's script and WebAssembly, and the browser's own work.

usage: /usr/bin/python3 bench/run_web.py [--web DIR] [--build DIR] [--seconds N]
Run it on an otherwise idle machine.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import run_xvfb  # noqa: E402
import xsession  # noqa: E402

# The floor: what any page that redraws a little of a canvas each frame costs.
FLOOR = """data:text/html,<body style="margin:0;background:black">
<canvas id="c" width="640" height="480"></canvas><script>
const g = document.getElementById('c').getContext('2d');
let n = 0;
function frame() {
  g.fillStyle = n %25 2 ? '%23000' : '%23fff';
  g.fillRect((n * 64) %25 576, 208, 64, 64);
  n++;
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>"""
# The least a page costs that does what the game's page must beside the game:
# the floor page's canvas shown at the size the game's page gives its picture
# (the largest that fits the window with its shape kept, less a 48-pixel bar
# for the page's buttons under it where the sides have no room for them:
# index.html), a quiet tone from the browser's own oscillator (no script runs
# for it), and the controllers read every animation frame.
FLOOR_WITH_SOUND = FLOOR.replace("n++;", "n++; navigator.getGamepads();").replace(
    "</script>", """window.tone = null;
(() => {
  let fit = Math.min(innerWidth / 640, innerHeight / 480);
  if (innerWidth - 640 * fit < 240) fit = Math.min(fit, (innerHeight - 48) / 480);
  const c = document.getElementById('c');
  c.style.width = Math.floor(640 * fit) + 'px';
  c.style.height = Math.floor(480 * fit) + 'px';
  c.style.imageRendering = 'pixelated';
})();
addEventListener('gamepadconnected', () => {});
addEventListener('pointerdown', () => {
  if (window.tone) return;
  const a = new AudioContext(), o = a.createOscillator(), g = a.createGain();
  g.gain.value = 0.05;
  o.connect(g).connect(a.destination);
  o.start();
  window.tone = o;
});
</script>""")
# Records when the launcher is first drawn, in the page's own time.
WATCH_LAUNCHER = """
(function watch() {
  const c = document.getElementById('canvas');
  if (c && c.width === 310) { window.skywardLauncherAt = performance.now(); return; }
  requestAnimationFrame(watch);
})();
"""


def browser_pids(root):
    """The browser and every process under it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_of(pids):
    total = 0.0
    for pid in pids:
        try:
            total += run_xvfb.cpu_seconds(pid)
        except OSError:
            pass
    return total


def figures(browser, name):
    values = browser.evaluate(f"""(() => {{
        const n = 1024, p = Module._malloc(4 * n);
        const got = Module._{name}(p, n);
        const out = Array.from(Module.HEAPU32.subarray(p / 4, p / 4 + got));
        Module._free(p);
        return out;
    }})()""")
    values.sort()
    return values[len(values) // 2] / 1000.0, values[int(len(values) * 0.99)] / 1000.0


def element_box(browser, element):
    """The page element's box: left, top, width and height in CSS pixels."""
    return browser.evaluate(f"(() => {{ const r = {element}.getBoundingClientRect(); "
                            "return [r.left, r.top, r.width, r.height]; })()")


def stretch(browser, seconds, action=None):
    pids = browser_pids(browser.process.pid)
    frames0, cpu0, t0 = browser.evaluate("Module._skyward_paced_frames()"), cpu_of(pids), \
        time.monotonic()
    end = t0 + seconds
    while time.monotonic() < end:
        if action:
            action()
        else:
            time.sleep(0.1)
    t1 = time.monotonic()
    frames1, cpu1 = browser.evaluate("Module._skyward_paced_frames()"), cpu_of(pids)
    work = figures(browser, "skyward_frame_work")
    late = figures(browser, "skyward_frame_lateness")
    return {"fps": (frames1 - frames0) / (t1 - t0), "cpu": 100.0 * (cpu1 - cpu0) / (t1 - t0),
            "work_p50": work[0], "work_p99": work[1], "late_p50": late[0], "late_p99": late[1]}


def main_thread_shares(browser, seconds):
    """The page's main thread in % of a core, from the browser's sampling
    profiler: the page's script and WebAssembly (the game's code, the music's
    mixing, the presents), and the browser's own work there (style, layout,
    the canvas handed to the compositor)."""
    browser.call("Profiler.enable")
    browser.call("Profiler.setSamplingInterval", interval=200)
    browser.call("Profiler.start")
    time.sleep(seconds)
    profile = browser.call("Profiler.stop")["profile"]
    browser.call("Profiler.disable")
    hits = {"(idle)": 0, "(program)": 0, "script": 0}
    for node in profile["nodes"]:
        name = node["callFrame"]["functionName"]
        hits[name if name in hits else "script"] += node.get("hitCount", 0)
    total = sum(hits.values()) or 1
    return 100.0 * hits["script"] / total, 100.0 * hits["(program)"] / total


def floor_cpu(browser, seconds, sound=False):
    """The browser's CPU, in % of one core, on the floor page, or on the one
    with sound and controllers, whose sound a click starts; and that page's
    canvas box, read once the page is known loaded."""
    browser.open(FLOOR_WITH_SOUND if sound else FLOOR)
    if sound:
        browser.wait_for("window.tone === null", 10, "the floor page with sound")
        browser.click(100, 100)
        browser.wait_for("window.tone && window.tone.context.state == 'running'", 10,
                         "the floor page's sound")
    box = element_box(browser, "c")[2:] if sound else None
    time.sleep(2.0)
    # Per process: the game's page may still be leaving, its process with it.
    before = {pid: cpu_of([pid]) for pid in browser_pids(browser.process.pid)}
    t0 = time.monotonic()
    time.sleep(seconds)
    used = sum(cpu_of([pid]) - before.get(pid, 0.0) for pid in browser_pids(browser.process.pid))
    return 100.0 * used / (time.monotonic() - t0), box


def floors_cpu(browser, seconds):
    """The two floor pages' CPU: without sound, then with it; and the second
    page's canvas box."""
    plain, _ = floor_cpu(browser, seconds)
    sound, box = floor_cpu(browser, seconds, sound=True)
    return plain, sound, box


def measure_web(web, seconds):
    server, url = cdp.server(web)
    browser = cdp.Browser(1024, 768)
    try:
        before = floors_cpu(browser, seconds)
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_LAUNCHER)
        launchers = []
        for _ in range(5):
            browser.open(url)
            browser.wait_for("window.skywardLauncherAt", 30, "the launcher")
            launchers.append(browser.evaluate("window.skywardLauncherAt"))
        left, top, _, _ = element_box(browser, "canvas")
        # Full Screen switched off, so that the game's page and the floor
        # pages show in the same window.
        browser.click(left + 62, top + 88)
        time.sleep(0.5)
        browser.click(left + 257, top + 107)
        browser.wait_for("canvas.width == 640", 30, "the game")
        time.sleep(1.0)
        if browser.evaluate("!!document.fullscreenElement"):
            raise RuntimeError("the game went to full screen: its box was not switched off")
        left, top, width, height = element_box(browser, "canvas")
        attract = stretch(browser, seconds)
        script, own = main_thread_shares(browser, seconds)
        browser.click(left + 320, top + 200)
        step = [0]

        def sweep():
            i = step[0]
            step[0] += 1
            browser.click(left + 40 + (i * 97) % 560, top + 40 + (i * 53) % 260,
                          button="left" if i % 2 == 0 else "right", hold_s=0.12)
            time.sleep(0.18)
        play = stretch(browser, seconds, sweep)
        # The floors again after the game, the browser as warm as for the game.
        after = floors_cpu(browser, seconds)
        floor, sound_floor = (before[0] + after[0]) / 2, (before[1] + after[1]) / 2
        boxes = after[2], (width, height)
        return statistics.median(launchers), boxes, attract, (script, own), play, floor, sound_floor
    finally:
        browser.close()
        server.terminate()
        server.wait()
        server.stdout.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(HERE, "..", "dist", "web"))
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()

    total_plain = total_gz = 0
    print("download (plain / gzip -9):")
    for name in sorted(os.listdir(args.web)):
        with open(os.path.join(args.web, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total_plain += len(data)
        total_gz += packed
        print(f"  {name:20s} {len(data) / 1e6:6.3f} MB  {packed / 1e6:6.3f} MB")
    print(f"  {'all told':20s} {total_plain / 1e6:6.3f} MB  {total_gz / 1e6:6.3f} MB")

    launcher_ms, boxes, attract, shares, play, floor, sound_floor = measure_web(args.web,
                                                                                args.seconds)
    xsession.PROGRAM_DIR = os.path.join(args.build, "skyward")
    desktop_args = argparse.Namespace(screen=(1024, 768), full_screen=False, seconds=args.seconds)
    desktop = run_xvfb.measure_game(os.path.join(args.build, "bench", "skyward_measured"),
                                    desktop_args)
    print(f"machine: {os.cpu_count()} cores, load {os.getloadavg()[0]:.2f}; headless Chromium "
          f"1024x768, the game at 640x480; {args.seconds:.0f} s per stretch")
    print(f"page load to launcher drawn: {launcher_ms:.0f} ms (median of 5 loads)")
    print(f"floor page (a 64x64 square a frame) browser cpu {floor:5.1f} % "
          "(before and after the game)")
    floor_box, game_box = ("x".join(f"{v:.0f}" for v in box) for box in boxes)
    print(f"the same page shown at {floor_box} (the game's picture: {game_box}), playing a tone "
          f"and reading controllers: browser cpu {sound_floor:5.1f} % "
          f"({sound_floor / floor:.2f} x floor)")
    for name, web in (("attract", attract), ("play", play)):
        print(f"{name:8s} fps {web['fps']:6.2f}  frame start late p50 {web['late_p50']:.2f} ms, "
              f"p99 {web['late_p99']:.2f} ms  frame work p50 {web['work_p50']:.2f} ms, "
              f"p99 {web['work_p99']:.2f} ms  browser cpu {web['cpu']:5.1f} % "
              f"({web['cpu'] / floor:.2f} x floor, {web['cpu'] / sound_floor:.2f} x that page)"
              f"  desktop cpu {desktop[name + '_cpu']:5.1f} %")
    print(f"the page's main thread on the attract pages (sampled): the game's script and "
          f"WebAssembly {shares[0]:.1f} % of a core, the browser's own work there "
          f"{shares[1]:.1f} %")


if __name__ == "__main__":
    main()
