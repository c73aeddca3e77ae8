#!/usr/bin/env bash
# Builds the replay-reader fuzz target with clang's libFuzzer and runs it.
#   bench/fuzz/run_replay_fuzz.sh [seconds] [extra libFuzzer options...]
# The seeds are made afresh by make_replay_seeds (small valid replays of the
# fuzz build's version); new inputs go to a scratch corpus under the build
# directory. Crashing inputs are kept there as crash-*; a test of
# tests/replay_file/ should then read each.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
out=${SKYWARD_FUZZ_DIR:-$root/build-fuzz}
mkdir -p "$out/replay_corpus" "$out/replay_seeds"
# libFuzzer comes with clang; install it where it is missing.
if ! command -v clang++ >/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang zlib1g-dev
fi
# The file's reader alone: the recorder beside it needs the whole game.
replay=("$root"/shell/replay/replay_{file,frames,zlib,disk}.cpp "$root/shell/version.cpp")
flags=(-std=c++20 -g -I "$root" -DSKYWARD_VERSION='"fuzz"')
clang++ "${flags[@]}" -O2 "$here/make_replay_seeds.cpp" "$root/tests/replay_file/replay_samples.cpp" \
  "${replay[@]}" -lz -o "$out/make_replay_seeds"
"$out/make_replay_seeds" "$out/replay_seeds"
clang++ "${flags[@]}" -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "$here/replay_fuzz.cpp" "${replay[@]}" -lz -o "$out/replay_fuzz"
# -rss_limit_mb: the reader's own bound (the frames of eight hours, about
# 50 MB) with the sanitizers' overhead, well below libFuzzer's default.
exec "$out/replay_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$out/replay-" "$@" \
  "$out/replay_corpus" "$out/replay_seeds"
