"""Read Noto emoji artwork out of the @iconify-json/noto icon set (an npm package).

The icon set is one JSON file: every icon is an SVG body on a 128 x 128 view box (unless it says
otherwise); aliases point at a parent icon, optionally flipped or rotated. This module turns a name
into a standalone SVG document or into an element that can be nested inside a larger scene.
"""
import itertools
import json
import os
import re
import subprocess
import sys

PACKAGE = "@iconify-json/noto"
VERSION = "1.2.9"


def package_dir(prefix):
    return os.path.join(prefix, "node_modules", "@iconify-json", "noto")


def ensure_installed(prefix):
    """Install the icon set into `prefix` (a scratch folder, never the repository) if it is missing."""
    icons = os.path.join(package_dir(prefix), "icons.json")
    if not os.path.exists(icons):
        os.makedirs(prefix, exist_ok=True)
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", prefix,
                        f"{PACKAGE}@{VERSION}"], check=True, stdout=sys.stderr)
    return icons


class IconSet:
    def __init__(self, icons_json):
        with open(icons_json, encoding="utf-8") as f:
            data = json.load(f)
        self.icons = data["icons"]
        self.aliases = data.get("aliases", {})
        self.width = data.get("width", 16)
        self.height = data.get("height", 16)
        self._uid = itertools.count(1)

    def resolve(self, name):
        """(body, left, top, width, height, hflip) of an icon or alias."""
        hflip = False
        seen = 0
        while name in self.aliases:
            alias = self.aliases[name]
            hflip ^= bool(alias.get("hFlip", False))
            if alias.get("rotate") or alias.get("vFlip"):
                raise ValueError(f"alias {name} rotates or flips vertically; pick the parent icon")
            name = alias["parent"]
            seen += 1
            if seen > 8:
                raise ValueError(f"alias loop at {name}")
        if name not in self.icons:
            raise KeyError(f"no Noto emoji named {name!r}")
        icon = self.icons[name]
        return (icon["body"], icon.get("left", 0), icon.get("top", 0),
                icon.get("width", self.width), icon.get("height", self.height), hflip)

    def _unique_ids(self, body):
        # The same emoji may appear several times in one scene: give every copy its own ids so
        # gradient references never cross between copies.
        tag = f"e{next(self._uid)}_"
        ids = set(re.findall(r'\bid="([^"]+)"', body))
        for i in sorted(ids, key=len, reverse=True):
            body = body.replace(f'id="{i}"', f'id="{tag}{i}"')
            body = body.replace(f"url(#{i})", f"url(#{tag}{i})")
            body = body.replace(f'href="#{i}"', f'href="#{tag}{i}"')
        return body

    def svg(self, name, size=512, viewbox=None):
        """A standalone SVG document of the emoji, `size` pixels wide."""
        body, left, top, w, h, hflip = self.resolve(name)
        vb = viewbox or (left, top, w, h)
        if hflip:
            body = f'<g transform="translate({2 * left + w} 0) scale(-1 1)">{body}</g>'
        height = size * vb[3] / vb[2]
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{size}" height="{height:.3f}" viewBox="{vb[0]} {vb[1]} {vb[2]} {vb[3]}">'
                f'{body}</svg>')

    def nested(self, name, x, y, w, h, viewbox, flip=False, rotate=0.0, extra=""):
        """An <svg> element drawing the emoji's `viewbox` part into the box (x, y, w, h)."""
        body, left, top, iw, ih, hflip = self.resolve(name)
        body = self._unique_ids(body)
        if hflip ^ flip:
            # mirror around the centre of the chosen view box
            cx2 = 2 * viewbox[0] + viewbox[2]
            body = f'<g transform="translate({cx2} 0) scale(-1 1)">{body}</g>'
        inner = (f'<svg x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" '
                 f'viewBox="{viewbox[0]:.3f} {viewbox[1]:.3f} {viewbox[2]:.3f} {viewbox[3]:.3f}" '
                 f'preserveAspectRatio="xMidYMid meet" overflow="visible">{body}</svg>')
        if rotate:
            inner = f'<g transform="rotate({rotate:.2f} {x + w / 2:.2f} {y + h / 2:.2f})"{extra}>{inner}</g>'
        elif extra:
            inner = f'<g{extra}>{inner}</g>'
        return inner
