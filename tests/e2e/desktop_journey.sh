#!/usr/bin/env bash
# The desktop game from its splash to a won puzzle and back, in a real window under Xvfb, driven
# with real mouse events (xdotool); the game's automation channel only says where things are.
#   splash -> menu -> a picture -> 9 pieces -> start -> solve with the mouse -> win panel and
#   tune -> next picture -> back to the menu -> another picture started, then the app told to
#   close: its progress is in the data folder. A screenshot of the screen at each step.
# usage: desktop_journey.sh JIGSAW_PROGRAM OUT_DIR [--mouse-as-touch]
set -euo pipefail
program=$1
out=$2
mode=${3:-}
mkdir -p "$out"
source "$(dirname "$0")/xvfb.sh"
start_xvfb
export SDL_AUDIODRIVER=dummy
tag=$([ "$mode" = --mouse-as-touch ] && echo touch || echo mouse)

data=$(mktemp -d)
coproc GAME { exec "$program" play --automation --data-dir "$data" $mode 2>"$out/journey-$tag.err"; }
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
click() {  # click NAME: a real click on a control
  local reply x y
  reply=$(ask "where $1")
  [ "${reply%% *}" = at ] || { echo "$1 is not on the screen ($reply)"; exit 1; }
  read -r _ x y <<<"$reply"
  xdotool mousemove --window "$win" "$x" "$y" click 1
}
shot() { sleep 0.3; import -window root "$out/journey-$tag-$1.png"; }

win=$(find_window "Happy Jigsaw")
shot 1-splash
wait_until scene "scene MainMenu" 15
sleep 0.5
shot 2-guide
# A first launch shows the guide over the menu; the grown-up skips it.
click GuideSkip
wait_until "active Guide" no
shot 2-menu

click "Picture 5"
wait_until scene "scene GameScene"
sleep 0.5
shot 3-picture

# 9 pieces: open the menu, set the slider to its third step, close the menu (the screen reloads).
click Arrow
sleep 0.8
read -r _ sx sy <<<"$(ask "where PiecesMenu/Slider")"
xdotool mousemove --window "$win" "$sx" "$sy" click 1   # the middle of five steps: 9 pieces
sleep 0.3
wait_until "text PiecesMenu/Count" "text 9 Pieces" 5
shot 4-nine-pieces
click Arrow
sleep 1
click Start
wait_until "active WhilePlaying" yes
wait_until count "count 9" 5
sleep 1
shot 5-scattered

# Drag every loose piece home with the real mouse (pieces still gliding are not listed yet).
for attempt in $(seq 1 60); do
  [ "$(ask solved)" = yes ] && break
  read -r _ n <<<"$(ask pieces)"
  if [ "$n" = 0 ]; then sleep 0.2; continue; fi
  read -r _ _ gx gy dx dy <&"${GAME[0]}"
  for ((k = 1; k < n; k++)); do read -r _ <&"${GAME[0]}"; done
  drag "$win" "$gx" "$gy" "$dx" "$dy"
  sleep 0.4
done
wait_until solved yes
wait_until "active WinPanel" yes
wait_until tune yes 5
sleep 1.5
shot 6-won

click Next
sleep 1
wait_until "active Start" yes
shot 7-next-picture
click Home
wait_until scene "scene MainMenu"
sleep 0.5
shot 8-menu-again

# A puzzle under way when the app is told to close (as a session's end does): the quit step keeps
# its progress in the data folder.
click "Picture 2"
wait_until scene "scene GameScene"
sleep 0.5
click Start
wait_until "active WhilePlaying" yes
sleep 0.5
kill -TERM "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
if ! grep -q '_hints"' "$data/prefs.json" 2>/dev/null; then
  echo "the quit step did not save the puzzle's progress:"; cat "$data/prefs.json" 2>/dev/null || echo "(no prefs.json)"
  exit 1
fi
rm -rf "$data"
echo "journey ($tag): ok"
