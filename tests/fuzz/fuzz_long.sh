#!/usr/bin/env bash
# fuzz_long.sh SECONDS [NAME...]: fuzzes every target of the fuzz build (or those named: jpeg, png,
# json, ...) for SECONDS each, all at the same time, and keeps what they find. CI runs each target
# for 12 s only (run_fuzz.sh); this is the long run, by hand, before a release or after a change
# to a decoder. Build first: cmake --preset fuzz && cmake --build --preset fuzz
#
# Kept outside the source tree, in FUZZ_OUT (default ~/.cache/jigsaw-fuzz):
#   corpus/NAME/    the working corpus, grown run after run (the seeds themselves stay read-only)
#   findings/NAME/  each input that crashed, leaked, hung or tripped UBSan, with its report in
#                   logs/NAME.log
#   summary.txt     runs, runs a second and findings per target, as printed at the end
# A finding is fixed, then copied by hand into the target's seed folder (tests/fuzz/seeds/ or
# tests/fixtures/) under a name that says what it is, so that CI runs it from then on.
#
# A fault does not stop a target: the fuzzer forks its workers and carries on (-ignore_crashes).
# The targets run at low priority (nice), one process each. FUZZ_BUILD names another build folder.
# Exit status: 1 when anything was found, 0 otherwise.
set -euo pipefail
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz_long.sh SECONDS [NAME...]" >&2
  exit 2
fi
seconds=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
out=${FUZZ_OUT:-${XDG_CACHE_HOME:-$HOME/.cache}/jigsaw-fuzz}
list=$build/tests/fuzz/targets.txt
if [[ ! -f $list ]]; then
  echo "fuzz_long.sh: no $list: build the fuzz preset first" >&2
  exit 2
fi
mkdir -p "$out/logs"

declare -A fuzzer seeds
names=()
while IFS=$'\t' read -r name binary folders; do
  [[ -n $name ]] || continue
  fuzzer[$name]=$binary
  seeds[$name]=$folders
  names+=("$name")
done <"$list"
wanted=("$@")
[[ ${#wanted[@]} -gt 0 ]] || wanted=("${names[@]}")
for name in "${wanted[@]}"; do
  if [[ -z ${fuzzer[$name]:-} ]]; then
    echo "fuzz_long.sh: no target $name (there are: ${names[*]})" >&2
    exit 2
  fi
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
pids=()
for name in "${wanted[@]}"; do
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  IFS=: read -r -a folders <<<"${seeds[$name]}"
  # Same limits as CI's runs: 30 s on one input is a hang, 2 GB a blow-up.
  nice -n 10 "${fuzzer[$name]}" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/findings/$name/" "$out/corpus/$name" "${folders[@]}" \
    >"$out/logs/$name.log" 2>&1 &
  pids+=($!)
done
trap 'kill "${pids[@]}" 2>/dev/null || true' INT TERM
wait "${pids[@]}" || true

# The fork mode's last progress line carries the totals: "#RUNS: cov: ... oom/timeout/crash:
# A/B/C time: Ns ..." (its exec/s is the last interval's; the average is worked out here).
found=0
{
  printf '%-14s %14s %10s %8s %s\n' target runs "runs/s" seconds findings
  for name in "${wanted[@]}"; do
    last=$(grep -E '^#[0-9]+: ' "$out/logs/$name.log" | tail -n 1 || true)
    runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    time=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
    rate='?'
    [[ -n $runs && -n $time && $time -gt 0 ]] && rate=$((runs / time))
    kept=$(find "$out/findings/$name" -type f | wc -l)
    [[ $kept -eq 0 ]] || found=1
    printf '%-14s %14s %10s %8s %s\n' "$name" "${runs:-?}" "${rate:-?}" "${time:-?}" "$kept"
  done
} | tee "$out/summary.txt"
if [[ $found -ne 0 ]]; then
  echo "fuzz_long.sh: findings kept in $out/findings (reports in $out/logs)"
fi
exit "$found"
