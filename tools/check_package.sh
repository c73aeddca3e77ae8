#!/usr/bin/env bash
# The Debian package checked the way a distribution takes it, on a fresh
# Debian 12 or 13 machine (a debootstrap root will do). Root installs what is
# needed and installs and removes the package; every build runs as an
# ordinary user, as Debian's build daemons build (Rules-Requires-Root: no):
#   1. an account of its own builds the source and binary packages with
#      tools/dev.sh package, the build-time tests included, into dist/;
#   2. blhc --all --debian finds every hardening flag in that build's log;
#   3. lintian --pedantic finds no error and no warning in the packages;
#   4. the package's own tests (debian/tests) pass on it, installed, through
#      autopkgtest's null back end: a player plays, and root writes nothing
#      under /usr;
#   5. a second build from the source package, in another folder, later, with
#      another umask, locale and time zone, makes a byte-identical .deb;
#   6. an upgrade to a new version (a new changelog entry) leaves a player's
#      high score untouched, and apt purge leaves nothing of the package;
#   7. piuparts installs, removes and purges the .deb in a clean chroot.
# The accounts it makes bear names no one had (skyward-check-*) and are the
# only ones it removes; its temporary folders go when it ends. Prints what it
# sees; stops at the first check that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
[ "$(id -u)" -eq 0 ] || { echo "run as root: it installs and removes the package" >&2; exit 2; }

made_accounts=()
temporary=()
cleanup() {
  local account
  for account in "${made_accounts[@]}"; do
    userdel --remove "$account" 2>/dev/null || true
  done
  rm -rf "${temporary[@]}"
}
trap cleanup EXIT

# new_account ROLE: makes an account named skyward-check-ROLE, or with a
# number after it where that name or its home is taken; sets $account.
new_account() {
  local name=skyward-check-$1 n=1
  account=$name
  while id "$account" >/dev/null 2>&1 || [ -e "/home/$account" ]; do
    n=$((n + 1))
    account=$name$n
  done
  useradd --create-home --shell /bin/bash "$account"
  made_accounts+=("$account")
}

# new_folder: a temporary folder that goes when the script ends; sets $folder.
new_folder() {
  folder=$(mktemp -d /tmp/skyward-check.XXXXXX)
  temporary+=("$folder")
}

# as USER COMMAND...: runs the command as that user, in the current folder.
as() {
  local user=$1
  shift
  runuser -u "$user" -- env HOME="/home/$user" "$@"
}

step() { printf '\n== %s\n' "$*"; }
started=$SECONDS
apt-get update -qq
apt-get install -y -qq build-essential dpkg-dev lintian autopkgtest blhc piuparts >/dev/null
apt-get build-dep -y -qq ./ >/dev/null

new_account builder
builder=$account
step "tools/dev.sh package, as $builder"
# The builder's own copy of the tree: the files git knows or would add, or
# without git (a fresh machine may lack it) the tree but its build folders.
new_folder
tree=$folder/skyward
mkdir "$tree"
if [ -d .git ] && command -v git >/dev/null; then
  git ls-files -z --cached --others --exclude-standard --deduplicate |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$tree"
else
  tar --exclude-vcs --exclude='./build*' --exclude=./dist --exclude=./out -cf - . |
    tar -xf - -C "$tree"
fi
chown -R "$builder:" "$folder"
mkdir -p build
(cd "$tree" && as "$builder" tools/dev.sh package) >build/package.paths 2>build/package.log ||
  { tail -50 build/package.log; exit 1; }
grep -E '[0-9]+ tests passed|tests passed, ' build/package.log | tail -1
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
mkdir -p dist
rm -f dist/skyward_*
cp "$tree"/dist/skyward_* dist/
deb=dist/skyward_${version}_${arch}.deb
dsc=dist/skyward_${version}.dsc
changes=dist/skyward_${version}_${arch}.changes
for file in "$dsc" "dist/skyward_${version}.tar.xz" "$deb" "$changes"; do
  [ -f "$file" ] || { echo "missing: $file"; exit 1; }
  echo "$PWD/$file"
done
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

step "blhc --all --debian build/package.log"
# --debian: Debian's GCC makes position-independent executables by default,
# so -pie is not looked for on the command lines.
blhc --all --debian build/package.log && echo "(nothing reported)"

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
status=0
autopkgtest "$deb" "$dsc" -- null >build/autopkgtest.log 2>&1 || status=$?
sed -n '/@@@@@@ summary/,$p' build/autopkgtest.log | grep -E '^\S+ +(PASS|FAIL|SKIP|FLAKY)'
if [ $status -ne 0 ]; then
  tail -80 build/autopkgtest.log
  exit 1
fi

step "a second build elsewhere, as $builder: umask 002, another locale, time zone and time"
new_folder
second=$folder/another/folder
mkdir -p "$second"
dpkg-source -x "$dsc" "$second/skyward-$version" >/dev/null
chown -R "$builder:" "$folder"
(
  umask 002
  cd "$second/skyward-$version"
  as "$builder" LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=NZST-12 \
    DEB_BUILD_OPTIONS="noautodbgsym parallel=$(nproc)" dpkg-buildpackage -b -us -uc \
    >"$second/build.log" 2>&1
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
new_folder
before=$folder/before && listing >"$before"
apt-get install -y -qq "./$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Version}' skyward)"
new_account upgrader
upgrader=$account
debian/tests/play "$upgrader"
data=/home/$upgrader/.local/share/skyward
kept=$(cd "$data" && sha256sum ./*)
echo "the player's files:" && echo "$kept"

next=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
new_folder
upgrade=$folder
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
chown -R "$builder:" "$upgrade"
(cd "$upgrade/skyward-$next" &&
  as "$builder" DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" \
    dpkg-buildpackage -b -us -uc >"$upgrade/build.log" 2>&1) ||
  { tail -50 "$upgrade/build.log"; exit 1; }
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

step "piuparts $deb"
# A clean chroot of this machine's own release from its own mirror, in which
# the package is installed, removed and purged.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null ||
  true)
new_folder
piuparts --distribution="$codename" ${mirror:+--mirror="$mirror main"} --tmpdir="$folder" \
  --no-upgrade-test "$deb" >build/piuparts.log 2>&1 || { tail -60 build/piuparts.log; exit 1; }
grep -E 'PASS|FAIL' build/piuparts.log | tail -3

step "every check passed in $((SECONDS - started)) s"
