"""A private X desktop with a fresh Wine prefix of its own: the Windows
program as a Windows player gets it, run by Wine under Xvfb and openbox,
driven like the Linux program (xsession.py)."""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from xsession import XSession, wait_for  # noqa: E402

WINDOWS_DIR = os.environ.get("SKYWARD_WINDOWS_DIR", "")


def dist_file(pattern):
    """The one file of dist/windows/ whose name matches pattern."""
    names = [n for n in sorted(os.listdir(WINDOWS_DIR)) if re.fullmatch(pattern, n)]
    if len(names) != 1:
        raise AssertionError(f"{WINDOWS_DIR} should hold one {pattern}, holds {names}")
    return os.path.join(WINDOWS_DIR, names[0])


class WineSession(XSession):
    """XSession with WINEPREFIX set to a new prefix, made before the test
    starts anything (Wine's first start in a prefix takes tens of seconds)."""

    def __enter__(self):
        super().__enter__()
        self.prefix = os.path.join(self.tmp, "wine")
        # No Mono or Gecko: Wine would offer to download them in a dialog.
        # Wine gives Windows' file names to Linux in the locale's character
        # set; a UTF-8 one takes any name (a plain C locale has ASCII alone).
        self.env.update(WINEPREFIX=self.prefix, WINEARCH="win64", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
        # Windows' SDL has its own video driver only; the dummy audio stays.
        self.env.pop("SDL_VIDEODRIVER", None)
        self.run(["wineboot", "--init"])
        self.run(["wineserver", "--wait"])
        return self

    def __exit__(self, exc_type, exc, tb):
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return super().__exit__(exc_type, exc, tb)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def user_folder(self, *parts):
        """A folder of the Windows user's profile that Wine made."""
        users = self.drive_c("users")
        user = [u for u in os.listdir(users) if u not in ("Public", "Default")][0]
        return os.path.join(users, user, *parts)

    def appdata(self, *parts):
        return self.user_folder("AppData", "Roaming", *parts)

    def start_exe(self, exe, args=()):
        """Starts a Windows program by its file in the prefix; its output
        goes to stdout.log beside it, which a failure report shows."""
        log_path = os.path.join(os.path.dirname(exe), "stdout.log")
        with open(log_path, "a") as log:
            proc = subprocess.Popen(["wine", exe, *args], cwd=os.path.dirname(exe), env=self.env,
                                    stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def output_of(self, exe):
        with open(os.path.join(os.path.dirname(exe), "stdout.log"), errors="replace") as f:
            return f.read()

    def reg_query(self, key):
        return subprocess.run(["wine", "reg", "query", key], env=self.env, capture_output=True,
                              text=True, errors="replace").stdout

    def wait_settled(self, timeout=120):
        """Waits until every program of the prefix has ended."""
        subprocess.run(["wineserver", "--wait"], env=self.env, timeout=timeout, check=False)


__all__ = ["WineSession", "dist_file", "wait_for", "WINDOWS_DIR"]
