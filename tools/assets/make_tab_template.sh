#!/usr/bin/env bash
# Draws the tab template (assets/tab.png): one classic jigsaw knob, white, pointing up, its root
# along the bottom row, on a transparent background. Piece outlines take its alpha: opaque
# inside, transparent outside, anti-aliased along the curve.
#
# The shape: a round head joined to the bottom edge by two concave fillets, each a circle that
# rests on the bottom edge and touches the head from outside. Where the fillets come closest is
# the neck. Every joint is tangent, so the outline has no corners.
#
# Sized for cells of 200 template pixels: W wide and H high with H <= W <= 200, and
# (200 - W) / 2 >= H, so that knobs on neighbouring edges of a piece never meet at a corner.
#
# Usage: tools/assets/make_tab_template.sh [output.png]      (needs rsvg-convert: librsvg2-bin)
# TAB_WIDTH, TAB_HEAD, TAB_FILLET and TAB_NECK override the sizes below, for trying other shapes.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../assets/tab.png}"

W=${TAB_WIDTH:-65}       # template width (odd: the quarter turn of the side strips then loses no column)
R=${TAB_HEAD:-23}        # head radius
r=${TAB_FILLET:-8}       # fillet radius
n=${TAB_NECK:-13}        # half the neck's width at its narrowest

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

# Geometry in "up" coordinates: x from the centre line, y up from the bottom edge.
#   fillet centre (-d, r) with d = n + r; head centre (0, yc) at distance R + r from it;
#   T = where the left fillet touches the head; H = the template height (head top + 1 px).
read -r H svgpath < <(awk -v W="$W" -v R="$R" -v r="$r" -v n="$n" 'BEGIN {
  d = n + r
  yc = r + sqrt((R + r) ^ 2 - d ^ 2)
  H = int(yc + R + 1.999)
  tx = -d + r * d / (R + r)
  ty = r + r * (yc - r) / (R + r)
  cx = W / 2
  # svg y grows downwards: y_svg = H - y_up
  printf "%d M %.4f %.4f L %.4f %.4f A %g %g 0 0 0 %.4f %.4f A %g %g 0 1 1 %.4f %.4f A %g %g 0 0 0 %.4f %.4f L %.4f %.4f Z\n",
    H, cx - d, H + 2, cx - d, H, r, r, cx + tx, H - ty, R, R, cx - tx, H - ty, r, r, cx + d, H, cx + d, H + 2
}')

if [ "$H" -gt "$W" ] || [ $(((200 - W) / 2)) -lt "$H" ]; then
  echo "tab ${W}x${H} does not fit a 200 px cell" >&2
  exit 1
fi

svg="$(mktemp --suffix=.svg)"
trap 'rm -f "$svg"' EXIT
cat >"$svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="$W" height="$H" viewBox="0 0 $W $H">
  <path d="$svgpath" fill="#ffffff"/>
</svg>
SVG
rsvg-convert --format=png --width="$W" --height="$H" --output="$out" "$svg"
echo "wrote $out (${W}x${H})"
