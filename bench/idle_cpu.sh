#!/usr/bin/env bash
# CPU the desktop game uses while the puzzle screen sits still, music playing: the whole process
# and its main thread, in % of one core over SECONDS, in a real window under Xvfb.
# usage: bench/idle_cpu.sh JIGSAW_PROGRAM [SECONDS] [WIDTHxHEIGHT]   (JIGSAW_PLAY_ARGS: more options,
#   e.g. "--renderer software")
#   prints: idle-puzzle process=P% main-thread=M% (SECONDS s, load average L)
set -euo pipefail
program=$1
seconds=${2:-10}
size=${3:-1920x1080}
here=$(cd "$(dirname "$0")/../tests/e2e" && pwd)
source "$here/xvfb.sh"
export XVFB_SCREEN=${XVFB_SCREEN:-2100x1600x24}
start_xvfb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
data=$(mktemp -d)
coproc GAME { exec "$program" play --automation --data-dir "$data" --size "$size" ${JIGSAW_PLAY_ARGS:-} 2>/dev/null; }
APP_PID=$GAME_PID
ask() {
  echo "$1" >&"${GAME[1]}"
  local reply
  read -r -t 10 reply <&"${GAME[0]}" || { echo "no answer to '$1'" >&2; exit 1; }
  echo "$reply"
}
wait_until() {
  local end=$((SECONDS + ${3:-30})) got
  while ((SECONDS < end)); do
    got=$(ask "$1")
    [ "$got" = "$2" ] && return 0
    sleep 0.2
  done
  echo "timed out: '$1' answers '$got', wanted '$2'" >&2
  exit 1
}
click() {
  local reply x y
  reply=$(ask "where $1")
  read -r _ x y <<<"$reply"
  xdotool mousemove --window "$win" "$x" "$y" click 1
}
win=$(find_window "Happy Jigsaw")
wait_until scene "scene MainMenu" 30
sleep 0.5
# A fresh data folder is a first launch: the guide over the menu is skipped as a grown-up would.
if [ "$(ask "where GuideSkip")" != none ]; then
  click GuideSkip
  wait_until "active Guide" no
fi
click "Picture 1"
wait_until scene "scene GameScene"
sleep 1
click Start
wait_until "active WhilePlaying" yes
sleep 3  # the pieces glide to their places
ticks() { awk '{print $14 + $15}' "$1"; }
hz=$(getconf CLK_TCK)
p0=$(ticks /proc/$APP_PID/stat); m0=$(ticks /proc/$APP_PID/task/$APP_PID/stat)
sleep "$seconds"
p1=$(ticks /proc/$APP_PID/stat); m1=$(ticks /proc/$APP_PID/task/$APP_PID/stat)
load=$(cut -d' ' -f1 /proc/loadavg)
awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v hz="$hz" -v s="$seconds" -v l="$load" \
  'BEGIN { printf "idle-puzzle process=%.1f%% main-thread=%.1f%% (%d s, load average %s)\n", 100*p/hz/s, 100*m/hz/s, s, l }'
rm -rf "$data"
