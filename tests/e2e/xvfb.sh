# Shared by the desktop end-to-end scripts: a private X server and small helpers.
# Source it, then call start_xvfb; everything is torn down on exit.

start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display
  read -r -t 10 display <"$fifo" || { echo "Xvfb did not start"; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap cleanup EXIT
}

cleanup() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null || true
}

# wait_for_line FILE PATTERN [SECONDS]: waits until FILE has a line matching PATTERN.
wait_for_line() {
  local file=$1 pattern=$2 seconds=${3:-15}
  local end=$((SECONDS + seconds))
  while ((SECONDS < end)); do
    grep -qE "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$pattern' in $file:"; cat "$file"
  return 1
}

# The window of the app, moved to the top-left corner so window and screen points agree.
find_window() {
  local name=$1 w
  w=$(xdotool search --sync --name "$name" | head -n 1)
  xdotool windowmove "$w" 0 0
  sleep 0.3
  echo "$w"
}

# drag WINDOW X0 Y0 X1 Y1: press, move in steps, release. The pauses let the game see the press
# and the release each in a frame of its own, at their own points (a frame samples the pointer).
drag() {
  local w=$1 x0=$2 y0=$3 x1=$4 y1=$5 i
  xdotool mousemove --window "$w" "$x0" "$y0" mousedown 1
  sleep 0.12
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$w" $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
    sleep 0.04
  done
  sleep 0.12
  xdotool mouseup 1
}

# pixel FILE X Y: the colour of one pixel of a screenshot as "r,g,b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
