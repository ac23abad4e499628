#!/usr/bin/env bash
# Puzzles that grow, through the headless runner, at phone (2532 x 1170) and tablet (2048 x 1536)
# size, one data folder each:
#   1. "Bigger puzzles" switched on in the grown-ups' settings (turning the panel's pages to it);
#   2. a new process on the same folder: the choice is kept, the largest count (48 pieces) is
#      chosen in the piece-count menu, cut, solved to the win;
#   3. a menu of 40 pictures (an asset folder that is the game's own but for its picture list):
#      paged through to the last picture, which opens its own puzzle.
# Screenshots of each step stay in OUT_DIR/grow for a look.
# usage: grow_journey.sh JIGSAW_PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2/grow
here=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out"
mkdir -p "$out"

run() {  # run NAME SIZE DATA: runs $out/NAME.txt
  if ! "$program" run "$out/$1.txt" --out "$out/$1" --size "$2" --data-dir "$3"; then
    tail -n 20 "$out/$1/run.log"
    exit 1
  fi
}

for size in 2532x1170 2048x1536; do
  data="$out/data-$size"
  mkdir -p "$data"
  # The row may be on a later page of the panel, depending on the screen's shape.
  switched=""
  for turns in 0 1 2 3; do
    {
      echo 'wait 5.5'
      echo 'tap-if GuideSkip'
      echo 'tap settingOpen'
      for _ in $(seq 1 $turns); do echo 'tap SettingsNext'; done
      echo 'expect-text BiggerPuzzles/Label Bigger puzzles: off'
      echo 'tap BiggerPuzzles'
      echo 'expect-text BiggerPuzzles/Label Bigger puzzles: on'
      echo "screenshot settings"
    } > "$out/switch-$size.txt"
    if "$program" run "$out/switch-$size.txt" --out "$out/switch-$size" --size "$size" --data-dir "$data" >/dev/null 2>&1; then
      switched=yes
      break
    fi
  done
  [ -n "$switched" ] || { tail -n 20 "$out/switch-$size/run.log"; echo "no Bigger puzzles row on $size"; exit 1; }

  cat > "$out/largest-$size.txt" <<'SCRIPT'
wait 5.5
tap-if GuideSkip
tap Picture 2
frames 2
tap Arrow
wait 0.6
expect-active Grid 10
tap Grid 10
frames 2
expect-text Count 48 Pieces
screenshot chooser
tap Arrow
frames 3
tap Start
wait 0.5
expect-pieces 48
screenshot scattered
solve
wait 1
expect-active WinPanel
screenshot won
SCRIPT
  run "largest-$size" "$size" "$data"
done

# Forty pictures: the shipped ones over and over under names of their own.
assets="$out/assets40"
mkdir -p "$assets/pictures"
for entry in "$here"/assets/*; do
  [ "$(basename "$entry")" = pictures ] || ln -s "$entry" "$assets/$(basename "$entry")"
done
python3 - "$here/assets" "$assets" <<'PY'
import json, os, sys
src, dst = sys.argv[1], sys.argv[2]
shipped = json.load(open(os.path.join(src, "pictures", "pictures.json")))["pictures"]
out = []
for i in range(40):
    p = dict(shipped[i % len(shipped)])
    ext = os.path.splitext(p["file"])[1]
    os.symlink(os.path.join(src, p["file"]), os.path.join(dst, "pictures", f"p{i + 1}{ext}"))
    p.update(file=f"pictures/p{i + 1}{ext}", puzzle=f"many_{i + 1}", name=f"Picture {i + 1}")
    out.append(p)
json.dump({"pictures": out}, open(os.path.join(dst, "pictures", "pictures.json"), "w"))
PY
{
  echo 'wait 5.5'
  echo 'tap-if GuideSkip'
  echo 'frames 2'
  for page in 1 2 3 4; do
    echo "screenshot page$page"
    echo 'tap NextPage'
    echo 'wait 0.6'
  done
  echo 'screenshot page5'
  echo 'expect-inactive NextPage'
  echo 'tap Picture 40'
  echo 'frames 3'
  echo 'expect-scene GameScene'
  echo 'expect-log many_40'
} > "$out/menu40.txt"
for size in 2532x1170 2048x1536; do
  mkdir -p "$out/data40-$size"
  JIGSAW_ASSETS="$assets" run menu40 "$size" "$out/data40-$size"
  mv "$out/menu40" "$out/menu40-$size"
done
echo "grow journey: ok"
