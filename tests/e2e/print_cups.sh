#!/usr/bin/env bash
# Prints receipts through the real CUPS plug-in into two cups-pdf queues and
# reads the printed PDFs back: page width of both paper forms, the texts of a
# cash and an on-account sale, the job name, the fall-back to the system
# default when the chosen printer is gone, and the Qt printing route.
#
#   bash tests/e2e/print_cups.sh <build-dir>
#
# Needs root (it adds queues and may start cupsd). Exit 77 means skipped.
set -uo pipefail

BUILD=${1:?usage: print_cups.sh <build-dir>}
TOOL="$BUILD/tests/print_receipt"

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  diagnostics
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "needs root to add print queues and start cupsd (run as root, e.g. in CI)"
[ -x "$TOOL" ] || skip "$TOOL is not built (ninja print_receipt)"
for program in cupsd lpadmin lpstat pdfinfo pdftotext; do
  command -v "$program" >/dev/null || skip "$program is missing (scripts/deps installs it)"
done
. "$(dirname "$0")/support/cups.sh"
cups_pdf_installed || skip "printer-driver-cups-pdf is not installed"

SUFFIX=$$
QUEUE_A="dagamo_e2e_a_$SUFFIX"
QUEUE_B="dagamo_e2e_b_$SUFFIX"
# Under /var/spool/cups-pdf the folders are reachable by cups-pdf also when a
# system cupsd with a private /tmp is the scheduler.
SPOOL_BASE=/var/spool/cups-pdf
[ -d "$SPOOL_BASE" ] || SPOOL_BASE=/tmp
WORK=$(mktemp -d "$SPOOL_BASE/dagamo-e2e.XXXXXX")
chmod 0755 "$WORK"
OUT_A="$WORK/$QUEUE_A"
OUT_B="$WORK/$QUEUE_B"
mkdir -p "$OUT_A" "$OUT_B"
chmod 1777 "$OUT_A" "$OUT_B"

diagnostics() {
  echo "--- lpstat -t"
  timeout 10 lpstat -t 2>&1 | tail -20
  echo "--- error_log"
  tail -20 /var/log/cups/error_log 2>/dev/null
  echo "--- output folders"
  ls -l "$OUT_A" "$OUT_B" 2>/dev/null
}

cleanup() {
  remove_pdf_queue "$QUEUE_A"
  remove_pdf_queue "$QUEUE_B"
  stop_cups
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_cups

# --- two PDF queues, B the system default
add_pdf_queue "$QUEUE_A" "$OUT_A"
add_pdf_queue "$QUEUE_B" "$OUT_B"
timeout 30 lpadmin -d "$QUEUE_B" || fail "lpadmin could not make $QUEUE_B the default"

# Prints one receipt; checks the queue the plug-in chose; leaves the printed
# file's path in PRINTED.
print_receipt() {
  local expected_queue=$1 out=$2
  shift 2
  local chosen
  chosen=$(timeout 60 "$TOOL" --print "$@") || fail "print_receipt $* failed: $chosen"
  [ "$chosen" = "$expected_queue" ] || fail "printed on '$chosen', expected '$expected_queue' ($*)"
  printed_pdf "$expected_queue" "$out"
}

page_width() { pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]*\) x .*/\1/p'; }
page_count() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

expect_text() {
  local file=$1 pattern=$2
  pdftotext -layout "$file" - | grep -Eq -- "$pattern" || {
    pdftotext -layout "$file" -
    fail "'$pattern' not in $(basename "$file")"
  }
}
expect_no_text() {
  local file=$1 pattern=$2
  if pdftotext -layout "$file" - | grep -Eq -- "$pattern"; then fail "'$pattern' is in $(basename "$file")"; fi
}
expect_width() {
  local file=$1 width=$2
  [ "$(page_width "$file")" = "$width" ] || fail "$(basename "$file") is $(page_width "$file") pt wide, expected $width"
  [ "$(page_count "$file")" = "1" ] || fail "$(basename "$file") has $(page_count "$file") pages"
}

# 1. Cash sale on the chosen printer, 57 mm roll.
print_receipt "$QUEUE_A" "$OUT_A" --paper 58mm --printer "$QUEUE_A" --sale cash
expect_width "$PRINTED" 161.57
case "$(basename "$PRINTED")" in Document*) ;; *) fail "job not named Document: $(basename "$PRINTED")" ;; esac
expect_text "$PRINTED" '^\s*TOKO BERKAH\s*$'
expect_text "$PRINTED" '^Subtotal\s+Rp 131\.000$'
expect_text "$PRINTED" '^Diskon\s+-Rp 13\.100$'
expect_text "$PRINTED" '^TOTAL\s+Rp 117\.900$'
expect_text "$PRINTED" '^Tunai\s+Rp 150\.000$'
expect_text "$PRINTED" '^Kembali\s+Rp 32\.100$'
expect_no_text "$PRINTED" 'Metode'
echo "ok: cash sale, 58mm, on the chosen printer"

# 2. On-account sale, 80 mm roll.
print_receipt "$QUEUE_A" "$OUT_A" --paper 80mm --printer "$QUEUE_A" --sale kasbon
expect_width "$PRINTED" 226.77
expect_text "$PRINTED" '^Metode\s+KASBON / PIUTANG$'
expect_text "$PRINTED" '^Plg\s+Bu Sari$'
expect_no_text "$PRINTED" 'Tunai|Kembali'
echo "ok: on-account sale, 80mm"

# 3. No printer chosen: the system default.
print_receipt "$QUEUE_B" "$OUT_B" --paper 58mm --sale cash
expect_width "$PRINTED" 161.57
echo "ok: no printer chosen -> system default"

# 4. The chosen printer was removed: silently the system default.
timeout 30 lpadmin -x "$QUEUE_A" || fail "lpadmin could not remove $QUEUE_A"
print_receipt "$QUEUE_B" "$OUT_B" --paper 80mm --printer "$QUEUE_A" --sale cash
expect_width "$PRINTED" 226.77
expect_text "$PRINTED" '^Kembali\s+Rp 32\.100$'
echo "ok: removed printer -> system default"

# 5. A long receipt stays one page on the printer too.
print_receipt "$QUEUE_B" "$OUT_B" --paper 58mm --sale long
expect_width "$PRINTED" 161.57
expect_text "$PRINTED" '^Barang nomor 30$'
echo "ok: long receipt, one page"

# 6. The Qt route (Windows, and systems without CUPS) prints too: the page drawn
#    as an image by the same drawing as the PDF,
#    whose size QPrinter rounds to whole points.
print_receipt "$QUEUE_B" "$OUT_B" --paper 58mm --sale cash --backend qt
width=$(page_width "$PRINTED")
awk -v w="$width" 'BEGIN { exit !(w > 160.5 && w < 162.5) }' || fail "Qt route printed a page $width pt wide"
[ "$(page_count "$PRINTED")" = "1" ] || fail "Qt route printed $(page_count "$PRINTED") pages"
echo "ok: Qt printing route"

echo "PASS"
