#!/usr/bin/env bash
# Draws the home menu's icons into res/ with ImageMagick: simple shapes of
# our own, black on white, 64 x 64 JPEG; and the application icon.
#   tools/draw-icons.sh [out_dir [app_icon_dir]]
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

# The application icon, for the icon theme: a wall screen showing a status
# chart, with the arrow of a refresh; drawn at each size from one 256-unit
# drawing, on a transparent ground.
app_out=${2:-$(cd "$(dirname "$0")/.." && pwd)/dist/icons}
mkdir -p "$app_out"
for size in 48 64 128 256; do
  s=$(awk "BEGIN { print $size / 256 }")
  "$im" -size "${size}x${size}" xc:none -draw "scale $s,$s
      fill #1d3557 stroke none roundrectangle 8,28 248,204 22,22
      fill #1d3557 polygon 104,204 152,204 168,236 88,236
      fill #1d3557 roundrectangle 64,228 192,244 8,8
      fill #f1faee roundrectangle 24,44 232,188 10,10
      fill #e76f51 rectangle 44,128 72,172
      fill #f4a261 rectangle 88,100 116,172
      fill #2a9d8f rectangle 132,72 160,172
      fill none stroke #1d3557 stroke-width 9 stroke-linecap round arc 176,62 220,106 300,570
      fill #1d3557 stroke none polygon 172,66 196,52 194,80" \
    -strip -define png:exclude-chunks=date,time "PNG32:$app_out/pagewatch-$size.png"
done
