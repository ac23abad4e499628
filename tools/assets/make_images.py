#!/usr/bin/env python3
"""Draw the splash picture, the puzzle backdrop and the UI icons.

- assets/splash/splash.jpg: 1920 x 1080, the maker's logo screen (a smiling sun over four
  coloured puzzle pieces on a soft sky, no text), and splash_tall.jpg, 1080 x 1920, the same for
  portrait screens (the pieces in two rows).
- assets/ui/backdrop.jpg: 1600 x 1200 (the size of a puzzle picture), a light wooden board,
  lighter in the middle, placed behind the puzzle.
- assets/ui/icons/*.png: 256 x 256 with alpha, one Noto emoji each (trimmed and centred), a few
  composed (music off = notes + prohibited sign, an empty star = a greyed star).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import scenery as sc  # noqa: E402

ICON = 256
ICON_MARGIN = 10

# file name -> (emoji, what it is for). The order is the order of the table in SOURCES.md.
# The play, pause, next, restart and menu-arrow glyphs are drawn by make_glyphs.py.
ICONS = {
    "music": ("musical-notes", "background music on"),
    "music_off": ("musical-notes", "background music off (notes under a prohibited sign)"),
    "sound": ("speaker-high-volume", "sounds on"),
    "sound_off": ("muted-speaker", "sounds off"),
    "settings": ("gear", "settings"),
    "star": ("star", "star (rate-us, win)"),
    "star_empty": ("star", "star not chosen (greyed star)"),
    "home": ("house", "back to the menu"),
    "hint": ("light-bulb", "hint"),
    "close": ("cross-mark", "close a panel"),
    "lock": ("locked", "parent gate, grown-ups only"),
    "pointer": ("backhand-index-pointing-right", "pointing hand, an alternative menu arrow"),
    "ok": ("check-mark-button", "confirm"),
    "trophy": ("trophy", "win panel"),
    "timer": ("stopwatch", "timer"),
    "puzzle": ("puzzle-piece", "piece count"),
    "first_puzzle": ("hatching-chick", "the gentle first puzzles"),
}


# Emoji on the splash picture (for the credits).
SPLASH_EMOJI = ["sun-with-face", "puzzle-piece", "tulip", "blossom", "sunflower"]


def fit(name, box, flip=False, extra=""):
    """A nested emoji element fitted (trimmed, aspect kept) into box = (x, y, w, h)."""
    vb = common.trimmed_viewbox(name)
    x, y, w, h = box
    k = min(w / vb[2], h / vb[3])
    ew, eh = vb[2] * k, vb[3] * k
    return common.icons().nested(name, x + (w - ew) / 2, y + (h - eh) / 2, ew, eh, vb, flip=flip, extra=extra)


def svg_doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def render_png(svg_text, out_png, w, h, scale=2):
    """Render at `scale` times the size, then scale down to w x h."""
    svg = common.work("images", os.path.basename(out_png) + ".svg")
    big = common.work("images", os.path.basename(out_png) + ".big.png")
    with open(svg, "w") as f:
        f.write(svg_text)
    common.run(["rsvg-convert", "-w", str(w * scale), "-h", str(h * scale), "-o", big, svg])
    return big


def icons():
    out_dir = os.path.join(common.ASSETS, "ui", "icons")
    os.makedirs(out_dir, exist_ok=True)
    m = ICON_MARGIN
    box = (m, m, ICON - 2 * m, ICON - 2 * m)
    for file, (emoji, _) in ICONS.items():
        defs = ""
        if file == "music_off":
            body = (fit(emoji, (m + 24, m + 24, ICON - 2 * m - 48, ICON - 2 * m - 48))
                    + fit("prohibited", box, extra=' opacity="0.92"'))
        elif file == "star_empty":
            defs = ('<filter id="grey" color-interpolation-filters="sRGB"><feColorMatrix type="saturate" values="0"/>'
                    '<feComponentTransfer><feFuncR type="linear" slope="0.55" intercept="0.42"/>'
                    '<feFuncG type="linear" slope="0.55" intercept="0.44"/>'
                    '<feFuncB type="linear" slope="0.55" intercept="0.48"/></feComponentTransfer></filter>')
            body = f'<g filter="url(#grey)">{fit(emoji, box)}</g>'
        else:
            body = fit(emoji, box)
        big = render_png(svg_doc(ICON, ICON, body, defs), os.path.join(out_dir, file + ".png"), ICON, ICON, 4)
        out = os.path.join(out_dir, file + ".png")
        common.run([common.tool("convert"), big, "-filter", "Lanczos", "-resize", f"{ICON}x{ICON}", "-strip",
                    "-define", "png:compression-level=9", out])
    with open(os.path.join(out_dir, "icons.json"), "w") as f:
        json.dump({k: dict(file=f"ui/icons/{k}.png", emoji=v[0], use=v[1]) for k, v in ICONS.items()}, f, indent=2)
        f.write("\n")


def splash_picture(file, w, h, sun_box, pieces, hills, flowers, clouds):
    """One splash composition: sky, rays, clouds, hills, the sun, the pieces, the flowers.

    pieces = (size, [(x, y, hue, tilt), ...]); hills = (y of the far hill, y of the near one);
    flowers = [(name, centre x, top y, size), ...]; clouds = [(cx, cy, width, opacity), ...].
    """
    defs = "".join(
        f'<filter id="hue{d}" color-interpolation-filters="sRGB"><feColorMatrix type="hueRotate" values="{d}"/></filter>'
        for d in (-120, 0, 120, -150))
    sx, sy, ss, _ = sun_box
    cx, cy = sx + ss / 2, sy + ss / 2
    body = [sc.rect_gradient(0, 0, w, h, [(0, "#5cc3f7"), (0.65, "#c9efff"), (1, "#fff7dd")]),
            sc.rays(cx, cy, colour="#fffbe0", opacity=0.35, count=18, r0=200, r1=1500 * max(w, h) / 1920),
            f'<circle cx="{cx}" cy="{cy}" r="{ss * 300 / 460:.0f}" fill="#fff6c8" opacity="0.55"/>']
    body += [sc.cloud(x, y, cw, opacity=o) for x, y, cw, o in clouds]
    body += [f'<path d="{sc.wave_path(hills[0], 40, 1.2, 0.5, bottom=h + 20, x1=w + 20)}" fill="#9fdc6a"/>',
             f'<path d="{sc.wave_path(hills[1], 30, 1.6, 2.1, bottom=h + 20, x1=w + 20)}" fill="#6cc244"/>',
             fit("sun-with-face", sun_box)]
    # the puzzle pieces: the logo's "word", each its own colour, gently tilted
    size, placed = pieces
    for x, y, hue, rot in placed:
        inner = fit("puzzle-piece", (x, y, size, size))
        body.append(f'<g filter="url(#hue{hue})" transform="rotate({rot} {x + size / 2} {y + size / 2})">{inner}</g>')
    for name, bx, by, fs in flowers:
        body.append(fit(name, (bx - fs / 2, by, fs, fs)))
    big = render_png(svg_doc(w, h, "".join(body), defs), file, w, h, 2)
    out = os.path.join(common.ASSETS, "splash", file)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    common.run([common.tool("convert"), big, "-filter", "Lanczos", "-resize", f"{w}x{h}!", "-strip",
                "-quality", "88", out])


TINTS = [(-120, -8), (0, 6), (120, -5), (-150, 9)]


def splash():
    """The wide picture for landscape screens and the tall one for portrait ones.

    The game crops whichever is nearer the screen's shape to cover it, so each keeps its subject
    in the middle: the wide one's sun and pieces fit a 4:3 crop and a 2.17:1 one, the tall one's
    a 3:4 crop (y 240..1680) and a 1:2.17 one (x 96..984).
    """
    w, h = 1920, 1080
    size, gap = 250, 36
    x0 = w / 2 - (4 * size + 3 * gap) / 2
    row = [(x0 + k * (size + gap), 610 + (18 if k % 2 else 0), hue, rot) for k, (hue, rot) in enumerate(TINTS)]
    splash_picture("splash.jpg", w, h, (w / 2 - 230, 90, 460, 460), (size, row), (900, 980),
                   [("tulip", 140, 900, 160), ("blossom", 330, 900, 160), ("sunflower", 1560, 900, 160),
                    ("tulip", 1760, 900, 160)],
                   [(300, 260, 360, 1), (1620, 200, 300, 1), (1500, 470, 220, 0.9), (420, 520, 240, 0.9)])

    w, h = 1080, 1920
    size, gap = 230, 40
    x0 = w / 2 - (2 * size + gap) / 2
    grid = [(x0 + (k % 2) * (size + gap) + (-10 if k % 2 == 0 else 10), 900 + (k // 2) * (size + gap) + (14 if k % 2 else 0),
             hue, rot) for k, (hue, rot) in enumerate(TINTS)]
    splash_picture("splash_tall.jpg", w, h, (w / 2 - 220, 400, 440, 440), (size, grid), (1480, 1560),
                   [("tulip", 200, 1580, 140), ("blossom", 370, 1600, 130), ("sunflower", 710, 1600, 130),
                    ("tulip", 880, 1580, 140)],
                   [(220, 330, 300, 1), (860, 250, 240, 1), (890, 960, 170, 0.9), (190, 1040, 180, 0.9)])


def backdrop():
    """A light wooden board: stretched turbulence for the grain, lighter in the middle."""
    w, h = 1600, 1200
    defs = ('<filter id="grain" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.0025 0.045" numOctaves="4" seed="7"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 0.55  0 0 0 0 0.33  0 0 0 0 0.14  1.4 0 0 0 -0.45"/>'
            '</filter>'
            '<radialGradient id="light" cx="0.5" cy="0.5" r="0.75">'
            '<stop offset="0" stop-color="#fff6e6" stop-opacity="0.55"/>'
            '<stop offset="0.6" stop-color="#fff6e6" stop-opacity="0.15"/>'
            '<stop offset="1" stop-color="#6b3f16" stop-opacity="0.28"/></radialGradient>')
    planks = "".join(f'<rect x="0" y="{y}" width="{w}" height="3" fill="#a86f3c" opacity="0.35"/>'
                     for y in range(300, h, 300))
    body = (f'<rect width="{w}" height="{h}" fill="#e2b782"/>'
            f'<rect width="{w}" height="{h}" filter="url(#grain)" opacity="0.55"/>{planks}'
            f'<rect width="{w}" height="{h}" fill="url(#light)"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="18" fill="none" stroke="#b9804a" '
            f'stroke-width="12" opacity="0.6"/>')
    svg = common.work("images", "backdrop.svg")
    big = common.work("images", "backdrop.png")
    with open(svg, "w") as f:
        f.write(svg_doc(w, h, body, defs))
    common.run(["rsvg-convert", "-o", big, svg])
    out = os.path.join(common.ASSETS, "ui", "backdrop.jpg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    common.run([common.tool("convert"), big, "-strip", "-quality", "85", out])


def main():
    icons()
    splash()
    backdrop()
    for d in ["splash", "ui", "ui/icons"]:
        full = os.path.join(common.ASSETS, d)
        for f in sorted(os.listdir(full)):
            p = os.path.join(full, f)
            if os.path.isfile(p):
                print(f"{d}/{f}: {os.path.getsize(p) // 1024} KB")


if __name__ == "__main__":
    main()
