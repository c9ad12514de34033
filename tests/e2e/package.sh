#!/usr/bin/env bash
# Builds the Debian package with scripts/package (in <build-dir>/deb, without
# tests and benchmarks), checks its control fields, contents and lintian's
# verdict, installs it into this machine with apt-get, validates the installed
# desktop entry and AppStream file, starts the installed /usr/bin/dagamo under
# Xvfb with a private home (window and database appear, closing ends with 0),
# then removes and purges the package and checks that none of its files is
# left.
#
#   bash tests/e2e/package.sh <build-dir>
#
# Needs root (it installs a package). Exit 77 means skipped.
set -euo pipefail
BUILD="$(cd "${1:?usage: package.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root to install and remove the package (run as root, e.g. in CI)"
for tool in cmake cpack ninja dpkg-buildflags dpkg-shlibdeps dpkg-deb lintian desktop-file-validate appstreamcli \
  apt-get Xvfb xdotool python3 man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (run scripts/deps)"
done
if dpkg-query -W -f='${db:Status-Status}' dagamo 2>/dev/null | grep -qv '^not-installed$'; then
  skip "a dagamo package is already on this machine; the test would replace and remove it"
fi
[ ! -e /usr/bin/dagamo ] && [ ! -e /usr/lib/dagamo ] ||
  skip "/usr/bin/dagamo or /usr/lib/dagamo exists outside any package; the test would overwrite it"

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
INSTALLED=""
APT=(apt-get -y -o DPkg::Lock::Timeout=300)
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "$INSTALLED" ]; then
    dpkg --purge dagamo >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
export DEBIAN_FRONTEND=noninteractive

# 1. Build the package.
ARCH="$(dpkg --print-architecture)"
PACKAGE_BUILD="$BUILD/deb"
DEB="$PACKAGE_BUILD/dagamo_1.0.0_${ARCH}.deb"
echo "Building the package in $PACKAGE_BUILD"
nice -n 10 "$ROOT/scripts/package" "$PACKAGE_BUILD" >"$WORK/package.log" 2>&1 ||
  { tail -40 "$WORK/package.log"; fail "scripts/package failed"; }
[ "$(tail -1 "$WORK/package.log")" = "$DEB" ] || { tail -5 "$WORK/package.log"; fail "scripts/package did not make $DEB"; }
[ -f "$DEB" ] || fail "$DEB is missing"

# 2. Control fields.
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = dagamo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0.0 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Recommends)" = "cups, printer-driver-cups-pdf" ] || fail "Recommends is '$(field Recommends)'"
for name in Maintainer Section Priority Installed-Size; do
  [ -n "$(field "$name")" ] || fail "the $name field is empty"
done
DEPENDS="$(field Depends)"
echo "Depends: $DEPENDS"
# From the libraries the program and app.so link, plus the receipt font.
for dependency in fonts-dejavu-core libc6 'libstdc\+\+6' libqt6core6 libqt6widgets6 libqt6printsupport6 libqt6svg6 \
  libcups2 libsqlite3-0 libcairo2 libpangocairo-1.0-0 libxlsxwriter4 libsodium23; do
  echo "$DEPENDS" | grep -Eq "(^|, )$dependency( |,|$)" || fail "Depends lacks $dependency"
done
[ "$(field Description | head -1)" = "offline point-of-sale program for small shops" ] ||
  fail "the synopsis is '$(field Description | head -1)'"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no long text"

# 3. Contents: layout, link, modes and owners.
dpkg-deb -c "$DEB" >"$WORK/contents"
entry() { grep -E " \./$1( |$)" "$WORK/contents" || fail "the package has no /$1"; }
entry 'usr/bin/dagamo -> \.\./lib/dagamo/dagamo' >/dev/null
entry usr/lib/dagamo/dagamo | grep -q '^-rwxr-xr-x root/root' || fail "/usr/lib/dagamo/dagamo is not an executable of root"
entry usr/lib/dagamo/data/app.so | grep -q '^-rw-r--r-- root/root' || fail "app.so is not -rw-r--r-- root/root"
for path in usr/share/applications/dagamo.desktop usr/share/metainfo/io.github.dagamo.DagamoPro.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/dagamo.svg usr/share/man/man1/dagamo.1.gz \
  usr/share/doc/dagamo/copyright usr/share/doc/dagamo/changelog.gz; do
  entry "$path" | grep -q '^-rw-r--r-- root/root' || fail "/$path is not -rw-r--r-- root/root"
done
if grep -v ' root/root ' "$WORK/contents"; then fail "files not owned by root"; fi
if grep '^d' "$WORK/contents" | grep -v '^drwxr-xr-x'; then fail "directories not drwxr-xr-x"; fi
mkdir "$WORK/tree"
dpkg-deb -x "$DEB" "$WORK/tree"
png_size() {
  python3 - "$1" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG: " + sys.argv[1])
print("%dx%d" % struct.unpack(">II", head[16:24]))
PY
}
for size in 16 22 24 32 48 64 128 256; do
  icon="$WORK/tree/usr/share/icons/hicolor/${size}x${size}/apps/dagamo.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
for binary in usr/lib/dagamo/dagamo usr/lib/dagamo/data/app.so; do
  file "$WORK/tree/$binary" | grep -q ', stripped' || fail "/$binary is not stripped"
done
MANWIDTH=80 man --warnings -l "$WORK/tree/usr/share/man/man1/dagamo.1.gz" 2>"$WORK/man.err" >"$WORK/man.txt" ||
  fail "man cannot show dagamo(1)"
head -1 "$WORK/man.txt" | grep -q '^DAGAMO(1)' || fail "the manual page is not dagamo(1)"
[ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err"; fail "man warns about dagamo(1)"; }
# The desktop entry, the AppStream file and the icons as one installed tree.
appstreamcli validate-tree --no-net "$WORK/tree" || fail "appstreamcli validate-tree found problems"

# 4. lintian: neither errors nor warnings.
lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || {
  cat "$WORK/lintian.log"
  fail "lintian reports errors or warnings"
}
cat "$WORK/lintian.log"

# 5. Install; all dependencies are already here, so nothing else comes with it.
"${APT[@]}" install -s "$DEB" >"$WORK/simulate.log" 2>&1 || { cat "$WORK/simulate.log"; fail "apt-get cannot install it"; }
if grep '^Inst ' "$WORK/simulate.log" | grep -v '^Inst dagamo '; then
  fail "installing would bring other packages (run scripts/deps first)"
fi
INSTALLED=1
"${APT[@]}" install "$DEB" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "apt-get install failed"; }
dpkg-query -W -f='${Status}' dagamo | grep -q 'install ok installed' || fail "dagamo is not installed"
# The files and links it brought (not the folders it shares with others).
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done < <(dpkg -L dagamo) >"$WORK/files"
[ "$(wc -l <"$WORK/files")" -ge 15 ] || fail "dpkg lists only $(wc -l <"$WORK/files") files of dagamo"
[ "$(readlink /usr/bin/dagamo)" = ../lib/dagamo/dagamo ] || fail "/usr/bin/dagamo is not the link ../lib/dagamo/dagamo"
[ -f /usr/lib/dagamo/data/app.so ] || fail "/usr/lib/dagamo/data/app.so is missing"
desktop-file-validate /usr/share/applications/dagamo.desktop || fail "desktop-file-validate rejects dagamo.desktop"
grep -qx 'Exec=dagamo' /usr/share/applications/dagamo.desktop || fail "the desktop entry does not start dagamo"
appstreamcli validate --no-net /usr/share/metainfo/io.github.dagamo.DagamoPro.metainfo.xml ||
  fail "appstreamcli rejects the metainfo file"

# 6. Start the installed program through the link, as the menu does.
# A private display and a private home.
. "$HERE/support/x_session.sh"
start_private_x
private_home
DB="$XDG_DATA_HOME/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari/dagamo_pos.db"
(cd "$WORK" && exec /usr/bin/dagamo) >"$WORK/app.log" 2>&1 &
APP_PID=$!
for _ in $(seq 150); do [ -f "$DB" ] && break; sleep 0.1; done
[ -f "$DB" ] || { cat "$WORK/app.log"; fail "the installed program did not create $DB"; }
WID=""
for _ in $(seq 150); do
  WID="$(xdotool search --onlyvisible --name '^Dagamo Pro - Kasir Rapi Tiap Hari$' 2>/dev/null | head -1 || true)"
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { cat "$WORK/app.log"; fail "the installed program shows no window"; }
sleep 1
python3 "$HERE/close_window.py" "$WID"
set +e
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
wait "$APP_PID"
CODE=$?
set -e
APP_PID=""
[ "$CODE" = 0 ] || { cat "$WORK/app.log"; fail "exit code after closing the window was $CODE, not 0"; }
kill "$XVFB_PID" 2>/dev/null || true
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""

# 7. Remove and purge: nothing of the package is left.
"${APT[@]}" remove dagamo >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt-get remove failed"; }
# Purge with dpkg: apt-get knows a package from a file only while it is installed.
dpkg --purge dagamo >>"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "dpkg --purge failed"; }
INSTALLED=""
if dpkg-query -W -f='${db:Status-Status}' dagamo 2>/dev/null | grep -qv '^not-installed$'; then
  fail "dpkg still knows dagamo after the purge"
fi
[ ! -e /usr/bin/dagamo ] && [ ! -L /usr/bin/dagamo ] || fail "/usr/bin/dagamo is left"
[ ! -e /usr/lib/dagamo ] || fail "/usr/lib/dagamo is left"
while read -r path; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after the purge"
done <"$WORK/files"
[ ! -e /usr/share/doc/dagamo ] || fail "/usr/share/doc/dagamo is left"
echo "PASS"
