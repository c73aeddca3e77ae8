#!/usr/bin/env bash
# The layering rule, over every folder of the program's code:
# - SDL is included only in platform/sdl/, platform/web/, platform/windows/
#   and the music library (modplayer/); never in game/, present/, shell/,
#   platform/common/, platform/headless/ or the service headers platform/*.h.
# - game/, present/ and shell/ reach the platform only through the service
#   headers platform/*.h, never a file of one of its folders.
# - game/ includes nothing from present/ or shell/; present/ nothing from
#   shell/; the platform nothing from game/, present/ or shell/.
# - In shell/, the launcher (shell/launcher/) and the saving (shell/save/) know
#   nothing of each other: only the files in shell/ itself wire them together.
#   The replay files (shell/replay/) stand on their own: they include neither.
# Every folder that holds the program's code must be one this script knows,
# so a new folder cannot fall outside the rule unseen. Prints every offending
# line; exit 1 if any, or if the check itself could not read what it checks.
set -u
cd "$(dirname "$0")/.."
status=0

# forbid WHAT PATTERN FOLDER...: the include lines matching PATTERN in the
# folders (with their subfolders) are breaches.
forbid() {
  local what=$1 pattern=$2 found code
  shift 2
  found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' "$pattern" "$@")
  code=$?
  if [ $code -eq 0 ]; then
    echo "$what:"
    echo "$found"
    status=1
  elif [ $code -ne 1 ]; then
    echo "layering check failed: grep could not read $*" >&2
    status=1
  fi
}

# forbid_here WHAT PATTERN FOLDER...: the same in the folders' own files only.
forbid_here() {
  local what=$1 pattern=$2 folder files=()
  shift 2
  for folder in "$@"; do
    if [ ! -d "$folder" ]; then
      echo "layering check failed: no folder $folder" >&2
      status=1
      continue
    fi
    for file in "$folder"/*.cpp "$folder"/*.h "$folder"/*.c; do
      [ -f "$file" ] && files+=("$file")
    done
  done
  [ ${#files[@]} -eq 0 ] && return
  forbid "$what" "$pattern" "${files[@]}"
}

include='^\s*#\s*include\s*'
sdl="$include[<\"](SDL[^\">]*|[^\">]*/SDL[^\">]*)[\">]"

known_folders=(
  assets game present shell shell/launcher shell/save shell/save/windows shell/replay modplayer
  platform platform/common platform/headless platform/sdl platform/web platform/windows
)
# Outside the program: its tests, benchmarks and tools, and the Debian
# package's build (debian/build/ while dpkg-buildpackage runs the tests).
outside='^(tests|bench|tools|build[^/]*|dist|out|debian)(/|$)'
while IFS= read -r folder; do
  case " ${known_folders[*]} " in
    *" $folder "*) ;;
    *)
      echo "a folder of code that the layering rule does not know: $folder/ (give it its rule here)"
      status=1
      ;;
  esac
done < <(find . \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -printf '%h\n' |
  sed 's#^\./##; s#^\.$##' | grep -vE "$outside" | grep -v '^$' | sort -u)

forbid "SDL included outside platform/sdl/, platform/web/, platform/windows/ and modplayer/" \
  "$sdl" game present shell platform/common platform/headless
forbid_here "SDL included in a service header platform/*.h" "$sdl" platform
forbid "a platform implementation file included outside the platform" \
  "$include\"platform/[^\"]*/" game present shell
forbid "game/ includes present/ or shell/" "$include\"(present|shell)/" game
forbid "present/ includes shell/" "$include\"shell/" present
forbid "the platform includes game/, present/ or shell/" "$include\"(game|present|shell)/" platform
forbid "shell/launcher/ includes shell/save/" "$include\"shell/save/" shell/launcher
forbid "shell/save/ includes shell/launcher/" "$include\"shell/launcher/" shell/save
forbid "shell/replay/ includes shell/launcher/ or shell/save/" \
  "$include\"shell/(launcher|save)/" shell/replay

[ $status -eq 0 ] && echo "layering ok"
exit $status
