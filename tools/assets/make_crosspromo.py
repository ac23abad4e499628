#!/usr/bin/env python3
"""Draw the cross-promotion feed's 31 pictures and write the feed and its store pages.

The maker's other apps are imaginary; each gets a Noto emoji on a pastel tile and a name. Writes:

- content/crosspromo/pictures/*.png: background, header, close button, headline (the first app),
  download button, middle banner, middle title, and twelve tiles with twelve app icons;
- content/crosspromo/apps/<slug>.html: one small "store page" per app, on the local server;
- content/crosspromo/feed.json: the feed (version, the app key's 31 names, download addresses and
  store links, all relative to the feed's own address).

Text on the pictures is set in Andika (fonts-sil-andika). Pictures are quantised PNGs, small enough
for a phone on a slow network.
"""
import html
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import scenery as sc  # noqa: E402
from make_images import fit, svg_doc  # noqa: E402

OUT = os.path.join(common.ROOT, "content", "crosspromo")
APP_ID = "jigsaw"
VERSION = 2

# (name, slug, emoji, tile colour): app 1 is the headline, apps 2 to 13 the icons.
APPS = [
    ("Farm Friends", "farm-friends", "cow-face", "#ffe3a3"),
    ("Dino Dig", "dino-dig", "sauropod", "#c9f0c0"),
    ("Space Trip", "space-trip", "rocket", "#cfd8ff"),
    ("Sea Pals", "sea-pals", "tropical-fish", "#bfeaff"),
    ("Colour Fun", "colour-fun", "artist-palette", "#ffd6e4"),
    ("Tiny Chef", "tiny-chef", "pancakes", "#ffe7c7"),
    ("Music Zoo", "music-zoo", "drum", "#e6d9ff"),
    ("Bus Ride", "bus-ride", "bus", "#fff2a8"),
    ("Bug Hunt", "bug-hunt", "lady-beetle", "#d6f5d0"),
    ("Numbers", "numbers", "input-numbers", "#d2ecff"),
    ("Bedtime", "bedtime", "crescent-moon", "#dcd6f7"),
    ("Party Time", "party-time", "balloon", "#ffdcd2"),
    ("Garden", "garden", "sunflower", "#e4f7c4"),
]

FONT = 'font-family="Andika" font-weight="bold"'
TILE = 180


def name_key(n):
    fixed = {1: "Background", 2: "Header", 3: "CloseButton", 4: "app1", 5: "DownloadButton", 6: "MidBanner",
             7: "MidTitle"}
    if n in fixed:
        return f"image{n}{fixed[n]}"
    return f"image{n}GameBg" if n % 2 == 0 else f"image{n}app{(n - 9) // 2 + 2}"


def render(svg_text, file, w, h, colours=96):
    svg = common.work("crosspromo", file + ".svg")
    big = common.work("crosspromo", file + ".big.png")
    with open(svg, "w") as f:
        f.write(svg_text)
    common.run(["rsvg-convert", "-w", str(w * 2), "-h", str(h * 2), "-o", big, svg])
    out = os.path.join(OUT, "pictures", file)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    common.run([common.tool("convert"), big, "-filter", "Lanczos", "-resize", f"{w}x{h}!", "-strip",
                "-colors", str(colours), "-define", "png:compression-level=9", out])
    return "pictures/" + file


def text(x, y, size, words, colour="#5a3b22", anchor="middle", outline=None):
    stroke = (f' stroke="{outline}" stroke-width="{size * 0.16:.1f}" paint-order="stroke" stroke-linejoin="round"'
              if outline else "")
    # Andika's "central" baseline sits a little high for capitals and short words: nudge it down.
    y += size * 0.1
    return (f'<text x="{x}" y="{y:.1f}" {FONT} font-size="{size}" fill="{colour}" text-anchor="{anchor}"'
            f' dominant-baseline="central"{stroke}>{html.escape(words)}</text>')


def background():
    w, h = 1280, 720
    sky_id, sky_defs = sc.vgradient([(0, "#7fd0fa"), (0.7, "#d8f3ff"), (1, "#fff8e4")])
    body = (f'<defs>{sky_defs}</defs><rect width="{w}" height="{h}" fill="url(#{sky_id})"/>'
            + sc.cloud(170, 170, 260) + sc.cloud(1120, 120, 220) + sc.cloud(980, 300, 160, opacity=0.85)
            + f'<path d="{sc.wave_path(590, 26, 1.3, 0.4, bottom=h + 20, x1=w + 20)}" fill="#a6de72"/>'
            + f'<path d="{sc.wave_path(640, 20, 1.7, 2.0, bottom=h + 20, x1=w + 20)}" fill="#78c74e"/>')
    # Drawn on the 1280 x 720 canvas but stored at 960 x 540: it is soft art stretched over the
    # screen anyway, and a smaller picture decodes faster each time the menu opens.
    return render(svg_doc(w, h, body), "background.png", 960, 540, 64)


def header():
    w, h = 900, 120
    body = (f'<rect x="6" y="10" width="{w - 12}" height="{h - 20}" rx="50" fill="#ffb43d" stroke="#ffffff"'
            f' stroke-width="8"/>' + fit("star", (40, 26, 68, 68)) + fit("star", (w - 108, 26, 68, 68))
            + text(w / 2, h / 2 + 2, 48, "More games for little ones", "#ffffff", outline="#d9822b"))
    return render(svg_doc(w, h, body), "header.png", w, h)


def close_button():
    s = 128
    body = (f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 6}" fill="#fa8ca8" stroke="#ffffff" stroke-width="8"/>'
            + fit("cross-mark", (34, 34, s - 68, s - 68)))
    return render(svg_doc(s, s, body), "close.png", s, s)


def headline(app):
    name, _, emoji, colour = app
    w, h = 480, 360
    body = (f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="40" fill="{colour}" stroke="#ffffff"'
            f' stroke-width="10"/>'
            f'<path d="M6 250 Q 120 215 240 245 T 474 240 V 314 Q 474 354 434 354 H 46 Q 6 354 6 314 Z" fill="#8fd45e"/>'
            + fit("sun-with-face", (360, 24, 90, 90)) + fit(emoji, (130, 60, 220, 200))
            + fit("tulip", (40, 230, 60, 70)) + fit("blossom", (390, 240, 56, 56))
            + text(w / 2, 312, 46, name, "#ffffff", outline="#5a8f2e"))
    return render(svg_doc(w, h, body), "headline.png", w, h)


def download_button():
    w, h = 360, 110
    body = (f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="49" fill="#5cc05c" stroke="#ffffff"'
            f' stroke-width="8"/>' + fit("down-arrow", (34, 23, 64, 64))
            # No descenders in the label: centred as the font's "central" line, it would sit high.
            + text(w / 2 + 30, h / 2 + 11, 50, "Get it", "#ffffff", outline="#3d8f3d"))
    return render(svg_doc(w, h, body), "download.png", w, h)


def mid_banner():
    w, h = 820, 80
    body = f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="36" fill="#ffffff" opacity="0.85"/>'
    return render(svg_doc(w, h, body), "midbanner.png", w, h, 16)


def mid_title():
    w, h = 560, 64
    body = (fit("puzzle-piece", (10, 6, 52, 52)) + fit("puzzle-piece", (w - 62, 6, 52, 52))
            + text(w / 2, h / 2 + 2, 42, "Our other apps", "#4a7fd6"))
    return render(svg_doc(w, h, body), "midtitle.png", w, h)


def tile(index, colour):
    body = (f'<rect x="6" y="6" width="{TILE - 12}" height="{TILE - 12}" rx="40" fill="{colour}"'
            f' stroke="#ffffff" stroke-width="10"/>')
    return render(svg_doc(TILE, TILE, body), f"tile{index:02d}.png", TILE, TILE, 16)


def icon(index, emoji):
    m = 26
    return render(svg_doc(TILE, TILE, fit(emoji, (m, m, TILE - 2 * m, TILE - 2 * m))), f"app{index:02d}.png",
                  TILE, TILE)


def store_page(app):
    name, slug, emoji, colour = app
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{html.escape(name)}</title>
<style>body{{font-family:Andika,sans-serif;background:{colour};color:#5a3b22;text-align:center;padding:3em}}</style>
</head><body><h1>{html.escape(name)}</h1>
<p>A calm little game from the makers of Happy Jigsaw. (This page stands in for the app's store page.)</p>
</body></html>
"""
    path = os.path.join(OUT, "apps", slug + ".html")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(page)
    return "apps/" + slug + ".html"


def main():
    files = {1: background(), 2: header(), 3: close_button(), 4: headline(APPS[0]), 5: download_button(),
             6: mid_banner(), 7: mid_title()}
    names = {1: "Background", 2: "Header", 3: "CloseButton", 4: APPS[0][0], 5: "DownloadButton",
             6: "MidBanner", 7: "MidTitle"}
    links = {4: store_page(APPS[0])}
    for j, app in enumerate(APPS[1:]):
        files[8 + 2 * j] = tile(j + 1, app[3])
        names[8 + 2 * j] = "GameBg" + str(j + 1)
        files[9 + 2 * j] = icon(j + 1, app[2])
        names[9 + 2 * j] = app[0]
        links[9 + 2 * j] = store_page(app)
    entry = {}
    for n in range(1, 32):
        entry[name_key(n)] = names[n]
        entry[f"image{n}DownloadURL"] = files[n]
        if n in links:
            entry[f"image{n}LinkURLGplay"] = links[n]
    feed = {"lastNetworkUpdate": VERSION, APP_ID: entry}
    with open(os.path.join(OUT, "feed.json"), "w") as f:
        json.dump(feed, f, indent=2)
        f.write("\n")
    total = 0
    for n in sorted(files):
        size = os.path.getsize(os.path.join(OUT, files[n]))
        total += size
        print(f"{n:2d} {name_key(n):22s} {files[n]:26s} {size // 1024:4d} KB")
    print(f"31 pictures, {total // 1024} KB")


if __name__ == "__main__":
    main()
