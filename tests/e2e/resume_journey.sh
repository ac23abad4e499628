#!/usr/bin/env bash
# The puzzle in progress through the headless runner, on a phone (2532 x 1170), one data folder:
#   1. the elephant at 9 pieces, two pieces placed and one dropped elsewhere; the process is
#      killed (SIGKILL) while it runs on;
#   2. the same picture and count again: the puzzle is back at once, the same pieces placed, the
#      loose ones where they lay (the layout reports compared); solved: no record is left;
#   3. half done again, then the restart button (it asks; a second tap a second later acts):
#      the start button is back, the record is gone, and the next cut drops the stored progress
#      text as every cut does;
#   4. a damaged record file: moved aside, the puzzle starts new;
#   5. a record made on the phone opened on a tablet (2048 x 1536): every piece on the screen and
#      the loose ones off the board, for the screenshots.
# usage: resume_journey.sh JIGSAW_PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2/resume
rm -rf "$out"
mkdir -p "$out"
data="$out/data"
phone=2532x1170
tablet=2048x1536
key=Puzzle_02_elephant_3x3

fail() {
  echo "$1"
  exit 1
}

run() {  # run NAME SIZE DATA: runs $out/NAME.txt
  if ! "$program" run "$out/$1.txt" --out "$out/$1" --size "$2" --data-dir "$3"; then
    tail -n 20 "$out/$1/run.log"
    exit 1
  fi
}

# Runs $out/NAME.txt until it logs "ready to be killed", then kills it.
run_and_kill() {  # run_and_kill NAME SIZE DATA
  "$program" run "$out/$1.txt" --out "$out/$1" --size "$2" --data-dir "$3" &
  local pid=$!
  for _ in $(seq 1 900); do
    grep -q "ready to be killed" "$out/$1/run.log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q "ready to be killed" "$out/$1/run.log"; then
    tail -n 20 "$out/$1/run.log"
    kill -9 $pid 2>/dev/null || true
    exit 1
  fi
  kill -9 $pid
  wait $pid 2>/dev/null || true
}

# The elephant (second picture) at 9 pieces: the count is chosen in the menu, which restarts the
# screen with it.
open_elephant='wait 5.5
tap-if GuideSkip
tap Picture 2
frames 2
tap Arrow
wait 0.6
slider Slider 3
tap Arrow
frames 3'

half_done='tap Start
wait 1.5
hold-piece 1
release
wait 0.6
hold-piece 1
release
wait 0.6
hold-piece 0.5
release
wait 0.6'

cat >"$out/first.txt" <<SCRIPT
$open_elephant
$half_done
layout before.json
screenshot before
log ready to be killed
wait 600
SCRIPT
run_and_kill first $phone "$data"
grep -q "\"$key\"" "$data/inprogress.json" || fail "no record of the puzzle in progress"
cp "$data/inprogress.json" "$out/record.json"

cat >"$out/second.txt" <<SCRIPT
$open_elephant
expect-log puzzle in progress back: $key, 7 loose
expect-inactive Start
expect-active Restart
layout after.json
screenshot back-phone
solve
wait 1.5
expect-active WinPanel
SCRIPT
run second $phone "$data"
grep -q "\"$key\"" "$data/inprogress.json" && fail "a finished puzzle left its record"

# Same board, same placed set, every loose piece within two pixels of where it lay.
node - "$out/first/before.json" "$out/second/after.json" <<'JS'
const fs = require('fs');
const [a, b] = process.argv.slice(2).map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
const near = (p, q) => ['x', 'y', 'width', 'height'].every((k) => Math.abs(p[k] - q[k]) <= 2);
const problems = [];
if (!near(a.board, b.board)) problems.push(`board ${JSON.stringify(a.board)} became ${JSON.stringify(b.board)}`);
const byIndex = (l) => new Map(l.pieces.map((p) => [p.index, p]));
const pa = byIndex(a), pb = byIndex(b);
if (pa.size !== pb.size) problems.push(`${pa.size} pieces became ${pb.size}`);
for (const [i, p] of pa) {
  const q = pb.get(i);
  if (!q) problems.push(`piece ${i} is gone`);
  else if (p.state !== q.state) problems.push(`piece ${i} was ${p.state}, is ${q.state}`);
  else if (p.state === 'loose' && !near(p, q)) problems.push(`piece ${i} lay at ${p.x},${p.y}, lies at ${q.x},${q.y}`);
}
const placed = [...pa.values()].filter((p) => p.state === 'placed').length;
if (placed !== 2) problems.push(`${placed} pieces were placed before the kill, not 2`);
if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}
JS

# 3: started afresh.
cat >"$out/third.txt" <<SCRIPT
$open_elephant
$half_done
log half done again
tap Restart
wait 1
tap Restart
frames 3
expect-active Start
log ready to be killed
wait 600
SCRIPT
run_and_kill third $phone "$data"
grep -q "half done again" "$out/third/run.log" || fail "the third run never got going"
grep -q "\"$key\"" "$data/inprogress.json" && fail "starting afresh left the record"

cat >"$out/fourth.txt" <<SCRIPT
$open_elephant
expect-active Start
tap Start
wait 1.5
log ready to be killed
wait 600
SCRIPT
run_and_kill fourth $phone "$data"
grep -q "\"$key\"" "$data/prefs.json" && fail "the new cut kept the stored progress text"
grep -q "\"$key\"" "$data/inprogress.json" || fail "the new cut keeps no record"

# 4: a damaged record file.
printf '{"%s": {"seed": 1, "cols": 3, "rows": 3, "loose": [[2, 0.1' "$key" >"$data/inprogress.json"
cat >"$out/damaged.txt" <<SCRIPT
$open_elephant
expect-active Start
expect-log is corrupt
screenshot damaged
SCRIPT
run damaged $phone "$data"
ls "$data"/inprogress.json.damaged-* >/dev/null 2>&1 || fail "the damaged record file was not kept aside"

# 5: the phone's record on a tablet.
mkdir -p "$out/tablet-data"
cp "$out/record.json" "$out/tablet-data/inprogress.json"
cat >"$out/tablet.txt" <<SCRIPT
$open_elephant
expect-log puzzle in progress back: $key, 7 loose
wait 1
layout tablet.json
screenshot back-tablet
SCRIPT
run tablet $tablet "$out/tablet-data"
node - "$out/tablet/tablet.json" <<'JS'
const fs = require('fs');
const l = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const problems = [];
const overlap = (p, b) => p.x < b.x + b.width && b.x < p.x + p.width && p.y < b.y + b.height && b.y < p.y + p.height;
for (const p of l.pieces) {
  if (p.x < 0 || p.y < 0 || p.x + p.width > l.screen.width || p.y + p.height > l.screen.height)
    problems.push(`piece ${p.index} is off the screen`);
  if (p.state === 'loose' && overlap(p, l.board)) problems.push(`loose piece ${p.index} lies on the board`);
}
if (problems.length) {
  console.error(problems.join('\n'));
  process.exit(1);
}
JS
echo "the puzzle in progress came back"
