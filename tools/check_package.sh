#!/usr/bin/env bash
# The Debian package checked the way a distribution takes it, as root on a
# fresh Debian 12 or 13 machine (a debootstrap root will do):
#   1. tools/dev.sh package makes the source and binary packages in dist/;
#   2. lintian --pedantic finds no error and no warning in them;
#   3. the package's own tests (debian/tests) pass on it, installed, through
#      autopkgtest's null back end: a player plays, and root writes nothing
#      under /usr;
#   4. a second build from the source package, in another folder, later, with
#      another umask, locale and time zone, makes a byte-identical .deb;
#   5. an upgrade to a new version (a new changelog entry) leaves a player's
#      high score untouched, and apt purge leaves nothing of the package.
# Prints what it sees; stops at the first check that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" -eq 0 ] || { echo "run as root: it installs and removes the package" >&2; exit 2; }

step() { printf '\n== %s\n' "$*"; }
apt-get update -qq
apt-get install -y -qq lintian autopkgtest >/dev/null

step "tools/dev.sh package"
mkdir -p build
tools/dev.sh package >build/package.paths 2>build/package.log || { tail -50 build/package.log; exit 1; }
cat build/package.paths
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=dist/skyward_${version}_${arch}.deb
dsc=dist/skyward_${version}.dsc
changes=dist/skyward_${version}_${arch}.changes
for file in "$dsc" "dist/skyward_${version}.tar.xz" "$deb" "$changes"; do
  [ -f "$file" ] || { echo "missing: $file"; exit 1; }
done
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

step "lintian --pedantic -I $changes"
# lintian prints a warning of its own when it runs as root; that is not the
# package's.
report=$(lintian --pedantic -I "$changes" 2>&1 | grep -v '^running with root privileges' || true)
echo "${report:-(nothing reported)}"
if echo "$report" | grep -qE '^[EW]: '; then
  echo "lintian reports errors or warnings"
  exit 1
fi

step "autopkgtest $deb $dsc -- null"
# Nothing of an earlier run: the tests expect a first start.
apt-get purge -y -qq skyward >/dev/null 2>&1 || true
userdel --remove player >/dev/null 2>&1 || true
status=0
autopkgtest "$deb" "$dsc" -- null >build/autopkgtest.log 2>&1 || status=$?
sed -n '/@@@@@@ summary/,$p' build/autopkgtest.log | grep -E '^\S+ +(PASS|FAIL|SKIP|FLAKY)'
if [ $status -ne 0 ]; then
  tail -80 build/autopkgtest.log
  exit 1
fi

step "a second build elsewhere: umask 002, another locale, time zone and time"
second=$(mktemp -d /tmp/skyward-rebuild.XXXXXX)/another/folder
mkdir -p "$second"
dpkg-source -x "$dsc" "$second/skyward-$version" >/dev/null
(
  umask 002
  cd "$second/skyward-$version"
  env LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=NZST-12 DEB_BUILD_OPTIONS="noautodbgsym parallel=$(nproc)" \
    dpkg-buildpackage -b -us -uc >"$second/build.log" 2>&1
) || { tail -50 "$second/build.log"; exit 1; }
if cmp "$deb" "$second/skyward_${version}_${arch}.deb"; then
  echo "byte-identical: $(sha256sum "$deb" | cut -d' ' -f1)  $deb"
else
  echo "the two builds differ:"
  command -v diffoscope >/dev/null && diffoscope "$deb" "$second/skyward_${version}_${arch}.deb" | head -80
  exit 1
fi

step "install $version, play, upgrade, purge"
# Every path on the system before the package comes, to find what it leaves.
listing() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /home \
    -o -path /root -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
    -o -path /var/log -o -path /run \) -prune -o -print | sort
}
apt-get purge -y -qq skyward >/dev/null 2>&1 || true
before=$(mktemp) && listing >"$before"
apt-get install -y -qq "./$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Version}' skyward)"
userdel --remove upgrader >/dev/null 2>&1 || true
debian/tests/play upgrader
data=/home/upgrader/.local/share/skyward
kept=$(cd "$data" && sha256sum ./*)
echo "the player's files:" && echo "$kept"

next=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
upgrade=$(mktemp -d /tmp/skyward-upgrade.XXXXXX)
dpkg-source -x "$dsc" "$upgrade/skyward-$next" >/dev/null
{
  echo "skyward ($next) unstable; urgency=medium"
  echo
  echo "  * A new version, to check upgrades."
  echo
  echo " -- $(dpkg-parsechangelog -S Maintainer)  $(date -R)"
  echo
  cat "$upgrade/skyward-$next/debian/changelog"
} >"$upgrade/changelog" && mv "$upgrade/changelog" "$upgrade/skyward-$next/debian/changelog"
(cd "$upgrade/skyward-$next" &&
  DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" dpkg-buildpackage -b -us -uc \
    >"$upgrade/build.log" 2>&1) || { tail -50 "$upgrade/build.log"; exit 1; }
apt-get install -y -qq "$upgrade/skyward_${next}_${arch}.deb" >/dev/null
echo "upgraded to: $(dpkg-query -W -f='${Version}' skyward)"
[ "$(dpkg-query -W -f='${Version}' skyward)" = "$next" ]
if [ "$(cd "$data" && sha256sum ./*)" != "$kept" ]; then
  echo "the upgrade changed the player's files"
  exit 1
fi
echo "the player's files are untouched"

apt-get purge -y -qq skyward >/dev/null
echo "after apt purge: $(dpkg-query -W -f='${db:Status-Status}' skyward 2>/dev/null || echo "not in dpkg's database")"
left=$(comm -13 "$before" <(listing))
if [ -n "$left" ]; then
  echo "left behind:"
  echo "$left"
  exit 1
fi
echo "nothing of the package is left; the player's files stay in their home:"
ls -l "$data"
step "every check passed"
