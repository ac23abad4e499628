#!/usr/bin/env python3
"""Draw the project's own control glyphs and the piece-count grid pictures.

The play, pause, next and restart glyphs and the slide-in menu's arrow are drawn here rather than
taken from emoji: one style for every control that means "do" (a bold white shape with a dark ink
rim, readable on any button colour and by a child who cannot read), in place of grey keycaps.
The grid pictures show the piece counts (2x2 ... 3x5, then 5x4 ... 8x6) as a board cut into cells.

- assets/ui/icons/{play,pause,next,restart,menu_arrow,pieces,turn_left,turn_right}.png: 256 x 256 with alpha.
- assets/ui/icons/grid_CxR.png: 256 x 256 with alpha.
- assets/ui/icons/glyphs.json: what each file shows (read by write_sources.py).

Standard library plus rsvg-convert; no third-party artwork.
"""
import json
import os

import common

SIZE = 256
INK = "#3d2b1f"
WHITE = "#ffffff"
RIM = 16  # the dark rim's width around every white shape

# The five first counts, then the larger ones a grown-up can add (near-square pieces on 4:3).
GRIDS = [(2, 2), (2, 3), (3, 3), (3, 4), (3, 5), (5, 4), (6, 4), (6, 5), (7, 5), (8, 6)]


def shape(d, extra=""):
    """A white path with a dark rim: the rim is the same path stroked wide underneath."""
    return (f'<path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="{RIM * 2}" stroke-linejoin="round" '
            f'stroke-linecap="round" {extra}/>'
            f'<path d="{d}" fill="{WHITE}" stroke="{WHITE}" stroke-width="6" stroke-linejoin="round" {extra}/>')


def arrow_right():
    return shape("M 44 106 L 128 106 L 128 56 L 214 128 L 128 200 L 128 150 L 44 150 Z")


def restart():
    """A thick ring open at the top right, its end at the top carrying an arrow head that points
    right: rims first, then the white, so the two parts join without a seam."""
    arc = "M 200 136 A 72 72 0 1 1 128 64"
    head = "M 112 18 L 182 64 L 112 110 Z"
    rim = (f'<path d="{arc}" fill="none" stroke="{INK}" stroke-width="{38 + RIM * 2}" stroke-linecap="round"/>'
           f'<path d="{head}" fill="{INK}" stroke="{INK}" stroke-width="{RIM * 2}" stroke-linejoin="round"/>')
    white = (f'<path d="{arc}" fill="none" stroke="{WHITE}" stroke-width="38" stroke-linecap="round"/>'
             f'<path d="{head}" fill="{WHITE}" stroke="{WHITE}" stroke-width="6" stroke-linejoin="round"/>')
    return rim + white


def turn_right():
    """A sticker (a star) with a ring arrow going clockwise round it: "turn this one", not the
    curved back-and-forward arrows that read as undo and redo."""
    import math
    arc = "M 211 151 A 84 84 0 1 1 150 55"
    head = "M 136 14 L 198 56 L 136 98 Z"
    pts = []
    for k in range(10):
        r = 46 if k % 2 == 0 else 20
        a = math.pi / 2 + k * math.pi / 5
        pts.append(f"{128 + r * math.cos(a):.1f} {134 - r * math.sin(a):.1f}")
    star = "M " + " L ".join(pts) + " Z"
    rim = (f'<path d="{arc}" fill="none" stroke="{INK}" stroke-width="{26 + RIM * 2}" stroke-linecap="round"/>'
           f'<path d="{head}" fill="{INK}" stroke="{INK}" stroke-width="{RIM * 2}" stroke-linejoin="round"/>')
    white = (f'<path d="{arc}" fill="none" stroke="{WHITE}" stroke-width="26" stroke-linecap="round"/>'
             f'<path d="{head}" fill="{WHITE}" stroke="{WHITE}" stroke-width="6" stroke-linejoin="round"/>')
    # Drawn a little smaller so the arrow head's rim stays inside the picture.
    return f'<g transform="translate(128 130) scale(0.86) translate(-128 -136)">{rim + white + shape(star)}</g>'


GLYPHS = {
    "play": ("a triangle pointing right", lambda: shape("M 82 48 L 206 128 L 82 208 Z")),
    "pause": ("two upright bars", lambda: shape("M 62 50 H 110 V 206 H 62 Z") + shape("M 146 50 H 194 V 206 H 146 Z")),
    "next": ("a thick arrow pointing right", arrow_right),
    "menu_arrow": ("a thick arrow pointing left (mirrored by the game where it must point right)",
                   lambda: f'<g transform="translate({SIZE} 0) scale(-1 1)">{arrow_right()}</g>'),
    "restart": ("a round arrow going back to its start", lambda: restart()),
    "turn_right": ("a star with a ring arrow turning clockwise round it: turn a sticker to the right",
                   turn_right),
    "turn_left": ("a star with a ring arrow turning anticlockwise round it: turn a sticker to the left",
                  lambda: f'<g transform="translate({SIZE} 0) scale(-1 1)">{turn_right()}</g>'),
    # The piece-count chooser's button: a board in four tiles, not an arrow (the screen's arrows
    # all mean "go on").
    "pieces": ("four square tiles in a square: choose how many pieces",
               lambda: "".join(shape(f"M {x} {y} h 70 a 10 10 0 0 1 10 10 v 70 a 10 10 0 0 1 -10 10 h -70 "
                                     f"a 10 10 0 0 1 -10 -10 v -70 a 10 10 0 0 1 10 -10 Z")
                               for x in (49, 147) for y in (49, 147))),
}


def grid(cols, rows):
    """A 4:3 board cut into cols x rows cells, each cell a white tile with a dark rim."""
    w, h = 232, 174
    x0, y0 = (SIZE - w) / 2, (SIZE - h) / 2
    gap = 10
    cw, ch = (w - gap * (cols - 1)) / cols, (h - gap * (rows - 1)) / rows
    r = min(cw, ch) * 0.18
    body = [f'<rect x="{x0 - 8}" y="{y0 - 8}" width="{w + 16}" height="{h + 16}" rx="18" fill="{INK}"/>']
    for j in range(rows):
        for i in range(cols):
            body.append(f'<rect x="{x0 + i * (cw + gap):.1f}" y="{y0 + j * (ch + gap):.1f}" width="{cw:.1f}" '
                        f'height="{ch:.1f}" rx="{r:.1f}" fill="{WHITE}"/>')
    return "".join(body)


def render(name, body):
    svg = common.work("glyphs", name + ".svg")
    with open(svg, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
                f'viewBox="0 0 {SIZE} {SIZE}">{body}</svg>')
    out = os.path.join(common.ASSETS, "ui", "icons", name + ".png")
    common.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-o", out, svg])


def main():
    listing = {}
    for name, (what, draw) in GLYPHS.items():
        render(name, draw())
        listing[name] = dict(file=f"ui/icons/{name}.png", shows=what)
    for cols, rows in GRIDS:
        name = f"grid_{cols}x{rows}"
        render(name, grid(cols, rows))
        listing[name] = dict(file=f"ui/icons/{name}.png", shows=f"a board cut into {cols} x {rows} pieces")
    with open(os.path.join(common.ASSETS, "ui", "icons", "glyphs.json"), "w") as f:
        json.dump(listing, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
