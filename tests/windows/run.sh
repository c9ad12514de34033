#!/usr/bin/env bash
# The Windows setup program under Wine on a private X display (Xvfb):
#   0. the platform layer's Windows code (AppData, Documents, MoveFileEx,
#      local time) in a small program of its own (platform_check.cpp);
#   1. installs silently into Program Files (Start-menu entry, desktop icon,
#      uninstaller registered);
#   2. lays out receipts of 57 and 80 mm (print_receipt.exe) and checks
#      their page widths and fonts; starts dagamo.exe, finds its window by title, sells one "Aqua 600 ml"
#      by keyboard (scan AQ001, End, cash 10000, End) and checks the sale in
#      the database under the Wine user's AppData;
#   3. a second start hands over to the first and ends with 0; closing the
#      window ends the program with 0;
#   4. without data\app.dll the program says so on stderr and ends with 1;
#   5. uninstalls silently: the program is gone, the shop's data stays.
# Run by scripts/windows --test, not by .ci/run (the Windows toolchain is
# built once per machine and takes far longer than a CI run).
#
#   tests/windows/run.sh Dagamo-Pro-Setup-<version>.exe
#   DAGAMO_WIN_SHOT=docs/windows-kasir.png tests/windows/run.sh ...   (also a picture)
#   tests/windows/run.sh --platform-only      (step 0 alone: needs no Qt)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
SETUP=""
if [ "${1:?setup program or --platform-only}" != --platform-only ]; then
  SETUP="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fi
E2E="$HERE/../e2e"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
for tool in Xvfb xdotool python3 sqlite3 pdfinfo pdffonts "$WINE"; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (run scripts/windows)"
    exit 77
  }
done

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

. "$E2E/support/x_session.sh"
start_private_x
private_home
# Qt inside Wine is a Windows program: it takes its own platform plug-in.
unset QT_QPA_PLATFORM
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$WINE" wineboot -i >/dev/null 2>&1
"$WINESERVER" -w

# 0. The platform layer's Windows code.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -I"$ROOT/app" "$HERE/platform_check.cpp" \
  "$ROOT/app/core/platform/durable_file.cpp" "$ROOT/app/core/platform/user_folders.cpp" \
  "$ROOT/app/core/utils/text.cpp" "$ROOT/app/core/utils/date_time.cpp" -lshell32 -lole32 -luuid -static -o "$WORK/platform_check.exe"
TZ=Asia/Jakarta "$WINE" "$WORK/platform_check.exe" || fail "the platform layer's Windows code"
"$WINESERVER" -w
if [ -z "$SETUP" ]; then
  echo "PASS"
  exit 0
fi

DRIVE_C="$WINEPREFIX/drive_c"
INSTDIR="$DRIVE_C/Program Files/Dagamo Pro"
WIN_USER="$(ls "$DRIVE_C/users" | grep -vx Public | head -n1)"
DATA_DIR="$DRIVE_C/users/$WIN_USER/AppData/Roaming/Dagamo/Dagamo Pro - Kasir Rapi Tiap Hari"
DB="$DATA_DIR/dagamo_pos.db"
TITLE='^Dagamo Pro - Kasir Rapi Tiap Hari$'

# 1. Silent install.
"$WINE" "$SETUP" /S
"$WINESERVER" -w
[ -f "$INSTDIR/dagamo.exe" ] || fail "dagamo.exe not installed into $INSTDIR"
[ -f "$INSTDIR/data/app.dll" ] || fail "data/app.dll not installed"
[ -f "$INSTDIR/uninstall.exe" ] || fail "no uninstaller"
[ -f "$DRIVE_C/ProgramData/Microsoft/Windows/Start Menu/Programs/Dagamo Pro/Dagamo Pro.lnk" ] || fail "no Start-menu entry"
[ -f "$DRIVE_C/users/Public/Desktop/Dagamo Pro.lnk" ] || fail "no desktop icon"
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DagamoPro' /v UninstallString \
  >"$WORK/reg.txt" 2>&1 || fail "uninstaller not registered: $(cat "$WORK/reg.txt")"
echo "ok: silent install"

# The receipt as the Windows build lays it out: the page exactly 57 or 80 mm
# wide and as long as the content, in the DejaVu Sans the program brings.
# (print_receipt.exe is built beside the setup program; it runs from the
# program folder, where its DLLs are, and leaves before the uninstall.)
TOOL="$(dirname "$SETUP")/print_receipt.exe"
[ -f "$TOOL" ] || fail "no $TOOL (scripts/windows builds it)"
cp "$TOOL" "$INSTDIR/"
for form in 58mm:161.57 80mm:226.77; do
  paper="${form%%:*}"
  width="${form#*:}"
  "$WINE" "C:\\Program Files\\Dagamo Pro\\print_receipt.exe" --paper "$paper" --sale long \
    --out "C:\\receipt-$paper.pdf" || fail "print_receipt.exe ended with $?"
  "$WINESERVER" -w
  SIZE="$(pdfinfo "$DRIVE_C/receipt-$paper.pdf" | sed -n 's/^Page size: *//p')"
  [[ "$SIZE" == "$width x "* ]] || fail "the $paper receipt's page is $SIZE, not $width pt wide"
  FONTS="$(pdffonts "$DRIVE_C/receipt-$paper.pdf" | awk 'NR > 2 { sub(/^[A-Z]+\+/, "", $1); print $1 }' | sort -u | tr '\n' ' ')"
  [ "$FONTS" = "DejaVuSans DejaVuSans-Bold " ] || fail "the $paper receipt's fonts are '$FONTS'"
  echo "ok: $paper receipt: $SIZE, $FONTS"
done
rm "$INSTDIR/print_receipt.exe"

# 2. Start, find the window, sell by keyboard.
"$WINE" "C:\\Program Files\\Dagamo Pro\\dagamo.exe" >"$WORK/out.log" 2>&1 &
APP_PID=$!
WID=""
for _ in $(seq 600); do
  WID="$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -1 || true)"
  [ -n "$WID" ] && break
  kill -0 "$APP_PID" 2>/dev/null || {
    cat "$WORK/out.log"
    fail "dagamo.exe ended before its window showed"
  }
  sleep 0.2
done
[ -n "$WID" ] || fail "no window titled 'Dagamo Pro - Kasir Rapi Tiap Hari'"
for _ in $(seq 100); do [ -f "$DB" ] && break; sleep 0.2; done
[ -f "$DB" ] || fail "no database at $DB"
echo "ok: window $WID, database under AppData"
# The seeding of the sample goods runs after the first page; wait for Aqua.
for _ in $(seq 100); do
  [ "$(sqlite3 -cmd '.timeout 5000' "$DB" "SELECT COUNT(*) FROM product_units WHERE barcode = 'AQ001'")" = 1 ] && break
  sleep 0.2
done
sleep 1
xdotool windowfocus --sync "$WID"
sleep 0.5
xdotool type --delay 80 "AQ001"
xdotool key Return
sleep 1
# DAGAMO_WIN_SHOT=<file.png>: a picture of the window with the line in the cart.
if [ -n "${DAGAMO_WIN_SHOT:-}" ]; then
  xdotool windowsize --sync "$WID" 1280 720 2>/dev/null || true
  sleep 1
  import -window "$WID" "$DAGAMO_WIN_SHOT"
fi
xdotool key End
sleep 0.5
xdotool type --delay 80 "10000"
xdotool key End
SOLD=""
for _ in $(seq 100); do
  SOLD="$(sqlite3 -cmd '.timeout 5000' "$DB" "SELECT grand_total || '/' || pay_amount || '/' || change_amount FROM sales")"
  [ -n "$SOLD" ] && break
  sleep 0.2
done
[ -n "$SOLD" ] || {
  xdotool getactivewindow getwindowname 2>/dev/null || true
  fail "no sale in the database after the keyboard sale"
}
awk -F/ '{ exit !($1 == 4000 && $2 == 10000 && $3 == 6000) }' <<<"$SOLD" || fail "the sale is $SOLD, not 4000/10000/6000"
LINE="$(sqlite3 -cmd '.timeout 5000' "$DB" \
  "SELECT p.code || ' ' || i.unit_name || ' x' || i.qty FROM sale_items i JOIN products p ON p.id = i.product_id")"
[ "$LINE" = "AQ001 btl x1.0" ] || fail "the sale's line is '$LINE', not one bottle of AQ001"
echo "ok: keyboard sale stored ($SOLD)"
# The completion dialog closes with Esc.
sleep 1
xdotool key Escape
sleep 1

# A second start hands over to the running program (the single-instance
# check over a named pipe) and ends with 0; one window stays.
set +e
timeout 60 "$WINE" "C:\\Program Files\\Dagamo Pro\\dagamo.exe" >"$WORK/second.log" 2>&1
CODE=$?
set -e
[ "$CODE" = 0 ] || {
  cat "$WORK/second.log"
  fail "a second start ended with $CODE, not 0"
}
kill -0 "$APP_PID" 2>/dev/null || fail "the running program ended when a second one started"
[ "$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | wc -l)" = 1 ] || fail "not one window after a second start"
echo "ok: a second start ends with 0, one window stays"

# 3. Closing the window ends the program with 0.
python3 "$E2E/close_window.py" "$WID"
set +e
for _ in $(seq 150); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
wait "$APP_PID"
CODE=$?
set -e
APP_PID=""
[ "$CODE" = 0 ] || {
  cat "$WORK/out.log"
  fail "exit code after closing the window was $CODE, not 0"
}
"$WINESERVER" -w
echo "ok: closed with 0"

# 4. Without data\app.dll: the line on stderr, exit code 1, no window.
mv "$INSTDIR/data/app.dll" "$WORK/app.dll"
set +e
"$WINE" "C:\\Program Files\\Dagamo Pro\\dagamo.exe" >"$WORK/lonely.out" 2>"$WORK/lonely.err"
CODE=$?
set -e
mv "$WORK/app.dll" "$INSTDIR/data/app.dll"
[ "$CODE" = 1 ] || fail "exit code without data\\app.dll was $CODE, not 1"
grep -q "Failed to create view controller." "$WORK/lonely.err" || {
  cat "$WORK/lonely.err"
  fail "missing the failure line on stderr"
}
if xdotool search --onlyvisible --name "$TITLE" >/dev/null 2>&1; then fail "a window was shown without the library"; fi
"$WINESERVER" -w
echo "ok: without data\\app.dll: message and exit code 1"

# 5. Silent uninstall: the program goes, the shop's data stays.
"$WINE" "C:\\Program Files\\Dagamo Pro\\uninstall.exe" /S
"$WINESERVER" -w
[ ! -e "$INSTDIR" ] || fail "the program folder is still there: $(ls "$INSTDIR")"
[ ! -e "$DRIVE_C/users/Public/Desktop/Dagamo Pro.lnk" ] || fail "the desktop icon is still there"
if "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DagamoPro' >/dev/null 2>&1; then
  fail "the uninstaller is still registered"
fi
[ -f "$DB" ] || fail "uninstalling removed the database"
[ "$(sqlite3 "$DB" 'SELECT COUNT(*) FROM sales')" = 1 ] || fail "the sale is gone after uninstalling"
echo "ok: uninstalled, data kept"
echo "PASS"
