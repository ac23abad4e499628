#!/usr/bin/env python3
"""Draws the house-ad creatives under content/ads/creatives/: calm, G-rated cards for the maker's
other apps, as banners (1456 x 180, twice the 728 x 90 slot) and full-screen pictures (1280 x 720).
Soft pastel skies, round friendly shapes, the app's name in Andika; no prices, no "buy", no calls
to tap. SVG drawn here, rendered with rsvg-convert (librsvg2-bin)."""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "ads", "creatives")

APPS = [
    # slug, name, line, sky top, sky bottom, accent, drawing
    ("colouring", "Happy Colouring", "Colour the animals, one gentle stroke at a time", "#fde2e4", "#fff1e6", "#f6a6b2", "crayons"),
    ("shapes", "Happy Shapes", "Circles, squares and stars to sort and match", "#dff3e4", "#f1faee", "#7cc59b", "shapes"),
    ("sounds", "Happy Farm Sounds", "Meet the cow, the duck and the sleepy sheep", "#dbeafe", "#eff6ff", "#7fb3f5", "farm"),
]


def drawing(kind, cx, cy, s, accent):
    """A small friendly picture centred at (cx, cy), about 2s wide."""
    if kind == "crayons":
        out = []
        colours = ["#f28b82", "#fbbc04", "#81c995", "#78a9f5", "#c58af9"]
        for i, c in enumerate(colours):
            x = cx - s + i * s * 0.5
            out.append(f'<rect x="{x:.0f}" y="{cy - s * 0.7:.0f}" width="{s * 0.36:.0f}" height="{s * 1.4:.0f}" rx="{s * 0.12:.0f}" fill="{c}"/>')
            out.append(f'<path d="M{x:.0f},{cy - s * 0.7:.0f} l{s * 0.18:.0f},{-s * 0.35:.0f} l{s * 0.18:.0f},{s * 0.35:.0f} z" fill="{c}"/>')
        return "".join(out)
    if kind == "shapes":
        return (f'<circle cx="{cx - s * 0.8:.0f}" cy="{cy:.0f}" r="{s * 0.45:.0f}" fill="#f4a261"/>'
                f'<rect x="{cx - s * 0.25:.0f}" y="{cy - s * 0.45:.0f}" width="{s * 0.9:.0f}" height="{s * 0.9:.0f}" rx="{s * 0.15:.0f}" fill="#2a9d8f"/>'
                f'<path d="M{cx + s * 1.1:.0f},{cy - s * 0.5:.0f} l{s * 0.15:.0f},{s * 0.35:.0f} l{s * 0.38:.0f},{s * 0.03:.0f} '
                f'l{-s * 0.3:.0f},{s * 0.25:.0f} l{s * 0.1:.0f},{s * 0.37:.0f} l{-s * 0.33:.0f},{-s * 0.2:.0f} '
                f'l{-s * 0.33:.0f},{s * 0.2:.0f} l{s * 0.1:.0f},{-s * 0.37:.0f} l{-s * 0.3:.0f},{-s * 0.25:.0f} '
                f'l{s * 0.38:.0f},{-s * 0.03:.0f} z" fill="#e9c46a"/>')
    # farm: a round sheep on a hill
    return (f'<ellipse cx="{cx:.0f}" cy="{cy + s * 0.75:.0f}" rx="{s * 1.6:.0f}" ry="{s * 0.35:.0f}" fill="#b7e4c7"/>'
            + "".join(f'<circle cx="{cx + dx * s:.0f}" cy="{cy + dy * s:.0f}" r="{s * 0.32:.0f}" fill="#ffffff"/>'
                      for dx, dy in [(-0.45, 0), (0, -0.2), (0.45, 0), (-0.2, 0.2), (0.25, 0.2)])
            + f'<circle cx="{cx + s * 0.85:.0f}" cy="{cy - s * 0.05:.0f}" r="{s * 0.25:.0f}" fill="#5c4d4d"/>'
            + f'<circle cx="{cx + s * 0.9:.0f}" cy="{cy - s * 0.1:.0f}" r="{s * 0.05:.0f}" fill="#ffffff"/>')


def svg(width, height, app, banner):
    slug, name, line, top, bottom, accent, kind = app
    font = "Andika"
    if banner:
        art = drawing(kind, 170, 92, 58, accent)
        text = (f'<text x="330" y="86" font-family="{font}" font-weight="bold" font-size="64" fill="#3d2e24">{name}</text>'
                f'<text x="332" y="140" font-family="{font}" font-size="34" fill="#5b4a3f">{line}</text>')
    else:
        art = drawing(kind, width / 2, height * 0.42, 150, accent)
        text = (f'<text x="{width / 2}" y="{height * 0.76}" text-anchor="middle" font-family="{font}" font-weight="bold" font-size="78" fill="#3d2e24">{name}</text>'
                f'<text x="{width / 2}" y="{height * 0.86}" text-anchor="middle" font-family="{font}" font-size="36" fill="#5b4a3f">{line}</text>')
    clouds = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{r * 2}" ry="{r}" fill="#ffffff" opacity="0.7"/>'
                     for x, y, r in ([(width * 0.12, height * 0.2, 30), (width * 0.85, height * 0.28, 24)] if not banner else []))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>
<rect width="{width}" height="{height}" rx="{24 if banner else 0}" fill="url(#sky)"/>
<rect x="4" y="4" width="{width - 8}" height="{height - 8}" rx="{22 if banner else 0}" fill="none" stroke="{accent}" stroke-width="{6 if banner else 0}"/>
{clouds}{art}{text}</svg>'''


def render(name, text, width, height):
    src = os.path.join(OUT, name + ".svg")
    with open(src, "w") as f:
        f.write(text)
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", os.path.join(OUT, name + ".png"), src], check=True)
    os.remove(src)


def main():
    os.makedirs(OUT, exist_ok=True)
    for app in APPS:
        render(f"banner_{app[0]}", svg(1456, 180, app, True), 1456, 180)
        render(f"full_{app[0]}", svg(1280, 720, app, False), 1280, 720)


if __name__ == "__main__":
    main()
