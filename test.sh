#!/usr/bin/env bash
# Builds both targets (desktop and web) and runs every test: unit and integration tests natively,
# the engine and game tests again under node from the web build, and the end-to-end tests; then
# the unit and integration tests again under AddressSanitizer and UBSan, and the fuzz targets.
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

echo "== unit and integration tests under AddressSanitizer and UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan
# Not the windowed tests: the GL comparison drives Mesa's driver through SDL, whose own
# allocations (dbus, the driver) LeakSanitizer reports as ours.
ctest --preset asan -j "$jobs" -LE '^(e2e|gl)$'

echo "== the decoders fuzzed (libFuzzer, ASan and UBSan, a bounded time each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j "$jobs"
