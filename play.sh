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
cmake --build --preset desktop --target jigsaw
exec build/desktop/app/jigsaw "$@"
