#!/usr/bin/env bash
# Renders the example sale (2 bks + 1 dus Indomie Goreng, 10 % off, paid
# 150.000) with the default store settings for both roll widths into
# docs/receipt-58mm.png and docs/receipt-80mm.png.
#
#   bash tests/e2e/tools/render_receipt_docs.sh <build-dir>
set -euo pipefail
BUILD=${1:?usage: render_receipt_docs.sh <build-dir>}
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for paper in 58mm 80mm; do
  "$BUILD/tests/print_receipt" --paper "$paper" --sale cash --out "$WORK/receipt-$paper.pdf"
  pdftoppm -png -r 200 -singlefile "$WORK/receipt-$paper.pdf" "$ROOT/docs/receipt-$paper"
  echo "docs/receipt-$paper.png"
done
