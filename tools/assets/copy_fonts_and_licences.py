#!/usr/bin/env python3
"""Copy the Andika fonts unmodified, with their OFL text, and the licence texts of the other
sources (Noto emoji art: Apache-2.0; FluidR3 Mono soundfont: MIT) into assets/.

The texts come from the installed Debian packages:
- fonts-sil-andika: /usr/share/doc/fonts-sil-andika/copyright (the OFL-1.1-RFN stanza)
- base-files: /usr/share/common-licenses/Apache-2.0
- fluidr3mono-gm-soundfont: /usr/share/doc/fluidr3mono-gm-soundfont/copyright
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

FONT_DIR = "/usr/share/fonts/truetype/andika"
FONTS = ["Andika-Regular.ttf", "Andika-Bold.ttf"]
ANDIKA_COPYRIGHT = "/usr/share/doc/fonts-sil-andika/copyright"
APACHE = "/usr/share/common-licenses/Apache-2.0"
SOUNDFONT_COPYRIGHT = "/usr/share/doc/fluidr3mono-gm-soundfont/copyright"


def debian_stanza(path, licence):
    """The text of the last "License: <licence>" stanza of a Debian copyright file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    starts = [i for i, line in enumerate(lines) if line.strip() == f"License: {licence}"]
    if not starts:
        raise SystemExit(f"no {licence} stanza in {path}")
    out = []
    for line in lines[starts[-1] + 1:]:
        if line and not line.startswith(" "):
            break
        text = line[1:] if line.startswith(" ") else line
        out.append("" if text == "." else text)
    return "\n".join(out).strip() + "\n"


def soundfont_notice(path):
    """The soundfont's copyright lines and MIT permission notice (from "Licence:" on)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    i = text.find("Fluid (R3) Mono GM soundfont")
    if i < 0:
        raise SystemExit(f"unexpected layout of {path}")
    return text[i:].strip() + "\n"


def main():
    fonts = os.path.join(common.ASSETS, "fonts")
    lic = os.path.join(common.ASSETS, "LICENSES")
    os.makedirs(fonts, exist_ok=True)
    os.makedirs(lic, exist_ok=True)
    for f in FONTS:
        shutil.copyfile(os.path.join(FONT_DIR, f), os.path.join(fonts, f))
    with open(os.path.join(fonts, "OFL.txt"), "w", encoding="utf-8") as f:
        f.write(debian_stanza(ANDIKA_COPYRIGHT, "OFL-1.1-RFN"))
    shutil.copyfile(APACHE, os.path.join(lic, "Apache-2.0.txt"))
    with open(os.path.join(lic, "FluidR3Mono_GM-MIT.txt"), "w", encoding="utf-8") as f:
        f.write(soundfont_notice(SOUNDFONT_COPYRIGHT))
    print("fonts and licence texts copied")


if __name__ == "__main__":
    main()
