#!/usr/bin/env bash
# The layering check fails on a breach planted in each folder of the program's
# code, and on a folder of code it does not know; it passes on the tree as it
# is. Each breach is planted in a copy of the tree's code folders.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/tools"
  cp "$root/tools/check_layering.sh" "$work/tree/tools/"
  for folder in assets game present shell modplayer platform; do
    cp -r "$root/$folder" "$work/tree/"
  done
}

# expect_breach FILE LINE WHAT: with LINE planted in FILE the check fails and
# names the breach.
expect_breach() {
  local file=$1 line=$2 what=$3 said
  copy_tree
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%s\n' "$line" >>"$work/tree/$file"
  said=$(bash "$work/tree/tools/check_layering.sh" 2>&1)
  if [ $? -ne 1 ] || [[ "$said" != *"$what"* ]]; then
    echo "FAIL: $line in $file was not reported as \"$what\"; the check said:"
    echo "$said"
    failures=$((failures + 1))
  fi
}

copy_tree
if ! bash "$work/tree/tools/check_layering.sh" >/dev/null; then
  echo "FAIL: the tree as it is breaks the rule"
  failures=$((failures + 1))
fi

sdl_outside="SDL included outside platform/sdl/"
for file in game/world.h present/stars.cpp shell/frame.cpp shell/launcher/run.cpp \
  shell/save/settings.cpp shell/save/windows/disk_calls.cpp platform/common/touches.cpp \
  platform/headless/headless.cpp; do
  expect_breach "$file" '#include <SDL2/SDL.h>' "$sdl_outside"
  expect_breach "$file" '  #  include "SDL_events.h"' "$sdl_outside"
done
expect_breach platform/input.h '#include <SDL.h>' "SDL included in a service header"
for file in game/waves.cpp present/attract.cpp shell/startup.cpp shell/launcher/state.cpp \
  shell/save/windows/file_rewrite.cpp; do
  expect_breach "$file" '#include "platform/sdl/sdl_internal.h"' "a platform implementation file"
  expect_breach "$file" '#include "platform/windows/console.h"' "a platform implementation file"
done
expect_breach game/meteors.cpp '#include "present/playfield.h"' "game/ includes present/ or shell/"
expect_breach present/playfield.cpp '#include "shell/program.h"' "present/ includes shell/"
for file in platform/sdl/input_sdl.cpp platform/web/page_web.cpp platform/windows/page_windows.cpp \
  platform/common/viewport.cpp platform/headless/headless.cpp platform/display.h; do
  expect_breach "$file" '#include "game/world.h"' "the platform includes game/"
done
expect_breach shell/launcher/face.cpp '#include "shell/save/settings.h"' \
  "shell/launcher/ includes shell/save/"
expect_breach shell/save/windows/data_folder.cpp '#include "shell/launcher/run.h"' \
  "shell/save/ includes shell/launcher/"
for file in shell/replay/replay_file.cpp shell/replay/replay_file.h; do
  expect_breach "$file" '#include "shell/save/settings.h"' "shell/replay/ includes shell/launcher/"
  expect_breach "$file" '#include "shell/launcher/run.h"' "shell/replay/ includes shell/launcher/"
  expect_breach "$file" '#include <SDL.h>' "$sdl_outside"
done
expect_breach shell/extra/new_part.cpp '// a new folder' "does not know: shell/extra/"

if [ $failures -ne 0 ]; then
  echo "$failures breaches not caught"
  exit 1
fi
echo "every planted breach caught"
