#!/usr/bin/env python3
"""Write the game's music and sounds from note lists and sox synthesis.

Music: note lists (midi.py) -> MIDI file -> fluidsynth with the FluidR3 Mono GM soundfont -> WAV
-> sox (trim, normalise, fade) -> oggenc. Short effects are synthesised by sox alone (sine sweeps,
plucks and short noise bursts).

Outputs, all 44.1 kHz Ogg Vorbis (quality 4) in assets/audio/:
  1.ogg ... N.ogg   the win tune of picture n (N = number of pictures, stereo, 3-6 s)
  music_main.ogg    the background loop (stereo, seamless, about 38 s)
  music_lose.ogg    the gentle time-out tune (stereo)
  click.ogg grab.ogg drop.ogg snap.ogg   button click and piece sounds (mono, 50-300 ms)
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from midi import Song, TICKS, length_ticks  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"
RATE = 44100
OGG_QUALITY = "4"
OUT = os.path.join(common.ASSETS, "audio")

# ---- win tunes: one per picture, each with its own melody and instrument -----------------------
# (tempo, [(instrument, velocity, note list)], extra sparkle on the last beat)
WIN_TUNES = [
    (150, [("glockenspiel", 92, "C5/8 E5/8 G5/8 C6/8 B5/8 G5/8 E5/8 G5/8 | A5/8 F5/8 D5/8 B4/8 C5/4 C6/4"),
           ("pizzicato", 70, "C3+G3/2 G2+G3/2 | F3+A3/4 G3+B3/4 C3+E3+G3/2")]),
    (140, [("marimba", 100, "G4/8 A4/8 B4/8 D5/8 G5/4 D5/4 | E5/8 D5/8 B4/8 A4/8 G4/4 G5/4"),
           ("acoustic_bass", 75, "G2/2 D3/2 | C3/4 D3/4 G2/2")]),
    (160, [("xylophone", 98, "E5/8 E5/8 G5/4 E5/8 E5/8 A5/4 | G5/8 F5/8 E5/8 D5/8 C5/4 C6/4"),
           ("piano", 60, "C4+E4/2 F4+A4/2 | G3+B3+D4/2 C4+E4+G4/2")]),
    (132, [("music_box", 100, "C6/4 G5/8 E5/8 G5/4 | A5/4 F5/8 A5/8 C6/4 | B5/8 D6/8 G5/4 B5/4 | C6/2."),
           ("harp", 62, "C4+E4/2. | F3+A3/2. | G3+B3/2. | C4+E4+G4/2.")]),
    (132, [("celesta", 100, "F5/8 A5/8 C6/8 A5/8 Bb5/8 G5/8 E5/8 G5/8 | F5/8 C5/8 A4/8 C5/8 F5/2"),
           ("pizzicato", 68, "F3/4 C4/4 C3/4 G3/4 | F3/4 C3/4 F3+A3+C4/2")]),
    (120, [("vibraphone", 96, "D5/8 F#5/8 A5/4 B5/8 A5/8 F#5/4 | G5/8 E5/8 C#5/8 E5/8 D5/2"),
           ("acoustic_bass", 72, "D3/2 B2/2 | A2/2 D3/2")]),
    (144, [("piano", 92, "C5/8 D5/8 E5/8 F5/8 G5/4 G5/4 | A5/8 F5/8 D5/8 B4/8 E5/8 G5/8 C6/4"),
           ("piano", 58, "C3+G3/2 E3+C4/2 | F3+A3/4 G3+B3/4 C3+G3+C4/2")]),
    (132, [("kalimba", 105, "C5/8 E5/8 G5/8 C6/8 A5/8 G5/8 E5/8 D5/8 | F5/8 A5/8 G5/8 B4/8 C5/2"),
           ("marimba", 60, "C3+G3/2 A2+E3/2 | F2+C3/4 G2+D3/4 C3+G3/2")]),
    (150, [("steel_drums", 92, "G5/8 E5/8 C5/8 E5/8 G5/8 G5/8 A5/4 | G5/8 F5/8 E5/8 D5/8 C5/4 C6/4"),
           ("acoustic_bass", 78, "C3/4 G2/4 C3/4 F2/4 | G2/4 G2/4 C3/2")]),
    (116, [("harp", 100, "C4/16 E4/16 G4/16 C5/16 E5/16 G5/16 C6/16 E6/16 D6/8 B5/8 G5/8 B5/8 | C6/4 G5/8 E5/8 C6/2"),
           ("harp", 60, "R/2 G3+B3+D4/2 | C3+G3+E4/2")]),
    (150, [("pizzicato", 100, "G4/8 C5/8 E5/8 G5/8 E5/8 C5/8 D5/8 B4/8 | C5/8 E5/8 G5/8 B5/8 C6/4 C6/4"),
           ("pizzicato", 66, "C3/4 G3/4 C3/4 G2/4 | C3/4 E3/4 C3+G3/2")]),
    (126, [("flute", 88, "E5/4 D5/8 C5/8 D5/4 E5/4 | G5/4 A5/8 G5/8 E5/8 G5/8 C6/4"),
           ("glockenspiel", 58, "R/1 | R/2 R/4 C7/4"),
           ("harp", 60, "C4+E4/2 G3+D4/2 | C4+E4/2 C4+E4+G4/2")]),
    (126, [("clarinet", 86, "F5/8 G5/8 A5/8 F5/8 C6/4 A5/4 | Bb5/8 A5/8 G5/8 E5/8 F5/2"),
           ("pizzicato", 66, "F3/4 A3/4 F3/4 A3/4 | C3/4 C4/4 F3+A3/2")]),
    (126, [("ocarina", 90, "D5/8 E5/8 F#5/8 A5/8 B5/4 A5/4 | F#5/8 A5/8 E5/8 F#5/8 D5/2"),
           ("nylon_guitar", 62, "D3+A3/2 G3+B3/2 | A3+C#4/2 D3+F#3+A3/2")]),
    (132, [("nylon_guitar", 100, "G4/8 B4/8 D5/8 G5/8 F#5/8 D5/8 E5/8 C5/8 | A4/8 C5/8 F#5/8 A5/8 G5/2"),
           ("acoustic_bass", 72, "G2/2 C3/2 | D3/2 G2/2")]),
    (152, [("bright_piano", 92, "C5/8 G5/8 E5/8 C6/8 D6/8 B5/8 G5/8 B5/8 | C6/4 G5/4 C6/2"),
           ("glockenspiel", 70, "R/1 | R/2 C6+E6+G6/2"),
           ("bright_piano", 58, "C3+G3/2 G2+D3/2 | C3+E3/4 G2+D3/4 C3+G3/2")]),
]

# ---- background loop: 16 bars of 4/4, a music box over soft marimba and bass ------------------
MAIN_TEMPO = 100  # 100 bpm: a 64-beat loop is exactly 38.4 s = 1693440 samples, a whole number of 64-sample synth blocks
MAIN_MELODY = ("E5/4 G5/4 C6/4 G5/4 | A5/4 C6/4 E5/2 | F5/4 A5/4 C6/4 A5/4 | G5/4. F5/8 E5/4 D5/4 | "
               "E5/4 G5/4 C6/4 E6/4 | D6/4 C6/4 A5/2 | F5/4 A5/4 G5/4 B5/4 | C6/2. R/4 | "
               "A5/8 G5/8 F5/4 A5/4 C6/4 | G5/8 F5/8 E5/4 G5/4 C6/4 | F5/8 E5/8 D5/4 F5/4 A5/4 | G5/2 B5/4 D6/4 | "
               "C6/4 B5/8 A5/8 G5/4 E5/4 | A5/4 G5/8 E5/8 C5/4 E5/4 | F5/4 A5/4 D5/4 B4/4 | C5/2 G4/4 R/4")
# one chord per bar (or two per bar, split by a comma): root, third, fifth in octave 3
MAIN_CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm,G", "C", "F", "C", "Dm", "G", "C", "Am", "F,G", "C"]
CHORD_NOTES = {"C": ("C3", "E3", "G3"), "Am": ("A2", "C3", "E3"), "F": ("F2", "A2", "C3"),
               "G": ("G2", "B2", "D3"), "Dm": ("D3", "F3", "A3")}

LOSE_TUNE = (92, [("vibraphone", 86, "E5/8 D5/8 C5/4 A4/4 | B4/8 D5/8 C5/2"),
                  ("harp", 58, "F3+A3+C4/2 | G3+B3+D4/4 C3+E3+G3/2")])


def up_octave(n):
    return n[:-1] + str(int(n[-1]) + 1)


def main_accompaniment():
    """Broken chords for the marimba (quarters) and roots for the bass (halves), bar by bar."""
    marimba, bass = [], []
    for bar in MAIN_CHORDS:
        parts = bar.split(",")
        if len(parts) == 1:
            r, t, f = CHORD_NOTES[parts[0]]
            marimba.append(f"{up_octave(r)}/4 {up_octave(f)}/4 {up_octave(t)}/4 {up_octave(f)}/4")
            bass.append(f"{r}/2 {f}/2")
        else:
            for p in parts:
                r, t, f = CHORD_NOTES[p]
                marimba.append(f"{up_octave(r)}/4 {up_octave(t)}/4")
                bass.append(f"{r}/2")
    return " ".join(marimba), " ".join(bass)


# ---- rendering helpers --------------------------------------------------------------------------

def fluidsynth(mid, wav, reverb=True, chorus=False, gain=0.6):
    common.run(["fluidsynth", "-q", "-n", "-i", "-r", str(RATE), "-g", str(gain),
                "-R", "1" if reverb else "0", "-C", "1" if chorus else "0",
                "-F", wav, SOUNDFONT, mid], stdout=subprocess.DEVNULL)


def sox(*args):
    common.run(["sox", *map(str, args)])


def encode(wav, name):
    out = os.path.join(OUT, name)
    common.run(["oggenc", "-Q", "-q", OGG_QUALITY, "-o", out, wav])
    return out


def tune(name, tempo, voices, max_seconds=6.0, peak_db=-1.0):
    song = Song(tempo)
    for instrument, vel, notes in voices:
        song.voice(instrument, notes, velocity=vel)
    mid = common.work("audio", name + ".mid")
    raw = common.work("audio", name + ".raw.wav")
    wav = common.work("audio", name + ".wav")
    song.write(mid, tail_ticks=TICKS * 6)
    fluidsynth(mid, raw)
    # cut leading silence, keep the ring-out up to max_seconds, fade the last part, normalise
    body = song.seconds(song.end)
    length = min(max_seconds, body + 1.6)
    sox(raw, wav, "silence", "1", "0.005", "-60d", "trim", "0", f"{length:.3f}",
        "fade", "t", "0.005", f"{length:.3f}", f"{min(1.2, length - body + 0.6):.3f}", "norm", peak_db)
    return encode(wav, name + ".ogg")


def music_main():
    """Render the loop three times and keep the middle pass: its start holds the reverb tail of
    the pass before, exactly what the end of a pass rings into, so the jump back is seamless."""
    song = Song(MAIN_TEMPO)
    marimba, bass = main_accompaniment()
    loop = length_ticks(MAIN_MELODY)
    assert length_ticks(marimba) == loop and length_ticks(bass) == loop, "voices of the loop differ in length"
    for k in range(3):
        song.voice("music_box", MAIN_MELODY, velocity=84, offset=k * loop, accent=6)
        song.voice("marimba", marimba, velocity=52, offset=k * loop, accent=4, pan=54)
        song.voice("acoustic_bass", bass, velocity=62, offset=k * loop, accent=0, pan=70)
    mid = common.work("audio", "music_main.mid")
    raw = common.work("audio", "music_main.raw.wav")
    wav = common.work("audio", "music_main.wav")
    song.write(mid)
    fluidsynth(mid, raw, reverb=True, chorus=False, gain=0.5)
    loop_samples = round(song.seconds(loop) * RATE)
    # exact sample positions: fluidsynth starts at tick 0 without any lead-in
    sox(raw, wav, "trim", f"{loop_samples}s", f"{loop_samples}s", "norm", "-3")
    return encode(wav, "music_main.ogg"), loop_samples


# ---- effects (sox only) --------------------------------------------------------------------------

def effects():
    d = common.work("audio", "fx")
    os.makedirs(d, exist_ok=True)
    r = ["-r", RATE, "-c", "1", "-b", "16"]
    out = {}

    # click: a soft wooden "tock" - a short pluck with a fast decay
    sox("-n", *r, f"{d}/click1.wav", "synth", "0.07", "pluck", "1320", "fade", "q", "0.001", "0.07", "0.05")
    sox("-n", *r, f"{d}/click2.wav", "synth", "0.07", "sine", "900-600", "fade", "q", "0.001", "0.07", "0.06")
    sox("-m", f"{d}/click1.wav", f"{d}/click2.wav", f"{d}/click.wav", "highpass", "200", "lowpass", "3500",
        "fade", "q", "0.002", "0.07", "0.03", "norm", "-3", "pad", "0", "0.01")

    # grab: a little rising "bloop"
    sox("-n", *r, f"{d}/grab.wav", "synth", "0.12", "sine", "380-920", "fade", "h", "0.008", "0.12", "0.07",
        "norm", "-4")

    # drop: a falling "bloop" over a soft low thump
    sox("-n", *r, f"{d}/drop1.wav", "synth", "0.16", "sine", "720-300", "fade", "h", "0.005", "0.16", "0.10")
    sox("-n", *r, f"{d}/drop2.wav", "synth", "0.09", "sine", "170-110", "fade", "q", "0.003", "0.09", "0.07",
        "pad", "0", "0.07")
    sox("-m", f"{d}/drop1.wav", f"{d}/drop2.wav", f"{d}/drop.wav", "norm", "-4")

    # snap: a tiny click of the piece fitting, then a bright two-note chime
    sox("-n", *r, f"{d}/snap1.wav", "synth", "0.012", "noise", "bandpass", "3000", "1.2q", "fade", "q", "0.001",
        "0.012", "0.008", "gain", "-8", "pad", "0", "0.23")
    sox("-n", *r, f"{d}/snap2.wav", "synth", "0.20", "sine", "1318.5", "fade", "q", "0.002", "0.20", "0.17",
        "pad", "0.008", "0.03")
    sox("-n", *r, f"{d}/snap3.wav", "synth", "0.18", "sine", "1975.5", "fade", "q", "0.002", "0.18", "0.15",
        "pad", "0.06", "0")
    sox("-m", f"{d}/snap1.wav", f"{d}/snap2.wav", f"{d}/snap3.wav", f"{d}/snap.wav", "norm", "-3")

    for name in ["click", "grab", "drop", "snap"]:
        out[name] = encode(f"{d}/{name}.wav", name + ".ogg")
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    listing = os.path.join(common.ASSETS, "pictures", "pictures.json")
    count = len(WIN_TUNES)
    if os.path.exists(listing):
        with open(listing) as f:
            count = len(json.load(f)["pictures"])
    if count > len(WIN_TUNES):
        raise SystemExit(f"{count} pictures but only {len(WIN_TUNES)} win tunes: write more tunes")
    for n in range(1, count + 1):
        tempo, voices = WIN_TUNES[n - 1]
        tune(str(n), tempo, voices)
    stale = [f for f in os.listdir(OUT) if f.split(".")[0].isdigit() and int(f.split(".")[0]) > count]
    for f in stale:
        os.remove(os.path.join(OUT, f))
    tune("music_lose", *LOSE_TUNE, max_seconds=6.0, peak_db=-2.0)
    _, loop_samples = music_main()
    effects()
    print(f"wrote {count} win tunes, music_main ({loop_samples} samples per loop), music_lose and 4 effects")


if __name__ == "__main__":
    main()
