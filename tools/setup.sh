#!/usr/bin/env bash
# Installs what the game needs to build, test and play on Debian 12. Safe to run again: only
# missing packages are installed. Uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  libsdl2-dev nlohmann-json3-dev libstb-dev libcurl4-openssl-dev libcpp-httplib-dev
  libdeflate-dev libspng-dev
  libgles-dev libgl1-mesa-dri
  emscripten
  fonts-sil-andika
  xvfb xdotool xauth imagemagick curl
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js and npm may come from elsewhere than Debian (their packages then conflict): only ask
# for Debian's when the commands are missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' driver (playwright-core; it never downloads a browser: Debian's chromium is
# used). Installed again only when the lock file changed.
web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] || [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "setup: installing the browser tests' npm packages"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
