#!/usr/bin/env bash
# The desktop game from its splash to a won puzzle and back, in a real window under Xvfb, driven
# with real mouse events (xdotool); the game's automation channel only says where things are.
#   splash -> menu -> a picture -> 9 pieces -> start -> solve with the mouse -> win panel and
#   tune -> next picture -> back to the menu -> another picture started, then the app told to
#   close: its progress is in the data folder. A screenshot of the screen at each step.
#   `software`: the same drawn by the software renderer, which must show the picture in the
#   window without loading any GL driver (the driver alone is tens of MiB resident).
# usage: desktop_journey.sh JIGSAW_PROGRAM OUT_DIR [--mouse-as-touch | software]
set -euo pipefail
program=$1
out=$2
mode=${3:-}
mkdir -p "$out"
source "$(dirname "$0")/xvfb.sh"
start_xvfb
export SDL_AUDIODRIVER=dummy
case "$mode" in
  --mouse-as-touch) tag=touch flags=(--mouse-as-touch) ;;
  software) tag=software flags=(--renderer software) ;;
  *) tag=mouse flags=() ;;
esac

data=$(mktemp -d)
coproc GAME { exec "$program" play --automation --data-dir "$data" "${flags[@]}" 2>"$out/journey-$tag.err"; }
APP_PID=$GAME_PID

ask() {  # ask QUERY: one line back
  echo "$1" >&"${GAME[1]}"
  local reply
  read -r -t 10 reply <&"${GAME[0]}" || { echo "no answer to '$1'"; exit 1; }
  echo "$reply"
}
wait_until() {  # wait_until QUERY EXPECTED [SECONDS]
  local end=$((SECONDS + ${3:-20})) got
  while ((SECONDS < end)); do
    got=$(ask "$1")
    [ "$got" = "$2" ] && return 0
    sleep 0.2
  done
  echo "timed out: '$1' answers '$got', wanted '$2'"
  import -window root "$out/journey-$tag-failure.png" 2>/dev/null || true
  exit 1
}
# settled NAME: sets X Y to where the control NAME is once it is on the screen and has stopped
# moving (the same answer three frames running: each answer comes from a frame of its own), so a
# panel still sliding in is not clicked where it happens to be.
settled() {
  local end=$((SECONDS + 20)) last="" got="" same=0
  while ((SECONDS < end)); do
    got=$(ask "where $1")
    if [ "${got%% *}" = at ] && [ "$got" = "$last" ]; then
      if ((++same >= 2)); then read -r _ X Y <<<"$got"; return 0; fi
    else
      same=0
    fi
    last=$got
    sleep 0.05
  done
  echo "timed out: $1 is not on the screen or does not stop moving ('$got')"
  import -window root "$out/journey-$tag-failure.png" 2>/dev/null || true
  exit 1
}
click() {  # click NAME: a real click on a control, once it is still
  settled "$1"
  xdotool mousemove --window "$win" "$X" "$Y" click 1
}
shot() { sleep 0.3; import -window root "$out/journey-$tag-$1.png"; }
# wait_pointer STATE X Y: until the game's last frame saw the pointer STATE (down/up) within 2
# points of X Y, so each step of a drag is seen by the game however slowly it runs.
wait_pointer() {
  local end=$((SECONDS + 20)) got state x y
  while ((SECONDS < end)); do
    got=$(ask pointer)
    read -r _ state x y <<<"$got"
    if [ "$state" = "$1" ] && ((x - $2 <= 2 && $2 - x <= 2 && y - $3 <= 2 && $3 - y <= 2)); then return 0; fi
    sleep 0.02
  done
  echo "timed out: the pointer is '$got', wanted $1 at $2 $3"
  import -window root "$out/journey-$tag-failure.png" 2>/dev/null || true
  exit 1
}
# drag_seen X0 Y0 X1 Y1: a real drag whose press, moves and release the game has each seen.
drag_seen() {
  local x0=$1 y0=$2 x1=$3 y1=$4 i x y
  xdotool mousemove --window "$win" "$x0" "$y0" mousedown 1
  wait_pointer down "$x0" "$y0"
  for i in 1 2 3 4 5 6 7 8; do
    x=$((x0 + (x1 - x0) * i / 8)) y=$((y0 + (y1 - y0) * i / 8))
    xdotool mousemove --window "$win" "$x" "$y"
    wait_pointer down "$x" "$y"
  done
  xdotool mouseup 1
  wait_pointer up "$x1" "$y1"
}

win=$(find_window "Happy Jigsaw")
shot 1-splash
wait_until scene "scene MainMenu" 15
settled GuideSkip
shot 2-guide
# A first launch shows the guide over the menu; the grown-up skips it.
click GuideSkip
wait_until "active Guide" no
shot 2-menu

click "Picture 5"
wait_until scene "scene GameScene"
settled Start
shot 3-picture

# 9 pieces: open the menu, set the slider to its third step, close the menu (the screen reloads).
click Arrow
click PiecesMenu/Slider   # the middle of five steps: 9 pieces
wait_until "text PiecesMenu/Count" "text 9 Pieces" 5
shot 4-nine-pieces
click Arrow
click Start
wait_until "active WhilePlaying" yes
wait_until count "count 9" 5
sleep 1
shot 5-scattered
if [ "$tag" = software ]; then
  # The window shows the drawn frame (the picture's many colours), and no GL driver was loaded.
  colours=$(convert "$out/journey-$tag-5-scattered.png" -format %k info:)
  if ((colours < 1000)); then echo "the window shows $colours colours: the frame did not reach it"; exit 1; fi
  if grep -E '_dri\.so|libGLX_|libEGL_|libLLVM' "/proc/$APP_PID/maps" >"$out/journey-$tag-gl.txt"; then
    echo "the software renderer loaded a GL driver:"; awk '{print $6}' "$out/journey-$tag-gl.txt" | sort -u
    exit 1
  fi
fi

# Drag every loose piece home with the real mouse (pieces still gliding are not listed yet),
# until the game says the puzzle is solved; the deadline is only for a game that hangs.
end=$((SECONDS + 180))
while ((SECONDS < end)); do
  [ "$(ask solved)" = yes ] && break
  read -r _ n <<<"$(ask pieces)"
  if [ "$n" = 0 ]; then sleep 0.1; continue; fi
  read -r _ _ gx gy dx dy <&"${GAME[0]}"
  for ((k = 1; k < n; k++)); do read -r _ <&"${GAME[0]}"; done
  drag_seen "$gx" "$gy" "$dx" "$dy"
done
wait_until solved yes
wait_until "active WinPanel" yes
wait_until tune yes 5
sleep 1.5
shot 6-won

click Next
wait_until "active Start" yes
shot 7-next-picture
click Home
wait_until scene "scene MainMenu"
settled "Picture 2"
shot 8-menu-again

# A puzzle under way when the app is told to close (as a session's end does): the quit step keeps
# its progress in the data folder.
click "Picture 2"
wait_until scene "scene GameScene"
click Start
wait_until "active WhilePlaying" yes
kill -TERM "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
if ! grep -q '_hints"' "$data/prefs.json" 2>/dev/null; then
  echo "the quit step did not save the puzzle's progress:"; cat "$data/prefs.json" 2>/dev/null || echo "(no prefs.json)"
  exit 1
fi
rm -rf "$data"
echo "journey ($tag): ok"
