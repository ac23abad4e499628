#!/usr/bin/env python3
"""Compose the puzzle pictures, their menu thumbnails and assets/pictures/pictures.json.

Every picture is a background drawn here (scenery.py) with one big Noto emoji subject and a few
smaller friendly emoji. The puzzle cuts a picture into at most 3 columns x 5 rows, so each of those
15 cells must show something a small child can recognise. Placement is checked per cell on the
rendered pixels: a small render of the picture and a "label map" (every emoji drawn as a flat
silhouette of its own colour) tell, per cell, how much emoji art shows and which emoji, how much
the colours spread and how many edges there are. A cell that would show too little (only sky or
grass) gets a small filler (a cloud, a balloon, a flower ...) where it overlaps the others the
least, and is measured again. Then the final picture is rendered and judged by the child's check
(detail.py, the same as the PictureDetail test): cells with too little detail, or too like another
cell, get more fillers until none is left. The final pictures are measured for every grid the game
cuts (2x2 up to 3x5) and by the child's check, and the table is printed; the exit status is 1 if
any cell fails.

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
import detail  # noqa: E402
import scenery as sc  # noqa: E402

W, H = 1600, 1200
COLS, ROWS = 3, 5
SUPER = 2  # render at twice the size, then scale down
JPEG_QUALITY = 88
THUMB = (320, 240)
THUMB_QUALITY = 85


class Item:
    def __init__(self, name, cx, cy, h, flip=False, rot=0.0, shadow=False, layer="back", w=None, hue=0):
        self.name, self.cx, self.cy, self.flip, self.rot, self.hue = name, cx, cy, flip, rot, hue
        self.emoji = name  # the Noto emoji drawn (name may tell a recoloured copy apart)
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
        art = common.icons().nested(self.emoji, x0, y0, self.w, self.h, self.vb, flip=self.flip, rotate=self.rot)
        if self.hue:  # a recoloured copy (balloons of several colours)
            fid = f"hue{self.hue}"
            art = (f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="hueRotate" '
                   f'values="{self.hue}"/></filter><g filter="url(#{fid})">{art}</g>')
        return out + art


class Shape(Item):
    """Something the project draws (a cloud, a rainbow) placed like an emoji: it counts as art in
    the cell checks and fillers keep clear of it. Not a Noto emoji, so the emoji list leaves it out."""
    drawn = True

    def __init__(self, name, box, text, layer="back"):
        self.name, self.text, self.layer = name, text, layer
        self.flip, self.rot, self.shadow = False, 0.0, False
        self.cx, self.cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        self.w, self.h = box[2] - box[0], box[3] - box[1]

    def svg(self, with_shadow=True):
        return self.text


def Cloud(cx, cy, w, shape="puffy", layer="back"):
    return Shape(f"cloud:{shape}", sc.sky_cloud_box(cx, cy, w, shape), sc.sky_cloud(cx, cy, w, shape=shape), layer)


def Rainbow(cx, cy, r, layer="back"):
    return Shape("rainbow", (cx - r * 1.32, cy - r, cx + r * 1.32, cy + r * 0.2), sc.rainbow(cx, cy, r), layer)


BALLOON_HUES = {"red": 0, "green": 120, "teal": 160, "blue": 230, "purple": 260, "pink": 320}
AIR_BALLOONS = {"red": ("#ff6b6b", "#ffd84a"), "blue": ("#4aa8f0", "#ffffff"), "green": ("#6cc94f", "#ffe36e"),
                "purple": ("#9a72e0", "#ffb3d1")}


def AirBalloon(cx, cy, h, colour="red", layer="back"):
    w = h * 0.72
    return Shape(f"air-balloon:{colour}", (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2),
                 sc.air_balloon(cx, cy, h, AIR_BALLOONS[colour]), layer)


def Balloon(cx, cy, h, colour="red", rot=0.0, layer="back"):
    it = Item("balloon", cx, cy, h, rot=rot, layer=layer, hue=BALLOON_HUES[colour])
    it.name = f"balloon:{colour}"
    return it


def filler(name, cx, cy, size, flip=False, rot=0.0):
    """A filler by name: "cloud:SHAPE" is a drawn cloud, "air-balloon:COLOUR" a drawn hot-air
    balloon, "balloon:COLOUR" the Noto balloon recoloured, anything else a Noto emoji."""
    kind, _, variant = name.partition(":")
    if kind == "cloud":
        return Cloud(cx, cy, size * 1.7, shape=variant, layer="front")
    if kind == "air-balloon":
        return AirBalloon(cx, cy, size * 1.2, variant, layer="front")
    if kind == "balloon" and variant:
        return Balloon(cx, cy, size, variant, rot=rot, layer="front")
    return Item(name, cx, cy, size, flip=flip, rot=rot, layer="front")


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

    # Each picture has its own sky and ground things, so no two look the same: clouds of several
    # shapes everywhere, and one or two sky friends per picture (a sun, a rainbow, a kite, balloons,
    # snowflakes ...); the ground holds flowers, fruit, shells or toys that belong with the subject.
    scene("lion", "Lion", sc.savanna(640) + sc.rays(140, 125, count=12, r0=110, r1=520), 640,
          ["parrot", "cloud:long", "leaf-fluttering-in-wind", "cloud:small"], ["hibiscus", "sunflower", "herb", "lady-beetle"], [
              I("sun", 140, 125, 200),
              Cloud(420, 140, 300, "long"), Cloud(830, 95, 280), Cloud(1390, 150, 290, "tall"),
              I("parrot", 1080, 330, 170, flip=True),
              I("palm-tree", 230, 560, 600),
              I("palm-tree", 1410, 600, 500, flip=True),
              I("zebra", 1240, 790, 190, flip=True),
              M("lion", 780, 640, 720),
              F("sunflower", 130, 1085, 190), F("hibiscus", 470, 1110, 140), F("snail", 330, 860, 120),
              F("lady-beetle", 1060, 1120, 100, rot=15), F("sunflower", 1470, 1075, 200),
          ])
    scene("elephant", "Elephant",
          sc.meadow(620, seed=11), 620,
          ["balloon:pink", "cloud:small", "balloon:green", "cloud:long", "balloon:purple"], ["tulip", "blossom", "four-leaf-clover", "cherries"], [
              Rainbow(1120, 400, 340),
              Cloud(180, 110, 250, "small"), Cloud(620, 120, 300, "long"),
              Balloon(250, 330, 230, "red", rot=-8), Balloon(400, 280, 200, "blue", rot=6),
              I("evergreen-tree", 140, 660, 360),
              I("deciduous-tree", 1440, 680, 420),
              M("elephant", 760, 680, 700),
              F("tulip", 130, 1080, 180), F("cherries", 420, 1110, 130),
              F("four-leaf-clover", 1000, 1125, 100), F("tulip", 1480, 1090, 170), F("blossom", 1230, 1130, 110),
          ])
    scene("giraffe", "Giraffe",
          sc.savanna(700, seed=12) + sc.string(1230, 250, 1480, 690, sag=0.12, bows=3), 700,
          ["dove", "cloud:tall", "leaf-fluttering-in-wind", "cloud:small"], ["hibiscus", "sunflower", "herb", "banana"], [
              I("sun-behind-cloud", 180, 140, 200),
              Cloud(560, 110, 280, "long"), Cloud(1000, 230, 230, "small"),
              I("kite", 1250, 170, 220, rot=8),
              I("palm-tree", 250, 620, 560),
              I("palm-tree", 1370, 660, 500, flip=True),
              I("monkey", 330, 860, 170),
              M("giraffe", 800, 600, 940),
              F("hibiscus", 140, 1100, 160), F("sunflower", 460, 1090, 170), F("banana", 1200, 880, 130, rot=-15),
              F("herb", 1100, 1120, 120), F("hibiscus", 1460, 1100, 150),
          ])
    scene("turtle", "Turtle", sc.seaside(520, 760), 520,
          ["kite", "cloud:long", "flying-disc", "cloud:small", "cloud:puffy"], ["spiral-shell", "tropical-fish", "bucket", "coral", "crab"], [
              I("sun-with-face", 150, 140, 210),
              Cloud(520, 150, 280, "long"), Cloud(920, 100, 250), Cloud(1350, 130, 260, "tall"),
              I("sailboat", 1290, 420, 230),
              I("motor-boat", 330, 480, 140),
              I("tropical-fish", 250, 640, 120, rot=-10),
              I("palm-tree", 1450, 800, 460, flip=True),
              I("umbrella-on-ground", 190, 830, 260),
              M("turtle", 780, 840, 560),
              F("crab", 230, 1070, 170), F("spiral-shell", 1200, 1110, 130, rot=20),
              F("bucket", 560, 1110, 120, rot=-8), F("spiral-shell", 1450, 1120, 100, rot=-30),
          ])
    scene("dog", "Dog",
          sc.meadow(600, seed=13) + sc.fence(760, 0, W), 600,
          ["cloud:tall", "kite", "cloud:puffy", "balloon:blue", "cloud:small"], ["tulip", "blossom", "bone", "paw-prints", "sunflower"], [
              Cloud(230, 130, 300, "long"), Cloud(760, 100, 250, "small"), Cloud(1390, 140, 280),
              I("flying-disc", 1040, 290, 140, rot=-15),
              I("deciduous-tree", 190, 520, 420),
              I("house-with-garden", 1340, 560, 420),
              M("dog", 740, 690, 720),
              F("soccer-ball", 1180, 1000, 200),
              F("tulip", 140, 1090, 170), F("paw-prints", 450, 1120, 120, rot=-20), F("bone", 1480, 1120, 120, rot=-20),
          ])
    scene("cat", "Cat", sc.meadow(620, seed=14), 620,
          ["butterfly", "cloud:small", "cloud:long", "cloud:puffy", "cloud:tall"], ["tulip", "mushroom", "blossom", "potted-plant", "strawberry"], [
              Cloud(250, 130, 300), Cloud(830, 100, 240, "small"), Cloud(1380, 150, 290, "long"),
              I("butterfly", 300, 380, 150, rot=10), I("butterfly", 1130, 280, 120, rot=-12, flip=True),
              I("sunflower", 1400, 640, 400),
              I("potted-plant", 180, 800, 200),
              M("cat", 720, 670, 700),
              F("bell", 600, 655, 80),  # on the cat's collar
              F("yarn", 1010, 930, 190),
              F("tulip", 130, 1080, 180), F("mushroom", 420, 1110, 130),
              F("blossom", 1490, 1120, 120),
          ])
    scene("rabbit", "Rabbit", sc.meadow(640, seed=15) + sc.rays(150, 140, count=12, r0=110, r1=480), 640,
          ["honeybee", "cloud:puffy", "cloud:small"], ["carrot", "tulip", "mushroom", "snail", "strawberry"], [
              I("sun", 150, 140, 210),
              Cloud(560, 120, 280, "long"), Cloud(1000, 110, 240, "small"), Cloud(1380, 230, 250, "tall"),
              I("honeybee", 420, 330, 120, rot=-10),
              I("evergreen-tree", 1380, 580, 440),
              I("hedgehog", 230, 720, 150),
              M("rabbit", 770, 680, 700),
              F("carrot", 260, 880, 230, rot=-25),
              F("carrot", 1170, 1030, 200, rot=30),
              F("tulip", 120, 1090, 170), F("strawberry", 470, 1120, 120), F("mushroom", 1480, 1110, 140),
          ])
    scene("duck", "Duck", sc.meadow(580, seed=16) + sc.pond(800, 880, 700, 230), 580,
          ["air-balloon:blue", "cloud:small", "cloud:long", "air-balloon:green"], ["tulip", "frog", "lotus", "blossom", "snail"], [
              AirBalloon(1060, 250, 250, "red"),
              I("sun-behind-small-cloud", 1420, 140, 220),
              Cloud(260, 120, 300, "long"), Cloud(780, 110, 260, "tall"),
              I("deciduous-tree", 200, 490, 420),
              I("evergreen-tree", 1420, 520, 360),
              M("duck", 720, 700, 600, shadow=False),
              F("baby-chick", 1160, 840, 210, flip=True),
              F("lotus", 280, 990, 140), F("lotus", 1330, 1000, 120),
              F("tulip", 110, 1110, 160), F("frog", 800, 1110, 130), F("tulip", 1500, 1110, 160),
          ])
    scene("penguin", "Penguin", sc.snowfield(640) + sc.ice_lake(800, 1060, 760, 120), 640,
          ["snowflake", "cloud:small", "cloud:long", "cloud:puffy"], ["snowflake", "ice", "fish"], [
              Cloud(250, 130, 300), Cloud(820, 100, 260, "long"), Cloud(1380, 140, 280, "tall"),
              I("snowflake", 560, 280, 110, rot=10), I("snowflake", 1080, 240, 100, rot=-15),
              I("evergreen-tree", 230, 610, 420),
              I("snowman", 1400, 660, 400),
              M("penguin", 800, 660, 720),
              F("fish", 985, 835, 105, rot=-65, flip=True),  # in the penguin's flipper
              F("fish", 200, 1080, 150, rot=-10), F("ice", 480, 1120, 120),
              F("fish", 880, 1040, 130, rot=-25), F("seal", 1230, 1100, 160, flip=True),
              F("ice", 1480, 1110, 120),
          ])
    scene("whale", "Whale", sc.open_sea(600, seed=8), 600,
          ["cloud:small", "dove", "cloud:tall", "cloud:puffy"], ["tropical-fish", "fish", "octopus", "spiral-shell", "jellyfish"], [
              I("rainbow", 1400, 230, 280),
              Cloud(250, 130, 300, "long"), Cloud(720, 110, 250),
              I("sailboat", 250, 500, 240),
              M("spouting-whale", 800, 600, 620, shadow=False),
              F("tropical-fish", 220, 800, 150), F("octopus", 1350, 860, 230),
              F("tropical-fish", 900, 1050, 140, flip=True), F("blowfish", 320, 1080, 150),
              F("jellyfish", 1180, 680, 130), F("spiral-shell", 1450, 1120, 110),
          ])
    scene("car", "Car",
          sc.meadow(600, seed=17, daisies=False) + sc.tree_row(600, 0, W, 9, 90, seed=17) + sc.road(880, 170), 600,
          ["cloud:long", "kite", "cloud:tall", "balloon:pink", "cloud:puffy"], ["tulip", "blossom", "sunflower", "bicycle"], [
              I("sun-with-face", 1450, 130, 200),
              Cloud(230, 130, 300, "tall"), Cloud(700, 110, 280, "long"), Cloud(1100, 190, 220, "small"),
              I("house-with-garden", 300, 640, 400),
              I("deciduous-tree", 1380, 600, 460),
              I("vertical-traffic-light", 1150, 720, 260),
              M("automobile", 780, 800, 420),
              F("tulip", 130, 1130, 120), F("bicycle", 520, 1120, 130), F("blossom", 900, 1140, 100),
              F("sunflower", 1280, 1120, 140), F("tulip", 1520, 1130, 120),
          ])
    scene("train", "Train",
          sc.meadow(620, seed=18) + sc.fields(600, 30, 1.2, 0.4, ["#b9e27d", "#e3e37a", "#a6d86a", "#cfe88f"], seed=18)
          + sc.rails(1010), 620,
          ["cloud:small", "cloud:long", "air-balloon:green", "cloud:tall"], ["tulip", "blossom", "sunflower", "ewe"], [
              I("sun", 1450, 140, 210),
              Cloud(220, 130, 300), Cloud(660, 110, 260, "long"),
              Cloud(1020, 330, 200, "small"), Cloud(1120, 230, 240, "small"),  # puffs from the funnel
              I("evergreen-tree", 180, 620, 400), I("deciduous-tree", 1420, 610, 420),
              I("cow", 360, 760, 220), I("ewe", 1270, 830, 160),
              M("locomotive", 820, 760, 520, shadow=False),
              F("tulip", 120, 1120, 130), F("blossom", 470, 1130, 110), F("tulip", 1100, 1125, 120),
              F("sunflower", 1480, 1115, 150),
          ])
    scene("airplane", "Airplane",
          sc.meadow(960, seed=19) + sc.string(1400, 920, 1300, 1150, sag=0.1, bows=2), 960,
          ["cloud:puffy", "cloud:long", "balloon:blue", "parachute"], ["tulip", "blossom", "deciduous-tree"], [
              I("rainbow", 1370, 380, 300),
              Cloud(280, 130, 300, "long"), Cloud(760, 100, 250, "small"), Cloud(1250, 110, 260),
              Cloud(300, 420, 240, "tall"), Cloud(1000, 900, 260, "long"),
              M("airplane", 800, 560, 640, rot=8, shadow=False),
              I("balloon", 230, 700, 240, rot=-6),
              I("kite", 1400, 830, 220, rot=8),
              F("house-with-garden", 200, 1070, 200), F("deciduous-tree", 600, 1070, 220),
              F("tulip", 1000, 1120, 130), F("evergreen-tree", 1430, 1070, 220),
          ])
    scene("sailboat", "Sailboat", sc.open_sea(600, seed=7) + sc.rays(150, 140, count=12, r0=110, r1=480), 600,
          ["dove", "cloud:small", "air-balloon:purple", "cloud:long", "cloud:tall"], ["tropical-fish", "dolphin", "fish", "jellyfish", "blowfish"], [
              I("sun", 150, 140, 210),
              Cloud(520, 150, 280, "long"), Cloud(1020, 110, 250, "small"), Cloud(1300, 260, 260, "tall"),
              I("lighthouse", 1440, 520, 340),
              I("ring-buoy", 420, 700, 110),
              M("sailboat", 800, 560, 780, shadow=False),
              F("dolphin", 260, 800, 240, rot=-8),
              F("tropical-fish", 1300, 900, 160, flip=True),
              F("fish", 700, 1080, 140, rot=-8), F("tropical-fish", 150, 1090, 130),
              F("blowfish", 1180, 1110, 120), F("fish", 1500, 1110, 110, flip=True),
          ])
    scene("fire_engine", "Fire engine",
          sc.meadow(620, seed=20, daisies=False) + sc.fence(700, 0, W, post_gap=110) + sc.road(900, 160), 620,
          ["cloud:small", "helicopter", "cloud:long", "cloud:tall", "cloud:puffy"], ["tulip", "sunflower", "blossom", "vertical-traffic-light"], [
              Cloud(230, 140, 300, "tall"), Cloud(760, 110, 280, "long"), Cloud(1370, 120, 280),
              I("house", 280, 630, 380),
              I("deciduous-tree", 1400, 620, 440),
              M("fire-engine", 800, 760, 560),
              F("dog", 240, 990, 200, flip=True),
              F("tulip", 560, 1130, 120), F("sunflower", 1100, 1120, 140), F("tulip", 1500, 1130, 120),
          ])
    scene("teddy_bear", "Teddy bear", sc.playroom(800), 2000,
          ["balloon", "star", "rocket", "teapot"], ["soccer-ball", "yo-yo", "puzzle-piece", "wrapped-gift", "crayon"], [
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


MASK_W, MASK_H = 400, 300  # the occupancy map, a quarter of the picture's size


class Occupancy:
    """Where the scene's art already is, from a small render of its label map: the main subject
    (no filler may cover it) and everything else (fillers keep clear of it where they can)."""

    def __init__(self, scene, stem):
        lsvg = common.work("pictures", stem + "_occupied.svg")
        lpng = common.work("pictures", stem + "_occupied.png")
        with open(lsvg, "w") as f:
            f.write(scene_svg(scene, labels=True))
        common.run(["rsvg-convert", "-w", str(MASK_W), "-h", str(MASK_H), "-o", lpng, lsvg])
        lab = common.read_raw(lpng, MASK_W, MASK_H, 4)
        main = {k for k, it in enumerate(ordered(scene["items"])) if it.layer == "main"}
        self.main = self._table(lambda i: lab[4 * i + 3] > 64 and round(lab[4 * i] / 4) - 1 in main)
        self.other = self._table(lambda i: lab[4 * i + 3] > 64 and round(lab[4 * i] / 4) - 1 not in main)
        self.placed = []

    @staticmethod
    def _table(hit):
        # summed-area table: t[y][x] = hits above and left of (x, y)
        t = [[0] * (MASK_W + 1) for _ in range(MASK_H + 1)]
        for y in range(MASK_H):
            run = 0
            for x in range(MASK_W):
                run += hit(y * MASK_W + x)
                t[y + 1][x + 1] = t[y][x + 1] + run
        return t

    @staticmethod
    def _sum(t, box):
        k = MASK_W / W
        x0, y0 = (max(0, min(MASK_W, int(v * k))) for v in box[:2])
        x1, y1 = (max(0, min(MASK_W, int(round(v * k)))) for v in box[2:])
        y0, y1 = min(y0, MASK_H), min(y1, MASK_H)
        if x1 <= x0 or y1 <= y0:
            return 0
        return (t[y1][x1] - t[y0][x1] - t[y1][x0] + t[y0][x0]) / (k * k)

    def cost(self, box):
        """Covered area under the box in picture pixels; the subject counts thirty times over."""
        return (30 * self._sum(self.main, box) + self._sum(self.other, box)
                + sum(overlap(box, b) for b in self.placed))

    def on_subject(self, box):
        return self._sum(self.main, box)


def place_filler(scene, r, c, rnd, counters, occupied, size=150, grid=(COLS, ROWS)):
    """Try `size`, then smaller sizes where the cell is crowded."""
    for s in (size, size * 0.8, size * 0.62):
        if _place_filler(scene, r, c, rnd, counters, occupied, s, grid):
            return


def _place_filler(scene, r, c, rnd, counters, occupied, size, grid):
    """Put one small filler into cell (row r, column c), 0-based, where it covers the least art:
    a sky thing above the horizon, a ground (or sea) thing below it. Never on the subject: if the
    cell has no room beside it, nothing is placed."""
    items = scene["items"]
    cols, rows = grid
    cell = (c * W / cols, r * H / rows, (c + 1) * W / cols, (r + 1) * H / rows)
    room_sky = min(cell[3], scene["horizon"] - 10) - cell[1]
    room_ground = cell[3] - max(cell[1], scene["horizon"] + 30)
    kind = "sky" if room_sky >= room_ground else "ground"
    names = scene["sky_fill"] if kind == "sky" else scene["ground_fill"]
    # the least used filler first, so one kind of thing never swarms a picture; a sky or ground
    # friend (a balloon, a helicopter) counts more than a cloud, so it stays one of a few
    start = counters[kind] + r + c
    turn = [names[(start + j) % len(names)] for j in range(len(names))]
    name = min(turn, key=lambda n: sum(it.name == n for it in items) * (1 if n.startswith("cloud:") else 1.6))
    counters[kind] += 1
    ylo, yhi = cell[1] + size / 2, cell[3] - size / 2
    if kind == "sky":
        yhi = max(ylo, min(yhi, scene["horizon"] - size / 2 - 10))
    else:
        ylo = min(yhi, max(ylo, scene["horizon"] + size / 2 + 30))
    best = None
    for _ in range(120):
        x = rnd.uniform(cell[0] + 90, cell[2] - 90)
        y = rnd.uniform(ylo, yhi)
        cand = filler(name, x, y, size, flip=rnd.random() < 0.5, rot=rnd.uniform(-12, 12))
        # keep clear of the others and of the picture's edge (a filler cut by the frame reads badly)
        area = cand.w * cand.h
        cost = occupied.cost(cand.box) + 3 * (area - overlap(cand.box, (0, 0, W, H)))
        if best is None or cost < best[0]:
            best = (cost, cand)
    area = best[1].w * best[1].h
    if best[0] > 0.2 * area or occupied.on_subject(best[1].box) > 0.02 * area:
        counters[kind] -= 1
        return False  # no room here that would not hide the others
    items.append(best[1])
    occupied.placed.append(best[1].box)
    where = f"r{r + 1}c{c + 1}" + ("" if grid == (COLS, ROWS) else f"/{cols}x{rows}")
    scene.setdefault("fillers", []).append(f"{best[1].name}@{where}")
    return True


def add_fillers(scene, stem, seed, rounds=4):
    """Put a small filler emoji into every cell that shows too little emoji art."""
    rnd = random.Random(seed)
    counters = {"sky": 0, "ground": 0}
    for _ in range(rounds):
        failing = [m for m in quick_measure(scene, stem) if not cell_ok(m)]
        if not failing:
            return
        occupied = Occupancy(scene, stem)
        for m in failing:
            place_filler(scene, m["row"] - 1, m["col"] - 1, rnd, counters, occupied)


# Fillers aim a little past the child's check, so the last bits of JPEG noise never decide it.
DETAIL_AIM = detail.FLAT_BELOW + 0.006
ALIKE_AIM = detail.ALIKE_BELOW + 0.012


# The child's check is asked of the 15-piece cut (what the test holds the pictures to) and of the
# 12-piece cut, whose taller cells can still hold only sky.
DETAIL_GRIDS = ((COLS, ROWS), (3, 4))


def add_detail(scene, stem, seed, rounds=8):
    """Render the final picture and put fillers into the cells the child's check (detail.py) finds
    flat or too like another cell, at 15 and at 12 pieces, until none is left."""
    rnd = random.Random(seed)
    counters = {"sky": 0, "ground": 0}
    pic = common.work("pictures", stem + "_detail.jpg")
    for round_ in range(rounds + 1):
        render_files(scene, stem, pic)
        needy = []
        for grid, v in zip(DETAIL_GRIDS, detail.judge(pic, grids=DETAIL_GRIDS)):
            cells = {i for i, d in enumerate(v["detail"]) if d < DETAIL_AIM}
            for i, j, d in v["pairs"]:
                if d < ALIKE_AIM and i not in cells and j not in cells:
                    cells.add(i if v["detail"][i] <= v["detail"][j] else j)
            needy += [(grid, i) for i in sorted(cells)]
        if not needy or round_ == rounds:
            return
        occupied = Occupancy(scene, stem)
        for grid, i in needy:
            place_filler(scene, i // grid[0], i % grid[0], rnd, counters, occupied, size=160, grid=grid)


# ---- rendering ---------------------------------------------------------------------------------

def render_files(scene, stem, pic, thumb=None):
    """Render the scene big, then write the picture JPEG (and the thumbnail) scaled down from it."""
    svg = common.work("pictures", stem + ".svg")
    big = common.work("pictures", stem + "_big.png")
    with open(svg, "w") as f:
        f.write(scene_svg(scene))
    common.run(["rsvg-convert", "-w", str(W * SUPER), "-h", str(H * SUPER), "-o", big, svg])
    conv = common.tool("convert")
    common.run([conv, big, "-filter", "Lanczos", "-resize", f"{W}x{H}!", "-strip", "-interlace", "none",
                "-sampling-factor", "2x2", "-quality", str(JPEG_QUALITY), pic])
    if thumb:
        common.run([conv, big, "-filter", "Lanczos", "-resize", f"{THUMB[0]}x{THUMB[1]}!", "-strip",
                    "-quality", str(THUMB_QUALITY), thumb])


def render(index, scene):
    stem = f"{index:02d}_{scene['slug']}"
    pic = os.path.join(common.ASSETS, "pictures", stem + ".jpg")
    thumb = os.path.join(common.ASSETS, "thumbs", stem + ".jpg")
    render_files(scene, stem, pic, thumb)
    # a fresh label map of the final item list
    lsvg = common.work("pictures", stem + "_labels.svg")
    labels = common.work("pictures", stem + "_labels.png")
    with open(lsvg, "w") as f:
        f.write(scene_svg(scene, labels=True))
    common.run(["rsvg-convert", "-w", str(CHECK_W), "-h", str(CHECK_H), "-o", labels, lsvg])
    checks = {f"{c}x{r}": measure(scene, pic, labels, c, r) for c, r in [(2, 2), (2, 3), (3, 3), (3, 4), (3, 5)]}
    return stem, pic, thumb, checks, detail.judge(pic, grids=DETAIL_GRIDS)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*", help="slugs to render, for drafts (the list file is not written)")
    ap.add_argument("--report", help="write the per-cell table to this file as well")
    args = ap.parse_args()

    os.makedirs(os.path.join(common.ASSETS, "pictures"), exist_ok=True)
    os.makedirs(os.path.join(common.ASSETS, "thumbs"), exist_ok=True)
    all_scenes = scenes()
    todo = [(i, s) for i, s in enumerate(all_scenes, 1) if not args.only or s["slug"] in args.only]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        # fillers where emoji art is missing, then where the child's check still finds a cell flat
        # or like another; then the final renders
        list(pool.map(lambda a: add_fillers(a[1], f"{a[0]:02d}_{a[1]['slug']}", seed=a[0] * 101), todo))
        list(pool.map(lambda a: add_detail(a[1], f"{a[0]:02d}_{a[1]['slug']}", seed=a[0] * 103), todo))
        results = list(pool.map(lambda a: render(*a), todo))

    listing = []
    for i, s in enumerate(all_scenes if not args.only else [], 1):
        stem = f"{i:02d}_{s['slug']}"
        listing.append(dict(id=i, name=s["name"], puzzle=stem, file=f"pictures/{stem}.jpg",
                            thumb=f"thumbs/{stem}.jpg", tune=f"audio/{i}.ogg", width=W, height=H,
                            subject=next(it.name for it in s["items"] if it.layer == "main"),
                            emoji=sorted({getattr(it, "emoji", it.name) for it in s["items"] if not getattr(it, "drawn", False)})))
    if listing:
        with open(os.path.join(common.ASSETS, "pictures", "pictures.json"), "w") as f:
            json.dump(dict(pictures=listing), f, indent=2)
            f.write("\n")

    lines = []
    failures = 0
    lines.append(f"Per-cell check, 3 columns x 5 rows (cell = {W // COLS} x {H // ROWS} px); "
                 f"cell passes: emoji cover >= {MIN_COVERAGE:.2f} and (edges >= {MIN_EDGES:.2f} or std >= {MIN_STD:.0f})")
    for (i, s), (stem, pic, thumb, checks, (verdict, verdict12)) in zip(todo, results):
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
        failures += len(verdict["flat"]) + len(verdict["alike"])
        lines.append(f"  child's check at 15 pieces: flat cells {verdict['flat'] or '-'}, alike pairs "
                     f"{[(i, j) for i, j, _ in verdict['alike']] or '-'}; lowest detail {min(verdict['detail']):.3f} "
                     f"(flat below {detail.FLAT_BELOW}), closest pair {min(verdict['closest']):.3f} (alike below {detail.ALIKE_BELOW})")
        lines.append(f"  at 12 pieces (aimed at, not required): flat cells {verdict12['flat'] or '-'}, alike pairs "
                     f"{[(i, j) for i, j, _ in verdict12['alike']] or '-'}; lowest detail {min(verdict12['detail']):.3f}")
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
