#!/usr/bin/env bash
# Builds the game and plays it in a desktop window.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target jigsaw
exec build/desktop/app/jigsaw "$@"
