#!/usr/bin/env bash
# Builds the game and plays it in a desktop window:   ./play.sh [game options]
# or builds the web version and serves it:          ./play.sh --web [--lan] [--port N]
# (--lan also serves it to tablets and phones on this network and prints the address to open).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
if [ "${1:-}" = "--web" ]; then
  shift
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web --target jigsaw_site
  cmake --preset desktop >/dev/null
  cmake --build --preset desktop --target content_server
  exec tools/serve_web.sh "$@"
fi
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target jigsaw content_server
# Ads and cross-promotion come from the maker's server, by default the local content server on
# 127.0.0.1:8080: start one for this game when none answers there, or play on without it.
server_pid=
game_pid=
# The server and the game go together, however the script ends (the window closed, Ctrl-C, a
# closed terminal, a `kill` of this script): bash runs a trap only between commands, so the game
# runs in the background and the script waits for it.
trap 'for p in $game_pid $server_pid; do kill "$p" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT TERM HUP
if ! (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; then
  build/desktop/tools/content_server/content_server --port 8080 --mount "/content=$PWD/content" "$PWD/content" \
    >/dev/null 2>"${TMPDIR:-/tmp}/jigsaw-content-server.log" </dev/null &
  server_pid=$!
fi
build/desktop/app/jigsaw "$@" &
game_pid=$!
status=0
wait "$game_pid" || status=$?
game_pid=
exit $status
