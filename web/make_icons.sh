#!/usr/bin/env bash
# Makes the app icons in web/icons/ from the puzzle piece of the UI icons: the piece on the sky
# colour of the page, inside the middle 80 % so launchers that cut icons into circles keep it
# whole (the icons are "maskable"). Needs imagemagick. Run again after the piece changes.
set -euo pipefail
cd "$(dirname "$0")"
piece=../assets/ui/icons/puzzle.png
for size in 192 512; do
  inner=$((size * 62 / 100))
  convert -size "${size}x${size}" xc:'#8cccf2' \
    \( "$piece" -resize "${inner}x${inner}" \) -gravity center -composite \
    -depth 8 -strip -define png:compression-level=9 "icons/icon-${size}.png"
done
