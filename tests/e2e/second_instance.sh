#!/usr/bin/env bash
# Two starts of the real program on one data folder (Xvfb, private home): the
# second start brings the running window to the front and ends with 0 at
# once, and there is still only one window; after the first is killed
# (kill -9, leaving its lock file behind) a new start opens its window.
set -euo pipefail
BUILD="$(cd "${1:?build dir}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool python3 timeout; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (run scripts/deps)"; exit 77; }
done

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill -9 "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A private display and a private home.
. "$HERE/support/x_session.sh"
start_private_x
private_home
APP_DIR="$XDG_DATA_HOME/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari"
TITLE='^Dagamo Pro - Kasir Rapi Tiap Hari$'

windows() { xdotool search --onlyvisible --name "$TITLE" 2>/dev/null || true; }
wait_for_window() {
  local wid=""
  for _ in $(seq 150); do
    wid="$(windows | head -1)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}
# Takes the keyboard focus away from every window, as another program would.
focus_nothing() {
  python3 - <<'PY'
import ctypes, ctypes.util
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
x.XSetInputFocus(d, 0, 0, 0)  # None, RevertToNone, CurrentTime
x.XSync(d, 0)
PY
}
focused() { xdotool getwindowfocus 2>/dev/null || echo none; }

# 1. The first start.
"$BUILD/dagamo" >"$WORK/first.log" 2>&1 &
APP_PID=$!
WID="$(wait_for_window)"
[ -n "$WID" ] || { cat "$WORK/first.log"; fail "the first start showed no window"; }
[ -f "$APP_DIR/dagamo.lock" ] || fail "no lock file in $APP_DIR"
sleep 1
focus_nothing
[ "$(focused)" != "$WID" ] || fail "could not take the focus away from the window"
# Without a window manager the X server takes a focus request only with a time
# later than the last focus change; a program's clock is the time of the last
# event it saw, so let the pointer cross the window as a cashier's hand would.
xdotool mousemove --sync 5 5 mousemove --window "$WID" --sync 200 200
sleep 0.3

# 2. A second start: ends with 0 quickly, opens nothing, and the first window comes to the front.
set +e
START=$(date +%s%N)
timeout 20 "$BUILD/dagamo" >"$WORK/second.log" 2>&1
CODE=$?
ELAPSED_MS=$(( ($(date +%s%N) - START) / 1000000 ))
set -e
echo "second start ended with $CODE after ${ELAPSED_MS} ms"
[ "$CODE" = 0 ] || { cat "$WORK/second.log"; fail "the second start ended with $CODE, not 0"; }
[ "$ELAPSED_MS" -lt 10000 ] || fail "the second start took ${ELAPSED_MS} ms to end"
kill -0 "$APP_PID" 2>/dev/null || fail "the first start ended"
sleep 1
COUNT="$(windows | wc -l)"
[ "$COUNT" = 1 ] || fail "$COUNT windows instead of one"
for _ in $(seq 50); do [ "$(focused)" = "$WID" ] && break; sleep 0.1; done
[ "$(focused)" = "$WID" ] || fail "the running window was not brought to the front (focus: $(focused))"

# 3. The first start is killed: its lock file stays, but does not block the next start.
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
[ -f "$APP_DIR/dagamo.lock" ] || fail "the killed start left no lock file (the test would prove nothing)"
for _ in $(seq 50); do [ -z "$(windows)" ] && break; sleep 0.1; done
"$BUILD/dagamo" >"$WORK/third.log" 2>&1 &
APP_PID=$!
WID="$(wait_for_window)"
[ -n "$WID" ] || { cat "$WORK/third.log"; fail "a stale lock kept the next start from showing its window"; }
kill -0 "$APP_PID" 2>/dev/null || fail "the start after the crash ended"
[ "$(windows | wc -l)" = 1 ] || fail "more than one window after the restart"

# It is now the one instance: closing its window ends it with 0.
sleep 1
python3 "$HERE/close_window.py" "$WID"
set +e
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
wait "$APP_PID"
CODE=$?
set -e
APP_PID=""
[ "$CODE" = 0 ] || { cat "$WORK/third.log"; fail "exit code after closing the window was $CODE, not 0"; }
echo "PASS"
