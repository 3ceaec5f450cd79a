#!/usr/bin/env bash
# Draws the program's icon and writes app/win32/AggiornaComuni.ico, which
# app/win32/AggiornaComuni.rc embeds: a database drum in the colours of the
# Italian flag, at 16, 32 and 48 pixels. This script is the icon's source;
# run it again after changing the drawing and commit the .ico it writes.
# Needs ImageMagick's convert and icoutils' icotool (tools/setup.sh installs both).
# Usage: make-icon.sh [OUT.ico]   (default: app/win32/AggiornaComuni.ico)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out=${1:-app/win32/AggiornaComuni.ico}
for tool in convert icotool; do
  command -v "$tool" >/dev/null || { echo "make-icon.sh: $tool is missing; run tools/setup.sh" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each size is drawn, not shrunk, from one drawing on a 48 x 48 grid: every
# primitive is scaled by `affine`, and the outline stays about 1 px wide at
# 16 px, 1.5 px at 32 and 2 px at 48.
draw_size() {
  local size=$1 scale stroke affine bands=""
  scale=$(awk -v s="$size" 'BEGIN { printf "%.6f", s / 48 }')
  stroke=$(awk -v s="$size" 'BEGIN { px = s <= 16 ? 1 : s <= 32 ? 1.5 : 2; printf "%.4f", px * 48 / s }')
  affine="affine $scale,0,0,$scale,0,0"
  # The drum's two seams, too fine for 16 px.
  if [ "$size" -gt 16 ]; then
    bands="$affine fill none stroke #1f2d3d stroke-width $stroke stroke-opacity 0.55
      ellipse 24,20 17,6 0,180 ellipse 24,29 17,6 0,180"
  fi
  # The flag's three bands, cut to the drum's outline (its body and both ends),
  # then the seams, the lid and the outline over them.
  convert -size "${size}x${size}" xc:none \
    -draw "$affine fill #009246 rectangle 0,0 18.67,48 fill #f4f5f0 rectangle 18.67,0 29.33,48
           fill #ce2b37 rectangle 29.33,0 48,48" \
    \( -size "${size}x${size}" xc:none \
       -draw "$affine fill white rectangle 7,11 41,38 ellipse 24,38 17,6 0,360 ellipse 24,11 17,6 0,360" \) \
    -compose DstIn -composite -compose Over \
    ${bands:+-draw "$bands"} \
    -draw "$affine fill #d9e2ec stroke #1f2d3d stroke-width $stroke ellipse 24,11 17,6 0,360" \
    -draw "$affine fill none stroke #1f2d3d stroke-width $stroke line 7,11 7,38 line 41,11 41,38
           ellipse 24,38 17,6 0,180" \
    "PNG32:$work/icon-$size.png"
}

for size in 16 32 48; do draw_size "$size"; done
icotool --create --output="$out" "$work"/icon-16.png "$work"/icon-32.png "$work"/icon-48.png
echo "make-icon.sh: wrote $out"
