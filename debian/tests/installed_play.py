"""The installed game as a player sees it, run by a user who is not root on a
machine where the package is installed (debian/tests/play runs it, beside the
end-to-end tests' helpers from tests/e2e/): `skyward` from the PATH, settings
chosen in the launcher kept in the player's home, a new high score made in
play and kept across a restart. Prints what it sees; exits non-zero at the
first thing that is wrong."""

import os
import re
import shutil
import subprocess
import sys

import player
from test_launcher import Launcher
from xsession import GAME_TITLE, START_BUTTON, XSession

DATA = os.path.join(os.path.expanduser("~"), ".local", "share", "skyward")
SETTINGS = os.path.join(DATA, "Skyward.dat")
PROGRAM_FOLDER = "/usr/lib/games/skyward"
ATTEMPTS = 3
PLAY_SECONDS = 30


def settings_text():
    with open(SETTINGS, "rb") as f:
        return f.read()


def hi_score():
    return int(re.search(rb"HiScore = (\d+)", settings_text()).group(1))


def start(x):
    """Starts `skyward` by name, as from a terminal, with its output in the
    session's folder for the failure report."""
    log_dir = os.path.join(x.tmp, f"run{len(x.procs)}")
    os.makedirs(log_dir)
    with open(os.path.join(log_dir, "stdout.log"), "w") as log:
        proc = subprocess.Popen(["skyward"], cwd=os.path.expanduser("~"), env=x.env,
                                stdout=log, stderr=subprocess.STDOUT)
    x.procs.append(proc)
    return proc


def quit_game(x, proc):
    x.key("Escape", window=x.wait_window(GAME_TITLE))
    status = x.wait_exit(proc)
    if status != 0:
        raise AssertionError(f"the game ended with {status}")


def main():
    if os.geteuid() == 0:
        raise AssertionError("run this as a player, not as root")
    found = shutil.which("skyward")
    print(f"skyward on the PATH: {found} -> {os.path.realpath(found)}")
    if os.access(PROGRAM_FOLDER, os.W_OK):
        raise AssertionError(f"{PROGRAM_FOLDER} is writable by the player")
    if os.path.exists(DATA):
        raise AssertionError(f"{DATA} is there before the first game")
    folder = sorted(os.listdir(PROGRAM_FOLDER))

    with XSession() as x:
        # First start: no settings yet; the player switches full screen off.
        proc = start(x)
        launcher = Launcher(x)
        launcher.wait_boxes([True, True, True])
        launcher.click_box(0)
        launcher.wait_boxes([False, True, True])
        launcher.click(START_BUTTON)
        quit_game(x, proc)
        print(f"after the first game, {SETTINGS}: {settings_text()!r}")
        expected = b"[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
        if settings_text() != expected:
            raise AssertionError("the first game did not save the defaults with full screen off")

        # A player whose record is 0, so that a game makes a new high score.
        with open(SETTINGS, "wb") as f:
            f.write(expected.replace(b"4855", b"0"))
        for attempt in range(1, ATTEMPTS + 1):
            proc = start(x)
            x.click_start_button()
            window = x.wait_window(GAME_TITLE)
            x.wait_focus(window)
            player.play(x, window, PLAY_SECONDS)
            quit_game(x, proc)
            print(f"game {attempt}: high score saved {hi_score()}")
            if hi_score() > 0:
                break
        record = hi_score()
        if record == 0:
            raise AssertionError(f"no rock hit in {ATTEMPTS} games")

        # Started again: the record is read back, shown, and saved again.
        proc = start(x)
        x.click_start_button()
        quit_game(x, proc)
        print(f"after a restart, {SETTINGS}: {settings_text()!r}")
        if hi_score() != record:
            raise AssertionError(f"the high score {record} was not kept across a restart")

    if sorted(os.listdir(PROGRAM_FOLDER)) != folder:
        raise AssertionError(f"the game wrote into {PROGRAM_FOLDER}")
    print(f"the high score {record} was kept; {PROGRAM_FOLDER} is unchanged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
