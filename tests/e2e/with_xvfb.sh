#!/usr/bin/env bash
# Runs a program with a private Xvfb as its display: with_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
start_xvfb
"$@"
