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
source "$(dirname "$0")/puzzle_window.sh"
open_puzzle "$program" "$size"
ticks() { awk '{print $14 + $15}' "$1"; }
hz=$(getconf CLK_TCK)
p0=$(ticks /proc/$APP_PID/stat); m0=$(ticks /proc/$APP_PID/task/$APP_PID/stat)
sleep "$seconds"
p1=$(ticks /proc/$APP_PID/stat); m1=$(ticks /proc/$APP_PID/task/$APP_PID/stat)
load=$(cut -d' ' -f1 /proc/loadavg)
awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v hz="$hz" -v s="$seconds" -v l="$load" \
  'BEGIN { printf "idle-puzzle process=%.1f%% main-thread=%.1f%% (%d s, load average %s)\n", 100*p/hz/s, 100*m/hz/s, s, l }'
rm -rf "$DATA"
