#!/usr/bin/env bash
# Draws the home menu's icons into res/ with ImageMagick: simple shapes of
# our own, black on white, 64 x 64 JPEG.
#   tools/draw-icons.sh [out_dir]
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/res}
mkdir -p "$out"
im=/usr/bin/convert
base=(-size 64x64 xc:white -type TrueColor -fill none -stroke black -strokewidth 5)

# start: a right-pointing triangle
"$im" "${base[@]}" -fill black -draw "polygon 18,12 52,32 18,52" -type TrueColor -quality 90 "$out/forward.jpg"
# stop: a cross
"$im" "${base[@]}" -draw "line 14,14 50,50" -draw "line 50,14 14,50" -type TrueColor -quality 90 "$out/close.jpg"
# clear: an empty frame with a diagonal stroke
"$im" "${base[@]}" -draw "rectangle 12,12 52,52" -draw "line 12,52 52,12" -type TrueColor -quality 90 "$out/edit_clear.jpg"
# reset: a curved arrow turning back
"$im" "${base[@]}" -draw "arc 14,14 50,50 180,450" -fill black -draw "polygon 6,30 22,30 14,42" \
  -type TrueColor -quality 90 "$out/edit_undo.jpg"
# exit: a door frame with an arrow leaving it
"$im" "${base[@]}" -draw "polyline 34,12 12,12 12,52 34,52" -draw "line 26,32 54,32" -fill black \
  -draw "polygon 54,32 44,24 44,40" -type TrueColor -quality 90 "$out/application_exit.jpg"
