#!/usr/bin/env bash
# Builds the libraries the WebAssembly build of Skyward links against (SDL2,
# SDL2_mixer, libxmp, libpng and zlib) as static Emscripten libraries, from
# Debian's own source packages, with Debian's emscripten package.
#
#   tools/web/build_libs.sh            build once, then reuse the cached result
#   tools/web/build_libs.sh --refresh  first ask the mirror for newer sources
#
# The only line on the standard output is the absolute path of the prefix,
# which holds include/, lib/*.a and lib/pkgconfig/*.pc (sdl2, SDL2_mixer,
# libxmp, libpng, zlib). Progress goes to the standard error, each build's
# output to a log file beside the prefix.
#
# The prefix lives in ${XDG_CACHE_HOME:-~/.cache}/skyward/web-libs/<key>/,
# where <key> folds in the Emscripten version, the five source versions and
# this script's code. A complete prefix (its `complete` file is written last)
# is reused without the network; an incomplete one is built again from scratch.
set -euo pipefail

# Debian's source package names.
sources=(zlib libpng1.6 libxmp libsdl2 libsdl2-mixer)

script=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$script")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/skyward/web-libs
jobs=$(nproc)

say() { printf 'build_libs: %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# run LOG COMMAND...: runs the command with its output appended to LOG; when
# it fails, shows the end of LOG and stops.
run() {
  local log=$1
  shift
  printf '\n$ %s\n' "$*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    say "failed: $*"
    say "last lines of $log:"
    tail -n 40 "$log" >&2
    exit 1
  fi
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    die "not root and no sudo: cannot run $*"
  fi
}

# Installs what building needs, where a command is missing: Emscripten itself,
# dpkg-source (dpkg-dev, which also brings xz, bzip2 and patch for unpacking),
# CMake, make and pkg-config.
install_tools() {
  local -A package_of=([emcc]=emscripten [dpkg-source]=dpkg-dev [cmake]=cmake
                       [make]=make [pkg-config]=pkg-config)
  local missing=() command
  for command in "${!package_of[@]}"; do
    command -v "$command" >/dev/null || missing+=("${package_of[$command]}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# Debian's emscripten wrapper runs whatever python3 is first on PATH; Debian's
# own is the one it is packaged for, and starts faster than a pyenv shim, which
# counts when a configure step runs emcc hundreds of times.
use_debian_python() {
  if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
    export EMSDK_PYTHON=/usr/bin/python3
  fi
}

# The node Emscripten is configured with (em-config prints it as a Python list
# in some versions), or the first one on PATH.
emscripten_node() {
  local node
  node=$(em-config NODE_JS 2>/dev/null | tr -d "[]'\"," | awk '{print $1}') || true
  [ -n "$node" ] && [ -x "$node" ] || node=$(command -v node) || die "no node found"
  echo "$node"
}

# Sets up node for the builds:
# - configure steps run the programs they compile through whatever `node` is on
#   PATH, so that node is made the one Emscripten uses, not another one that
#   happens to come first;
# - Node 18 and later have a global fetch(), which Emscripten 3.1's output then
#   takes for a browser's, so it is turned off where node knows the flag;
# - Emscripten's JavaScript optimiser (-O1 and above) needs the acorn modules
#   that Debian installs under /usr/share/nodejs.
setup_node() {
  local bin=$1 node
  node=$(emscripten_node)
  mkdir -p "$bin"
  ln -sf "$node" "$bin/node"
  export PATH=$bin:$PATH
  if NODE_OPTIONS=--no-experimental-fetch "$node" -e 0 >/dev/null 2>&1; then
    export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
  fi
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  say "node: $node ($("$node" --version)), NODE_OPTIONS=${NODE_OPTIONS:-}"
}

# The libraries are Debian 12's on every host, from the system's own mirror:
# the same versions wherever the page is built, which Debian 12's Emscripten
# and every later one build; and a mirror need not carry every source of a
# newer suite (Debian 13's libxmp and zlib were missing from one we used).
libraries_suite=bookworm

# The mirror, main suite and keyring of the system's Debian archive, as
# "URI SUITE KEYRING" (KEYRING may be empty): from the deb822 file, else from
# the one-line sources.list. The -updates, -security and -backports suites are
# skipped: the main suite is the one whose sources we build.
debian_archive() {
  local deb822=/etc/apt/sources.list.d/debian.sources
  if [ -f "$deb822" ]; then
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = keyring = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/ || !match($i, /^[A-Za-z-]+:/)) continue
          key = tolower(substr($i, 1, RLENGTH - 1)); value = substr($i, RLENGTH + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = value
          else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "signed-by" && value ~ /^\//) keyring = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled == "no" || types !~ /(^| )deb( |$)/) next
        split(uris, uri, " "); n = split(suites, suite, " ")
        for (j = 1; j <= n; j++)
          if (suite[j] !~ /-(security|updates|backports|proposed-updates)$/ && suite[j] !~ /\//) {
            print uri[1], suite[j], keyring; exit
          }
      }' "$deb822"
  elif [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" {
        i = 2; keyring = ""
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) {
            if ($i ~ /signed-by=/) { keyring = $i; sub(/.*signed-by=/, "", keyring); sub(/\]$/, "", keyring) }
            if ($i ~ /\]$/) { i++; break }
          }
        }
        if ($(i + 1) !~ /-(security|updates|backports|proposed-updates)$/) { print $i, $(i + 1), keyring; exit }
      }' /etc/apt/sources.list
  fi
}

# apt-get or apt-cache with a private sources list and private index folder,
# so that the system's own apt state is neither read for sources nor changed.
private_apt() {
  local tool=$1
  shift
  local options=(-o "Dir::Etc::sourcelist=$cache/apt/sources.list"
                 -o Dir::Etc::sourceparts=/dev/null
                 -o "Dir::State::Lists=$cache/apt/lists"
                 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
  # As root, apt downloads as the _apt user, who cannot write into root's
  # home: download as root instead, which apt would otherwise warn about.
  [ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)
  "$tool" "${options[@]}" "$@"
}

# Fetches the private source index and records the newest version of each
# source package in apt/versions, which the cache key is made from.
refresh_index() {
  local archive uri suite keyring log=$cache/apt/update.log
  archive=$(debian_archive)
  [ -n "$archive" ] || die "no Debian archive found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
  read -r uri suite keyring <<<"$archive"
  suite=$libraries_suite
  mkdir -p "$cache/apt/lists/partial"
  : >"$log"
  if [ -n "$keyring" ]; then
    echo "deb-src [signed-by=$keyring] $uri $suite main" >"$cache/apt/sources.list"
  else
    echo "deb-src $uri $suite main" >"$cache/apt/sources.list"
  fi
  say "reading the source index of $uri $suite"
  run "$log" private_apt apt-get update
  local name version versions=()
  for name in "${sources[@]}"; do
    version=$(newest_source_version "$name")
    [ -n "$version" ] || die "source package $name not found in $uri $suite"
    versions+=("$name $version")
  done
  printf '%s\n' "${versions[@]}" >"$cache/apt/versions.new"
  mv "$cache/apt/versions.new" "$cache/apt/versions"
}

newest_source_version() {
  local best="" version
  for version in $(private_apt apt-cache showsrc --only-source "$1" 2>/dev/null |
                   awk '/^Version:/ {print $2}'); do
    if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then
      best=$version
    fi
  done
  echo "$best"
}

# What the build depends on, one item a line: the Emscripten version, the
# source versions and this script's code. The cache folder is named after the
# Emscripten version and a hash of these lines.
key_text() {
  local emcc_version package_version
  # All of it first: cutting the pipe after one line can make emcc fail.
  emcc_version=$(emcc --version)
  emcc_version=${emcc_version%%$'\n'*}
  package_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null) || package_version=none
  echo "emcc: $emcc_version"
  echo "emscripten package: $package_version"
  cat "$cache/apt/versions"
  # Comment lines are left out, so that rewording one rebuilds nothing.
  echo "build_libs.sh: $(grep -v '^[[:space:]]*#' "$script" | sha256sum | cut -c1-16)"
}

key_dir() {
  local text=$1 version hash
  version=$(sed -n 's/^emcc: //p' <<<"$text" | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1) || true
  hash=$(sha256sum <<<"$text" | cut -c1-12)
  echo "$cache/em${version:-unknown}-$hash"
}

# Upstream version of a Debian version: no epoch, no Debian revision.
upstream_version() {
  local version=${1#*:}
  echo "${version%-*}"
}

fetch_sources() {
  local dir=$1 name version wanted=()
  while read -r name version; do
    wanted+=("$name=$version")
  done <"$cache/apt/versions"
  say "fetching ${wanted[*]}"
  mkdir -p "$dir/src"
  (cd "$dir/src" && run "$dir/logs/sources.log" private_apt apt-get source --only-source "${wanted[@]}")
}

# source_dir NAME: where apt-get source unpacked that package.
source_dir() {
  local version
  version=$(awk -v name="$1" '$1 == name {print $2}' "$cache/apt/versions")
  local path
  path=$work/src/$1-$(upstream_version "$version")
  [ -d "$path" ] || die "no unpacked source at $path"
  echo "$path"
}

# cmake_build LOG SOURCE BUILD OPTION...: configures, builds and installs a
# CMake project as a Release build at -O2 (CMake's Release default is -O3),
# finding the libraries built before it in the prefix as well as in
# Emscripten's own sysroot.
cmake_build() {
  local log=$1 source=$2 build=$3
  shift 3
  run "$log" emcmake cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DBUILD_SHARED_LIBS=OFF "$@"
  run "$log" cmake --build "$build" -j "$jobs"
  run "$log" cmake --install "$build"
}

# zlib's CMake build does not work on Debian's trimmed tarball; its own
# configure script does.
build_zlib() {
  local log=$1 source
  source=$(source_dir zlib)
  (
    cd "$source"
    run "$log" env CFLAGS=-O2 emconfigure ./configure --static "--prefix=$prefix"
    run "$log" emmake make -j "$jobs" libz.a
    run "$log" emmake make install
  )
}

build_libpng() {
  local log=$1 source
  source=$(source_dir libpng1.6)
  cmake_build "$log" "$source" "$work/build/libpng" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    "-DZLIB_ROOT=$prefix" "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"
}

# libxmp, with every module format as Debian ships it; the game's music and
# SDL2_mixer's module support both use it. The game's modules are plain XM
# files, so the depackers and ProWizard (converters of packed and ripped
# formats) are left out, which makes the page's download smaller.
build_libxmp() {
  local log=$1 source
  source=$(source_dir libxmp)
  (
    cd "$source"
    run "$log" env CFLAGS=-O2 emconfigure ./configure --disable-shared --enable-static \
      --disable-depackers --disable-prowizard "--prefix=$prefix"
    run "$log" emmake make -j "$jobs"
    run "$log" emmake make install
  )
}

# SDL2 with what the game uses: video (window surfaces only: in a page they
# are drawn on a 2D canvas, and SDL's renderer and OpenGL are left out),
# audio, events, timers, joysticks and game controllers (with the virtual
# joystick driver, which needs the HIDAPI option although Emscripten has no
# HIDAPI), files, the base path and locale. Threads stay on in their generic
# single-threaded form: Emscripten's SDL has no pthreads unless everything is
# built with -pthread, which the page would then need cross-origin isolation
# for. Haptic, sensors, power, the disk-writer audio and offscreen video
# drivers and the test library are left out. Configuring checks hundreds of
# functions with a full emcc link each, and takes minutes.
build_sdl2() {
  local log=$1 source
  source=$(source_dir libsdl2)
  cmake_build "$log" "$source" "$work/build/sdl2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=ON -DSDL_VIDEO=ON -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
    -DSDL_EVENTS=ON -DSDL_TIMERS=ON \
    -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON \
    -DSDL_THREADS=ON -DSDL_PTHREADS=OFF -DSDL_FILE=ON -DSDL_FILESYSTEM=ON \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF
}

# SDL2_mixer with WAV and module music through the full libxmp, linked in
# statically (Emscripten cannot load libraries at run time). Its
# Findlibxmp.cmake calls find_package_handle_standard_args without including
# that module, so a project include brings it in.
build_sdl2_mixer() {
  local log=$1 source
  source=$(source_dir libsdl2-mixer)
  echo 'include(FindPackageHandleStandardArgs)' >"$work/build/fphsa.cmake"
  cmake_build "$log" "$source" "$work/build/sdl2_mixer" \
    "-DCMAKE_PROJECT_INCLUDE=$work/build/fphsa.cmake" "-DSDL2_DIR=$prefix/lib/cmake/SDL2" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MOD=ON -DSDL2MIXER_MOD_MODPLUG=OFF -DSDL2MIXER_MOD_XMP=ON \
    -DSDL2MIXER_MOD_XMP_LITE=OFF -DSDL2MIXER_MOD_XMP_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF
}

# flatten_pc FILE: moves Requires.private and Libs.private into Requires and
# Libs, so that a plain `pkg-config --libs` (what pkg_check_modules links
# with) names everything a static link needs, and names each library once:
# SDL2's own sdl2.pc says -lSDL2 twice, and the wasm-ld of Emscripten 3.1.69
# (Debian 13) fails with duplicate symbols when an archive is given twice.
flatten_pc() {
  awk '
    /^Requires\.private:/ { rp = rp " " substr($0, index($0, ":") + 1); next }
    /^Libs\.private:/ { lp = lp " " substr($0, index($0, ":") + 1); next }
    { line[++n] = $0 }
    END {
      gsub(/^[ \t]+|[ \t]+$/, "", rp); gsub(/^[ \t]+|[ \t]+$/, "", lp)
      for (i = 1; i <= n; i++) {
        l = line[i]
        if (l ~ /^Requires:/ && rp != "") {
          l = (l ~ /^Requires:[ \t]*$/) ? "Requires: " rp : l ", " rp; rp = ""
        }
        if (l ~ /^Libs:/) { l = once(l (lp != "" ? " " lp : "")); lp = "" }
        print l
      }
      if (rp != "") print "Requires: " rp
      if (lp != "") print once("Libs: " lp)
    }
    function once(l,    n, word, seen, out, i) {
      n = split(l, word, /[ \t]+/); out = word[1]
      for (i = 2; i <= n; i++)
        if (word[i] != "" && !(word[i] in seen)) { seen[word[i]] = 1; out = out " " word[i] }
      return out
    }' "$1" >"$1.new"
  mv "$1.new" "$1"
}

# SDL2_mixer installs no .pc file when built statically, so one is written
# here. Its library goes in by path, not as -lSDL2_mixer: emcc takes that flag
# for a request of its own SDL2_mixer port and never looks in -L folders.
write_sdl2_mixer_pc() {
  local header=$prefix/include/SDL2/SDL_mixer.h version
  version=$(awk '/^#define SDL_MIXER_(MAJOR_VERSION|MINOR_VERSION|PATCHLEVEL)[ \t]/ {
      v = v (v == "" ? "" : ".") $3 } END { print v }' "$header")
  cat >"$prefix/lib/pkgconfig/SDL2_mixer.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer (static, WAV and libxmp music)
Version: $version
Requires: sdl2, libxmp
Libs: \${libdir}/libSDL2_mixer.a
Cflags: -I\${includedir}/SDL2
EOF
}

# libxmp's xmp.h, seeing Emscripten, includes <emscripten.h> inside its
# extern "C" block, which breaks C++ sources; with XMP_SYM_VISIBILITY defined
# (as when libxmp itself was compiled) it takes the plain visibility attribute.
fix_libxmp_pc() {
  local pc=$prefix/lib/pkgconfig/libxmp.pc
  grep -q 'XMP_SYM_VISIBILITY' "$pc" || sed -i 's/^Cflags:.*/& -DXMP_SYM_VISIBILITY/' "$pc"
}

fix_pkgconfig() {
  write_sdl2_mixer_pc
  fix_libxmp_pc
  local pc
  while IFS= read -r pc; do
    flatten_pc "$pc"
  done < <(find "$prefix/lib/pkgconfig" -name '*.pc' -type f)
}

# Checks that pkg-config resolves the five modules from the prefix alone, and
# that a small program using all five compiles and links with the flags the
# game links with.
check_prefix() {
  local log=$work/logs/check.log flags
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
  flags=$(pkg-config --cflags --libs sdl2 SDL2_mixer libpng libxmp zlib) ||
    die "pkg-config cannot resolve the prefix's modules"
  echo "pkg-config: $flags" >>"$log"
  local -a cflags libs
  read -r -a cflags <<<"$(pkg-config --cflags sdl2 SDL2_mixer libpng libxmp zlib)"
  read -r -a libs <<<"$(pkg-config --libs sdl2 SDL2_mixer libpng libxmp zlib)"
  mkdir -p "$work/build/smoke"
  run "$log" em++ -std=c++20 -O2 "${cflags[@]}" -c "$here/libs_smoke.cpp" -o "$work/build/smoke/smoke.o"
  # shellcheck disable=SC2016 # the $ names are Emscripten's, not the shell's
  run "$log" em++ -O2 "$work/build/smoke/smoke.o" "${libs[@]}" -sALLOW_MEMORY_GROWTH=1 -sASYNCIFY \
    '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
    -o "$work/build/smoke/smoke.js"
  [ -s "$work/build/smoke/smoke.wasm" ] || die "the test program produced no .wasm"
  unset PKG_CONFIG_LIBDIR
}

# step NAME FUNCTION: one library, timed, with its own log.
step() {
  local name=$1 function=$2 start=$SECONDS
  say "building $name (log: $work/logs/$name.log)"
  : >"$work/logs/$name.log"
  "$function" "$work/logs/$name.log"
  say "$name done in $((SECONDS - start)) s"
}

build_all() {
  work=$1
  prefix=$work/prefix
  local start=$SECONDS
  rm -rf "$work"
  mkdir -p "$work/logs" "$work/build" "$prefix"
  key_text >"$work/key.txt"
  setup_node "$work/build/bin"
  fetch_sources "$work"
  step zlib build_zlib
  step libpng build_libpng
  step libxmp build_libxmp
  step sdl2 build_sdl2
  step sdl2_mixer build_sdl2_mixer
  fix_pkgconfig
  say "checking the prefix with a test program"
  check_prefix
  rm -rf "$work/src" "$work/build"
  date -u +%Y-%m-%dT%H:%M:%SZ >"$work/complete"
  say "built in $((SECONDS - start)) s"
}

# The cache folder for the recorded source versions, if they are recorded.
current_dir() {
  [ -f "$cache/apt/versions" ] || return 1
  key_dir "$(key_text)"
}

main() {
  # Everything but the prefix's path goes to the standard error.
  exec 3>&1 1>&2
  local refresh=no dir
  case "${1:-}" in
    --refresh) refresh=yes ;;
    "") ;;
    *) die "usage: $0 [--refresh]" ;;
  esac
  install_tools
  use_debian_python
  mkdir -p "$cache"

  if [ $refresh = no ] && dir=$(current_dir) && [ -f "$dir/complete" ]; then
    echo "$dir/prefix" >&3
    return 0
  fi

  # One build at a time per cache; a second caller waits, then finds it done.
  exec 9>"$cache/.lock"
  command -v flock >/dev/null && flock 9
  if [ $refresh = no ] && dir=$(current_dir) && [ -f "$dir/complete" ]; then
    echo "$dir/prefix" >&3
    return 0
  fi
  # A build is due anyway, so the source index is brought up to date first:
  # the mirror may have moved on since it was last read.
  refresh_index
  dir=$(current_dir)
  if [ ! -f "$dir/complete" ]; then
    say "building into $dir"
    build_all "$dir"
  fi
  echo "$dir/prefix" >&3
}

main "$@"
