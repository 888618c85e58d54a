#!/usr/bin/env bash
# Draws the hicolor PNG sizes of the program's icon (the same drawing as packaging/icones/quilar.svg)
# with ImageMagick; the PNGs are committed so that the build needs no renderer.
set -euo pipefail
DIR="$(cd "$(dirname "$0")/../packaging/icones" && pwd)"
barras=""
for b in "40 10" "58 5" "70 14" "92 5" "104 10" "122 5" "134 14" "156 5" "168 10" "186 5" "198 18"; do
  set -- $b; barras+="rectangle $1,40 $(($1 + $2 - 1)),143 "
done
convert -size 256x256 xc:none \
  -fill '#263238' -draw "roundrectangle 8,8 247,247 36,36" \
  -fill '#eceff1' -draw "$barras" \
  -fill '#2e7d32' -draw "roundrectangle 32,164 223,219 10,10" \
  -fill none -stroke white -strokewidth 14 -draw "stroke-linecap round stroke-linejoin round polyline 92,192 112,210 156,170" \
  "PNG32:$DIR/quilar-256.png"
for s in 16 22 24 32 48 64 128; do
  convert "$DIR/quilar-256.png" -filter Lanczos -resize "${s}x${s}" "PNG32:$DIR/quilar-$s.png"
done
