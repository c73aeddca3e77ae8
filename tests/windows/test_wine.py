"""The Windows program under Wine, as a Windows player gets it: unpacked
from its zip into a folder with a non-ASCII name, its --help read, played (the launcher,
GET READY, both cannons, F12, Escape), its files kept beside it and its record
kept across a restart, its last choice saved as the session or its console ends; and
installed by its installer, silently, into Program Files, saving into
%APPDATA%\\Skyward, with the replay files' type for the machine, then
uninstalled without touching that folder, nor the extension where another
program has taken it over."""

import os
import re
import shutil
import subprocess
import unittest
import zipfile

import numpy as np

from wine_session import WineSession, dist_file, wait_for

import player  # noqa: E402  (tests/e2e, put on the path by wine_session)
from test_pause import Screen, left_icon  # noqa: E402
from xsession import GAME_TITLE, LAUNCHER_TITLE  # noqa: E402

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 0\r\nUseMusic = 0\r\n"
LOW_RECORD = "[Game Data]\r\nHiScore = 1\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
SCREEN_BMP_SIZE = 921654
HERE = os.path.dirname(os.path.abspath(__file__))


def hi_score(path):
    with open(path, "rb") as f:
        return int(re.search(rb"\r\nHiScore = (-?\d+)\r\n", f.read()).group(1))


def hi_score_and_mode(path):
    with open(path, "rb") as f:
        text = f.read()
    return hi_score(path), int(re.search(rb"\r\nFullScreen = (\d+)\r\n", text).group(1))


def unpack(w, folder_name, settings):
    """The zip unpacked into C:\\folder_name, with settings as its
    Skyward.dat; the path of its skyward.exe."""
    folder = w.drive_c(folder_name)
    with zipfile.ZipFile(dist_file(r"skyward-.*-windows-x86_64\.zip")) as z:
        z.extractall(folder)
    (top,) = os.listdir(folder)
    with open(os.path.join(folder, top, "Skyward.dat"), "w", newline="") as f:
        f.write(settings)
    return os.path.join(folder, top, "skyward.exe")


CLASSES = r"HKLM\Software\Classes"
PROGRAM = r"C:\Program Files\Skyward\skyward.exe"
# The replay files' type as the installer registers it for the machine.
REPLAY_TYPE = {
    r".skyreplay": {"(Default)": "Skyward.Replay", "Content Type": "application/x-skyward-replay"},
    r"Skyward.Replay": {"(Default)": "Skyward replay"},
    r"Skyward.Replay\DefaultIcon": {"(Default)": f'"{PROGRAM}",0'},
    r"Skyward.Replay\shell\open\command": {"(Default)": f'"{PROGRAM}" --play "%1"'},
}


def reg_values(w, key):
    """The values of a registry key by name ("(Default)" for the key's own),
    as `reg query` lists them; {} where there is no such key."""
    values = {}
    for line in w.reg_query(key).splitlines():
        found = re.fullmatch(r" {4}(.+?) {4}REG_\w+ {4}(.*)", line.rstrip("\r"))
        if found:
            values[found.group(1)] = found.group(2)
    return values


def replay_type(w):
    """Each key of the replay files' type with its values, where it is."""
    found = {}
    for key in REPLAY_TYPE:
        values = reg_values(w, f"{CLASSES}\\{key}")
        if values:
            found[key] = values
    return found


def console_event(w):
    """console_event.c built for Windows into the session's folder."""
    exe = os.path.join(w.tmp, "console_event.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2", "-o", exe,
                    os.path.join(HERE, "console_event.c")], check=True)
    return exe


def full_screen(w):
    return any(w.window_geometry(found)[2:] == (w.width, w.height)
               for found in w.find_windows(GAME_TITLE))


def go_full_screen(w):
    """Alt+Enter until the game is full screen. On a loaded machine a press
    sent just as Wine hands the new game window the focus once reached the
    game without its Alt and switched nothing; the switch takes under a
    second, so a press that changed nothing in 10 s is made again."""
    for _ in range(3):
        w.key("alt+Return")
        try:
            wait_for(lambda: full_screen(w), 10, what="the game full screen")
            return
        except AssertionError:
            pass
    raise AssertionError("three Alt+Enter presses did not take the game full screen")


def ammo(screen):
    return player.ammo_shown(np.asarray(screen.picture(), np.int32))


class WineTest(unittest.TestCase):
    def start_past_launcher(self, w, exe):
        """The program started, past the launcher with Return, its game
        window focused."""
        proc = w.start_exe(exe)
        w.key("Return", window=w.wait_window(LAUNCHER_TITLE, 120))
        window = w.wait_window(GAME_TITLE, 60)
        w.wait_focus(window)
        return proc, window, Screen(w, window)

    def quit(self, w, proc, exe):
        w.key("Escape")
        self.assertEqual(w.wait_exit(proc, 60), 0)
        said = [line for line in w.output_of(exe).splitlines() if line.startswith("skyward:")]
        self.assertEqual(said, [], "the program said a failure")

    def test_the_zip_plays_and_keeps_its_files_beside_the_program(self):
        with WineSession() as w:
            exe = unpack(w, "Spiele von Zoë", LOW_RECORD)
            game = os.path.dirname(exe)

            # --help, said in the console it was started from, names the
            # Windows places of the settings, not the Linux ones.
            self.assertEqual(w.wait_exit(w.start_exe(exe, ["--help"]), 60), 0)
            help_text = w.output_of(exe)
            self.assertIn("Skyward.dat, beside the program", help_text)
            self.assertIn("%APPDATA%\\Skyward\\", help_text)
            self.assertNotIn("~/.local/share", help_text)

            proc, window, screen = self.start_past_launcher(w, exe)
            w.key("space")
            wait_for(lambda: screen.icon_shown(left_icon(19)), 60, what="a new game")
            player.wait_message(w, window, "GET READY", 150)
            # Both cannons fire: Z the left, X the right.
            wait_for(lambda: w.key("z") or ammo(screen)[0] < 20, 30, interval=0.3,
                     what="a shot of the left cannon")
            wait_for(lambda: w.key("x") or ammo(screen)[1] < 20, 30, interval=0.3,
                     what="a shot of the right cannon")
            w.key("F12")
            shot = os.path.join(game, "screen.bmp")
            wait_for(lambda: os.path.exists(shot) and os.path.getsize(shot) == SCREEN_BMP_SIZE,
                     20, what="screen.bmp beside the program")
            # Any rock hit beats a record of 1.
            wait_for(lambda: player.play(w, window, 3) or
                     (player.score_shown(player.window_picture(w, window)) or 0) > 0,
                     180, interval=0, what="a rock hit")
            self.quit(w, proc, exe)
            record = hi_score(os.path.join(game, "Skyward.dat"))
            self.assertGreater(record, 1)
            self.assertFalse(os.path.exists(w.appdata("Skyward")), "saved in %APPDATA%")

            # After a restart, the score line's TOP shows the record.
            proc, window, screen = self.start_past_launcher(w, exe)
            wait_for(lambda: player.score_shown(player.window_picture(w, window),
                                                player.TOP_AT) == record,
                     60, what=f"TOP {record} after the restart")
            self.quit(w, proc, exe)

    def test_ends_from_outside_save_the_last_choice(self):
        """The game ended from outside, in play, after a choice made there
        (Alt+Enter to full screen): logging off, which ends the program
        with no frame to come, Ctrl+C and Ctrl+Break in the console it was
        started from, and that console closed. Each saves the choice."""
        with WineSession() as w:
            exe = unpack(w, "Games", WINDOWED)
            settings = os.path.join(os.path.dirname(exe), "Skyward.dat")
            sender = console_event(w)

            def log_off():
                w.run(["wineboot", "--end-session"])

            def console(event):
                return lambda: w.run(["wine", sender, "skyward.exe", str(event)])

            ends = [("the session ending", log_off), ("Ctrl+C in its console", console(0)),
                    ("Ctrl+Break in its console", console(1)), ("its console closed", console(2))]
            for what, end in ends:
                with self.subTest(end=what):
                    with open(settings, "w", newline="") as f:
                        f.write(WINDOWED)
                    proc, window, screen = self.start_past_launcher(w, exe)
                    try:
                        go_full_screen(w)
                        self.assertEqual(hi_score_and_mode(settings), (4855, 0))
                        end()
                        self.assertEqual(w.wait_exit(proc, 60), 0)
                        self.assertEqual(hi_score_and_mode(settings), (4855, 1))
                    except BaseException:
                        # The subtest's failure ends no session: its report is here.
                        w.report_failure()
                        raise
                    finally:
                        # What one end left running would take the next one's keys.
                        proc.kill()
                        w.wait_settled()

    def test_the_installer_installs_for_the_machine_and_its_uninstaller_leaves_the_saves(self):
        with WineSession() as w:
            setup = os.path.join(w.tmp, "setup.exe")
            shutil.copy(dist_file(r"skyward-.*-setup\.exe"), setup)
            self.assertEqual(w.wait_exit(w.start_exe(setup, ["/S"]), 300), 0)
            w.wait_settled()
            installed = w.drive_c("Program Files", "Skyward")
            exe = os.path.join(installed, "skyward.exe")
            self.assertTrue(os.path.exists(exe))
            menu = w.drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                             "Skyward.lnk")
            self.assertTrue(os.path.exists(menu), "no Start-menu entry")
            key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skyward"
            self.assertIn("UninstallString", w.reg_query(key))
            self.assertEqual(replay_type(w), REPLAY_TYPE)

            proc, window, screen = self.start_past_launcher(w, exe)
            self.quit(w, proc, exe)
            saved = w.appdata("Skyward", "Skyward.dat")
            self.assertTrue(os.path.exists(saved), "not saved in %APPDATA%\\Skyward")
            self.assertFalse(os.path.exists(os.path.join(installed, "Skyward.dat")))

            self.uninstall(w, installed)
            self.assertFalse(os.path.exists(menu), "the Start-menu entry stayed")
            self.assertNotIn("UninstallString", w.reg_query(key))
            self.assertEqual(replay_type(w), {})
            self.assertTrue(os.path.exists(saved), "the uninstaller removed the player's file")

            # Installed again, and another program takes the extension over:
            # the uninstaller leaves the extension to it.
            self.assertEqual(w.wait_exit(w.start_exe(setup, ["/S"]), 300), 0)
            w.wait_settled()
            w.run(["wine", "reg", "add", rf"{CLASSES}\.skyreplay", "/ve", "/d", "Other.Replay",
                   "/f"])
            self.uninstall(w, installed)
            self.assertEqual(replay_type(w), {".skyreplay": {
                "(Default)": "Other.Replay", "Content Type": "application/x-skyward-replay"}})

    def uninstall(self, w, installed):
        uninstaller = os.path.join(installed, "uninstall.exe")
        self.assertEqual(w.wait_exit(w.start_exe(uninstaller, ["/S"]), 300), 0)
        # The uninstaller runs on from a copy of itself, and ends later.
        exe = os.path.join(installed, "skyward.exe")
        wait_for(lambda: not os.path.exists(exe), 120, what="the program uninstalled")
        w.wait_settled()


# The DLLs every Windows has; anything else the program needs must be in the zip.
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll",
    "winmm.dll", "ws2_32.dll", "dinput8.dll", "xinput1_4.dll", "hid.dll", "cfgmgr32.dll",
}


class ImportsTest(unittest.TestCase):
    def test_every_dll_needed_is_a_system_dll_or_in_the_zip(self):
        with zipfile.ZipFile(dist_file(r"skyward-.*-windows-x86_64\.zip")) as z:
            names = z.namelist()
            shipped = {os.path.basename(n).lower() for n in names if n.lower().endswith(".dll")}
            tmp = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"skyward-imports-{os.getpid()}")
            z.extractall(tmp)
        try:
            for name in names:
                if not name.lower().endswith((".exe", ".dll")):
                    continue
                dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(tmp, name)],
                                      capture_output=True, text=True, check=True).stdout
                needed = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
                with self.subTest(file=name):
                    self.assertEqual(needed - SYSTEM_DLLS - shipped, set())
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
