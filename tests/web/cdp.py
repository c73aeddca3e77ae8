"""A small client of Chromium's DevTools protocol: starts headless Chromium
on a page, evaluates JavaScript in it, sends mouse and keys as a player's
input (the page sees them as trusted events, gestures included), and takes
screenshots. Runs under Debian's Python with python3-websocket."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Tab:
    """One page target of the browser, driven through its own connection:
    JavaScript, input, screenshots, and what its console said."""

    def __init__(self):
        self.ws = None
        self.next_id = 0
        self.console = []
        self.errors = []

    def attach(self, page):
        """Drives the page target page (as /json lists it)."""
        self.target = page["id"]
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                              suppress_origin=True)
        for domain in ("Page", "Runtime", "Log"):
            self.call(f"{domain}.enable")

    def close(self):
        """Closes the tab's connection (the tab stays open)."""
        if self.ws is not None:
            self.ws.close()
            self.ws = None

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(f"{params['type']}: {text}")
            if params["type"] == "error":
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description", details.get("text", ""))
            self.console.append(f"exception: {text}")
            self.errors.append(text)
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append(f"log {entry['level']}: {entry['text']}")
            if entry["level"] == "error":
                self.errors.append(entry["text"])

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def wait_for(self, expression, timeout=30, what=None):
        """Polls a JavaScript expression until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {timeout} s for {what or expression}")
            time.sleep(0.05)

    def mouse(self, kind, x, y, button="left"):
        buttons = {"none": 0, "left": 1, "right": 2}[button] if kind == "mousePressed" else 0
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=1)

    def click(self, x, y, button="left", hold_s=0.05):
        self.mouse("mouseMoved", x, y, "none")
        self.mouse("mousePressed", x, y, button)
        time.sleep(hold_s)
        self.mouse("mouseReleased", x, y, button)

    def touch_device(self, width, height, scale=1):
        """Makes the page a touch screen of width x height CSS pixels, as a
        phone or a tablet is."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch(self, *points, hold_s=0.05):
        """Puts one finger down at each (x, y) at once, then lifts them."""
        fingers = [dict(x=x, y=y, id=n) for n, (x, y) in enumerate(points)]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=fingers)
        time.sleep(hold_s)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key, code, key_code, hold_s=0.05):
        common = dict(key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **common)
        time.sleep(hold_s)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def canvas_rgb(self):
        """The canvas's pixels as (width, height, bytes RGB)."""
        value = self.evaluate("""(() => {
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) {
              s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            }
            return [c.width, c.height, btoa(s)];
        })()""")
        return value[0], value[1], base64.b64decode(value[2])


class Browser(Tab):
    """Headless Chromium with one page, and more tabs on request
    (open_tab). The profile folder (and with it the page's IndexedDB)
    outlives a restart() unless the Browser is closed."""

    def __init__(self, width=1024, height=768, profile=None, env=None):
        super().__init__()
        self.width, self.height = width, height
        # With an X display in env, Chromium runs with its own window there
        # (at the screen's top left corner), for input from the X server
        # itself: its own menus take the real mouse.
        self.env = env
        self.profile = profile or tempfile.mkdtemp(prefix="skyward-chromium-")
        self.process = None
        self.start()

    def start(self):
        port = free_port()
        shown = ["--window-position=0,0"] if self.env else ["--headless=new"]
        self.process = subprocess.Popen(
            ["chromium", *shown, "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--mute-audio", f"--window-size={self.width},{self.height}",
             f"--user-data-dir={self.profile}", f"--remote-debugging-port={port}",
             "about:blank"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        page = None
        while page is None:
            if time.monotonic() > deadline:
                raise RuntimeError("Chromium's DevTools did not answer in 30 s")
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=2) as r:
                    pages = [t for t in json.load(r) if t.get("type") == "page"]
                page = pages[0] if pages else None
            except OSError:
                time.sleep(0.2)
        self.port = port
        self.attach(page)

    def open_tab(self, url):
        """Opens url in a new tab of the browser, which comes to the front
        (the other tabs are hidden), and returns the Tab driving it."""
        target = self.call("Target.createTarget", url=url)["targetId"]
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json", timeout=10) as r:
            page = next(t for t in json.load(r) if t.get("id") == target)
        tab = Tab()
        tab.attach(page)
        return tab

    def new_tab(self):
        """Closes the page's tab as a player does, the browser running on, and
        drives a new blank one."""
        base = f"http://127.0.0.1:{self.port}/json"
        with urllib.request.urlopen(urllib.request.Request(f"{base}/new?about:blank",
                                                           method="PUT"), timeout=10) as r:
            page = json.load(r)
        self.ws.close()
        with urllib.request.urlopen(f"{base}/close/{self.target}", timeout=10):
            pass
        self.attach(page)

    def restart(self):
        """Closes the browser as a player would and starts it again on the
        same profile."""
        self.stop()
        self.start()

    def stop(self):
        if self.ws is not None:
            try:
                self.call("Browser.close")
            except Exception:  # noqa: BLE001 - it may close before answering
                pass
            self.ws.close()
            self.ws = None
        if self.process is not None:
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def close(self):
        self.stop()
        shutil.rmtree(self.profile, ignore_errors=True)


def server(folder):
    """Starts tools/web/serve.py on a free port; returns (process, url)."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    port = free_port()
    process = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(root, "tools", "web", "serve.py"), folder, str(port)],
        stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    url = line.split(" at ")[1].split(" ")[0]
    return process, url


def stop_server(process):
    """Ends a server of server() and closes its pipe."""
    process.terminate()
    process.wait()
    process.stdout.close()


def report_page(browser, name, failures):
    """Keeps the page's screenshot as failures/NAME-TIME.png and prints the
    browser's console, for a test's failure report."""
    os.makedirs(failures, exist_ok=True)
    shot = os.path.join(failures, f"{name}-{time.strftime('%Y%m%d-%H%M%S')}.png")
    try:
        browser.screenshot(shot)
        print(f"--- screenshot kept: {shot}")
    except Exception as e:  # noqa: BLE001 - the report goes on
        print(f"--- no screenshot: {e}")
    print("--- the browser's console:")
    print("\n".join(browser.console) or "(nothing)")
