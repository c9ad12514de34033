#!/usr/bin/env bash
# Renders the program's icon (host/dagamo_icon.svg) into the PNG sizes of the
# hicolor icon theme, NxN/apps/dagamo.png beside this script. The PNGs are
# committed; run this again after changing the SVG. Needs rsvg-convert
# (librsvg2-bin, installed by scripts/deps).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SVG="$HERE/../../../host/dagamo_icon.svg"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$HERE/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" --output "$HERE/${size}x${size}/apps/dagamo.png" "$SVG"
done
