#!/usr/bin/env python3
"""Listen-free checks of assets/audio/*.ogg; prints a table and exits non-zero on a failure.

Each file is decoded by sox to 32-bit float samples and checked for:
- format: 44.1 kHz, mono or stereo;
- non-silent: RMS above -40 dBFS (effects: over their loud part);
- unclipped: peak below 0.98 (-0.18 dBFS);
- length in its range (win tunes 3-6 s, effects 50-300 ms, the loop 30-60 s);
- a clean start (first sample near 0) for everything that is not a loop, and a faded end;
- the background loop: the jump from its last sample back to its first, against the typical
  sample-to-sample step of the whole file (it must not exceed the 99.9th percentile of the steps,
  and the join's neighbourhood must not be louder or quieter than the music around it).
"""
import array
import glob
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets", "audio")

PEAK_MAX = 0.98
RMS_MIN_DB = -40.0
EDGE_MAX = 0.02


def decode(path):
    info = subprocess.run(["soxi", path], check=True, capture_output=True, text=True).stdout
    rate = int(next(line for line in info.splitlines() if line.startswith("Sample Rate")).split(":")[1])
    channels = int(next(line for line in info.splitlines() if line.startswith("Channels")).split(":")[1])
    raw = subprocess.run(["sox", path, "-t", "f32", "-e", "floating-point", "-"], check=True,
                         capture_output=True).stdout
    data = array.array("f")
    data.frombytes(raw)
    if sys.byteorder != "little":
        data.byteswap()
    frames = [data[c::channels] for c in range(channels)]
    return rate, channels, frames


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def rms(xs):
    return math.sqrt(sum(x * x for x in xs) / max(1, len(xs)))


def percentile(sorted_values, p):
    if not sorted_values:
        return 0.0
    k = min(len(sorted_values) - 1, int(round(p * (len(sorted_values) - 1))))
    return sorted_values[k]


def kind_of(name):
    if name == "music_main":
        return "loop"
    if name.isdigit():
        return "win tune"
    if name.startswith("music_"):
        return "tune"
    return "effect"


LENGTHS = {"win tune": (3.0, 6.0), "tune": (2.0, 8.0), "effect": (0.05, 0.30), "loop": (30.0, 60.0)}


def check(path):
    name = os.path.basename(path)[:-4]
    kind = kind_of(name)
    rate, channels, ch = decode(path)
    n = len(ch[0])
    seconds = n / rate
    peak = max(max(abs(x) for x in c) for c in ch)
    loud = ch
    if kind == "effect":
        # RMS over the part above -40 dB of the peak, so a short tail does not hide the sound
        loud = [[x for x in c if abs(x) > peak * 0.01] for c in ch]
    level = db(max(rms(c) for c in loud))
    problems = []
    if rate != 44100:
        problems.append(f"rate {rate}")
    if channels not in (1, 2):
        problems.append(f"{channels} channels")
    if level < RMS_MIN_DB:
        problems.append("silent")
    if peak >= PEAK_MAX:
        problems.append("clipped")
    lo, hi = LENGTHS[kind]
    if not lo <= seconds <= hi:
        problems.append(f"length not in {lo}-{hi} s")
    edges = ""
    if kind == "loop":
        jump = max(abs(c[0] - c[-1]) for c in ch)
        steps = sorted(abs(c[i + 1] - c[i]) for c in ch for i in range(0, n - 1))
        typical = percentile(steps, 0.5)
        high = percentile(steps, 0.999)
        # level around the join (last and first 50 ms) against the whole file
        w = rate // 20
        around = max(rms(list(c[-w:]) + list(c[:w])) for c in ch)
        whole = max(rms(c) for c in ch)
        edges = (f"join jump {jump:.4f} (median step {typical:.4f}, 99.9% step {high:.4f}); "
                 f"level at join {db(around) - db(whole):+.1f} dB vs whole")
        if jump > high:
            problems.append("click at the loop join")
        if abs(db(around) - db(whole)) > 12:
            problems.append("level jumps at the loop join")
    else:
        start = max(abs(c[0]) for c in ch)
        end = max(max(abs(x) for x in c[-64:]) for c in ch)
        edges = f"first sample {start:.4f}, last 64 samples peak {end:.4f}"
        if start > EDGE_MAX:
            problems.append("starts with a click")
        if end > EDGE_MAX:
            problems.append("ends abruptly")
    return dict(file=os.path.basename(path), kind=kind, rate=rate, channels=channels, seconds=seconds,
                rms_db=level, peak=peak, peak_db=db(peak), edges=edges, problems=problems,
                size=os.path.getsize(path))


def sort_key(path):
    name = os.path.basename(path)[:-4]
    return (0, int(name), "") if name.isdigit() else (1, 0, name)


def main():
    files = sorted(glob.glob(os.path.join(AUDIO, "*.ogg")), key=sort_key)
    if not files:
        print("no audio files found in", AUDIO)
        return 1
    rows = [check(f) for f in files]
    print(f"{'file':<16} {'kind':<9} {'ch':>2} {'rate':>6} {'length':>8} {'RMS dBFS':>9} {'peak':>6} "
          f"{'peak dB':>8} {'KB':>5}  result")
    for r in rows:
        print(f"{r['file']:<16} {r['kind']:<9} {r['channels']:>2} {r['rate']:>6} {r['seconds']:>7.3f}s "
              f"{r['rms_db']:>9.1f} {r['peak']:>6.3f} {r['peak_db']:>8.2f} {r['size'] // 1024:>5}  "
              f"{'ok' if not r['problems'] else 'FAIL: ' + ', '.join(r['problems'])}")
    print()
    for r in rows:
        print(f"{r['file']:<16} {r['edges']}")
    bad = [r for r in rows if r["problems"]]
    print()
    print(f"{len(rows) - len(bad)} passed, {len(bad)} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
