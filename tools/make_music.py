#!/usr/bin/python3
"""Writes the two tracker modules, assets/music/intro.xm and game.xm, and the
browser page's copies of them in assets/music/page/.

Usage: /usr/bin/python3 tools/make_music.py [output directory]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio import song_game, song_intro  # noqa: E402

SONGS = [("intro.xm", song_intro), ("game.xm", song_game)]
# The page's copies keep their samples in 8 bits: the smooth synthesised
# waves' small steps pack to about a quarter of the 16-bit modules' packed
# size (0.37 MB down to 0.11 MB of the page's download), for a faint hiss
# under the music. The desktop keeps the 16-bit modules.
PAGE_FOLDER = "page"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "music")
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(os.path.join(out_dir, PAGE_FOLDER), exist_ok=True)
    for name, song in SONGS:
        module = song.build()
        path = os.path.join(out_dir, name)
        module.save(path)
        print(f"{path}: {os.path.getsize(path)} bytes, {len(module.orders)} positions")
        for instrument in module.instruments:
            instrument.sample.sixteen_bit = False
        path = os.path.join(out_dir, PAGE_FOLDER, name)
        module.save(path)
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
