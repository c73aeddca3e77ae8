#!/usr/bin/env bash
# Sets up a fresh Debian/Ubuntu machine for Skyward, builds it, and then either
# starts the game (run) or runs every test (test).
#   tools/dev.sh run     install what is missing, build, start the game
#   tools/dev.sh test    install what is missing, build, run all tests
#   tools/dev.sh build   install what is missing and build only
#   tools/dev.sh package install what is missing, build the Debian source and
#                        binary packages with dpkg-buildpackage into dist/
#                        (.dsc, .tar.xz, .deb, .buildinfo, .changes) and
#                        print their paths
#   tools/dev.sh web     install what is missing, build the browser version
#                        into dist/web/ and serve it on 127.0.0.1
#   tools/dev.sh windows install what is missing, cross-build the Windows
#                        version and pack its zip and installer into
#                        dist/windows/
set -euo pipefail
cd "$(dirname "$0")/.."

# What building needs is the Build-Depends of debian/control, the one list of
# it: the compilers (build-essential) and dpkg-dev, which reads that list, come
# first. Tests and benchmarks aside ("nocheck"), it is what playing needs.
tool_packages=(build-essential dpkg-dev)
# What the tests add: the benchmark library, a desktop to run the real program on
# with the tools that drive and look at it (and weston, a Wayland desktop, with
# Mesa's software renderer, through which SDL draws windows there), sound
# tools, and the Python the asset checks and end-to-end tests run on, and the
# checkers of the menu entry and the AppStream metadata, with the shared MIME
# database and xdg-mime's lookups in it (mimetype) that know replay files.
test_packages=(
  libbenchmark-dev
  xvfb openbox xdotool wmctrl x11-utils imagemagick sox weston libgl1-mesa-dri
  python3 python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra
  desktop-file-utils appstream strace shared-mime-info xdg-utils libfile-mimeinfo-perl
)

# What the browser version adds: Debian's Emscripten (the libraries are built
# from Debian's sources by tools/web/build_libs.sh, which needs dpkg-source),
# and Python to serve the page. The browser test adds Chromium and the
# DevTools protocol's client.
web_packages=(emscripten cmake ninja-build pkgconf dpkg-dev python3)
web_test_packages=(chromium python3-websocket python3-pil python3-numpy)

# What the Windows version adds: the MinGW-w64 cross compilers (the
# libraries are built from Debian's sources by tools/windows/build_libs.sh,
# which installs what it needs itself), and NSIS for the installer. Its tests
# run it under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix cmake ninja-build pkgconf dpkg-dev nsis)
windows_test_packages=(wine64 wine binutils-mingw-w64-x86-64)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# apt_get ARG...: the package lists updated, then apt-get ARG..., as root or
# through sudo.
apt_get() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

# install_missing PACKAGE...: apt-get installs those not installed yet.
install_missing() {
  local missing=()
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get install -y -qq "${missing[@]}"
}

# install_build_deps [PROFILE]: the Build-Depends of debian/control that are
# missing; with the profile "nocheck", without the test libraries.
install_build_deps() {
  install_missing "${tool_packages[@]}"
  local profile=()
  [ $# -gt 0 ] && profile=(-P "$1")
  dpkg-checkbuilddeps "${profile[@]}" 2>/dev/null && return 0
  echo "Installing the Build-Depends of debian/control"
  apt_get build-dep -y -qq "${profile[@]}" ./
}

# make_packages: the source and binary packages, built by dpkg-buildpackage
# in a copy of the tree (the files git knows or would add: no build folders),
# so that the source package holds the project and nothing else. They land in
# dist/; their paths go to the standard output.
make_packages() {
  local version work
  version=$(dpkg-parsechangelog -S Version)
  work=build/debian-packages
  rm -rf "$work" && mkdir -p "$work/skyward-$version"
  if [ -d .git ] && command -v git >/dev/null; then
    git ls-files -z --cached --others --exclude-standard --deduplicate |
      tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$work/skyward-$version"
  else
    tar --exclude='./build*' --exclude=./dist --exclude=./out -cf - . |
      tar -xf - -C "$work/skyward-$version"
  fi
  # The debug symbols package is for a distribution's archive; a developer's
  # packages are the game's alone.
  (cd "$work/skyward-$version" &&
    DEB_BUILD_OPTIONS="noautodbgsym parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
      dpkg-buildpackage -us -uc) >&2
  mkdir -p dist
  rm -f dist/skyward_*
  for file in "$work"/skyward_*; do
    mv "$file" dist/
    echo "$PWD/dist/${file##*/}"
  done
}

build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# The options that build the tests and benchmarks where their libraries are
# installed: the commands other than test install only what the game needs.
optional_parts() {
  local tests=OFF bench=OFF
  installed libgtest-dev && installed libgmock-dev && tests=ON
  installed libbenchmark-dev && bench=ON
  echo "-DSKYWARD_TESTS=$tests -DSKYWARD_BENCH=$bench"
}

# build_web: the five libraries (cached), then the game with emcmake into
# build-web/, laid out in dist/web/. CMake keeps what pkg-config found from an
# earlier configure; it is forgotten, so that a rebuilt prefix (its folder is
# named after its versions) is the one linked.
build_web() {
  local prefix
  prefix=$(tools/web/build_libs.sh)
  # Debian's Emscripten runs its optimiser's JavaScript tools on Node, which
  # finds their modules only through NODE_PATH; Node 20's own fetch replaces
  # the one the output would use under Node (and in configure checks).
  export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
  # The libraries are found through their pkg-config files; CMake looks for
  # the files they name only under Emscripten's own folder and the prefix.
  # Newer Emscriptens' CMake toolchain sets pkg-config's own folder
  # (PKG_CONFIG_LIBDIR) to Emscripten's; the folders in PKG_CONFIG_PATH come
  # first either way.
  local pc=$prefix/lib/pkgconfig
  PKG_CONFIG_LIBDIR=$pc PKG_CONFIG_PATH=$pc emcmake cmake -S . -B build-web -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -U '__pkg_config_checked_*' -U 'pkgcfg_lib_*' \
    -DSKYWARD_WEB_DIR="$PWD/dist/web" "$@" >/dev/null
  cmake --build build-web -j "$(nproc)"
}

# build_windows: the five libraries (cached), then the game with the MinGW-w64
# toolchain into build-windows/, and its zip and installer in dist/windows/.
build_windows() {
  local prefix
  prefix=$(tools/windows/build_libs.sh)
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake -S . -B build-windows -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DSKYWARD_WINDOWS_LIBS="$prefix" \
    -U '__pkg_config_checked_*' -U 'pkgcfg_lib_*' \
    -DSKYWARD_DIST_DIR="$PWD/dist/windows" "$@" >/dev/null
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake --build build-windows -j "$(nproc)" \
    --target all windows_dist
}

# windows_unit_tests: the Windows build's unit tests, each program run by
# Wine (CTest's cross-compiling emulator) in a prefix made for them, with the
# libraries' DLLs on Wine's search path. Wine gives Windows' file names to
# Linux in the locale's character set: in a UTF-8 one, so that any name can
# be made (a plain C locale has ASCII alone).
windows_unit_tests() (
  local prefix
  prefix=$(tools/windows/build_libs.sh)
  export LC_ALL=C.UTF-8
  export WINEPREFIX=$PWD/build-windows/wine-prefix WINEARCH=win64 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH="Z:$prefix/bin"
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
  ctest --test-dir build-windows --output-on-failure --no-tests=error -j 2
)

mode=${1:-run}
case "$mode" in
  run)
    install_build_deps nocheck
    build build $(optional_parts)
    exec build/skyward/skyward
    ;;
  build)
    install_build_deps nocheck
    build build $(optional_parts)
    ;;
  package)
    # Only the packages' paths go to the standard output.
    install_build_deps >&2
    make_packages
    ;;
  test)
    install_build_deps
    install_missing "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}" \
      "${windows_packages[@]}" "${windows_test_packages[@]}"
    werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    # The browser and Windows versions first: the desktop's tests include
    # those that play them in Chromium and under Wine, and the cross-platform
    # replay test, which runs their record_game (both builds' tests).
    build_web -DSKYWARD_WERROR=$werror -DSKYWARD_TESTS=ON
    build_windows -DSKYWARD_WERROR=$werror -DSKYWARD_TESTS=ON
    build build -DSKYWARD_WERROR=$werror -DSKYWARD_TESTS=ON -DSKYWARD_BENCH=ON \
      -DSKYWARD_WEB_TEST_DIR="$PWD/dist/web" -DSKYWARD_WINDOWS_TEST_DIR="$PWD/dist/windows" \
      -DSKYWARD_WEB_BUILD_DIR="$PWD/build-web" -DSKYWARD_WINDOWS_BUILD_DIR="$PWD/build-windows"
    tools/check_layering.sh
    ctest --test-dir build --output-on-failure --no-tests=error -j 2
    windows_unit_tests
    # The unit and whole-frame tests once more under AddressSanitizer and
    # UndefinedBehaviorSanitizer (the end-to-end tests run the plain build).
    build build-sanitize -DSKYWARD_WERROR=$werror -DSKYWARD_SANITIZE=ON -DSKYWARD_TESTS=ON \
      -DSKYWARD_BENCH=OFF
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j 2 -LE e2e
    ;;
  web)
    install_missing "${web_packages[@]}"
    build_web
    exec python3 tools/web/serve.py dist/web "${2:-8080}"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    build_windows
    ls -1 "$PWD"/dist/windows/*
    ;;
  *)
    echo "usage: $0 run|test|build|package|web|windows" >&2
    exit 2
    ;;
esac
