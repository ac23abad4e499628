#!/usr/bin/env bash
# The sticker journey through the headless runner, on a phone (2532 x 1170) with one data folder:
#   1. a first launch: the guide over the menu, seen through; the first picture won -> its sticker
#      is new on the win panel; won again -> no second sticker; the sticker board: the lion sticker
#      dragged across and turned; then the process is killed (SIGKILL) while it runs on;
#   2. the same data folder again: no guide; the sticker is where it was left; dragged once more;
#      an orderly end;
#   3. again: the sticker at its second place; the board at tablet size (2048 x 1536) in a copy of
#      the folder, and the guide on a fresh folder at tablet size, for the screenshots.
# usage: sticker_journey.sh JIGSAW_PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2/stickers
rm -rf "$out"
mkdir -p "$out"
data="$out/data"
phone=2532x1170
tablet=2048x1536

run() {  # run NAME SIZE DATA: runs $out/NAME.txt
  if ! "$program" run "$out/$1.txt" --out "$out/$1" --size "$2" --data-dir "$3"; then
    tail -n 20 "$out/$1/run.log"
    exit 1
  fi
}

cat >"$out/first.txt" <<'SCRIPT'
wait 5.5
expect-scene MainMenu
wait 0.5
expect-active Guide
screenshot guide-1
tap GuideNext
wait 0.4
screenshot guide-2
tap GuideNext
wait 0.4
tap GuideNext
wait 0.4
screenshot guide-4
tap GuideNext
frames 3
expect-inactive Guide
expect-log guide seen
tap Picture 1
frames 2
tap Start
wait 0.5
solve
wait 1.5
expect-active WinPanel
expect-active NewSticker
expect-log sticker won: 01_lion
screenshot won
tap Again
frames 3
tap Start
wait 0.5
solve
wait 1.5
expect-active WinPanel
expect-inactive NewSticker
expect-log sticker already on the board: 01_lion
tap Home
frames 3
expect-scene MainMenu
tap Stickers
frames 3
expect-scene StickerBoard
wait 1
screenshot board-new
drag-to Sticker 1 1500 700
expect-log sticker placed
expect-at Sticker 1 1500 700
tap TurnLeft
tap TurnLeft
frames 2
screenshot board-dragged
log ready to be killed
wait 600
SCRIPT

# 1: killed once the drag and the turns are in (the board writes at every drop and turn).
"$program" run "$out/first.txt" --out "$out/first" --size $phone --data-dir "$data" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "ready to be killed" "$out/first/run.log" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "ready to be killed" "$out/first/run.log" || { tail -n 20 "$out/first/run.log"; kill -9 $pid 2>/dev/null; exit 1; }
kill -9 $pid
wait $pid 2>/dev/null || true
grep -q '"turn": 30' "$data/stickers.json" || { echo "the turn was not kept:"; cat "$data/stickers.json"; exit 1; }

cat >"$out/second.txt" <<'SCRIPT'
wait 5.5
expect-scene MainMenu
expect-inactive Guide
tap Stickers
frames 3
expect-at Sticker 1 1500 700
expect-inactive Sticker 2
expect-inactive Slot 1
expect-active Slot 2
drag-to Sticker 1 760 800
expect-at Sticker 1 760 800
SCRIPT
run second $phone "$data"

cat >"$out/third.txt" <<'SCRIPT'
wait 5.5
tap Stickers
frames 3
expect-at Sticker 1 760 800
screenshot board-phone
SCRIPT
run third $phone "$data"

cp -r "$data" "$out/tablet-data"
cat >"$out/tablet.txt" <<'SCRIPT'
wait 5.5
tap Stickers
frames 3
expect-active Sticker 1
screenshot board-tablet
tap Home
frames 3
tap FirstPuzzle
wait 1
expect-pieces 4
screenshot first-puzzle-tablet
SCRIPT
run tablet $tablet "$out/tablet-data"

cat >"$out/fresh-tablet.txt" <<'SCRIPT'
wait 5.5
wait 0.5
expect-active Guide
screenshot guide-tablet
tap GuideSkip
frames 2
expect-inactive Guide
tap Stickers
frames 3
expect-inactive Sticker 1
expect-active Slot 1
expect-active Slot 16
screenshot empty-board-tablet
SCRIPT
run fresh-tablet $tablet "$out/fresh-tablet-data"
echo "sticker journey: ok (screenshots in $out)"
