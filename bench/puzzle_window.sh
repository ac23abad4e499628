# Sourced by the window benchmarks: starts PROGRAM's game in a real window under Xvfb (music on,
# a fresh data folder), skips the first-launch guide as a grown-up would, opens picture PICTURE
# and starts it, and returns once the pieces have glided to their places. Sets APP_PID and DATA.
# usage: open_puzzle PROGRAM SIZE [PICTURE]   (JIGSAW_PLAY_ARGS: more options for `jigsaw play`)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e" && pwd)
source "$here/xvfb.sh"
export XVFB_SCREEN=${XVFB_SCREEN:-2100x1600x24}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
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
open_puzzle() {
  local program=$1 size=$2 picture=${3:-1}
  start_xvfb
  DATA=$(mktemp -d)
  coproc GAME { exec "$program" play --automation --data-dir "$DATA" --size "$size" ${JIGSAW_PLAY_ARGS:-} 2>/dev/null; }
  APP_PID=$GAME_PID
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
}
