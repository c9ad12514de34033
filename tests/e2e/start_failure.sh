#!/usr/bin/env bash
# A start that cannot go on says why in a window, in Indonesian: a data
# folder on a read-only disk with the lock file of a crashed start in it
# (before, the program waited 5 s and ended with 0, showing nothing), and a
# data folder that cannot be made. Closing that window ends the program with 1.
# Needs root for the read-only mount (skipped otherwise).
set -euo pipefail
BUILD="$(cd "${1:?build dir}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool python3 timeout; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (run scripts/deps)"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: a read-only mount needs root"; exit 77; }

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
MOUNTED=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "$MOUNTED" ] && umount -l "$MOUNTED" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A private display and a private home.
. "$HERE/support/x_session.sh"
start_private_x
private_home
APP_DIR="$XDG_DATA_HOME/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari"

# Starts the program, expects the failure window with `text` in it, closes
# it and expects exit code 1.
expect_failure_window() {
  local text="$1" log="$2" wid=""
  "$BUILD/dagamo" >"$log" 2>&1 &
  APP_PID=$!
  for _ in $(seq 150); do
    wid="$(xdotool search --onlyvisible --name '^Dagamo Pro tidak dapat dimulai$' 2>/dev/null | head -1 || true)"
    [ -n "$wid" ] && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$wid" ] || { cat "$log"; fail "no window 'Dagamo Pro tidak dapat dimulai' ($text)"; }
  grep -q "$text" "$log" || { cat "$log"; fail "the reason '$text' was not given"; }
  if xdotool search --onlyvisible --name '^Dagamo Pro - Kasir Rapi Tiap Hari$' >/dev/null 2>&1; then
    fail "the main window opened although the start cannot go on"
  fi
  sleep 0.5
  python3 "$HERE/close_window.py" "$wid"
  set +e
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  wait "$APP_PID"
  local code=$?
  set -e
  APP_PID=""
  [ "$code" = 1 ] || fail "exit code after the failure window was $code, not 1"
}

# 1. A read-only data folder holding the lock file of a crashed start.
mkdir -p "$APP_DIR"
mount -t tmpfs -o size=1m tmpfs "$APP_DIR"
MOUNTED="$APP_DIR"
printf '999999\ndagamo\nhost\n' >"$APP_DIR/dagamo.lock"
mount -o remount,ro "$APP_DIR"
expect_failure_window "Folder data aplikasi tidak boleh ditulisi" "$WORK/readonly.log"
umount "$APP_DIR"
MOUNTED=""

# 2. A data folder that cannot be made: a file stands where its parent should be.
rm -rf "$XDG_DATA_HOME/Dagamo"
mkdir -p "$XDG_DATA_HOME"
echo "bukan folder" >"$XDG_DATA_HOME/Dagamo"
expect_failure_window "Folder data aplikasi tidak dapat dibuat" "$WORK/nofolder.log"
echo "PASS"
