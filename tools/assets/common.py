"""Paths and small helpers shared by the asset scripts (standard library only)."""
import json
import os
import shutil
import subprocess
import threading

import noto

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(TOOLS))
ASSETS = os.path.join(ROOT, "assets")
# Scratch space: the icon-set install, big intermediate renders, MIDI and WAV files.
WORK = os.environ.get("JIGSAW_ASSET_WORK", os.path.join(ROOT, "build", "assets"))


def tool(name):
    """Full path of a command-line tool; ImageMagick is asked for by its versioned name first."""
    candidates = {"convert": ["convert-im6.q16", "convert"],
                  "montage": ["montage-im6.q16", "montage"]}.get(name, [name])
    for c in candidates:
        found = shutil.which(c)
        if found:
            return found
    raise SystemExit(f"missing tool {name}: see tools/assets/README.md for the Debian packages")


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def work(*parts):
    path = os.path.join(WORK, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


_icons = None
_lock = threading.RLock()  # the picture renders run in threads; the icon set and trim cache are shared


def icons():
    global _icons
    with _lock:
        if _icons is None:
            _icons = noto.IconSet(noto.ensure_installed(os.path.join(WORK, "npm")))
    return _icons


_trim_cache = None


def trimmed_viewbox(name):
    """The emoji's view box shrunk to its drawn pixels (transparent margins removed)."""
    with _lock:
        return _trimmed_viewbox(name)


def _trimmed_viewbox(name):
    global _trim_cache
    cache_file = work("trim_cache.json")
    if _trim_cache is None:
        _trim_cache = {}
        if os.path.exists(cache_file):
            with open(cache_file) as f:
                _trim_cache = json.load(f)
    key = f"{noto.VERSION}:{name}"
    if key not in _trim_cache:
        s = icons()
        _, left, top, w, h, _ = s.resolve(name)
        size = 1024
        svg = work("trim", name + ".svg")
        png = work("trim", name + ".png")
        with open(svg, "w") as f:
            f.write(s.svg(name, size))
        run(["rsvg-convert", "-o", png, svg])
        geo = subprocess.run([tool("convert"), png, "-alpha", "extract", "-threshold", "3%",
                              "-format", "%@", "info:"], check=True, capture_output=True,
                             text=True).stdout.strip()
        # geometry "WxH+X+Y" in pixels of the 1024-wide render
        wh, x, y = geo.split("+")[0], int(geo.split("+")[1]), int(geo.split("+")[2])
        pw, ph = (int(v) for v in wh.split("x"))
        k = w / size
        pad = 1  # one pixel keeps anti-aliased edges whole
        _trim_cache[key] = [left + (x - pad) * k, top + (y - pad) * k, (pw + 2 * pad) * k, (ph + 2 * pad) * k]
        with open(cache_file, "w") as f:
            json.dump(_trim_cache, f, indent=0)
    return _trim_cache[key]


def read_raw(path, width, height, channels, extra=()):
    """Pixels of an image file scaled to width x height, as bytes (ImageMagick does the decoding)."""
    fmt = {1: "gray", 3: "rgb", 4: "rgba"}[channels]
    out = subprocess.run([tool("convert"), path, *extra, "-resize", f"{width}x{height}!", "-depth", "8",
                          f"{fmt}:-"], check=True, capture_output=True).stdout
    assert len(out) == width * height * channels, (path, len(out))
    return out
