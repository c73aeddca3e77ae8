"""The real program's calls that put a saved file on the disk, recorded with
strace on the real file system, in their order. Replacing a file: the new
file NAME.tmp written and flushed, renamed over the old one, then the folder
flushed. Rewriting it in place (a file bind-mounted onto the name, which no
rename may replace): the file written and flushed. Needs strace, and root for
the mount."""

import os
import re
import subprocess
import unittest

from xsession import GAME_TITLE, XSession, wait_for

WINDOWED = (b"[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\n"
            b"UseMusic = 0\r\n")
SCREENSHOT_SIZE = 921654
# The main thread only (no -f): every save is made there. -y names the file of
# each descriptor.
TRACED = "write,pwrite64,fsync,fdatasync,rename,renameat,renameat2"
CALL = re.compile(r"^(\w+)\((.*)\)\s+= (-?\d+)")
DESCRIPTOR = re.compile(r"^\d+<(.*?)>")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def strace(log):
    return ["strace", "-qq", "-y", "-e", f"trace={TRACED}", "-e", "signal=none", "-o", log]


def disk_calls(log, folder):
    """The calls on the saved files and their folder, in order, with names
    below folder ("." for the folder itself): "write F" for a run of writes to
    one file, "fsync F", "rename F T" ("failed" after it when it did not
    happen)."""
    def below(path):
        if path == folder:
            return "."
        return path[len(folder) + 1:] if path.startswith(folder + "/") else None

    calls = []
    with open(log, errors="replace") as f:
        for line in f:
            match = CALL.match(line)
            if not match:
                continue
            name, args, result = match.group(1), match.group(2), int(match.group(3))
            if name.startswith("rename"):
                paths = [below(p) for p in QUOTED.findall(args)]
                if None in paths:
                    continue
                entry = "rename " + " ".join(paths) + (" failed" if result < 0 else "")
            else:
                fd = DESCRIPTOR.match(args)
                path = below(fd.group(1)) if fd else None
                if path is None or path == "stdout.log":
                    continue
                entry = ("write " if "write" in name else "fsync ") + path
            if entry.startswith("write ") and calls and calls[-1] == entry:
                continue
            calls.append(entry)
    return calls


def replaced(name):
    return [f"write {name}.tmp", f"fsync {name}.tmp", f"rename {name}.tmp {name}", "fsync ."]


class DiskCallsTest(unittest.TestCase):
    def run_traced(self, x, game, screenshot):
        """One run under strace: past the launcher, F12 when screenshot is
        true, then Escape. The calls noted, names below the program folder."""
        log = os.path.join(x.tmp, "strace.log")
        proc = x.start_game(game, prefix=strace(log))
        x.wait_window(GAME_TITLE)
        if screenshot:
            shot = os.path.join(game, "screen.bmp")
            x.key("F12")
            wait_for(lambda: os.path.exists(shot) and os.path.getsize(shot) == SCREENSHOT_SIZE,
                     20, what="screen.bmp")
        x.key("Escape")
        self.assertEqual(x.wait_exit(proc), 0)
        return disk_calls(log, os.path.realpath(game))

    def test_a_replaced_file_is_flushed_before_it_takes_the_name_and_the_folder_after(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            self.assertEqual(self.run_traced(x, game, screenshot=True),
                             replaced("screen.bmp") + replaced("Skyward.dat"))
            with open(os.path.join(game, "Skyward.dat"), "rb") as f:
                self.assertEqual(f.read(), WINDOWED)

    def test_a_file_rewritten_in_place_is_flushed(self):
        with XSession() as x:
            game = x.program_copy(WINDOWED)
            outside = os.path.join(x.tmp, "outside.dat")
            with open(outside, "wb") as f:
                f.write(WINDOWED + b"; kept by hand\r\n")
            inside = os.path.join(game, "Skyward.dat")
            subprocess.run(["mount", "--bind", outside, inside], check=True)
            try:
                calls = self.run_traced(x, game, screenshot=False)
            finally:
                subprocess.run(["umount", inside], check=True)
            self.assertEqual(calls, [
                "write Skyward.dat.tmp", "fsync Skyward.dat.tmp",
                "rename Skyward.dat.tmp Skyward.dat failed",
                "write Skyward.dat", "fsync Skyward.dat"])
            with open(outside, "rb") as f:
                self.assertEqual(f.read(), WINDOWED)


if __name__ == "__main__":
    unittest.main()
