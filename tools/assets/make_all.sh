#!/bin/sh
# Regenerate every asset under assets/ (except the tab template, drawn elsewhere) and check them.
# Needs: python3, node + npm, librsvg2-bin, imagemagick, fluidsynth, fluidr3mono-gm-soundfont,
# sox, libsox-fmt-all, vorbis-tools, fonts-sil-andika. Scratch files go to build/assets/
# (or $JIGSAW_ASSET_WORK); the npm icon set is installed there, never into the repository.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${JIGSAW_ASSET_WORK:-$root/build/assets}
mkdir -p "$work"

python3 "$here/make_pictures.py" --report "$work/cells.txt"
python3 "$here/make_images.py"
python3 "$here/make_glyphs.py"
python3 "$here/make_stickers.py"
python3 "$here/make_audio.py"
python3 "$here/make_crosspromo.py"
python3 "$here/copy_fonts_and_licences.py"
status=0
python3 "$here/check_audio.py" > "$work/audio_check.txt" || status=1
cat "$work/audio_check.txt"
python3 "$here/write_sources.py"
python3 "$here/make_ad_creatives.py"
"$here/contact_sheet.sh" "$work/contact_sheet.jpg"
echo "total size of assets/: $(du -sh "$root/assets" | cut -f1)"
exit $status
