#!/usr/bin/env bash
# Builds the libraries the Windows build of Skyward links against (SDL2,
# SDL2_mixer, libxmp, libpng and zlib) as 64-bit Windows DLLs with their
# import libraries, from Debian's own source packages, with Debian's MinGW-w64
# cross-compilers (the -posix ones, which the game is compiled with too).
#
#   tools/windows/build_libs.sh            build once, then reuse the cached result
#   tools/windows/build_libs.sh --refresh  first ask the mirror for newer sources
#
# The only line on the standard output is the absolute path of the prefix,
# which holds bin/*.dll (SDL2.dll, SDL2_mixer.dll, libxmp.dll, libpng16.dll,
# zlib1.dll, and a MinGW runtime DLL only where one of those imports it),
# lib/*.dll.a and lib/libSDL2main.a, include/, lib/pkgconfig/*.pc (sdl2,
# SDL2_mixer, libxmp, libpng, zlib) and share/licenses/<library>/, the licence
# texts that go with the DLLs. Progress goes to the standard error, each
# build's output to a log file beside the prefix.
#
# The prefix lives in ${XDG_CACHE_HOME:-~/.cache}/skyward/windows-libs/<key>/,
# where <key> folds in the versions of the MinGW-w64 packages, the five
# source versions and the code of this script, tools/debian_sources.sh and
# cmake/mingw-w64-x86_64.cmake. A complete prefix (its `complete` file is
# written last) is reused without the network; an incomplete one is built
# again from scratch.
set -euo pipefail

# Debian's source package names.
sources=(zlib libpng1.6 libxmp libsdl2 libsdl2-mixer)

script=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$script")
root=$(dirname "$(dirname "$here")")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/skyward/windows-libs
# What this script shares with tools/web/build_libs.sh: the private apt
# index and the sources, the cache and its lock, cmake_build, build_sdl2_mixer.
# shellcheck source=tools/debian_sources.sh
. "$here/../debian_sources.sh"

host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
objdump=$host-objdump

# The project's toolchain file (the -posix compilers, windres, and libraries
# looked for only under MinGW-w64's folder and the prefix), and DLLs that
# carry the parts of libgcc they use instead of importing libgcc_s_seh-1.dll.
cmake_configure=(cmake "-DCMAKE_TOOLCHAIN_FILE=$toolchain")
cmake_options=(-DBUILD_SHARED_LIBS=ON -DCMAKE_SHARED_LINKER_FLAGS=-static-libgcc)

# Installs what building needs, where a command is missing: the MinGW-w64
# C and C++ compilers (which bring the headers and runtime of MinGW-w64) and
# binutils, dpkg-source (dpkg-dev, which also brings xz, bzip2 and patch for
# unpacking), CMake, make and pkg-config.
prepare() {
  install_missing "$cxx=g++-mingw-w64-x86-64-posix" "$cc=gcc-mingw-w64-x86-64-posix" \
    "$objdump=binutils-mingw-w64-x86-64" dpkg-source=dpkg-dev cmake=cmake make=make \
    pkg-config=pkg-config
}

# What the build depends on, one item a line: the compiler and the versions
# of Debian's MinGW-w64 packages (compilers, binutils, headers and runtime),
# the source versions and the scripts' code. The cache folder is named after
# the GCC version and a hash of these lines.
key_text() {
  local version package
  version=$("$cxx" --version)
  echo "g++: ${version%%$'\n'*}"
  for package in g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
                 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev; do
    version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || version=none
    echo "$package: $version"
  done
  cat "$cache/apt/versions"
  code_key "$script" "$toolchain"
}

key_dir() {
  local text=$1 version
  version=$(sed -n 's/^g++-mingw-w64-x86-64-posix: //p' <<<"$text" |
            grep -oE '^[0-9]+\.[0-9]+\.[0-9]+' | head -n 1) || true
  cache_dir "gcc${version:-unknown}" "$text"
}

# zlib1.dll, the name Windows programs look for. Debian's tarball leaves out
# win32/, with the makefile that builds the DLL and the resource file its
# CMake build needs, so zlib's own configure (which knows MinGW) compiles
# the objects of the static library and the DLL is linked from all of them
# here. With ZLIB_DLL the objects mark zlib's API for export, so the DLL
# exports that and nothing else. The static library is not installed: every
# program and library links zlib1.dll.
build_zlib() {
  local log=$1 source
  source=$(source_dir zlib)
  (
    cd "$source"
    run "$log" env "CHOST=$host" "CC=$cc" "CFLAGS=-O2 -DZLIB_DLL" ./configure --static \
      "--prefix=$prefix"
    run "$log" make -j "$jobs" libz.a
    run "$log" "$cc" -shared -static-libgcc -o zlib1.dll -Wl,--out-implib,libz.dll.a \
      -Wl,--whole-archive libz.a -Wl,--no-whole-archive
    run "$log" make install
    rm "$prefix/lib/libz.a"
    install -D -m 755 zlib1.dll "$prefix/bin/zlib1.dll"
    install -m 644 libz.dll.a "$prefix/lib/libz.dll.a"
  )
}

# libpng16.dll, linked against zlib1.dll, with libpng's SSE2 filters.
build_libpng() {
  local log=$1 source
  source=$(source_dir libpng1.6)
  cmake_build "$log" "$source" "$work/build/libpng" \
    -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    "-DZLIB_ROOT=$prefix" "-DZLIB_LIBRARY=$prefix/lib/libz.dll.a" \
    "-DZLIB_INCLUDE_DIR=$prefix/include"
}

# libxmp.dll, with every module format as Debian ships it; the game's music
# and SDL2_mixer's module support both use it. As in the browser build the
# depackers and ProWizard (converters of packed and ripped formats) are left
# out: the game's modules are plain XM files.
build_libxmp() {
  local log=$1 source
  source=$(source_dir libxmp)
  (
    cd "$source"
    run "$log" ./configure "--host=$host" "CC=$cc" CFLAGS=-O2 LDFLAGS=-static-libgcc \
      --enable-shared --disable-static --disable-depackers --disable-prowizard \
      "--prefix=$prefix"
    run "$log" make -j "$jobs"
    run "$log" make install
  )
}

# SDL2.dll as SDL builds it for Windows, with what it turns on there by
# default: video (window surfaces, and the Direct3D and OpenGL renderers),
# audio (WASAPI, DirectSound, WinMM), events, timers, joysticks and game
# controllers (XInput, DirectInput, RawInput, HIDAPI and the virtual joystick
# the game's tests plug in; not Windows.Gaming.Input, whose header MinGW-w64
# 10 lacks), haptic, sensors, power, files, the base path and locale.
# libSDL2main.a is built too; the test library and programs are not.
build_sdl2() {
  local log=$1 source
  source=$(source_dir libsdl2)
  cmake_build "$log" "$source" "$work/build/sdl2" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

# bin/ holds only DLLs, which go into the game's download as they are: the
# builds' *-config scripts are taken out (pkg-config answers the same), and
# the DLLs lose their symbol tables, which only a debugger reads (Debian's
# libstdc++-6.dll goes from 23 MB to 2 MB, should it be needed).
tidy_bin() {
  rm -f "$prefix/bin/"*-config
  "$host-strip" --strip-unneeded "$prefix/bin/"*.dll
}

# dll_imports FILE: the DLLs a Windows program or DLL imports, one a line.
dll_imports() {
  "$objdump" -p "$1" | awk '/DLL Name:/ {print $3}'
}

# listed NAME WORD...: whether NAME, in any case, is one of the words.
listed() {
  local name=${1,,} word
  shift
  for word in "$@"; do
    [ "$word" = "$name" ] && return 0
  done
  return 1
}

# The DLLs of the MinGW runtime, which live in the compiler's folders.
runtime_dlls=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

# Copies into bin/ the MinGW runtime DLLs that a DLL there imports, and the
# ones those import in turn, each with its Debian package's copyright file.
# The libraries are C and carry libgcc, so as built here none is needed; a
# later source or compiler may change that, and then the DLL comes along.
add_runtime_dlls() {
  local added=yes dll name path package
  while [ $added = yes ]; do
    added=no
    for dll in "$prefix/bin/"*.dll; do
      for name in $(dll_imports "$dll"); do
        if ! listed "$name" "${runtime_dlls[@]}" || [ -f "$prefix/bin/${name,,}" ]; then
          continue
        fi
        path=$(readlink -f "$("$cxx" -print-file-name="${name,,}")")
        [ -f "$path" ] || die "${dll##*/} imports $name, which the compiler has no copy of"
        cp "$path" "$prefix/bin/${name,,}"
        package=$(dpkg -S "$path" | cut -d: -f1)
        mkdir -p "$prefix/share/licenses/${name%.*}"
        cp "/usr/share/doc/$package/copyright" "$prefix/share/licenses/${name%.*}/debian-copyright"
        say "${dll##*/} imports $name: copied it from $package into bin/"
        added=yes
      done
    done
  done
}

# Each library's licence files, as "SOURCE NAME FILE...": NAME is its folder
# under share/licenses/. SDL2.dll has hidapi (under its BSD licence, one of
# the three it offers) and the YUV converter compiled in.
licence_files=(
  "zlib zlib LICENSE"
  "libpng1.6 libpng LICENSE"
  "libxmp libxmp docs/COPYING.LIB"
  "libsdl2 SDL2 LICENSE.txt src/hidapi/LICENSE.txt src/hidapi/LICENSE-bsd.txt src/video/yuv2rgb/LICENSE"
  "libsdl2-mixer SDL2_mixer LICENSE.txt"
)

# Puts each library's licence files into share/licenses/<library>/ (a file
# in a subfolder named after its path: src/hidapi/LICENSE.txt becomes
# hidapi-LICENSE.txt), with Debian's debian/copyright, which names the
# authors and licence of every file, as debian-copyright.
gather_licences() {
  local line package name file target source dir
  local -a fields
  for line in "${licence_files[@]}"; do
    read -r -a fields <<<"$line"
    package=${fields[0]} name=${fields[1]}
    source=$(source_dir "$package")
    dir=$prefix/share/licenses/$name
    mkdir -p "$dir"
    for file in "${fields[@]:2}"; do
      [ -f "$source/$file" ] || die "$package has no $file"
      target=${file#src/}
      cp "$source/$file" "$dir/${target//\//-}"
    done
    cp "$source/debian/copyright" "$dir/debian-copyright"
  done
}

# Windows's own DLLs, in lower case: the ones the libraries import, and a
# few more that a later SDL or MinGW-w64 may.
system_dlls=(advapi32.dll bcrypt.dll cfgmgr32.dll comdlg32.dll dwmapi.dll gdi32.dll hid.dll
             imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll
             setupapi.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll
             ws2_32.dll)

# check_imports PROGRAM LOG: follows what the program imports, and what the
# DLLs it loads import in turn: each must be one of Windows's own DLLs or one
# in bin/, and every DLL in bin/ must be loaded, so that none is there twice
# under another name. The import lists go into LOG.
check_imports() {
  local program=$1 log=$2 file name found
  local -a queue=("$program")
  local -A loaded=()
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    echo "${file##*/} imports: $(dll_imports "$file" | tr '\n' ' ')" >>"$log"
    for name in $(dll_imports "$file"); do
      listed "$name" "${system_dlls[@]}" && continue
      found=$(find "$prefix/bin" -maxdepth 1 -iname "$name")
      [ -n "$found" ] || die "${file##*/} imports $name, which is neither Windows's own nor in $prefix/bin"
      [ -n "${loaded[${name,,}]:-}" ] && continue
      loaded[${name,,}]=1
      queue+=("$found")
    done
  done
  for file in "$prefix/bin/"*.dll; do
    name=${file##*/}
    [ -n "${loaded[${name,,}]:-}" ] || die "$name is in bin/ but the test program does not load it"
  done
}

# Checks the prefix: pkg-config resolves the five modules from it alone; lib/
# has no static library a link could take instead of a DLL (but SDL2main,
# which only holds the WinMain that calls the game's main); and the program
# in tools/web/libs_smoke.cpp, compiled and linked against all five, loads
# only Windows's DLLs and those in bin/. The program carries the C++ runtime
# (-static-libstdc++): the check is about what the libraries need.
check_prefix() {
  local log=$work/logs/check.log smoke=$work/build/smoke stray
  local -a cflags libs
  prefix_flags "$log"
  stray=$(find "$prefix/lib" -maxdepth 1 -name '*.a' ! -name '*.dll.a' ! -name libSDL2main.a)
  [ -z "$stray" ] || die "static libraries in the prefix: $stray"
  mkdir -p "$smoke"
  run "$log" "$cxx" -std=c++20 -O2 "${cflags[@]}" -c "$root/tools/web/libs_smoke.cpp" \
    -o "$smoke/smoke.o"
  run "$log" "$cxx" -O2 -static-libgcc -static-libstdc++ "$smoke/smoke.o" "${libs[@]}" \
    -o "$smoke/smoke.exe"
  check_imports "$smoke/smoke.exe" "$log"
}

build_libraries() {
  build_sources
  add_runtime_dlls
  tidy_bin
  gather_licences
  say "checking the prefix with a test program"
  check_prefix
}

build_libs_main "$@"
