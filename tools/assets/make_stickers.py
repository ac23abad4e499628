#!/usr/bin/env python3
"""Draw the stickers and the pictures of the first-launch guide.

- assets/stickers/NN_slug.png: 256 x 256 with alpha, one per puzzle picture: the picture's subject
  (the same Noto emoji as on the picture) cut out like a sticker, with a thick white border and a
  soft shadow. assets/stickers/stickers.json maps each picture to its sticker.
- assets/stickers/board_icon.png: the sticker board's menu button (two stickers).
- assets/guide/*.png: 512 x 384 with alpha, the first-launch guide's steps: a friendly chick beside
  a small scene (a puzzle piece, a pointing hand, where the piece belongs, the sticker it earns),
  so the pictures carry the guide and the words stay few.
"""
import base64
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from make_images import fit, render_png, svg_doc  # noqa: E402

STICKER = 256
STICKER_MARGIN = 22   # room for the border and the shadow
BORDER = 9            # white border, in pixels of the final sticker
GUIDE_W, GUIDE_H = 512, 384
GUIDE_CHARACTER = "hatching-chick"

# A faint grey silhouette: where a piece belongs.
SLOT_FILTER = ('<filter id="slot" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
               'values="0 0 0 0 0.55  0 0 0 0 0.5  0 0 0 0 0.45  0 0 0 0.45 0"/></filter>')
ARROW = ('<path d="M 300 215 Q 360 330 420 250" fill="none" stroke="#6a4a2a" stroke-width="10" '
         'stroke-linecap="round" stroke-dasharray="4 22"/>'
         '<path d="M 402 236 L 428 244 L 420 272" fill="none" stroke="#6a4a2a" stroke-width="10" '
         'stroke-linecap="round" stroke-linejoin="round"/>')
FRAME = '<rect x="215" y="60" width="270" height="230" rx="26" fill="#fff7e6" stroke="#f5b53e" stroke-width="10"/>'


def slot(x, y, w, h):
    return f'<g filter="url(#slot)">{fit("puzzle-piece", (x, y, w, h))}</g>'


def sticker_image(file, x, y, w, h, rot):
    # Inline: the renderer loads no files from outside the drawing's own folder.
    with open(os.path.join(common.ASSETS, file), "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    return (f'<g transform="rotate({rot} {x + w / 2} {y + h / 2})"><image x="{x}" y="{y}" width="{w}" '
            f'height="{h}" href="data:image/png;base64,{data}"/></g>')


# file -> (the step's drawing, what it shows). Each step has the chick; pictures, not words.
def guide_steps():
    chick_small = fit(GUIDE_CHARACTER, (10, 180, 180, 180))
    return {
        "hello": (fit(GUIDE_CHARACTER, (60, 50, 300, 310)) + fit("waving-hand", (330, 40, 150, 150)),
                  "the chick says hello"),
        "drag": (chick_small + slot(380, 170, 130, 130) + fit("puzzle-piece", (190, 40, 150, 150))
                 + fit("backhand-index-pointing-up", (235, 140, 100, 100)) + ARROW,
                 "a finger drags a piece toward the place where it belongs"),
        "home": (chick_small + FRAME + slot(240, 80, 95, 95) + slot(365, 80, 95, 95) + slot(240, 180, 95, 95)
                 + fit("puzzle-piece", (350, 165, 125, 125)) + fit("sparkles", (410, 10, 90, 90))
                 + fit("sparkles", (200, 270, 70, 70)),
                 "the piece sits home in the picture"),
        "sticker": (chick_small + sticker_image("stickers/01_lion.png", 230, 40, 250, 250, -8)
                    + fit("sparkles", (400, 230, 100, 100)) + fit("sparkles", (200, 20, 70, 70)),
                    "a finished picture gives a sticker"),
    }


def pictures():
    with open(os.path.join(common.ASSETS, "pictures", "pictures.json")) as f:
        return json.load(f)["pictures"]


def sticker(subject, out):
    m = STICKER_MARGIN
    scale = 4
    big = render_png(svg_doc(STICKER, STICKER, fit(subject, (m, m, STICKER - 2 * m, STICKER - 2 * m))),
                     out, STICKER, STICKER, scale)
    r = BORDER * scale
    # The border: the art's silhouette grown by r, white; the shadow: the same, dark, blurred, lower.
    common.run([common.tool("convert"), big,
                "(", "+clone", "-alpha", "extract", "-morphology", "Dilate", f"Disk:{r}",
                "-blur", "0x2", "-level", "40%,60%", ")",
                "(", "-clone", "1", "-background", "white", "-alpha", "shape", ")",
                "(", "-clone", "1", "-background", "#3a2a1a", "-alpha", "shape", "-channel", "A",
                "-evaluate", "multiply", "0.30", "+channel", "-blur", f"0x{3 * scale}", "-geometry",
                f"+0+{2 * scale}", ")",
                "-delete", "1", "-swap", "0,2", "-background", "none", "-flatten",
                "-filter", "Lanczos", "-resize", f"{STICKER}x{STICKER}", "-strip",
                "-define", "png:compression-level=9", out])


def guide(body, out):
    big = render_png(svg_doc(GUIDE_W, GUIDE_H, body, SLOT_FILTER), out, GUIDE_W, GUIDE_H, 2)
    common.run([common.tool("convert"), big, "-filter", "Lanczos", "-resize", f"{GUIDE_W}x{GUIDE_H}", "-strip",
                "-define", "png:compression-level=9", out])


def main():
    if "--guide-only" not in sys.argv:
        stickers()
    guide_and_icon()


def stickers():
    out_dir = os.path.join(common.ASSETS, "stickers")
    os.makedirs(out_dir, exist_ok=True)
    listing = []
    for p in pictures():
        file = f"stickers/{p['puzzle']}.png"
        sticker(p["subject"], os.path.join(common.ASSETS, file))
        listing.append(dict(id=p["id"], puzzle=p["puzzle"], file=file, emoji=p["subject"]))
    with open(os.path.join(out_dir, "stickers.json"), "w") as f:
        json.dump({"stickers": listing}, f, indent=2)
        f.write("\n")


def guide_and_icon():
    guide_dir = os.path.join(common.ASSETS, "guide")
    os.makedirs(guide_dir, exist_ok=True)
    steps = guide_steps()
    for file, (body, _) in steps.items():
        guide(body, os.path.join(guide_dir, file + ".png"))
    with open(os.path.join(guide_dir, "guide.json"), "w") as f:
        json.dump({k: dict(file=f"guide/{k}.png", shows=v[1]) for k, v in steps.items()}, f, indent=2)
        f.write("\n")
    board_icon(os.path.join(common.ASSETS, "stickers", "board_icon.png"))


def board_icon(out):
    """The sticker board's button: two stickers, one over the other."""
    body = (sticker_image("stickers/08_duck.png", 10, 30, 170, 170, -14)
            + sticker_image("stickers/01_lion.png", 76, 56, 170, 170, 10))
    big = render_png(svg_doc(STICKER, STICKER, body), out, STICKER, STICKER, 2)
    common.run([common.tool("convert"), big, "-filter", "Lanczos", "-resize", f"{STICKER}x{STICKER}", "-strip",
                "-define", "png:compression-level=9", out])


if __name__ == "__main__":
    main()
