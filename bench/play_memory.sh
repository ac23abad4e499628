#!/usr/bin/env bash
# Memory the desktop game holds while a puzzle is played, in a real window under Xvfb, music on:
# resident memory (VmRSS) on the still puzzle screen and its peak so far (VmHWM), with the
# largest mappings' share (heap, the GL driver's, the rest).
# usage: bench/play_memory.sh JIGSAW_PROGRAM [WIDTHxHEIGHT] [PICTURE]   (JIGSAW_PLAY_ARGS: more
#   options, e.g. "--renderer software")
#   prints: play-memory rss=R MiB peak=P MiB heap=H MiB (load average L)  and the goal line
set -euo pipefail
program=$1
size=${2:-1920x1080}
picture=${3:-1}
goal_mib=150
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
if [ "$(ask "where GuideSkip")" != none ]; then
  click GuideSkip
  wait_until "active Guide" no
fi
click "Picture $picture"
wait_until scene "scene GameScene"
sleep 1
click Start
wait_until "active WhilePlaying" yes
sleep 3  # the pieces glide to their places
status() { awk -v k="$1:" '$1 == k { printf "%.1f", $2 / 1024 }' /proc/$APP_PID/status; }
rss=$(status VmRSS); peak=$(status VmHWM)
heap=$(awk '/\[heap\]/ { h = 1; next } h && /^Rss:/ { printf "%.1f", $2 / 1024; exit }' /proc/$APP_PID/smaps)
load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "play-memory rss=$rss MiB peak=$peak MiB heap=${heap:-?} MiB ($size, picture $picture, load average $load)"
# The mappings that hold most of it, resident MiB by what backs them.
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6 ? $6 : "[anonymous]") } /^Rss:/ { r[name] += $2 }
     END { for (n in r) if (r[n] >= 2048) printf "  %7.1f MiB  %s\n", r[n] / 1024, n }' /proc/$APP_PID/smaps | sort -rn | head -12
awk -v r="$rss" -v g="$goal_mib" 'BEGIN { printf "goal: resident <= %d MiB during play: %s\n", g, (r <= g ? "met" : "MISSED") }'
[ -n "${PLAY_MEMORY_MAPS:-}" ] && cp /proc/$APP_PID/maps "$PLAY_MEMORY_MAPS"
rm -rf "$data"
