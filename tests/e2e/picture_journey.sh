#!/usr/bin/env bash
# One picture's journey through the headless runner, at 4 and at 15 pieces: menu -> the picture
# -> the piece count -> start -> every piece dragged home through the pointer -> win panel ->
# next picture (the one after it, or the first after the last) -> back to the menu.
# usage: picture_journey.sh JIGSAW_PROGRAM OUT_DIR PICTURE_NUMBER (1-based)
set -euo pipefail
program=$1
out=$2
number=$3
assets=$(dirname "$0")/../../assets
mapfile -t names < <(grep -o '"puzzle": *"[^"]*"' "$assets/pictures/pictures.json" | sed 's/.*"\([^"]*\)"$/\1/')
count=${#names[@]}
((number >= 1 && number <= count)) || { echo "no picture $number among $count"; exit 2; }
this=${names[number - 1]}
next=${names[number % count]}
dir="$out/picture-$number"
mkdir -p "$dir"

{
  echo "wait 5.5"
  echo "expect-scene MainMenu"
  echo "tap-if GuideSkip"  # the first-launch guide over the menu
  echo "frames 2"
  if ((number > 8)); then echo "tap NextPage"; echo "frames 2"; fi
  echo "tap Picture $number"
  echo "frames 2"
  echo "expect-scene GameScene"
  echo "expect-log $this"
  for step in 1:4 5:15; do
    value=${step%%:*}
    pieces=${step##*:}
    echo "tap Arrow"
    echo "wait 0.6"
    echo "tap Grid $value"
    echo "expect-text PiecesMenu/Count $pieces Pieces"
    echo "tap Arrow"
    echo "frames 3"
    echo "expect-scene GameScene"
    echo "tap Start"
    echo "wait 0.5"
    echo "expect-active WhilePlaying"
    echo "expect-pieces $pieces"
    echo "screenshot $pieces-scattered"
    echo "solve"
    echo "wait 1"
    echo "expect-active WinPanel"
    echo "screenshot $pieces-won"
  done
  echo "tap Next"
  echo "frames 3"
  echo "expect-log $next"
  echo "expect-active Start"
  echo "tap Home"
  echo "frames 3"
  echo "expect-scene MainMenu"
} >"$dir/script.txt"

if ! "$program" run "$dir/script.txt" --out "$dir"; then
  tail -n 20 "$dir/run.log"
  exit 1
fi
echo "picture $number ($this): ok"
