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
source "$(dirname "$0")/puzzle_window.sh"
open_puzzle "$program" "$size" "$picture"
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
rm -rf "$DATA"
