#!/usr/bin/env bash
# Builds both targets (desktop and web) and runs every test: unit and integration tests natively,
# the engine and game tests again under node from the web build, and the end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
jobs=$(nproc)

export NODE_PATH=/usr/share/nodejs
echo "== desktop and web builds"
cmake --preset desktop >/dev/null
cmake --build --preset desktop
cmake --preset web >/dev/null
cmake --build --preset web

echo "== desktop tests (the browser test serves the web build)"
ctest --preset desktop -j "$jobs"

echo "== web tests (under node)"
ctest --preset web -j "$jobs"
