# shellcheck shell=bash
# What tools/web/build_libs.sh and tools/windows/build_libs.sh have in common:
# both build the game's libraries (SDL2, SDL2_mixer, libxmp, libpng and zlib)
# for another platform from Debian's own source packages, fetched through a
# private apt index, and keep the result in a cache folder named after what
# went into it. This file is sourced, not run.
#
# The script that sources it sets, before calling anything here:
#   cache    its cache folder (apt/ and the builds);
#   sources  Debian's names of the source packages it builds;
#   cmake_configure and cmake_options, for cmake_build;
# and defines:
#   prepare          installs or sets up its tools, before anything else;
#   key_text         what the build depends on, one item a line;
#   key_dir TEXT     the cache folder for that text;
#   build_zlib, build_libpng, build_libxmp and build_sdl2 LOG;
#   build_libraries  builds (build_sources) and checks the prefix.
# The entry point is build_libs_main "$@".

debian_sources=$(readlink -f "${BASH_SOURCE[0]}")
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

# install_missing COMMAND=PACKAGE...: installs, without recommends, the
# package of each command that is not on PATH.
install_missing() {
  local pair missing=()
  for pair in "$@"; do
    command -v "${pair%%=*}" >/dev/null || missing+=("${pair#*=}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# The libraries are Debian 12's on every host, from the system's own mirror:
# the same versions wherever the game is built, which Debian 12's Emscripten
# and MinGW-w64 and every later one build; and a mirror need not carry every
# source of a newer suite (Debian 13's libxmp and zlib were missing from one
# we used).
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
  # shellcheck disable=SC2154 # the calling script's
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

# code_key FILE...: a line for each file and for this one, with a hash of its
# code. Comment lines are left out, so that rewording one rebuilds nothing.
code_key() {
  local file
  for file in "$@" "$debian_sources"; do
    echo "${file##*/}: $(grep -v '^[[:space:]]*#' "$file" | sha256sum | cut -c1-16)"
  done
}

# cache_dir NAME TEXT: the cache folder NAME-<a hash of the key text>.
cache_dir() {
  echo "$cache/$1-$(sha256sum <<<"$2" | cut -c1-12)"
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
# finding the libraries built before it in the prefix. The configuring
# command (cmake_configure) and the options every project gets
# (cmake_options) are the calling script's.
cmake_build() {
  local log=$1 source=$2 build=$3
  shift 3
  # shellcheck disable=SC2154 # the calling script's
  run "$log" "${cmake_configure[@]}" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" \
    "${cmake_options[@]}" "$@"
  run "$log" cmake --build "$build" -j "$jobs"
  run "$log" cmake --install "$build"
}

# SDL2_mixer with WAV and module music through the full libxmp and nothing
# else, linked against the prefix's SDL2 and libxmp when it is built rather
# than loaded by name at run time. Its Findlibxmp.cmake calls
# find_package_handle_standard_args without including that module, so a
# project include brings it in.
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

# prefix_flags LOG: checks that pkg-config resolves the five modules from the
# prefix alone, and sets the caller's cflags and libs arrays to their flags.
prefix_flags() {
  local log=$1 flags modules=(sdl2 SDL2_mixer libpng libxmp zlib)
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
  flags=$(pkg-config --cflags --libs "${modules[@]}") ||
    die "pkg-config cannot resolve the prefix's modules"
  echo "pkg-config: $flags" >>"$log"
  # shellcheck disable=SC2034 # the caller's arrays
  read -r -a cflags <<<"$(pkg-config --cflags "${modules[@]}")"
  # shellcheck disable=SC2034
  read -r -a libs <<<"$(pkg-config --libs "${modules[@]}")"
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

# Fetches the sources and builds the five libraries into the prefix, each
# with the calling script's build_<library> function but SDL2_mixer's, which
# is the one above.
build_sources() {
  fetch_sources "$work"
  step zlib build_zlib
  step libpng build_libpng
  step libxmp build_libxmp
  step sdl2 build_sdl2
  step sdl2_mixer build_sdl2_mixer
}

build_all() {
  work=$1
  prefix=$work/prefix
  local start=$SECONDS
  rm -rf "$work"
  mkdir -p "$work/logs" "$work/build" "$prefix"
  key_text >"$work/key.txt"
  build_libraries
  rm -rf "$work/src" "$work/build"
  date -u +%Y-%m-%dT%H:%M:%SZ >"$work/complete"
  say "built in $((SECONDS - start)) s"
}

# The cache folder for the recorded source versions, if they are recorded.
current_dir() {
  [ -f "$cache/apt/versions" ] || return 1
  key_dir "$(key_text)"
}

build_libs_main() {
  # Everything but the prefix's path goes to the standard error.
  exec 3>&1 1>&2
  local refresh=no dir
  case "${1:-}" in
    --refresh) refresh=yes ;;
    "") ;;
    *) die "usage: $0 [--refresh]" ;;
  esac
  prepare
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
