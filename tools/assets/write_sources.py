#!/usr/bin/env python3
"""Write assets/SOURCES.md: origin, licence and changes of every asset made by these scripts.

It reads the lists the other scripts wrote (pictures.json, icons.json) and the tables in
make_images.py and make_audio.py, and asks dpkg for the versions of the tools and packages used.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import make_audio  # noqa: E402
import make_images  # noqa: E402
import noto  # noqa: E402

PACKAGES = ["librsvg2-bin", "imagemagick", "fluidsynth", "fluidr3mono-gm-soundfont", "sox", "vorbis-tools",
            "fonts-sil-andika"]


def version(pkg):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True, text=True)
    return r.stdout.strip() or "not installed"


def kb(path):
    return f"{os.path.getsize(os.path.join(common.ASSETS, path)) / 1024:.0f} KB"


def main():
    v = {p: version(p) for p in PACKAGES}
    with open(os.path.join(common.ASSETS, "pictures", "pictures.json")) as f:
        pictures = json.load(f)["pictures"]
    with open(os.path.join(common.ASSETS, "ui", "icons", "icons.json")) as f:
        icons = json.load(f)

    L = []
    w = L.append
    w("# Sources and licences of the assets")
    w("")
    w("Everything here except the tab template (`tab*`, made separately) is produced by the scripts in")
    w("`tools/assets/` (see its README.md); this file is written by `tools/assets/write_sources.py`.")
    w("")
    w("| Licence | Covers | Text |")
    w("|---|---|---|")
    w("| Apache License 2.0 | the Noto Emoji artwork in the pictures, thumbnails, splash and icons | "
      "[LICENSES/Apache-2.0.txt](LICENSES/Apache-2.0.txt) |")
    w("| MIT | the FluidR3 Mono GM soundfont whose instruments play the tunes and the loop | "
      "[LICENSES/FluidR3Mono_GM-MIT.txt](LICENSES/FluidR3Mono_GM-MIT.txt) |")
    w("| SIL Open Font License 1.1 (Reserved Font Names \"Andika\" and \"SIL\") | the Andika fonts | "
      "[fonts/OFL.txt](fonts/OFL.txt) |")
    w("")
    w("The project's own work in these files (backgrounds, board, composition, note lists, synthesised")
    w("effects) is made by the scripts in `tools/assets/` and carries no third-party material beyond the")
    w("sources named here.")
    w("")
    w("## Noto Emoji artwork")
    w("")
    w(f"- Origin: Noto Emoji by Google Inc., as SVG in the npm package `{noto.PACKAGE}` version "
      f"{noto.VERSION} (Iconify JSON icon set, licence field \"Apache-2.0\"). The package carries no licence")
    w("  text of its own; `LICENSES/Apache-2.0.txt` is the Apache License 2.0 as shipped by Debian in")
    w("  /usr/share/common-licenses/Apache-2.0.")
    w("- Modified: yes. The emoji are trimmed to their drawn area, scaled, some mirrored or rotated, composed")
    w("  with other emoji onto backgrounds drawn by the project, a few recoloured (hue-rotated puzzle pieces")
    w("  on the splash and balloons in the pictures, a greyed star) or combined (music off), then rasterised with `rsvg-convert`")
    w(f"  (librsvg2-bin {v['librsvg2-bin']}) and scaled and encoded with ImageMagick ({v['imagemagick']}).")
    w("- Only the one Noto style is used, in every picture and icon.")
    w("")
    w("### Pictures and menu thumbnails")
    w("")
    w("Backgrounds (sky, hills, fields, sea, sand, snow, road, rails, fence, pond, toy room, grass) and the drawn")
    w("sky things (clouds of several shapes, a rainbow, sun rays, hot-air balloons, kite strings,")
    w("small round trees) are drawn by `tools/assets/scenery.py`; no third-party material. Pictures are")
    w("1600 x 1200 JPEG (quality 88), thumbnails 320 x 240 JPEG.")
    w("")
    w("| # | Picture | Thumbnail | Name | Noto emoji used |")
    w("|---|---|---|---|---|")
    for p in pictures:
        w(f"| {p['id']} | `{p['file']}` ({kb(p['file'])}) | `{p['thumb']}` ({kb(p['thumb'])}) | {p['name']} | "
          f"{', '.join(p['emoji'])} |")
    w("")
    w("`pictures/pictures.json` lists the same (id, name, picture name, files, win tune), written by the same script.")
    w("")
    w("### Splash picture")
    w("")
    w(f"`splash/splash.jpg` ({kb('splash/splash.jpg')}), 1920 x 1080: sky, light rays, clouds and hills drawn by the")
    w(f"project; Noto emoji {', '.join(make_images.SPLASH_EMOJI)} (the four puzzle pieces recoloured). No text.")
    w(f"`splash/splash_tall.jpg` ({kb('splash/splash_tall.jpg')}), 1080 x 1920: the same for portrait screens.")
    w("")
    w("### UI icons")
    w("")
    w("256 x 256 PNG with alpha in `ui/icons/`, one Noto emoji each, trimmed and centred; `ui/icons/icons.json`")
    w("lists them.")
    w("")
    w("| File | Noto emoji | Use | Changes |")
    w("|---|---|---|---|")
    changes = {"music_off": "notes shrunk, the \"prohibited\" emoji laid over them",
               "star_empty": "desaturated and lightened"}
    for name, i in icons.items():
        w(f"| `{i['file']}` | {i['emoji']} | {i['use']} | {changes.get(name, 'trimmed, scaled')} |")
    w("")
    w("### Control glyphs and piece-count pictures")
    w("")
    w("Drawn by the project (`tools/assets/make_glyphs.py`, SVG rendered with `rsvg-convert`): a bold white")
    w("shape with a dark rim, one style for every control that means \"do\"; no third-party material.")
    w("`ui/icons/glyphs.json` lists them.")
    w("")
    w("| File | Shows |")
    w("|---|---|")
    with open(os.path.join(common.ASSETS, "ui", "icons", "glyphs.json")) as f:
        for name, g in json.load(f).items():
            w(f"| `{g['file']}` | {g['shows']} |")
    w("")
    w("### Stickers and the first-launch guide")
    w("")
    w("Made by `tools/assets/make_stickers.py`. Each sticker is its picture's subject (the same Noto emoji),")
    w("trimmed, scaled, given a white border grown from its outline and a soft shadow: 256 x 256 PNG with alpha.")
    w("`stickers/stickers.json` lists them.")
    w("")
    w("| # | Sticker | Noto emoji |")
    w("|---|---|---|")
    with open(os.path.join(common.ASSETS, "stickers", "stickers.json")) as f:
        for st in json.load(f)["stickers"]:
            w(f"| {st['id']} | `{st['file']}` ({kb(st['file'])}) | {st['emoji']} |")
    w("")
    w("`stickers/board_icon.png`: the sticker board's button, the duck and lion stickers composed.")
    w("")
    w("The guide's pictures, 512 x 384 PNG with alpha in `guide/` (listed in `guide/guide.json`): Noto emoji")
    w("hatching-chick, waving-hand, puzzle-piece (also as a grey silhouette), backhand-index-pointing-up and")
    w("sparkles, the lion sticker, and a dotted arrow and a frame drawn by the project.")
    w("")
    w("| File | Shows |")
    w("|---|---|")
    with open(os.path.join(common.ASSETS, "guide", "guide.json")) as f:
        for name, g in json.load(f).items():
            w(f"| `{g['file']}` ({kb(g['file'])}) | {g['shows']} |")
    w("")
    w("## Puzzle backdrop")
    w("")
    w(f"`ui/backdrop.jpg` ({kb('ui/backdrop.jpg')}), 1600 x 1200 (the size of a picture): a light wooden board, lighter in")
    w("the middle, drawn by the project (SVG turbulence grain, gradients); no third-party material.")
    w("")
    w("## Music and sounds")
    w("")
    w("Note lists written by the project (`tools/assets/make_audio.py`, MIDI files written by")
    w(f"`tools/assets/midi.py`), rendered by FluidSynth ({v['fluidsynth']}) with the FluidR3 Mono GM soundfont")
    w(f"(Debian package fluidr3mono-gm-soundfont {v['fluidr3mono-gm-soundfont']}, MIT; Mono version (c) 2014-2017")
    w("Michael Cowgill, original Fluid (R3) GM (c) 2000-2002, 2008 Frank Wen; full notice in")
    w(f"`LICENSES/FluidR3Mono_GM-MIT.txt`), then trimmed, faded and normalised by SoX ({v['sox']}) and")
    w(f"encoded by oggenc (vorbis-tools {v['vorbis-tools']}), quality {make_audio.OGG_QUALITY}, 44.1 kHz.")
    w("")
    w("| File | What | Instruments (General MIDI) |")
    w("|---|---|---|")
    for n, (tempo, voices) in enumerate(make_audio.WIN_TUNES[:len(pictures)], 1):
        inst = ", ".join(dict.fromkeys(i.replace("_", " ") for i, _, _ in voices))
        w(f"| `audio/{n}.ogg` ({kb(f'audio/{n}.ogg')}) | win tune of picture {n} ({pictures[n - 1]['name']}), "
          f"{tempo} bpm | {inst} |")
    w(f"| `audio/music_main.ogg` ({kb('audio/music_main.ogg')}) | background loop, 16 bars at "
      f"{make_audio.MAIN_TEMPO} bpm, seamless | music box, marimba, acoustic bass |")
    inst = ", ".join(dict.fromkeys(i.replace("_", " ") for i, _, _ in make_audio.LOSE_TUNE[1]))
    w(f"| `audio/music_lose.ogg` ({kb('audio/music_lose.ogg')}) | gentle time-out tune | {inst} |")
    w("")
    w("Effects synthesised by SoX alone (sine sweeps, a pluck, a short noise burst); no third-party material:")
    w("")
    w("| File | Sound |")
    w("|---|---|")
    w(f"| `audio/click.ogg` ({kb('audio/click.ogg')}) | button click: a short soft pluck |")
    w(f"| `audio/grab.ogg` ({kb('audio/grab.ogg')}) | a piece is picked up: a rising bloop |")
    w(f"| `audio/drop.ogg` ({kb('audio/drop.ogg')}) | a piece is dropped away from its place: a falling bloop and a soft thump |")
    w(f"| `audio/snap.ogg` ({kb('audio/snap.ogg')}) | a piece snaps home: a tiny click and a two-note chime |")
    w("")
    w("## Font")
    w("")
    w(f"`fonts/Andika-Regular.ttf` ({kb('fonts/Andika-Regular.ttf')}) and `fonts/Andika-Bold.ttf` "
      f"({kb('fonts/Andika-Bold.ttf')}): Andika by SIL International,")
    w(f"Debian package fonts-sil-andika {v['fonts-sil-andika']}, copied unmodified from /usr/share/fonts/truetype/andika/.")
    w("Copyright (c) 2004-2022 SIL International, with Reserved Font Names \"Andika\" and \"SIL\"; licensed under")
    w("the SIL Open Font License 1.1, whose text (from the package's copyright file) is `fonts/OFL.txt`.")
    w("A subset or any other modified version must not use the reserved names.")
    w("")
    with open(os.path.join(common.ASSETS, "SOURCES.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(L))
    print("wrote assets/SOURCES.md")


if __name__ == "__main__":
    main()
