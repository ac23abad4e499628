#!/bin/sh
# A contact sheet of all pictures with the 15-piece grid drawn over each, for a look by eye.
# Usage: contact_sheet.sh OUT.jpg
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build/assets/contact_sheet.jpg}
conv=$(command -v convert-im6.q16 || command -v convert)
mont=$(command -v montage-im6.q16 || command -v montage)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$root"/assets/pictures/*.jpg; do
  b=$(basename "$f" .jpg)
  "$conv" "$f" -resize 480x360 -stroke '#ff00ff' -strokewidth 1 -fill none \
    -draw "line 160,0 160,360" -draw "line 320,0 320,360" \
    -draw "line 0,72 480,72" -draw "line 0,144 480,144" -draw "line 0,216 480,216" -draw "line 0,288 480,288" \
    "$tmp/$b.png"
done
"$mont" -font /usr/share/fonts/truetype/andika/Andika-Bold.ttf -label "%t" "$tmp"/*.png -tile 4x -geometry 480x360+6+6 -background '#404040' -fill white "$out"
echo "contact sheet: $out"
