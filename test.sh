#!/usr/bin/env bash
# Builds both targets (desktop and web) and runs every test: unit and integration tests natively,
# the engine and game tests again under node from the web build, and the end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
jobs=$(nproc)

echo "== desktop build and tests"
cmake --preset desktop >/dev/null
cmake --build --preset desktop
ctest --preset desktop -j "$jobs"

echo "== web build and tests (under node)"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web -j "$jobs"
