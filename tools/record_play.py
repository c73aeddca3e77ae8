#!/usr/bin/python3
"""Records the sound of the real program under Xvfb while it is played hard,
and measures the mix: peak, clipped samples, the level of the music alone and
of the music with the effects.

The program plays into SDL's disk sound device (16-bit stereo, 44100 Hz). It
shows the attract pages for a few seconds (intro music), then a click starts
a game: "GET READY" with the game music alone, then both cannons fire in turn
as fast as the cool-down allows at points all over the field, starting a new
game whenever one ends, until the recording is long enough.

usage: /usr/bin/python3 tools/record_play.py [--build DIR] [--seconds 60]
           [--attract 8] [--wav docs/recording.wav] [--runs 1]

--wav keeps the first --seconds of the first run as a mono 22050 Hz WAVE
(made with sox), checked for clipping again after the conversion.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import xsession  # noqa: E402

WINDOWED = "[Game Data]\r\nHiScore = 4855\r\nFullScreen = 0\r\nUseAudio = 1\r\nUseMusic = {}\r\n"
RATE = 44100
FRAME_BYTES = 4  # 16-bit stereo
FULL_SCALE = 32767
GET_READY_SECONDS = 4.0


def recorded_seconds(path):
    return os.path.getsize(path) / (RATE * FRAME_BYTES) if os.path.exists(path) else 0.0


def busy_play(x, origin, sound, until_seconds):
    """Alternates the two buttons at points spread over the field (inside the
    cross-hair's reach, x 0..608 and y 0..320 of the picture) until the
    recording reaches until_seconds. A left click on an attract page starts
    the next game."""
    ox, oy = origin
    step = 0
    while recorded_seconds(sound) < until_seconds:
        px = 20 + (step * 97) % 580
        py = 30 + (step * 53) % 280
        button = "1" if step % 2 == 0 else "3"
        x.move(ox + px, oy + py)
        x.run(["xdotool", "mousedown", button])
        time.sleep(0.1)
        x.run(["xdotool", "mouseup", button])
        time.sleep(0.17)
        step += 1


def record(program_dir, seconds, attract_seconds, sound, music=True):
    """Runs the program of program_dir, with the music on or off, and returns
    the second at which the game was started."""
    xsession.PROGRAM_DIR = program_dir
    with xsession.XSession(1024, 768) as x:
        game = x.program_copy(WINDOWED.format(1 if music else 0))
        proc = x.start_game(game, env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": sound})
        window = x.wait_window(xsession.GAME_TITLE)
        origin = x.window_origin(window)
        xsession.wait_for(lambda: recorded_seconds(sound) >= attract_seconds, 60,
                          what="the attract music")
        started = recorded_seconds(sound)
        x.click(origin[0] + 320, origin[1] + 240)
        busy_play(x, origin, sound, seconds + 1.0)
        x.key("Escape")
        x.wait_exit(proc, 30)
    return started


def samples(path):
    data = np.fromfile(path, dtype="<i2")
    return data[: len(data) // 2 * 2].reshape(-1, 2).astype(np.int32)


def db(value):
    return 20 * np.log10(max(value, 1e-9) / FULL_SCALE)


def rms(block):
    return float(np.sqrt(np.mean(block.astype(np.float64) ** 2))) if block.size else 0.0


def analyse(sound, seconds, started):
    """Figures of the first `seconds` of the recording."""
    pcm = samples(sound)[: int(seconds * RATE)]
    click = int(started * RATE)
    # The game music alone: GET READY, after the click and before any shot.
    music = pcm[click + RATE // 2: click + int((GET_READY_SECONDS - 0.5) * RATE)]
    play = pcm[click + int(GET_READY_SECONDS * RATE):]
    play_rms = rms(play)
    music_rms = rms(music)
    effects_rms = np.sqrt(max(play_rms ** 2 - music_rms ** 2, 0.0))
    peak = int(np.abs(pcm).max()) if pcm.size else 0
    return {
        "seconds": len(pcm) / RATE,
        "peak": peak,
        "clipped": int(np.count_nonzero(np.abs(pcm) >= FULL_SCALE)),
        "attract_db": db(rms(pcm[:click])),
        "music_db": db(music_rms),
        "play_db": db(play_rms),
        "effects_db": db(effects_rms),
        # the loudest 50 ms of play, to see how close the mix comes to the top
        "loudest_50ms_db": db(max((rms(play[i:i + RATE // 20])
                                   for i in range(0, len(play), RATE // 20)), default=0.0)),
    }


def report(figures):
    f = figures
    print(f"{f['seconds']:.1f} s: peak {f['peak']} ({db(f['peak']):.2f} dBFS), "
          f"{f['clipped']} clipped samples (|s| >= {FULL_SCALE})")
    print(f"  RMS: attract music {f['attract_db']:.1f} dBFS, game music alone "
          f"{f['music_db']:.1f} dBFS, play {f['play_db']:.1f} dBFS "
          f"(effects about {f['effects_db']:.1f} dBFS), loudest 50 ms "
          f"{f['loudest_50ms_db']:.1f} dBFS")
    print(f"  music {f['music_db'] - f['effects_db']:+.1f} dB against the effects")


def sox_stats(source, effects=()):
    result = subprocess.run(["sox"] + list(source) + ["-n"] + list(effects) + ["stats"],
                            capture_output=True, text=True)
    lines = [line for line in result.stderr.splitlines()
             if line.startswith(("Pk lev dB", "RMS lev dB", "Pk count"))]
    return "\n".join("  sox " + line for line in lines)


def write_wave(sound, seconds, path):
    """The first `seconds` as mono 22050 Hz 16-bit; fails if sox clips."""
    result = subprocess.run(
        ["sox", "-V2", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "2", sound,
         "-r", "22050", "-c", "1", "-b", "16", path, "trim", "0", str(seconds)],
        capture_output=True, text=True)
    if result.returncode != 0 or "clip" in result.stderr:
        raise SystemExit(f"sox: {result.stderr.strip()}")
    with wave.open(path) as w:
        mono = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    clipped = int(np.count_nonzero(np.abs(mono.astype(np.int32)) >= FULL_SCALE))
    print(f"{path}: {len(mono) / 22050:.1f} s mono 22050 Hz, peak {np.abs(mono).max()}, "
          f"{clipped} clipped samples")
    print(sox_stats([path]))
    return clipped


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--attract", type=float, default=8.0)
    parser.add_argument("--wav", help="keep the first run as this mono 22050 Hz WAVE")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    worst = 0
    with tempfile.TemporaryDirectory() as tmp:
        for run in range(args.runs):
            sound = os.path.join(tmp, f"sound{run}.raw")
            started = record(os.path.join(args.build, "skyward"), args.seconds, args.attract, sound)
            print(f"run {run + 1}: game started at {started:.1f} s")
            figures = analyse(sound, args.seconds, started)
            report(figures)
            print(sox_stats(["-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "2",
                             sound], ["trim", "0", str(args.seconds)]))
            worst = max(worst, figures["clipped"])
            if run == 0 and args.wav:
                worst = max(worst, write_wave(sound, args.seconds, args.wav))
    return 1 if worst else 0


if __name__ == "__main__":
    sys.exit(main())
