#!/usr/bin/env bash
# run_fuzz.sh FUZZER SECONDS FINDINGS SEED_FOLDER...: runs one libFuzzer target for SECONDS from
# the seeds (read only: new inputs go to a fresh working corpus), keeping any finding in FINDINGS.
# Exit status: non-zero on a finding, so the test fails.
set -euo pipefail
fuzzer=$1 seconds=$2 findings=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$findings"
mkdir -p "$findings" "$work/corpus"
# Stop at the first fault of either sanitizer; leaks are findings too, and so is one input that
# takes 30 s (a hang: the largest image allowed decodes in well under that, even under ASan).
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
set +e
"$fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work/corpus" "$@" >"$work/log" 2>&1
status=$?
set -e
# The run's summary, or the fault's report (the progress lines are left out).
grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|# Uses: ' "$work/log" | tail -n 80
if compgen -G "$findings/*" >/dev/null; then
  echo "run_fuzz: findings kept in $findings:"
  ls -l "$findings"
  exit 1
fi
exit "$status"
