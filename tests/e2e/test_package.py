"""The game package's layout as this build installs it (CMake's component
"system", which debian/rules installs into the package): the layout of a
Debian game package, the desktop's own checkers, and the installed game
played by a player who may not write to its folder, whose settings and
screenshot then live in their own home; the replay files known and opened by
the game; and the installed program keeping its files in the data folder for
being in the system folder, which a copy of it elsewhere is not. The package
itself (its control fields, lintian, installing and removing it) is checked by
tools/check_package.sh."""

import email.utils
import os
import re
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from xsession import GAME_TITLE, XSession, wait_for

BUILD_DIR = os.environ.get("SKYWARD_BUILD_DIR", "")
# The folder whose program is the system-wide install's, as the build knows it.
SYSTEM_FOLDER = os.environ.get("SKYWARD_SYSTEM_FOLDER", "")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM_FOLDER = "usr/lib/games/skyward"
ICON_SIZES = (32, 64, 128, 256)
# The user that plays when the tests run as root.
PLAYER_ID = 65534
DEFAULTS = b"[Game Data]\r\nHiScore = 4855\r\nFullScreen = 1\r\nUseAudio = 1\r\nUseMusic = 1\r\n"
SCREENSHOT_SIZE = 921654
REPLAY_TYPE = "application/x-skyward-replay"


def newest_changelog_entry():
    """The version and the day (YYYY-MM-DD) of debian/changelog's newest
    entry, read here without the build's help."""
    with open(os.path.join(SOURCE_DIR, "debian", "changelog")) as f:
        lines = f.read().splitlines()
    version = re.match(r"skyward \((\S+)\) ", lines[0]).group(1)
    trailer = next(line for line in lines if line.startswith(" -- "))
    day = email.utils.parsedate_to_datetime(trailer.split("  ", 1)[1])
    return version, day.strftime("%Y-%m-%d")


VERSION, RELEASE_DATE = newest_changelog_entry()


def output(args, **kwargs):
    """Runs a checker; returns its exit status and everything it printed."""
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    return result.returncode, result.stdout + result.stderr


# Run by sh in a mount namespace of the program's own: the nearest folder on
# the way to the system folder that exists gets an overlay (its changes in a
# tmpfs), so that the rest of the way can be made without touching the
# machine's folders; then the installed folder is bound onto the system
# folder and the program started.
IN_SYSTEM_FOLDER = r"""
set -e
installed=$1 system=$2 work=$3
shift 3
top=$system
while [ ! -d "$top" ]; do top=$(dirname "$top"); done
if [ "$top" != "$system" ]; then
    mount -t tmpfs tmpfs "$work"
    mkdir "$work/upper" "$work/work"
    mount -t overlay overlay -o "lowerdir=$top,upperdir=$work/upper,workdir=$work/work" "$top"
    mkdir -p "$system"
fi
mount --bind "$installed" "$system"
exec "$@"
"""


def root_is_a_mount_point():
    """False in a chroot whose root is a folder of the machine's file system:
    /proc/self/mountinfo lists mount points as the process sees them, and
    only those within its root."""
    with open("/proc/self/mountinfo") as f:
        return any(line.split()[4] == "/" for line in f)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="skyward-package-")
        os.chmod(cls.tmp, 0o755)  # the player runs the installed game
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--component", "system",
                        "--prefix", "/usr"], check=True, capture_output=True,
                       env=dict(os.environ, DESTDIR=cls.root))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_layout_of_a_debian_game_package(self):
        files = set()
        for folder, _, names in os.walk(self.root):
            for name in names:
                files.add(os.path.relpath(os.path.join(folder, name), self.root))
        icons = {f"usr/share/icons/hicolor/{s}x{s}/apps/skyward.png" for s in ICON_SIZES}
        self.assertEqual(files, {
            "usr/games/skyward",
            f"{PROGRAM_FOLDER}/skyward", f"{PROGRAM_FOLDER}/libbassmod.so",
            f"{PROGRAM_FOLDER}/intro.xm", f"{PROGRAM_FOLDER}/game.xm",
            "usr/share/applications/skyward.desktop",
            "usr/share/mime/packages/skyward.xml",
            "usr/share/metainfo/io.github.skyward_game.skyward.metainfo.xml",
            "usr/share/man/man6/skyward.6",
        } | icons)

        # The game finds its folder from the link's target.
        self.assertEqual(os.readlink(self.path("usr/games/skyward")),
                         "../lib/games/skyward/skyward")
        self.assertTrue(os.access(self.path(f"{PROGRAM_FOLDER}/skyward"), os.X_OK))
        for folder, dirs, names in os.walk(self.root):
            for name in dirs + names:
                mode = os.lstat(os.path.join(folder, name)).st_mode
                if not stat.S_ISLNK(mode):
                    self.assertFalse(mode & (stat.S_IWGRP | stat.S_IWOTH), f"{folder}/{name}")

        with open(self.path("usr/share/applications/skyward.desktop")) as f:
            entry = f.read().splitlines()
        self.assertIn("Exec=/usr/games/skyward --play %f", entry)
        self.assertIn("Categories=Game;ArcadeGame;", entry)
        self.assertIn(f"MimeType={REPLAY_TYPE};", entry)
        self.assertIn("Icon=skyward", entry)
        for size in ICON_SIZES:
            icon = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/skyward.png")
            self.assertEqual(png_size(icon), (size, size))
        with open(self.path("usr/share/icons/hicolor/32x32/apps/skyward.png"), "rb") as f, \
                open(os.path.join(SOURCE_DIR, "assets", "icon.png"), "rb") as g:
            self.assertEqual(f.read(), g.read())

        with open(self.path("usr/share/man/man6/skyward.6")) as f:
            page = f.read()
        self.assertTrue(page.startswith(f'.TH SKYWARD 6 {RELEASE_DATE} "Skyward {VERSION}"'))
        for section in (".SH CONTROLS", ".B mouse", ".B arrow keys", ".B game controller",
                        ".SH FILES", "~/.local/share/skyward/Skyward.dat"):
            self.assertIn(section, page)

    def test_metadata_matches_the_package(self):
        tree = ElementTree.parse(self.path(
            "usr/share/metainfo/io.github.skyward_game.skyward.metainfo.xml"))
        release = tree.find("releases/release")
        self.assertEqual((release.get("version"), release.get("date")),
                         (VERSION, RELEASE_DATE))
        self.assertTrue(os.path.isfile(self.path(
            "usr/share/applications/" + tree.find("launchable").text)))
        self.assertEqual([m.text for m in tree.iterfind("provides/mediatype")], [REPLAY_TYPE])
        # The game is played with a mouse, the keyboard alone or a gamepad.
        self.assertEqual(sorted(c.text for c in tree.iterfind("supports/control")),
                         ["gamepad", "keyboard", "pointing"])
        # It has no public address yet, and names none that does not exist.
        self.assertEqual(tree.findall(".//url") + tree.findall(".//screenshot"), [])

    def test_checkers_pass(self):
        status, text = output(["desktop-file-validate",
                               self.path("usr/share/applications/skyward.desktop")])
        self.assertEqual((status, text), (0, ""))
        # The game has no homepage yet, and the metadata names none rather than
        # one that does not exist. AppStream 1.0 (Debian 13) warns of that;
        # nothing else may be reported above an info.
        status, text = output(["appstreamcli", "validate", "--no-net", self.path(
            "usr/share/metainfo/io.github.skyward_game.skyward.metainfo.xml")])
        issues = [line for line in text.splitlines() if line[:2] in ("W:", "E:")]
        self.assertTrue(all(line.startswith("W:") and line.endswith(": url-homepage-missing")
                            for line in issues), text)
        if not issues:
            self.assertEqual(status, 0, text)

    def test_replay_files_open_with_the_game(self):
        """The desktop's databases built from the installed files, as the
        package's triggers build them: a replay is known by its name or, named
        otherwise, by its first bytes, and opens with the game's entry."""
        share = self.path("usr/share")
        desktop = os.path.join(self.tmp, "desktop")
        mime = os.path.join(desktop, "share", "mime")
        applications = os.path.join(desktop, "share", "applications")
        shutil.copytree(os.path.join(share, "mime"), mime)
        shutil.copytree(os.path.join(share, "applications"), applications)
        home = os.path.join(desktop, "home")
        os.makedirs(home)
        # No desktop's own tools: xdg-mime reads the shared databases.
        env = {"PATH": os.environ["PATH"], "HOME": home,
               "XDG_DATA_HOME": os.path.join(home, "data"),
               "XDG_CONFIG_HOME": os.path.join(home, "config"),
               "XDG_DATA_DIRS": os.path.join(desktop, "share"), "XDG_CONFIG_DIRS": home}
        for command in (["update-mime-database", mime],
                        ["update-desktop-database", applications]):
            self.assertEqual(output(command, env=env), (0, ""), command)
        replay = b"SKYWRPLY\x01\x00" + bytes(40)
        for name, contents, expected in (
                ("game.skyreplay", replay, REPLAY_TYPE),
                ("record", replay, REPLAY_TYPE),
                ("empty.skyreplay", b"", REPLAY_TYPE),
                ("notes", b"SKYWARD replay notes\n", "text/plain")):
            with self.subTest(name):
                sample = os.path.join(desktop, name)
                with open(sample, "wb") as f:
                    f.write(contents)
                status, said = output(["xdg-mime", "query", "filetype", sample], env=env)
                self.assertEqual((status, said.strip()), (0, expected))
        status, said = output(["xdg-mime", "query", "default", REPLAY_TYPE], env=env)
        self.assertEqual((status, said.strip()), (0, "skyward.desktop"))

    def test_player_settings_and_screenshot_go_to_their_home(self):
        with XSession() as x:
            # The player gets into the session's folder, not into the package.
            os.chmod(x.tmp, 0o755)
            folder = self.path(PROGRAM_FOLDER)
            before = sorted(os.listdir(folder))
            os.chmod(folder, 0o555)
            self.addCleanup(os.chmod, folder, 0o755)
            home = os.path.join(x.tmp, "home")
            logs = os.path.join(x.tmp, "player")
            os.makedirs(home)
            os.makedirs(logs)
            as_player = {}
            if os.geteuid() == 0:
                os.chown(home, PLAYER_ID, PLAYER_ID)
                as_player = dict(user=PLAYER_ID, group=PLAYER_ID, extra_groups=[])
            env = dict(x.env, HOME=home)
            for name in ("XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
                env.pop(name, None)

            with open(os.path.join(logs, "stdout.log"), "w") as log:
                proc = subprocess.Popen([self.path("usr/games/skyward")], cwd=home, env=env,
                                        stdout=log, stderr=subprocess.STDOUT, **as_player)
            x.procs.append(proc)
            x.click_start_button()
            window = x.wait_window(GAME_TITLE)
            x.wait_focus(window)
            left, top, width, height = x.window_geometry(window)
            x.click(left + width // 2, top + height // 2)  # a game starts
            for button in (1, 3, 1):
                x.click(left + width // 2, top + height // 3, button=button)
            x.key("F12")
            data = os.path.join(home, ".local", "share", "skyward")
            screenshot = os.path.join(data, "screen.bmp")
            wait_for(lambda: os.path.exists(screenshot) and
                     os.path.getsize(screenshot) == SCREENSHOT_SIZE, 20, what="screen.bmp")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc), 0)

            # Music on shows the game found its music library beside the
            # program the link points to.
            with open(os.path.join(data, "Skyward.dat"), "rb") as f:
                self.assertEqual(f.read(), DEFAULTS)
            self.assertEqual(os.stat(data).st_uid, os.stat(home).st_uid)
            self.assertEqual(sorted(os.listdir(folder)), before)

    def test_only_the_system_folder_counts_as_the_system_install(self):
        """The program of the system folder keeps its files in the player's
        data folder even where it could keep them beside it (root may write
        there): the folder counts by identity, so the installed folder counts
        while it is the system folder, and a copy of the same program
        elsewhere keeps its files beside it. Needs root, for the mounts or the
        system folder."""
        self.assertEqual(os.geteuid(), 0, "root binds the installed folder onto the system folder")
        self.assertTrue(SYSTEM_FOLDER, "the build names no system folder")
        installed = self.path(PROGRAM_FOLDER)
        copy = os.path.join(self.tmp, "copy", "skyward")
        shutil.copytree(installed, copy)
        for what, system_wide in (("installed", True), ("a copy", False)):
            with self.subTest(what), XSession() as x:
                home = os.path.join(x.tmp, "home")
                logs = os.path.join(x.tmp, "game")
                work = os.path.join(x.tmp, "mounts")
                for made in (home, logs, work):
                    os.makedirs(made)
                env = dict(x.env, HOME=home)
                for name in ("XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
                    env.pop(name, None)
                if not system_wide:
                    folder, command = copy, [os.path.join(copy, "skyward")]
                elif root_is_a_mount_point():
                    # The installed folder bound onto the system folder in a
                    # mount namespace of the program's own, and its program
                    # started by its installed name.
                    folder = installed
                    command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                               IN_SYSTEM_FOLDER, "sh", installed, SYSTEM_FOLDER, work,
                               self.path("usr/games/skyward")]
                else:
                    # In a chroot no mount namespace can be made private (its
                    # root is no mount point), and one that is not would hand
                    # its mounts to the machine: the installed folder is put
                    # in the system folder's place itself, for this test.
                    folder = self.system_folder_of_the_test(installed)
                    command = [os.path.join(folder, "skyward")]
                with open(os.path.join(logs, "stdout.log"), "w") as log:
                    proc = subprocess.Popen(command, cwd=home, env=env, stdout=log,
                                            stderr=subprocess.STDOUT)
                x.procs.append(proc)
                x.click_start_button()
                x.wait_focus(x.wait_window(GAME_TITLE))
                x.key("Escape")
                self.assertEqual(x.wait_exit(proc), 0)
                in_data_folder = os.path.join(home, ".local", "share", "skyward", "Skyward.dat")
                beside = os.path.join(folder, "Skyward.dat")
                self.addCleanup(lambda path=beside: os.path.exists(path) and os.remove(path))
                self.assertEqual((os.path.exists(in_data_folder), os.path.exists(beside)),
                                 (system_wide, not system_wide))

    def system_folder_of_the_test(self, installed):
        """A copy of the installed folder at the system folder's own path,
        with the folders on the way that were missing, all removed after the
        test. The system folder must not be there yet: a game installed there
        is not the test's to replace."""
        system = SYSTEM_FOLDER.rstrip("/")
        self.assertFalse(os.path.exists(system), f"{system} is there already")
        top = system
        while not os.path.exists(os.path.dirname(top)):
            top = os.path.dirname(top)
        self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        shutil.copytree(installed, system, symlinks=True)
        return system

if __name__ == "__main__":
    unittest.main()
