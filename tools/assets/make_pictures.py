#!/usr/bin/env python3
"""Compose the puzzle pictures, their menu thumbnails and assets/pictures/pictures.json.

Every picture is a background drawn here (scenery.py) with one big Noto emoji subject and a few
smaller friendly emoji. The puzzle cuts a picture into at most 3 columns x 5 rows, so each of those
15 cells must show something a small child can recognise. Placement is checked per cell on the
rendered pixels: a small render of the picture and a "label map" (every emoji drawn as a flat
silhouette of its own colour) tell, per cell, how much emoji art shows and which emoji, how much
the colours spread and how many edges there are. A cell that would show too little (only sky or
grass) gets a small filler emoji (a cloud, a bird, a flower ...) where it overlaps the others the
least, and is measured again. The final pictures are measured the same way for every grid the
game cuts (2x2 up to 3x5) and the table is printed; the exit status is 1 if any cell fails.

Usage: make_pictures.py [--only SLUG ...] [--report FILE]
"""
import argparse
import concurrent.futures
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import scenery as sc  # noqa: E402

W, H = 1600, 1200
COLS, ROWS = 3, 5
SUPER = 2  # render at twice the size, then scale down
JPEG_QUALITY = 88
THUMB = (320, 240)
THUMB_QUALITY = 85


class Item:
    def __init__(self, name, cx, cy, h, flip=False, rot=0.0, shadow=False, layer="back", w=None):
        self.name, self.cx, self.cy, self.flip, self.rot = name, cx, cy, flip, rot
        self.shadow, self.layer = shadow, layer
        vb = common.trimmed_viewbox(name)
        self.vb = vb
        aspect = vb[2] / vb[3]
        if w is not None:
            self.w, self.h = w, w / aspect
        else:
            self.w, self.h = h * aspect, h

    @property
    def box(self):
        return (self.cx - self.w / 2, self.cy - self.h / 2, self.cx + self.w / 2, self.cy + self.h / 2)

    def svg(self, with_shadow=True):
        x0, y0, _, _ = self.box
        out = ""
        if self.shadow and with_shadow:
            out += sc.shadow(self.cx, y0 + self.h * 0.97, self.w * 0.46, max(18, self.h * 0.07))
        out += common.icons().nested(self.name, x0, y0, self.w, self.h, self.vb, flip=self.flip, rotate=self.rot)
        return out


def I(*a, **k):  # noqa: E743 - short name keeps the scene tables readable
    return Item(*a, **k)


def F(*a, **k):
    return Item(*a, layer="front", **k)


def M(*a, **k):
    k.setdefault("shadow", True)
    return Item(*a, layer="main", **k)


# ---- the pictures, in menu order ---------------------------------------------------------------
# Each scene: slug (file name part), display name, background, horizon (sky above, ground below,
# for choosing fillers), fillers for sky and ground cells, and the hand-placed items.

def scenes():
    out = []

    def scene(slug, name, bg, horizon, sky_fill, ground_fill, items):
        out.append(dict(slug=slug, name=name, bg=bg, horizon=horizon, sky_fill=sky_fill,
                        ground_fill=ground_fill, items=items))

    meadow_sky = ["cloud", "bird", "butterfly", "honeybee"]
    meadow_ground = ["tulip", "blossom", "sunflower", "hibiscus", "four-leaf-clover", "mushroom"]

    scene("lion", "Lion", sc.savanna(640) + sc.cloud(820, 120, 230) + sc.cloud(1320, 200, 170),
          640, ["butterfly", "bird", "cloud"], ["hibiscus", "sunflower", "herb", "snail"], [
              I("sun", 150, 135, 220),
              I("palm-tree", 230, 560, 600),
              I("palm-tree", 1410, 600, 500, flip=True),
              M("lion", 800, 640, 720),
              F("sunflower", 130, 1085, 190), F("hibiscus", 470, 1110, 140),
              F("lady-beetle", 1060, 1120, 100, rot=15), F("sunflower", 1470, 1075, 200),
          ])
    scene("elephant", "Elephant", sc.meadow(620, seed=11) + sc.cloud(240, 230, 200) + sc.cloud(900, 110, 240),
          620, meadow_sky, meadow_ground, [
              I("sun", 1440, 140, 220),
              I("deciduous-tree", 1390, 560, 520),
              I("balloon", 270, 430, 330, rot=-8),
              M("elephant", 760, 680, 700),
              F("bird", 830, 370, 140, flip=True),
              F("tulip", 130, 1080, 180), F("blossom", 420, 1120, 120),
              F("four-leaf-clover", 1000, 1125, 100), F("tulip", 1480, 1090, 170), F("blossom", 1230, 1130, 110),
          ])
    scene("giraffe", "Giraffe", sc.savanna(700, seed=12) + sc.cloud(300, 150, 220) + sc.cloud(1250, 260, 200),
          700, ["butterfly", "bird", "cloud"], ["hibiscus", "sunflower", "herb"], [
              I("sun", 1440, 130, 220),
              I("palm-tree", 260, 620, 560),
              I("palm-tree", 1360, 650, 520, flip=True),
              M("giraffe", 800, 600, 940),
              F("hibiscus", 140, 1100, 160), F("sunflower", 460, 1090, 170),
              F("herb", 1100, 1120, 120), F("hibiscus", 1460, 1100, 150),
          ])
    scene("turtle", "Turtle", sc.seaside(520, 760) + sc.cloud(820, 130, 240),
          700, ["cloud", "bird"], ["spiral-shell", "crab", "coral"], [
              I("sun", 150, 140, 230),
              I("sailboat", 1370, 440, 280),
              I("tropical-fish", 330, 640, 120, rot=-10),
              I("palm-tree", 1420, 820, 460, flip=True),
              M("turtle", 780, 840, 560),
              F("crab", 230, 1050, 170), F("spiral-shell", 1200, 1110, 130, rot=20),
              F("spiral-shell", 560, 1130, 90, rot=-30),
          ])
    scene("dog", "Dog", sc.meadow(600, seed=13) + sc.fence(760, 0, W) + sc.cloud(780, 130, 230) + sc.cloud(1350, 250, 180),
          600, meadow_sky, meadow_ground, [
              I("sun", 150, 140, 220),
              I("house-with-garden", 1330, 560, 420),
              M("dog", 740, 690, 720),
              F("soccer-ball", 1180, 1000, 200),
              F("tulip", 140, 1090, 170), F("blossom", 450, 1120, 110), F("bone", 1480, 1120, 120, rot=-20),
              I("butterfly", 320, 400, 130, rot=-12),
          ])
    scene("cat", "Cat", sc.meadow(620, seed=14) + sc.cloud(300, 210, 220) + sc.cloud(1000, 110, 250),
          620, meadow_sky, meadow_ground, [
              I("sun", 1450, 140, 220),
              I("sunflower", 1400, 640, 400),
              M("cat", 760, 660, 720),
              F("yarn", 1230, 1010, 210),
              I("butterfly", 300, 470, 150, rot=10),
              F("tulip", 130, 1080, 180), F("mushroom", 420, 1110, 130),
              F("blossom", 1490, 1120, 120),
          ])
    scene("rabbit", "Rabbit", sc.meadow(640, seed=15) + sc.cloud(820, 120, 240) + sc.cloud(1380, 260, 170),
          640, meadow_sky, ["carrot", "tulip", "mushroom", "snail", "blossom"], [
              I("sun", 150, 140, 220),
              I("evergreen-tree", 1380, 560, 480),
              M("rabbit", 770, 680, 700),
              F("carrot", 260, 830, 230, rot=-25),
              F("carrot", 1170, 1030, 200, rot=30),
              F("tulip", 120, 1090, 170), F("snail", 470, 1120, 120), F("mushroom", 1480, 1110, 140),
          ])
    scene("duck", "Duck", sc.meadow(580, seed=16) + sc.pond(800, 880, 700, 230) + sc.cloud(270, 220, 210) + sc.cloud(940, 110, 240),
          580, ["butterfly", "bird", "cloud"], ["tulip", "frog", "lotus", "blossom"], [
              I("sun", 1450, 140, 220),
              I("deciduous-tree", 200, 490, 420),
              I("evergreen-tree", 1420, 500, 380),
              M("duck", 720, 700, 600, shadow=False),
              F("baby-chick", 1160, 840, 210, flip=True),
              F("lotus", 280, 990, 140), F("lotus", 1330, 1000, 120),
              F("tulip", 110, 1110, 160), F("frog", 800, 1110, 130), F("tulip", 1500, 1110, 160),
          ])
    scene("penguin", "Penguin", sc.snowfield(640) + sc.ice_lake(800, 1060, 760, 120) + sc.cloud(820, 120, 230) + sc.cloud(1360, 250, 170),
          640, ["snowflake", "cloud", "snowflake"], ["snowflake", "ice", "fish"], [
              I("sun", 150, 140, 220),
              I("evergreen-tree", 230, 610, 420),
              I("snowman", 1370, 640, 420),
              M("penguin", 800, 660, 720),
              F("fish", 200, 1080, 150, rot=-10), F("ice", 480, 1120, 120),
              F("fish", 880, 1040, 130, rot=-25), F("fish", 1220, 1110, 130, flip=True, rot=10),
              F("ice", 1480, 1110, 120),
          ])
    scene("whale", "Whale", sc.open_sea(600, seed=8) + sc.cloud(800, 110, 230) + sc.cloud(300, 300, 170),
          600, ["cloud", "bird"], ["tropical-fish", "fish", "octopus", "spiral-shell", "blowfish"], [
              I("sun", 1450, 140, 220),
              I("sailboat", 250, 520, 240),
              M("spouting-whale", 800, 600, 620, shadow=False),
              F("tropical-fish", 220, 800, 150), F("octopus", 1350, 860, 230),
              F("tropical-fish", 900, 1050, 140, flip=True), F("blowfish", 320, 1080, 150),
              F("spiral-shell", 1450, 1120, 110),
          ])
    scene("car", "Car", sc.meadow(600, seed=17, daisies=False) + sc.road(880, 170) + sc.cloud(820, 120, 230) + sc.cloud(1300, 230, 180),
          600, meadow_sky, meadow_ground, [
              I("sun", 150, 140, 220),
              I("house-with-garden", 320, 640, 400),
              I("deciduous-tree", 1380, 600, 460),
              M("automobile", 820, 800, 420),
              F("tulip", 130, 1130, 120), F("tulip", 540, 1135, 110), F("blossom", 900, 1140, 100),
              F("sunflower", 1280, 1120, 140), F("tulip", 1520, 1130, 120),
          ])
    scene("train", "Train", sc.meadow(620, seed=18) + sc.rails(1010) + sc.cloud(300, 220, 210) + sc.cloud(900, 110, 240),
          620, ["bird", "cloud", "butterfly"], meadow_ground, [
              I("sun", 1450, 140, 220),
              I("evergreen-tree", 180, 620, 400), I("deciduous-tree", 1420, 610, 420),
              I("cow", 360, 760, 220),
              M("locomotive", 820, 760, 520, shadow=False),
              F("tulip", 120, 1120, 130), F("blossom", 470, 1130, 110), F("tulip", 1100, 1125, 120),
              F("sunflower", 1480, 1115, 150),
          ])
    scene("airplane", "Airplane", sc.meadow(960, seed=19) + sc.cloud(300, 260, 260) + sc.cloud(1200, 180, 300) + sc.cloud(850, 930, 260, opacity=0.9),
          960, ["cloud", "bird", "balloon"], meadow_ground, [
              I("sun", 150, 130, 220),
              I("rainbow", 1370, 410, 320),
              M("airplane", 800, 560, 640, rot=8, shadow=False),
              I("balloon", 260, 700, 260, rot=-6),
              I("kite", 1400, 830, 240, rot=8),
              F("house-with-garden", 200, 1070, 200), F("deciduous-tree", 600, 1070, 220),
              F("tulip", 1000, 1120, 130), F("evergreen-tree", 1430, 1070, 220),
          ])
    scene("sailboat", "Sailboat", sc.open_sea(600, seed=7) + sc.cloud(780, 130, 240) + sc.cloud(1300, 260, 180),
          600, ["cloud", "bird"], ["tropical-fish", "dolphin", "fish", "spiral-shell"], [
              I("sun", 150, 140, 220),
              I("lighthouse", 1430, 520, 340),
              M("sailboat", 800, 560, 780, shadow=False),
              I("bird", 330, 380, 130, rot=-10),
              F("dolphin", 260, 800, 240, rot=-8),
              F("tropical-fish", 1300, 900, 160, flip=True),
              F("fish", 700, 1080, 140, rot=-8), F("tropical-fish", 150, 1090, 130),
              F("blowfish", 1180, 1110, 120), F("fish", 1500, 1110, 110, flip=True),
          ])
    scene("fire_engine", "Fire engine", sc.meadow(620, seed=20, daisies=False) + sc.road(900, 160) + sc.cloud(800, 120, 240) + sc.cloud(300, 240, 190),
          620, meadow_sky, meadow_ground, [
              I("sun", 1450, 140, 220),
              I("house", 280, 630, 380),
              I("deciduous-tree", 1400, 620, 440),
              M("fire-engine", 800, 760, 560),
              F("dog", 240, 990, 200, flip=True),
              F("tulip", 560, 1130, 120), F("sunflower", 1100, 1120, 140), F("tulip", 1500, 1130, 120),
          ])
    scene("teddy_bear", "Teddy bear", sc.playroom(800), 2000,
          ["balloon", "star", "kite"], ["soccer-ball", "yo-yo", "puzzle-piece", "wrapped-gift"], [
              I("window", 300, 300, 340),
              I("balloon", 1160, 190, 240, rot=10), I("balloon", 1400, 250, 270, rot=-8),
              I("kite", 780, 160, 210, rot=-10),
              M("teddy-bear", 790, 640, 720),
              F("carousel-horse", 1360, 700, 380),
              F("drum", 250, 800, 220),
              F("soccer-ball", 230, 1080, 170), F("yo-yo", 560, 1110, 130), F("wrapped-gift", 1100, 1090, 170),
              F("puzzle-piece", 1450, 1100, 150, rot=15),
          ])
    return out


# ---- cell checks -------------------------------------------------------------------------------

def overlap(a, b):
    w = min(a[2], b[2]) - max(a[0], b[0])
    h = min(a[3], b[3]) - max(a[1], b[1])
    return max(0.0, w) * max(0.0, h)


def ordered(items):
    return ([it for it in items if it.layer == "back"] + [it for it in items if it.layer == "main"]
            + [it for it in items if it.layer == "front"])


def scene_svg(scene, labels=False):
    """The whole picture; with `labels`, only the items, each as a silhouette of its own flat colour
    (so a render tells which item shows in which pixel, after overlaps)."""
    parts = []
    for k, it in enumerate(ordered(scene["items"])):
        if labels:
            fid = f"lab{k}"
            parts.append(f'<filter id="{fid}" color-interpolation-filters="sRGB"><feFlood flood-color="{label_colour(k)}"/>'
                         f'<feComposite in2="SourceAlpha" operator="in"/></filter><g filter="url(#{fid})">{it.svg(with_shadow=False)}</g>')
        else:
            parts.append(it.svg())
    bg = "" if labels else scene["bg"]
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{W}" height="{H}" viewBox="0 0 {W} {H}">{bg}{"".join(parts)}</svg>')


def label_colour(k):
    return f"#{(k + 1) * 4:02x}0000"


CHECK_W, CHECK_H = 480, 360


def measure(scene, picture, labels_png, cols=COLS, rows=ROWS):
    """Per cell of a cols x rows grid, on a 480 x 360 copy: the share of the cell covered by emoji
    art, which items show (share of the cell each), luminance spread and edge density."""
    pw, ph = CHECK_W, CHECK_H
    rgb = common.read_raw(picture, pw, ph, 3)
    lab = common.read_raw(labels_png, pw, ph, 4)
    names = [it.name for it in ordered(scene["items"])]
    lum = [0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2] for i in range(0, len(rgb), 3)]
    out = []
    cw, ch = pw // cols, ph // rows
    for r in range(rows):
        for c in range(cols):
            n = cov = edges = 0
            s = s2 = 0.0
            per_item = {}
            for y in range(r * ch, (r + 1) * ch):
                for x in range(c * cw, (c + 1) * cw):
                    i = y * pw + x
                    v = lum[i]
                    s += v
                    s2 += v * v
                    n += 1
                    if lab[4 * i + 3] > 128:
                        cov += 1
                        k = round(lab[4 * i] / 4) - 1
                        if 0 <= k < len(names) and lab[4 * i + 3] == 255:
                            per_item[k] = per_item.get(k, 0) + 1
                    if x + 1 < pw and y + 1 < ph:
                        if abs(lum[i + 1] - v) + abs(lum[i + pw] - v) > 24:
                            edges += 1
            mean = s / n
            std = math.sqrt(max(0.0, s2 / n - mean * mean))
            shows = sorted(((cnt / n, names[k]) for k, cnt in per_item.items() if cnt / n >= 0.015), reverse=True)
            out.append(dict(row=r + 1, col=c + 1, coverage=cov / n, std=std, edges=edges / n, shows=shows))
    return out


# A cell passes when emoji art covers a fair part of it and it is not one flat colour.
MIN_COVERAGE = 0.08
MIN_EDGES = 0.02
MIN_STD = 10.0


def cell_ok(m, cols=COLS, rows=ROWS):
    # Bigger cells of coarser grids need the same amount of art as a 15-piece cell, not the same share.
    need = MIN_COVERAGE * (cols * rows) / (COLS * ROWS)
    return m["coverage"] >= need and (m["edges"] >= MIN_EDGES or m["std"] >= MIN_STD)


def quick_measure(scene, stem):
    """Render the picture and its label map small and measure the 3 x 5 cells."""
    svg = common.work("pictures", stem + "_quick.svg")
    png = common.work("pictures", stem + "_quick.png")
    lsvg = common.work("pictures", stem + "_labels.svg")
    lpng = common.work("pictures", stem + "_labels.png")
    with open(svg, "w") as f:
        f.write(scene_svg(scene))
    with open(lsvg, "w") as f:
        f.write(scene_svg(scene, labels=True))
    common.run(["rsvg-convert", "-w", str(CHECK_W), "-h", str(CHECK_H), "-o", png, svg])
    common.run(["rsvg-convert", "-w", str(CHECK_W), "-h", str(CHECK_H), "-o", lpng, lsvg])
    return measure(scene, png, lpng)


def add_fillers(scene, stem, seed, rounds=4):
    """Put a small filler emoji into every cell that shows too little, where it overlaps the least."""
    rnd = random.Random(seed)
    items = scene["items"]
    counters = {"sky": 0, "ground": 0}
    for _ in range(rounds):
        failing = [m for m in quick_measure(scene, stem) if not cell_ok(m)]
        if not failing:
            return
        for m in failing:
            r, c = m["row"] - 1, m["col"] - 1
            cell = (c * W / COLS, r * H / ROWS, (c + 1) * W / COLS, (r + 1) * H / ROWS)
            size = 150
            # sky things go above the horizon, ground (or sea) things below it, where there is room
            room_sky = min(cell[3], scene["horizon"] - 10) - cell[1]
            room_ground = cell[3] - max(cell[1], scene["horizon"] + 30)
            kind = "sky" if room_sky >= room_ground else "ground"
            names = scene["sky_fill"] if kind == "sky" else scene["ground_fill"]
            # the least used filler first, so one kind of thing never swarms a picture
            start = counters[kind] + r + c
            turn = [names[(start + j) % len(names)] for j in range(len(names))]
            name = min(turn, key=lambda n: sum(it.name == n for it in items))
            counters[kind] += 1
            ylo, yhi = cell[1] + size / 2, cell[3] - size / 2
            if kind == "sky":
                yhi = max(ylo, min(yhi, scene["horizon"] - size / 2 - 10))
            else:
                ylo = min(yhi, max(ylo, scene["horizon"] + size / 2 + 30))
            best = None
            for _ in range(80):
                x = rnd.uniform(cell[0] + 90, cell[2] - 90)
                y = rnd.uniform(ylo, yhi)
                cand = Item(name, x, y, size, flip=rnd.random() < 0.5, rot=rnd.uniform(-12, 12), layer="front")
                cost = sum(overlap(cand.box, o.box) for o in items)
                if best is None or cost < best[0]:
                    best = (cost, cand)
            items.append(best[1])
            scene.setdefault("fillers", []).append(f"{best[1].name}@r{r + 1}c{c + 1}")


# ---- rendering ---------------------------------------------------------------------------------

def render(index, scene):
    stem = f"{index:02d}_{scene['slug']}"
    svg = common.work("pictures", stem + ".svg")
    big = common.work("pictures", stem + "_big.png")
    with open(svg, "w") as f:
        f.write(scene_svg(scene))
    common.run(["rsvg-convert", "-w", str(W * SUPER), "-h", str(H * SUPER), "-o", big, svg])
    pic = os.path.join(common.ASSETS, "pictures", stem + ".jpg")
    thumb = os.path.join(common.ASSETS, "thumbs", stem + ".jpg")
    conv = common.tool("convert")
    common.run([conv, big, "-filter", "Lanczos", "-resize", f"{W}x{H}!", "-strip", "-interlace", "none",
                "-sampling-factor", "2x2", "-quality", str(JPEG_QUALITY), pic])
    common.run([conv, big, "-filter", "Lanczos", "-resize", f"{THUMB[0]}x{THUMB[1]}!", "-strip",
                "-quality", str(THUMB_QUALITY), thumb])
    # a fresh label map of the final item list
    lsvg = common.work("pictures", stem + "_labels.svg")
    labels = common.work("pictures", stem + "_labels.png")
    with open(lsvg, "w") as f:
        f.write(scene_svg(scene, labels=True))
    common.run(["rsvg-convert", "-w", str(CHECK_W), "-h", str(CHECK_H), "-o", labels, lsvg])
    checks = {f"{c}x{r}": measure(scene, pic, labels, c, r) for c, r in [(2, 2), (2, 3), (3, 3), (3, 4), (3, 5)]}
    return stem, pic, thumb, checks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*", help="slugs to render (the list file is still written whole)")
    ap.add_argument("--report", help="write the per-cell table to this file as well")
    args = ap.parse_args()

    os.makedirs(os.path.join(common.ASSETS, "pictures"), exist_ok=True)
    os.makedirs(os.path.join(common.ASSETS, "thumbs"), exist_ok=True)
    all_scenes = scenes()
    todo = [(i, s) for i, s in enumerate(all_scenes, 1) if not args.only or s["slug"] in args.only]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        # fillers for every scene (the list file names every emoji), full renders for those asked
        list(pool.map(lambda a: add_fillers(a[1], f"{a[0]:02d}_{a[1]['slug']}", seed=a[0] * 101),
                      enumerate(all_scenes, 1)))
        results = list(pool.map(lambda a: render(*a), todo))

    listing = []
    for i, s in enumerate(all_scenes, 1):
        stem = f"{i:02d}_{s['slug']}"
        listing.append(dict(id=i, name=s["name"], puzzle=stem, file=f"pictures/{stem}.jpg",
                            thumb=f"thumbs/{stem}.jpg", tune=f"audio/{i}.ogg", width=W, height=H,
                            subject=next(it.name for it in s["items"] if it.layer == "main"),
                            emoji=sorted({it.name for it in s["items"]})))
    with open(os.path.join(common.ASSETS, "pictures", "pictures.json"), "w") as f:
        json.dump(dict(pictures=listing), f, indent=2)
        f.write("\n")

    lines = []
    failures = 0
    lines.append(f"Per-cell check, 3 columns x 5 rows (cell = {W // COLS} x {H // ROWS} px); "
                 f"cell passes: emoji cover >= {MIN_COVERAGE:.2f} and (edges >= {MIN_EDGES:.2f} or std >= {MIN_STD:.0f})")
    for (i, s), (stem, pic, thumb, checks) in zip(todo, results):
        lines.append("")
        lines.append(f"{stem}  ({os.path.getsize(pic) // 1024} KB, thumb {os.path.getsize(thumb) // 1024} KB)"
                     + (f"  fillers: {', '.join(s.get('fillers', []))}" if s.get("fillers") else ""))
        lines.append("  cell   cover  std   edges       shows (share of the cell)")
        for m in checks["3x5"]:
            ok = cell_ok(m)
            failures += not ok
            shows = ", ".join(f"{n} {v:.0%}" for v, n in m["shows"]) or "-"
            lines.append(f"  r{m['row']}c{m['col']}  {m['coverage']:5.2f}  {m['std']:5.1f}  {m['edges']:5.3f}  "
                         f"{'ok  ' if ok else 'FLAT'}  {shows}")
        for grid in ["2x2", "2x3", "3x3", "3x4"]:
            gc, gr = (int(v) for v in grid.split("x"))
            worst = min(checks[grid], key=lambda m: m["coverage"])
            bad = sum(not cell_ok(m, gc, gr) for m in checks[grid])
            failures += bad
            lines.append(f"  grid {grid}: lowest emoji cover {worst['coverage']:.2f} (needs {MIN_COVERAGE * gc * gr / (COLS * ROWS):.3f}), failing cells {bad}")
    lines.append("")
    lines.append(f"cells failing: {failures}")
    text = "\n".join(lines)
    print(text)
    if args.report:
        with open(args.report, "w") as f:
            f.write(text + "\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
