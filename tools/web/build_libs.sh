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
# the code of this script and of tools/debian_sources.sh. A complete prefix (its `complete` file is written last)
# is reused without the network; an incomplete one is built again from scratch.
set -euo pipefail

# Debian's source package names.
sources=(zlib libpng1.6 libxmp libsdl2 libsdl2-mixer)

script=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$script")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/skyward/web-libs
# What this script shares with tools/windows/build_libs.sh: the private apt
# index and the sources, the cache and its lock, cmake_build, build_sdl2_mixer.
# shellcheck source=tools/debian_sources.sh
. "$here/../debian_sources.sh"

# Emscripten's CMake wrapper, and static libraries only (Emscripten cannot
# load libraries at run time).
cmake_configure=(emcmake cmake)
cmake_options=(-DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DBUILD_SHARED_LIBS=OFF)

# Installs what building needs, where a command is missing: Emscripten itself,
# dpkg-source (dpkg-dev, which also brings xz, bzip2 and patch for unpacking),
# CMake, make and pkg-config; then has Emscripten run on Debian's python.
prepare() {
  install_missing emcc=emscripten dpkg-source=dpkg-dev cmake=cmake make=make pkg-config=pkg-config
  use_debian_python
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

# What the build depends on, one item a line: the Emscripten version, the
# source versions and the scripts' code. The cache folder is named after the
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
  code_key "$script"
}

key_dir() {
  local text=$1 version
  version=$(sed -n 's/^emcc: //p' <<<"$text" | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1) || true
  cache_dir "em${version:-unknown}" "$text"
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
  local log=$work/logs/check.log
  local -a cflags libs
  prefix_flags "$log"
  mkdir -p "$work/build/smoke"
  run "$log" em++ -std=c++20 -O2 "${cflags[@]}" -c "$here/libs_smoke.cpp" -o "$work/build/smoke/smoke.o"
  # shellcheck disable=SC2016 # the $ names are Emscripten's, not the shell's
  run "$log" em++ -O2 "$work/build/smoke/smoke.o" "${libs[@]}" -sALLOW_MEMORY_GROWTH=1 -sASYNCIFY \
    '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
    -o "$work/build/smoke/smoke.js"
  [ -s "$work/build/smoke/smoke.wasm" ] || die "the test program produced no .wasm"
}

build_libraries() {
  setup_node "$work/build/bin"
  build_sources
  fix_pkgconfig
  say "checking the prefix with a test program"
  check_prefix
}

build_libs_main "$@"
