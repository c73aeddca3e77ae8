"""A symbolic link that another user planted where the game saves is never
written through: the real program saves only through the player's own links,
and keeps its files beside itself only where no one else may change the names
in its folder. Runs as root and as an ordinary player (uid 65534) against links
of other users; needs root to give the links away."""

import os
import unittest

from xsession import GAME_TITLE, XSession, wait_for

ROOT = os.geteuid() == 0
NOBODY = 65534
THIRD_USER = 4242  # neither root nor the player
SCREENSHOT_SIZE = 921654
VICTIM = b"the player's own file\n"
LINK_OF_ANOTHER = ": it is a symbolic link that another user owns"


def as_user(uid):
    """The command prefix that runs the program as uid (nothing for root)."""
    if uid == 0:
        return []
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]


def owned_folder(path, uid, mode=0o755):
    os.makedirs(path)
    os.chown(path, uid, uid)
    os.chmod(path, mode)
    return path


def owned_file(path, data, uid, mode=0o644):
    with open(path, "wb") as f:
        f.write(data)
    os.chown(path, uid, uid)
    os.chmod(path, mode)
    return path


def owned_link(target, path, uid):
    os.symlink(target, path)
    os.lchown(path, uid, uid)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def said(game):
    """The lines the program printed for the player (its own, "skyward: ")."""
    with open(os.path.join(game, "stdout.log"), errors="replace") as f:
        return [line for line in f.read().splitlines() if line.startswith("skyward: ")]


class LinksTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(ROOT, "the links of other users are made by root")

    def run_game(self, x, game, uid, env, shot_done):
        """One run as uid: past the launcher, F12 until shot_done() holds,
        then Escape; the exit status."""
        proc = x.start_game(game, env, as_user(uid))
        window = x.wait_window(GAME_TITLE)
        x.wait_focus(window)
        x.key("F12")
        wait_for(shot_done, 20, what="the screenshot's save or its line")
        x.key("Escape")
        return x.wait_exit(proc)

    def program_folder(self, x, mode):
        """A copy of the program in a folder of root's with the given bits."""
        os.chmod(x.tmp, 0o755)  # every player must reach the program
        game = x.program_copy()
        os.chmod(game, mode)
        return game

    def test_a_shared_program_folder_is_not_saved_in(self):
        """The program folder others may write (0777) holds links to a file of
        the player's, planted by another user: the game saves in the player's
        data folder and the file stays as it was."""
        for player, planter in ((0, NOBODY), (NOBODY, THIRD_USER)):
            with self.subTest(player=player, planter=planter), XSession() as x:
                game = self.program_folder(x, 0o777)
                home = owned_folder(os.path.join(x.tmp, "home"), player)
                victim = owned_file(os.path.join(x.tmp, "victim"), VICTIM, player)
                for name in ("Skyward.dat", "screen.bmp"):
                    owned_link(victim, os.path.join(game, name), planter)
                data = os.path.join(home, ".local", "share", "skyward")
                shot = os.path.join(data, "screen.bmp")
                status = self.run_game(x, game, player, {"HOME": home},
                                       lambda: os.path.exists(shot)
                                       and os.path.getsize(shot) == SCREENSHOT_SIZE)
                self.assertEqual(status, 0)
                self.assertEqual(read(victim), VICTIM)
                self.assertEqual(sorted(os.listdir(data)), ["Skyward.dat", "screen.bmp"])
                self.assertTrue(read(os.path.join(data, "Skyward.dat")).startswith(
                    b"[Game Data]\r\nHiScore = 4855\r\n"))
                for name in ("Skyward.dat", "screen.bmp"):
                    self.assertEqual(os.readlink(os.path.join(game, name)), victim)
                self.assertEqual(said(game), [])

    def test_a_link_of_another_user_where_the_game_saves_is_not_followed(self):
        """Root in its own program folder, and a player in their data folder,
        each find Skyward.dat and screen.bmp to be links of another user's to
        a file of theirs: nothing is written, and each save says why."""
        for player, planter in ((0, NOBODY), (NOBODY, 0)):
            with self.subTest(player=player, planter=planter), XSession() as x:
                game = self.program_folder(x, 0o755)
                home = owned_folder(os.path.join(x.tmp, "home"), player)
                folder = game
                if player != 0:
                    folder = home
                    for name in (".local", "share", "skyward"):
                        folder = owned_folder(os.path.join(folder, name), player, 0o700)
                victim = owned_file(os.path.join(x.tmp, "victim"), VICTIM, player)
                for name in ("Skyward.dat", "screen.bmp"):
                    owned_link(victim, os.path.join(folder, name), planter)
                shot_line = "skyward: not saving " + os.path.join(folder, "screen.bmp") + \
                    LINK_OF_ANOTHER
                status = self.run_game(x, game, player, {"HOME": home},
                                       lambda: shot_line in said(game))
                self.assertEqual(status, 0)
                self.assertEqual(said(game), [
                    shot_line,
                    "skyward: not saving " + os.path.join(folder, "Skyward.dat") +
                    LINK_OF_ANOTHER])
                self.assertEqual(read(victim), VICTIM)
                self.assertFalse([name for name in os.listdir(folder) if name.endswith(".tmp")])

    def test_the_players_own_links_are_followed(self):
        """A player who keeps the files elsewhere through links of their own
        in their data folder: the files they name get the new values, and
        the links stay."""
        with XSession() as x:
            game = self.program_folder(x, 0o755)
            home = owned_folder(os.path.join(x.tmp, "home"), NOBODY)
            data = home
            for name in (".local", "share", "skyward"):
                data = owned_folder(os.path.join(data, name), NOBODY, 0o700)
            kept = owned_folder(os.path.join(x.tmp, "kept"), NOBODY)
            for name in ("Skyward.dat", "screen.bmp"):
                owned_link(os.path.join(kept, name), os.path.join(data, name), NOBODY)
            shot = os.path.join(kept, "screen.bmp")
            status = self.run_game(x, game, NOBODY, {"HOME": home},
                                   lambda: os.path.exists(shot)
                                   and os.path.getsize(shot) == SCREENSHOT_SIZE)
            self.assertEqual(status, 0)
            self.assertTrue(read(os.path.join(kept, "Skyward.dat")).startswith(
                b"[Game Data]\r\nHiScore = 4855\r\n"))
            self.assertEqual(sorted(os.listdir(kept)), ["Skyward.dat", "screen.bmp"])
            for name in ("Skyward.dat", "screen.bmp"):
                self.assertEqual(os.readlink(os.path.join(data, name)), os.path.join(kept, name))
            self.assertEqual(said(game), [])

    def test_the_players_own_link_in_a_program_folder_only_root_may_change(self):
        """The program folder is root's and no one else may change its names;
        its Skyward.dat is the player's own link to a file the player keeps
        elsewhere: the game saves there, through the link, which stays."""
        for player in (0, NOBODY):
            with self.subTest(player=player), XSession() as x:
                game = self.program_folder(x, 0o755)
                home = owned_folder(os.path.join(x.tmp, "home"), player)
                kept = owned_folder(os.path.join(x.tmp, "kept"), player)
                target = owned_file(os.path.join(kept, "Skyward.dat"),
                                    b"[Game Data]\r\nHiScore = 7\r\n", player)
                link = os.path.join(game, "Skyward.dat")
                owned_link(target, link, player)
                proc = x.start_game(game, {"HOME": home}, as_user(player))
                x.wait_focus(x.wait_window(GAME_TITLE))
                x.key("Escape")
                self.assertEqual(x.wait_exit(proc), 0)
                self.assertEqual(said(game), [])
                self.assertEqual(os.readlink(link), target)
                self.assertTrue(read(target).startswith(b"[Game Data]\r\nHiScore = 7\r\n"))
                self.assertIn(b"FullScreen = ", read(target))
                self.assertEqual(sorted(os.listdir(kept)), ["Skyward.dat"])
                self.assertFalse(os.path.exists(os.path.join(home, ".local")))


if __name__ == "__main__":
    unittest.main()
