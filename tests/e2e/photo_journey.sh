#!/usr/bin/env bash
# A grown-up's photo through the `jigsaw` program and the headless runner, on one data folder:
#   0. files that are no usable picture (zero bytes, a text, cut short, a header claiming 30000 x
#      20000 pixels) are refused by `jigsaw add-picture` with a message, and nothing is stored;
#   1. a phone photo taken sideways (EXIF orientation 6) is added; the menu shows it after the
#      built-in pictures; it is cut, solved, and its sticker won; the process is then killed
#      (SIGKILL) while it runs on;
#   2. the same folder again: the photo is still in the menu and its sticker on the board
#      (phone and tablet screenshots);
#   3. `jigsaw remove-picture`: its files, its record and its sticker are gone, and so is its
#      button in the menu;
#   4. the photos panel, behind the gate: a file dropped before the gate is not taken; dropped
#      on the open panel, a text is refused with its message and a wide photo is added; a drag
#      slides its crop to the left end; closed, the menu shows it; two taps on "RemovePhoto"
#      take it away again (phone and tablet screenshots of the panel).
# The menu shows 16 pictures today, all built in: the runs use a copy of the assets whose list
# keeps the first two, so the photo is the menu's third.
# usage: photo_journey.sh JIGSAW_PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2/photos
here=$(cd "$(dirname "$0")" && pwd)
source_assets=$here/../../assets
fixtures=$here/../fixtures/photos
rm -rf "$out"
mkdir -p "$out"
data="$out/data"
phone=2532x1170
tablet=2048x1536

# The assets, linked, with a list of two pictures.
assets="$out/assets"
mkdir -p "$assets/pictures"
for entry in "$source_assets"/*; do
  [[ $(basename "$entry") == pictures ]] || ln -s "$entry" "$assets/"
done
ln -s "$source_assets"/pictures/*.jpg "$assets/pictures/"
python3 - "$source_assets/pictures/pictures.json" "$assets/pictures/pictures.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["pictures"] = doc["pictures"][:2]
json.dump(doc, open(sys.argv[2], "w"), indent=1)
PY
export JIGSAW_ASSETS="$assets"

fail() {
  echo "$*"
  exit 1
}
nothing_stored() {
  [[ ! -e "$data/photos.json" ]] || ! grep -q photo_ "$data/photos.json" || fail "a refused file left a record: $(cat "$data/photos.json")"
  [[ -z "$(ls -A "$data/photos" 2>/dev/null)" ]] || fail "a refused file left files: $(ls "$data/photos")"
}

# 0: refusals.
mkdir -p "$out/files" "$data"
: >"$out/files/empty.jpg"
echo "Shopping: milk, bread, apples" >"$out/files/list.jpg"
head -c 900 "$fixtures/orientation_6.jpg" >"$out/files/cut.jpg"
cp "$fixtures/huge.jpg" "$out/files/huge.jpg"
for c in "empty.jpg:empty" "list.jpg:not a picture" "cut.jpg:cut short" "huge.jpg:too large: 30000 x 20000"; do
  file=${c%%:*}
  says=${c#*:}
  if "$program" add-picture "$out/files/$file" --data-dir "$data" >"$out/refused.out" 2>"$out/refused.err"; then
    fail "$file was taken"
  fi
  grep -q "$says" "$out/refused.err" || fail "$file: the message does not say '$says': $(cat "$out/refused.err")"
  nothing_stored
done

# 1: added, played to a win, killed.
"$program" add-picture "$fixtures/orientation_6.jpg" --data-dir "$data" >"$out/added.out"
id=$(head -n 1 "$out/added.out")
[[ $id == photo_* ]] || fail "no id: $(cat "$out/added.out")"
grep -q "fair puzzle" "$out/added.out" || fail "no word on the fair counts: $(cat "$out/added.out")"

cat >"$out/first.txt" <<SCRIPT
wait 5.5
expect-scene MainMenu
tap-if GuideSkip
frames 2
expect-active Picture 3
screenshot menu-phone
tap Picture 3
frames 2
expect-scene GameScene
expect-log $id
tap Start
wait 0.5
solve
wait 1.5
expect-active WinPanel
expect-active NewSticker
expect-log sticker won: $id
screenshot won-phone
log ready to be killed
wait 600
SCRIPT
"$program" run "$out/first.txt" --out "$out/first" --size $phone --data-dir "$data" &
pid=$!
for _ in $(seq 1 1200); do
  grep -q "ready to be killed" "$out/first/run.log" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "ready to be killed" "$out/first/run.log" || { tail -n 20 "$out/first/run.log"; kill -9 $pid 2>/dev/null; exit 1; }
kill -9 $pid
wait $pid 2>/dev/null || true
grep -q "\"$id\"" "$data/stickers.json" || fail "the sticker was not kept: $(cat "$data/stickers.json")"

# 2: after the kill, a new process on the same folder.
run() {  # run NAME SIZE: runs $out/NAME.txt
  if ! "$program" run "$out/$1.txt" --out "$out/$1" --size "$2" --data-dir "$data"; then
    tail -n 20 "$out/$1/run.log"
    exit 1
  fi
}
cat >"$out/second.txt" <<SCRIPT
wait 5.5
expect-scene MainMenu
expect-active Picture 3
tap Stickers
frames 3
expect-active Sticker 3
screenshot board
SCRIPT
run second $phone
cp "$out/second.txt" "$out/tablet.txt"
sed -i 's/^tap Stickers$/screenshot menu-tablet\ntap Stickers/' "$out/tablet.txt"
run tablet $tablet
"$program" list-pictures --data-dir "$data" | grep -q "^$id " || fail "list-pictures does not name $id"

# 3: removed.
"$program" remove-picture "$id" --data-dir "$data" >/dev/null
[[ -z "$(ls -A "$data/photos")" ]] || fail "files left after removal: $(ls "$data/photos")"
! grep -q "$id" "$data/photos.json" "$data/stickers.json" || fail "the photo is still named in the data folder"
cat >"$out/third.txt" <<'SCRIPT'
wait 5.5
expect-scene MainMenu
expect-inactive Picture 3
tap Stickers
frames 3
expect-inactive Sticker 3
SCRIPT
run third $phone
if "$program" remove-picture "$id" --data-dir "$data" 2>/dev/null; then fail "a second removal succeeded"; fi

# 4: the photos panel, behind the gate (the settings row on whichever page holds it).
gate='tap settingOpen
page-to SettingsNext Photos
tap Photos
tap Year
tap 1
tap 9
tap 8
tap 0
tap OK
tap Confirm
frames 3'
cat >"$out/panel.txt" <<SCRIPT
wait 5.5
expect-scene MainMenu
drop-file $fixtures/wide.jpg
expect-log nothing takes files now
$gate
expect-active PhotosPanel
expect-inactive Photo 1
drop-file $out/files/list.jpg
frames 2
expect-text PhotosPanel/Panel/PhotoMessage list.jpg: This file is not a picture the game can open: choose a photo (JPEG or PNG).
expect-inactive Photo 1
drop-file $fixtures/wide.jpg
frames 2
expect-log Photo added
expect-active Photo 1
screenshot panel-added
drag-to CropArea 10 585
frames 2
screenshot panel
tap closePhotos
frames 3
expect-scene MainMenu
expect-active Picture 3
SCRIPT
run panel $phone
"$program" list-pictures --data-dir "$data" | grep -q "^photo_.* crop 0.000$" || fail "the crop did not move: $("$program" list-pictures --data-dir "$data")"
cat >"$out/panel-remove.txt" <<SCRIPT
wait 5.5
expect-active Picture 3
$gate
expect-active Photo 1
screenshot panel-tablet
tap RemovePhoto
frames 2
expect-text PhotosPanel/Panel/RemovePhoto/Label Tap again
expect-active Photo 1
tap RemovePhoto
frames 2
expect-inactive Photo 1
tap closePhotos
frames 3
expect-inactive Picture 3
SCRIPT
run panel-remove $tablet
[[ -z "$(ls -A "$data/photos")" ]] || fail "files left after the panel's removal: $(ls "$data/photos")"
echo "photo journey: refused 4 files, added $id, won, kept across a kill, removed; the panel added, cropped, removed"
