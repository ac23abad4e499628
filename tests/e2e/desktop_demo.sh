#!/usr/bin/env bash
# The desktop window opens, shows the demo scene, answers a mouse click and a drag, and the same
# again with the mouse turned into touches; a screenshot of each run is kept.
# usage: desktop_demo.sh JIGSAW_PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/xvfb.sh"
start_xvfb
export SDL_AUDIODRIVER=dummy

run_once() {
  local mode=$1 log="$out/demo-$1.log"
  : >"$log"
  local flags=()
  [ "$mode" = touch ] && flags=(--mouse-as-touch)
  "$program" demo "${flags[@]}" >"$log" 2>"$out/demo-$mode.err" &
  APP_PID=$!
  wait_for_line "$log" '^sprite 2 '
  local w
  w=$(find_window "Jigsaw demo")
  read -r _ bx by < <(grep '^button ' "$log")
  read -r _ _ sx sy < <(grep '^sprite 0 ' "$log")
  xdotool mousemove --window "$w" "$bx" "$by" click 1
  wait_for_line "$log" '^click 1$'
  drag "$w" "$sx" "$sy" $((sx + 150)) $((sy - 200))
  wait_for_line "$log" '^dragged 0 '
  if [ "$mode" = touch ]; then
    wait_for_line "$log" '^touch (began|ended) '
  fi
  sleep 0.3
  import -window root "$out/demo-$mode.png"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  # The red square now sits where it was dropped, and the label shows the click.
  local c
  c=$(pixel "$out/demo-$mode.png" $((sx + 150)) $((sy - 200)))
  IFS=, read -r r g b <<<"$c"
  if ! ((r > 200 && g < 140 && b < 140)); then
    echo "expected the red square at the drop point, found $c"
    exit 1
  fi
  echo "$mode: ok ($(grep -c . "$log") events)"
}

run_once mouse
run_once touch
