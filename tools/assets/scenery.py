"""Backgrounds the project draws itself, as SVG fragments on a 1600 x 1200 page.

Each function returns SVG text. Shapes are flat and rounded to sit well with the Noto emoji art:
soft sky gradients, layered hills, puffy clouds, grass, sea, sand, road, rails, snow and a toy room.
Randomness (grass blades, dots) comes from a seeded generator so every run draws the same picture.
"""
import itertools
import math
import random

W, H = 1600, 1200
_gid = itertools.count(1)


def _id(prefix):
    return f"{prefix}{next(_gid)}"


def vgradient(stops):
    """(id, <defs> text) of a top-to-bottom gradient; stops are (offset 0..1, colour)."""
    gid = _id("g")
    s = "".join(f'<stop offset="{o:.3f}" stop-color="{c}"/>' for o, c in stops)
    return gid, f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{s}</linearGradient>'


def rect_gradient(x, y, w, h, stops):
    gid, d = vgradient(stops)
    return f'<defs>{d}</defs><rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#{gid})"/>'


def sky(top="#4cb6f4", bottom="#d9f2ff", height=H):
    return rect_gradient(0, 0, W, height, [(0, top), (1, bottom)])


def wave_path(base, amp, waves, phase, bottom=H + 20, x0=-20, x1=W + 20, step=10, harmonics=True):
    """A closed path under a gently waving line (for hills, sea and snow)."""
    pts = []
    x = x0
    while x <= x1:
        t = (x - x0) / (x1 - x0)
        y = base - amp * math.sin(2 * math.pi * (waves * t) + phase)
        if harmonics:
            y -= amp * 0.35 * math.sin(2 * math.pi * (waves * 2.3 * t) + phase * 1.7)
        pts.append(f"{x:.1f},{y:.1f}")
        x += step
    return f"M{x0},{bottom} L" + " L".join(pts) + f" L{x1},{bottom} Z"


def hill(base, amp, waves, phase, top, bottom_colour=None, y1=H):
    """A hill band filled with a gradient from `top` at its crest to `bottom_colour` below."""
    gid, d = vgradient([(0, top), (1, bottom_colour or top)])
    return (f'<defs>{d}</defs><path d="{wave_path(base, amp, waves, phase, bottom=y1 + 20)}" fill="url(#{gid})"/>')


def cloud(cx, cy, w, colour="#ffffff", shade="#dbeefa", opacity=1.0):
    """A puffy cloud: a row of circles on a rounded base, with a pale shade underneath."""
    h = w * 0.42
    r = h * 0.5
    bumps = [(-0.28, 0.05, 0.62), (-0.05, -0.18, 0.85), (0.22, -0.02, 0.70), (0.38, 0.12, 0.5),
             (-0.42, 0.18, 0.45)]
    parts_shade, parts = [], []
    for dx, dy, k in bumps:
        x, y, rr = cx + dx * w, cy + dy * h, r * k * 1.25
        parts_shade.append(f'<circle cx="{x:.1f}" cy="{y + h * 0.10:.1f}" r="{rr:.1f}"/>')
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rr:.1f}"/>')
    base = (f'<rect x="{cx - w * 0.46:.1f}" y="{cy:.1f}" width="{w * 0.92:.1f}" height="{h * 0.42:.1f}" '
            f'rx="{h * 0.21:.1f}"/>')
    base_shade = (f'<rect x="{cx - w * 0.46:.1f}" y="{cy + h * 0.1:.1f}" width="{w * 0.92:.1f}" '
                  f'height="{h * 0.42:.1f}" rx="{h * 0.21:.1f}"/>')
    return (f'<g opacity="{opacity}"><g fill="{shade}">{"".join(parts_shade)}{base_shade}</g>'
            f'<g fill="{colour}">{"".join(parts)}{base}</g></g>')


# Cloud outlines as (dx, dy, radius) bumps in units of the cloud's width, and the base's height.
CLOUD_SHAPES = {
    "puffy": ([(-0.28, 0.02, 0.16), (-0.05, -0.08, 0.22), (0.22, -0.01, 0.18), (0.38, 0.05, 0.13),
               (-0.42, 0.08, 0.12)], 0.18),
    "long": ([(-0.40, 0.02, 0.08), (-0.22, -0.03, 0.12), (0.0, -0.06, 0.14), (0.2, -0.03, 0.11),
              (0.38, 0.02, 0.08)], 0.10),
    "tall": ([(-0.28, 0.06, 0.17), (-0.08, -0.16, 0.22), (0.14, -0.24, 0.18), (0.28, 0.0, 0.17),
              (0.05, 0.02, 0.22)], 0.16),
    "small": ([(-0.22, 0.03, 0.2), (0.05, -0.08, 0.27), (0.27, 0.04, 0.18)], 0.2),
}


def sky_cloud(cx, cy, w, colour="#ffffff", shade="#dbeefa", opacity=1.0, shape="puffy", outline="#8cc4ec"):
    """A cloud of one of CLOUD_SHAPES: bumps on a rounded base, a pale shade underneath and a thin
    outline, so it reads against a pale sky too."""
    bumps, base_h = CLOUD_SHAPES[shape]

    def circles(dy=0.0, grow=0.0):
        return "".join(f'<circle cx="{cx + dx * w:.1f}" cy="{cy + y * w + dy:.1f}" r="{r * w + grow:.1f}"/>'
                       for dx, y, r in bumps)

    def base(dy=0.0, grow=0.0):
        h = base_h * w
        return (f'<rect x="{cx - w * 0.46 - grow:.1f}" y="{cy + dy - grow:.1f}" width="{w * 0.92 + 2 * grow:.1f}" '
                f'height="{h + 2 * grow:.1f}" rx="{h / 2 + grow:.1f}"/>')
    line = max(3.0, w * 0.018)
    rim = f'<g fill="{outline}">{circles(w * 0.02, line)}{base(w * 0.02, line)}</g>' if outline else ""
    return (f'<g opacity="{opacity}">{rim}<g fill="{shade}">{circles(w * 0.02)}{base(w * 0.02)}</g>'
            f'<g fill="{colour}">{circles()}{base()}</g></g>')


def sky_cloud_box(cx, cy, w, shape="puffy"):
    """The box (x0, y0, x1, y1) a sky_cloud() covers, outline included."""
    bumps, base_h = CLOUD_SHAPES[shape]
    top = min(cy + (y - r) * w for _, y, r in bumps)
    left = min(cx + (dx - r) * w for dx, _, r in bumps + [(-0.46, 0, 0)])
    right = max(cx + (dx + r) * w for dx, _, r in bumps + [(0.46, 0, 0)])
    return (left - 4, top - 4, right + 4, cy + base_h * w + w * 0.04 + 4)


RAINBOW = ["#f25a5a", "#ff9f40", "#ffd84a", "#6cc94f", "#4aa8f0", "#9a72e0"]


def rainbow(cx, cy, r, band=None, clouds=True):
    """A rainbow arch centred on (cx, cy) with outer radius r, its feet in two small clouds."""
    band = band or r * 0.085
    out = []
    for i, col in enumerate(RAINBOW):
        rr = r - band * (i + 0.5)
        out.append(f'<path d="M{cx - rr:.1f},{cy:.1f} A{rr:.1f},{rr:.1f} 0 0 1 {cx + rr:.1f},{cy:.1f}" '
                   f'fill="none" stroke="{col}" stroke-width="{band + 1:.1f}"/>')
    if clouds:
        mid = r - band * 3
        out.append(sky_cloud(cx - mid, cy - r * 0.02, r * 0.62, shape="small"))
        out.append(sky_cloud(cx + mid, cy - r * 0.02, r * 0.62, shape="small"))
    return "".join(out)


def string(x0, y0, x1, y1, sag=0.15, colour="#6b6b6b", width=3, bows=0):
    """A thin curved line (a kite's or a balloon's string), with `bows` little ribbons along it."""
    mx, my = (x0 + x1) / 2 + (y1 - y0) * sag, (y0 + y1) / 2 - (x1 - x0) * sag
    out = [f'<path d="M{x0:.1f},{y0:.1f} Q{mx:.1f},{my:.1f} {x1:.1f},{y1:.1f}" fill="none" stroke="{colour}" '
           f'stroke-width="{width}" stroke-linecap="round"/>']
    for k in range(bows):
        t = (k + 1) / (bows + 1)
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1
        col = RAINBOW[k % len(RAINBOW)]
        out.append(f'<path d="M{x:.1f},{y:.1f} l-18,-11 v22 z M{x:.1f},{y:.1f} l18,-11 v22 z" fill="{col}"/>')
    return "".join(out)


def round_tree(cx, base, h, leaves="#4fae3b", light="#7fd05a", trunk="#9a6a3f"):
    """A small drawn tree: a trunk under a round crown with a light patch (for far hills)."""
    r = h * 0.36
    return (f'<rect x="{cx - h * 0.06:.1f}" y="{base - h * 0.42:.1f}" width="{h * 0.12:.1f}" height="{h * 0.42:.1f}" '
            f'rx="{h * 0.04:.1f}" fill="{trunk}"/><circle cx="{cx:.1f}" cy="{base - h + r:.1f}" r="{r:.1f}" fill="{leaves}"/>'
            f'<circle cx="{cx - r * 0.3:.1f}" cy="{base - h + r * 0.75:.1f}" r="{r * 0.4:.1f}" fill="{light}"/>')


def tree_row(y, x0, x1, count, h, seed, leaves=("#4fae3b", "#3f9c35", "#5cbf45")):
    """A row of small round trees along a far hill."""
    rnd = random.Random(seed)
    out = []
    for k in range(count):
        x = x0 + (x1 - x0) * (k + 0.5) / count + rnd.uniform(-20, 20)
        hh = h * rnd.uniform(0.8, 1.15)
        out.append(round_tree(x, y + rnd.uniform(-8, 8), hh, leaves=rnd.choice(leaves)))
    return "".join(out)


def fields(base, amp, waves, phase, colours, seed, y1=None):
    """A far hill of patchwork fields: coloured strips under a waving crest, with furrow lines."""
    cid = _id("c")
    rnd = random.Random(seed)
    y1 = y1 or base + 200
    out = [f'<defs><clipPath id="{cid}"><path d="{wave_path(base, amp, waves, phase, bottom=y1)}"/></clipPath></defs>',
           f'<g clip-path="url(#{cid})">']
    x = -40
    while x < W + 40:
        w = rnd.uniform(160, 300)
        col = rnd.choice(colours)
        skew = rnd.uniform(-60, 60)
        out.append(f'<path d="M{x:.1f},{y1} L{x + skew:.1f},{base - amp * 2:.1f} L{x + w + skew:.1f},{base - amp * 2:.1f} '
                   f'L{x + w:.1f},{y1} Z" fill="{col}"/>')
        for k in range(1, 4):
            fx = x + w * k / 4
            out.append(f'<path d="M{fx:.1f},{y1} L{fx + skew:.1f},{base - amp * 2:.1f}" stroke="#ffffff" '
                       f'stroke-opacity="0.25" stroke-width="4"/>')
        x += w
    out.append("</g>")
    return "".join(out)


def grass_tufts(y0, y1, count, colour, seed, x0=0, x1=W, size=(16, 30)):
    """Small blade tufts scattered over a band, so wide lawns are not one flat colour."""
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        s = rnd.uniform(*size) * (0.6 + 0.6 * (y - y0) / max(1, y1 - y0))
        d = (f"M{x - s * 0.45:.1f},{y:.1f} Q{x - s * 0.35:.1f},{y - s * 0.6:.1f} {x - s * 0.55:.1f},{y - s:.1f} "
             f"Q{x - s * 0.05:.1f},{y - s * 0.55:.1f} {x:.1f},{y - s * 1.25:.1f} "
             f"Q{x + s * 0.1:.1f},{y - s * 0.55:.1f} {x + s * 0.6:.1f},{y - s * 0.95:.1f} "
             f"Q{x + s * 0.35:.1f},{y - s * 0.5:.1f} {x + s * 0.45:.1f},{y:.1f} Z")
        out.append(f'<path d="{d}"/>')
    return f'<g fill="{colour}">{"".join(out)}</g>'


def dots(x0, y0, x1, y1, count, colours, rmin, rmax, seed, opacity=1.0):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        out.append(f'<circle cx="{rnd.uniform(x0, x1):.1f}" cy="{rnd.uniform(y0, y1):.1f}" '
                   f'r="{rnd.uniform(rmin, rmax):.1f}" fill="{rnd.choice(colours)}"/>')
    return f'<g opacity="{opacity}">{"".join(out)}</g>'


def meadow_flowers(y0, y1, count, seed, x0=0, x1=W):
    """Tiny drawn daisies in the grass (white petals, yellow heart)."""
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.uniform(5, 9) * (0.7 + 0.6 * (y - y0) / max(1, y1 - y0))
        col = rnd.choice(["#ffffff", "#ffffff", "#ffe36e", "#ffb3d1"])
        petals = "".join(
            f'<circle cx="{x + r * math.cos(a):.1f}" cy="{y + r * math.sin(a):.1f}" r="{r * 0.62:.1f}"/>'
            for a in [i * 2 * math.pi / 5 for i in range(5)])
        out.append(f'<g fill="{col}">{petals}</g><circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.5:.1f}" fill="#ffb300"/>')
    return "".join(out)


def sea(top, colours=("#39b4ea", "#1b86cf"), bottom=H, waves=True, seed=1):
    out = [rect_gradient(0, top, W, bottom - top, [(0, colours[0]), (1, colours[1])])]
    if waves:
        rnd = random.Random(seed)
        rows = int((bottom - top) / 55)
        for i in range(rows):
            y = top + 28 + i * 55
            for _ in range(3 + i):
                x = rnd.uniform(-40, W)
                L = rnd.uniform(60, 140) * (0.6 + 0.15 * i)
                a = 6 + i * 1.2
                out.append(f'<path d="M{x:.1f},{y:.1f} q{L / 4:.1f},{-a:.1f} {L / 2:.1f},0 t{L / 2:.1f},0" '
                           f'fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="{3 + i * 0.7:.1f}" '
                           f'stroke-linecap="round"/>')
    return "".join(out)


def sand(top, colour="#f7dc98", edge="#fff4d6", seed=3):
    out = [f'<path d="{wave_path(top, 14, 3, 0.8, bottom=H + 20)}" fill="{edge}"/>',
           f'<path d="{wave_path(top + 18, 14, 3, 0.8, bottom=H + 20)}" fill="{colour}"/>',
           dots(0, top + 40, W, H, 160, ["#e8c679", "#f0cf85"], 2, 5, seed)]
    return "".join(out)


def road(top, height, colour="#8f9aa3", edge="#c9cfd4", line="#ffffff"):
    dash = "".join(f'<rect x="{x}" y="{top + height / 2 - 6:.1f}" width="90" height="12" rx="6" fill="{line}"/>'
                   for x in range(20, W, 170))
    return (f'<rect x="0" y="{top - 10}" width="{W}" height="{height + 20}" fill="{edge}"/>'
            f'<rect x="0" y="{top}" width="{W}" height="{height}" fill="{colour}"/>{dash}')


def rails(y, sleeper="#9b6a43", rail="#6f7b85"):
    sleepers = "".join(f'<rect x="{x}" y="{y - 16}" width="26" height="58" rx="5" fill="{sleeper}"/>'
                       for x in range(6, W, 58))
    return (f'<rect x="0" y="{y - 24}" width="{W}" height="74" fill="#c9b48a" opacity="0.55"/>{sleepers}'
            f'<rect x="0" y="{y - 8}" width="{W}" height="10" rx="4" fill="{rail}"/>'
            f'<rect x="0" y="{y + 24}" width="{W}" height="10" rx="4" fill="{rail}"/>')


def fence(y, x0, x1, colour="#ffffff", shade="#d9d2c5", post_gap=90):
    out = [f'<rect x="{x0}" y="{y - 62}" width="{x1 - x0}" height="14" rx="7" fill="{shade}"/>',
           f'<rect x="{x0}" y="{y - 30}" width="{x1 - x0}" height="14" rx="7" fill="{shade}"/>']
    x = x0 + 10
    while x < x1 - 20:
        out.append(f'<path d="M{x},{y} v-78 l14,-16 l14,16 v78 z" fill="{colour}" stroke="{shade}" stroke-width="3"/>')
        x += post_gap
    return "".join(out)


def pond(cx, cy, rx, ry):
    gid, d = vgradient([(0, "#7fd3f7"), (1, "#3aa3e0")])
    ripples = "".join(
        f'<ellipse cx="{cx + dx:.1f}" cy="{cy + dy:.1f}" rx="{r:.1f}" ry="{r * 0.22:.1f}" fill="none" '
        f'stroke="#ffffff" stroke-opacity="0.5" stroke-width="4"/>'
        for dx, dy, r in [(-rx * 0.5, -ry * 0.3, 60), (rx * 0.45, ry * 0.2, 80), (-rx * 0.1, ry * 0.5, 50),
                          (rx * 0.1, -ry * 0.55, 40)])
    return (f'<defs>{d}</defs><ellipse cx="{cx}" cy="{cy + 8}" rx="{rx + 18}" ry="{ry + 14}" fill="#8fcf5a"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{gid})"/>{ripples}')


def shadow(cx, y, rx, ry, opacity=0.16):
    gid = _id("s")
    return (f'<defs><radialGradient id="{gid}"><stop offset="0" stop-color="#1b3a12" stop-opacity="{opacity}"/>'
            f'<stop offset="1" stop-color="#1b3a12" stop-opacity="0"/></radialGradient></defs>'
            f'<ellipse cx="{cx:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="url(#{gid})"/>')


def rays(cx, cy, colour="#fff6c2", opacity=0.35, count=14, r0=140, r1=900):
    """Soft light rays behind a sun."""
    out = []
    for i in range(count):
        a0 = 2 * math.pi * i / count
        a1 = a0 + math.pi / count * 0.8
        out.append(f'<path d="M{cx + r0 * math.cos(a0):.1f},{cy + r0 * math.sin(a0):.1f} '
                   f'L{cx + r1 * math.cos(a0):.1f},{cy + r1 * math.sin(a0):.1f} '
                   f'L{cx + r1 * math.cos(a1):.1f},{cy + r1 * math.sin(a1):.1f} '
                   f'L{cx + r0 * math.cos(a1):.1f},{cy + r0 * math.sin(a1):.1f} Z"/>')
    return f'<g fill="{colour}" opacity="{opacity}">{"".join(out)}</g>'


# ---- whole backgrounds -------------------------------------------------------------------------

def meadow(horizon=640, seed=1, far="#b5e27a", near=("#86cf4e", "#5fb83a"), tufts="#4ea52f", daisies=True):
    out = [sky(height=horizon + 120),
           hill(horizon - 30, 40, 1.3, 0.6, far, "#9fd666"),
           hill(horizon + 60, 45, 1.1, 2.4, near[0], near[1]),
           grass_tufts(horizon + 120, H, 70, tufts, seed)]
    if daisies:
        out.append(meadow_flowers(horizon + 140, H, 40, seed + 7))
    return "".join(out)


def savanna(horizon=640, seed=2):
    out = [sky("#3fb0f2", "#fff1c9", height=horizon + 120),
           hill(horizon - 20, 30, 1.0, 1.0, "#d8e08a", "#c9d777"),
           hill(horizon + 70, 35, 1.4, 3.1, "#c4d85a", "#9cc43f"),
           grass_tufts(horizon + 120, H, 80, "#86ad32", seed, size=(18, 36))]
    return "".join(out)


def seaside(horizon=560, beach=860, seed=3):
    return "".join([sky("#44b4f3", "#e3f6ff", height=horizon + 10), sea(horizon, seed=seed),
                    sand(beach, seed=seed)])


def open_sea(horizon=520, seed=4):
    return "".join([sky("#44b4f3", "#e6f7ff", height=horizon + 10),
                    sea(horizon, colours=("#4cc0ee", "#1473bd"), seed=seed)])


def snowfield(horizon=660, seed=5):
    out = [sky("#46b2f2", "#cdeeff", height=horizon + 120),
           hill(horizon - 40, 55, 1.2, 0.3, "#d2e9f8", "#b9dcf2"),
           hill(horizon + 60, 40, 0.9, 2.0, "#ffffff", "#e2f0fa"),
           dots(0, horizon + 140, W, H, 60, ["#c6def0"], 4, 10, seed, 0.8)]
    return "".join(out)


def playroom(floor=820, seed=6):
    """A pastel wall with dots and a wooden floor with a round rug."""
    out = [rect_gradient(0, 0, W, floor, [(0, "#ffe9f3"), (1, "#fff6e3")]),
           dots(0, 0, W, floor - 40, 120, ["#ffc8de", "#c9e7ff", "#fff0a8", "#d4f5c4"], 10, 22, seed),
           f'<rect x="0" y="{floor - 24}" width="{W}" height="28" fill="#ffffff"/>',
           rect_gradient(0, floor, W, H - floor, [(0, "#e9b980"), (1, "#d39a5c")])]
    for i, x in enumerate(range(-60, W + 100, 200)):
        out.append(f'<line x1="{x}" y1="{floor}" x2="{x - 80 + (i % 2) * 20}" y2="{H}" stroke="#c98f52" stroke-width="5"/>')
    out.append(f'<ellipse cx="800" cy="{floor + 230}" rx="720" ry="150" fill="#8fd3f5"/>'
               f'<ellipse cx="800" cy="{floor + 230}" rx="640" ry="118" fill="none" stroke="#ffffff" '
               f'stroke-width="12" stroke-dasharray="30 22" opacity="0.8"/>')
    return "".join(out)


def ice_lake(cx, cy, rx, ry):
    """A frozen lake: pale blue ice with white glints and a round fishing hole."""
    gid, d = vgradient([(0, "#bfe6fb"), (1, "#8fd0f3")])
    glints = "".join(
        f'<path d="M{cx + dx:.1f},{cy + dy:.1f} l{L:.1f},-{L * 0.25:.1f}" stroke="#ffffff" stroke-width="7" '
        f'stroke-linecap="round" opacity="0.8"/>'
        for dx, dy, L in [(-rx * 0.6, -ry * 0.2, 90), (-rx * 0.45, ry * 0.25, 60), (rx * 0.35, -ry * 0.35, 80),
                          (rx * 0.55, ry * 0.3, 70)])
    return (f'<defs>{d}</defs><ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{gid})"/>{glints}'
            f'<ellipse cx="{cx - rx * 0.08:.1f}" cy="{cy + ry * 0.05:.1f}" rx="70" ry="26" fill="#2f8fd1"/>'
            f'<ellipse cx="{cx - rx * 0.08:.1f}" cy="{cy + ry * 0.05 - 4:.1f}" rx="70" ry="20" fill="none" '
            f'stroke="#ffffff" stroke-width="6"/>')


def air_balloon(cx, cy, h, colours=("#ff6b6b", "#ffd84a"), seed=0):
    """A hot-air balloon: a round envelope in stripes of two colours, ropes and a wicker basket.
    (cx, cy) is the middle of the whole drawing, h its height."""
    cid = _id("c")
    r = h * 0.36
    ex, ey = cx, cy - h * 0.5 + r  # the envelope's centre
    neck_y = ey + r * 1.25
    env = (f"M{ex - r:.1f},{ey:.1f} A{r:.1f},{r:.1f} 0 0 1 {ex + r:.1f},{ey:.1f} "
           f"C{ex + r:.1f},{ey + r * 0.7:.1f} {ex + r * 0.3:.1f},{neck_y - r * 0.2:.1f} {ex + r * 0.22:.1f},{neck_y:.1f} "
           f"L{ex - r * 0.22:.1f},{neck_y:.1f} C{ex - r * 0.3:.1f},{neck_y - r * 0.2:.1f} {ex - r:.1f},{ey + r * 0.7:.1f} "
           f"{ex - r:.1f},{ey:.1f} Z")
    stripes = []
    n = 6
    for k in range(n):
        if k % 2:
            continue
        x0 = ex - r + 2 * r * k / n
        stripes.append(f'<rect x="{x0:.1f}" y="{ey - r - 2:.1f}" width="{2 * r / n:.1f}" height="{r * 2.4:.1f}"/>')
    basket_y = cy + h * 0.5 - h * 0.13
    bw = r * 0.5
    return (f'<defs><clipPath id="{cid}"><path d="{env}"/></clipPath></defs>'
            f'<path d="M{ex - r * 0.2:.1f},{neck_y:.1f} L{ex - bw / 2:.1f},{basket_y:.1f} M{ex + r * 0.2:.1f},{neck_y:.1f} '
            f'L{ex + bw / 2:.1f},{basket_y:.1f}" stroke="#7a5230" stroke-width="{max(2, h * 0.012):.1f}"/>'
            f'<path d="{env}" fill="{colours[0]}"/>'
            f'<g clip-path="url(#{cid})" fill="{colours[1]}">{"".join(stripes)}</g>'
            f'<ellipse cx="{ex - r * 0.4:.1f}" cy="{ey - r * 0.35:.1f}" rx="{r * 0.16:.1f}" ry="{r * 0.28:.1f}" '
            f'fill="#ffffff" opacity="0.45"/>'
            f'<path d="{env}" fill="none" stroke="#00000022" stroke-width="{max(2, h * 0.01):.1f}"/>'
            f'<rect x="{ex - bw / 2:.1f}" y="{basket_y:.1f}" width="{bw:.1f}" height="{h * 0.13:.1f}" rx="{h * 0.02:.1f}" '
            f'fill="#c98a4b"/><path d="M{ex - bw / 2:.1f},{basket_y + h * 0.045:.1f} h{bw:.1f}" stroke="#a06a35" '
            f'stroke-width="{max(2, h * 0.012):.1f}"/>')
