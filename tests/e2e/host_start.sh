#!/usr/bin/env bash
# Starts the real program in a real X window (Xvfb): the first start creates
# the database, the window has its title, place and size, closing it ends the
# program with 0; without data/app.so it says so and ends with 1.
set -euo pipefail
BUILD="$(cd "${1:?build dir}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (run scripts/deps)"; exit 77; }
done

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A private display and a private home.
. "$HERE/support/x_session.sh"
start_private_x
private_home
DB="$XDG_DATA_HOME/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari/dagamo_pos.db"

# 1. A normal start.
"$BUILD/dagamo" >"$WORK/out.log" 2>&1 &
APP_PID=$!
for _ in $(seq 100); do [ -f "$DB" ] && break; sleep 0.1; done
[ -f "$DB" ] || fail "the database was not created at $DB"
WID=""
for _ in $(seq 100); do
  WID="$(xdotool search --onlyvisible --name '^Dagamo Pro - Kasir Rapi Tiap Hari$' 2>/dev/null | head -1 || true)"
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "no visible window titled 'Dagamo Pro - Kasir Rapi Tiap Hari'"
GEOMETRY="$(xdotool getwindowgeometry "$WID")"
echo "$GEOMETRY"
echo "$GEOMETRY" | grep -q "Position: 10,10" || fail "window not at 10,10"
echo "$GEOMETRY" | grep -q "Geometry: 1280x720" || fail "window not 1280x720"
# The first start creates the six tables and user version 1.
[ "$(sqlite3 -cmd '.timeout 5000' "$DB" 'PRAGMA user_version')" = 1 ] || fail "user version is not 1"
sleep 1
python3 "$HERE/close_window.py" "$WID"
set +e
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
wait "$APP_PID"
CODE=$?
set -e
APP_PID=""
[ "$CODE" = 0 ] || { cat "$WORK/out.log"; fail "exit code after closing the window was $CODE, not 0"; }

# 2. Without the application library: a message, exit code 1, no window.
mkdir -p "$WORK/lonely"
cp "$BUILD/dagamo" "$WORK/lonely/dagamo"
set +e
"$WORK/lonely/dagamo" >"$WORK/lonely.out" 2>"$WORK/lonely.err"
CODE=$?
set -e
[ "$CODE" = 1 ] || fail "exit code without data/app.so was $CODE, not 1"
grep -qx "Failed to create view controller." "$WORK/lonely.err" || fail "missing the failure line on stderr"
if xdotool search --name 'Dagamo Pro' >/dev/null 2>&1; then fail "a window was shown without the library"; fi

# 3. A broken library is no better than a missing one.
mkdir -p "$WORK/lonely/data"
echo "bukan library" >"$WORK/lonely/data/app.so"
set +e
"$WORK/lonely/dagamo" >/dev/null 2>"$WORK/lonely.err"
CODE=$?
set -e
[ "$CODE" = 1 ] || fail "exit code with a broken data/app.so was $CODE, not 1"
grep -qx "Failed to create view controller." "$WORK/lonely.err" || fail "missing the failure line for a broken library"
echo "PASS"
