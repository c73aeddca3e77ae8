#!/usr/bin/env bash
# The whole install on a fresh Debian machine, run by hand as root from the top
# of the repository once the package is installed, as in
#   tools/dev.sh package && apt-get install -y ./dist/skyward_*.deb && tests/e2e/installed_check.sh
# Checks the package with this system's own checkers, lets a player who is not
# root start `skyward`, play, quit and start it again (installed_play.py), then
# removes the package and looks for anything of it left behind.
set -euo pipefail
cd "$(dirname "$0")/../.."

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq xvfb openbox xdotool x11-utils imagemagick \
  python3 python3-pil python3-numpy desktop-file-utils appstream lintian >/dev/null

deb=$(ls dist/skyward_*.deb)
echo "== $deb: $(dpkg-deb -f "$deb" Version), Depends: $(dpkg-deb -f "$deb" Depends)"
echo "== desktop-file-validate (prints nothing when the entry is right):"
desktop-file-validate /usr/share/applications/skyward.desktop
echo "== appstreamcli validate --no-net:"
appstreamcli validate --no-net /usr/share/metainfo/*skyward*.xml
echo "== lintian:"
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
echo "$report" | grep -v '^running with root privileges' || true
[ $status -eq 0 ]

echo "== a player plays:"
id player >/dev/null 2>&1 || useradd --create-home --shell /bin/bash player
# The X server's socket folder, as a booted system makes it.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
rm -rf /tmp/skyward-e2e && cp -r tests/e2e /tmp/skyward-e2e && chmod -R a+rX /tmp/skyward-e2e
runuser --login player --command \
  'PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 /tmp/skyward-e2e/installed_play.py'

echo "== apt remove skyward:"
files=$(dpkg -L skyward)
apt-get remove -y -qq skyward >/dev/null
left=()
for path in $files; do
  # Folders shared with other packages (/usr/share/icons/...) stay.
  if [ -L "$path" ] || [ -f "$path" ] || { [ -d "$path" ] && [[ $path == */skyward ]]; }; then
    left+=("$path")
  fi
done
echo "package state: $(dpkg-query -W -f='${db:Status-Status}' skyward 2>/dev/null || echo 'not in dpkg'\''s database')"
if [ ${#left[@]} -ne 0 ]; then
  echo "left behind: ${left[*]}"
  exit 1
fi
echo "nothing of the package is left; the player's files stay in their home:"
ls -l /home/player/.local/share/skyward
