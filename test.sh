#!/usr/bin/env bash
# Builds both targets (desktop and web) and runs every test: unit and integration tests natively,
# the engine and game tests again under node from the web build, and the end-to-end tests; then
# the unit and integration tests again under AddressSanitizer and UBSan, and the fuzz targets.
#
# Every stage runs even when an earlier one failed (a failing browser test says nothing about the
# sanitizers); a stage whose build failed is reported as not run. Each stage's time is printed as
# it ends, and at the end which stages ran, which failed and which did not run; the exit status is
# non-zero when any stage failed or did not run.
set -uo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs

setup() { tools/setup.sh; }
desktop_build() { cmake --preset desktop >/dev/null && cmake --build --preset desktop; }
web_build() { cmake --preset web >/dev/null && cmake --build --preset web; }
desktop_tests() { ctest --preset desktop -j "$jobs"; }
web_tests() { ctest --preset web -j "$jobs"; }
asan_build() { cmake --preset asan >/dev/null && cmake --build --preset asan; }
# Not the windowed tests: the GL comparison drives Mesa's driver through SDL, whose own
# allocations (dbus, the driver) LeakSanitizer reports as ours.
asan_tests() { ctest --preset asan -j "$jobs" -LE '^(e2e|gl)$'; }
fuzz_build() { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz; }
fuzz_tests() { ctest --preset fuzz -j "$jobs"; }

summary=()
bad=0
began=$(date +%s)
declare -A status=()

# stage NAME NEEDED_STAGE FUNCTION: runs FUNCTION (stopping at its first failing command) unless
# the stage it needs failed; records and prints how it went and how long it took.
stage() {
  local name=$1 needs=$2 fn=$3 start rc took
  if [ -n "$needs" ] && [ "${status[$needs]:-}" != ok ]; then
    status[$name]="not run"
    summary+=("$(printf '  %-8s %-22s (%s did not pass)' "not run" "$name" "$needs")")
    bad=1
    echo "== $name: not run ($needs did not pass)"
    return
  fi
  echo "== $name"
  start=$(date +%s)
  (set -e; "$fn")
  rc=$?
  took=$(($(date +%s) - start))
  took=$(printf '%dm%02ds' $((took / 60)) $((took % 60)))
  if ((rc == 0)); then
    status[$name]=ok
  else
    status[$name]=FAILED
    bad=1
  fi
  summary+=("$(printf '  %-8s %-22s %s' "${status[$name]}" "$name" "$took")")
  echo "== $name: ${status[$name]} in $took"
}

stage "setup" "" setup
stage "desktop build" "" desktop_build
stage "web build" "" web_build
# The desktop tests include the browser tests, which serve the web build (they skip without it).
stage "desktop tests" "desktop build" desktop_tests
stage "web tests (node)" "web build" web_tests
stage "asan build" "" asan_build
stage "asan tests" "asan build" asan_tests
stage "fuzz build" "" fuzz_build
stage "fuzz tests" "fuzz build" fuzz_tests

total=$(($(date +%s) - began))
echo "== stages (all in $((total / 60))m$(printf '%02d' $((total % 60)))s)"
printf '%s\n' "${summary[@]}"
if ((bad)); then
  echo "== some stages failed or did not run"
  exit 1
fi
echo "== all stages passed"
