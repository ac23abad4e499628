"""A tiny Standard MIDI File writer and a note-list notation (standard library only).

Notation: tokens separated by spaces; a token is PITCH/LENGTH. PITCH is a note name with octave
(C4 = middle C, sharps with #, flats with b: F#5, Bb4), several joined with + for a chord
(C4+E4+G4), or R for a rest. LENGTH is the note value: 1 whole, 2 half, 4 quarter, 8 eighth,
16 sixteenth; a trailing dot makes it one and a half times as long (4. = dotted quarter).
Bar lines "|" are allowed and ignored.
"""
import struct

TICKS = 480  # per quarter note

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# General MIDI programs (0-based) used by the tunes
PROGRAMS = {
    "piano": 0, "bright_piano": 1, "celesta": 8, "glockenspiel": 9, "music_box": 10, "vibraphone": 11,
    "marimba": 12, "xylophone": 13, "tubular_bells": 14, "nylon_guitar": 24, "acoustic_bass": 32,
    "pizzicato": 45, "harp": 46, "clarinet": 71, "flute": 73, "recorder": 74, "ocarina": 79,
    "kalimba": 108, "steel_drums": 114,
}


def pitch(name):
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE[letter] + shift


def parse(text):
    """[(start tick, length ticks, [midi notes])] of a note list; rests leave a gap."""
    out = []
    t = 0
    for tok in text.split():
        if tok == "|":
            continue
        p, _, length = tok.partition("/")
        dotted = length.endswith(".")
        ticks = TICKS * 4 // int(length.rstrip("."))
        if dotted:
            ticks = ticks * 3 // 2
        if p.upper() != "R":
            out.append((t, ticks, [pitch(n) for n in p.split("+")]))
        t += ticks
    return out, t


def length_ticks(text):
    return parse(text)[1]


def _varlen(n):
    b = [n & 0x7F]
    n >>= 7
    while n:
        b.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(b))


class Song:
    def __init__(self, tempo_bpm):
        self.tempo = tempo_bpm
        self.events = []  # (tick, order, bytes)
        self.channels = {}
        self.end = 0

    def voice(self, program, text, velocity=90, offset=0, legato=0.95, accent=8, pan=64):
        """Add a note list played by one General MIDI instrument, starting `offset` ticks in."""
        key = (program, pan)
        if key not in self.channels:
            ch = len(self.channels)
            if ch >= 9:
                ch += 1  # channel 10 is percussion
            self.channels[key] = ch
            self.events.append((0, 0, bytes([0xC0 | ch, PROGRAMS[program]])))
            self.events.append((0, 0, bytes([0xB0 | ch, 10, pan])))
            self.events.append((0, 0, bytes([0xB0 | ch, 7, 110])))
        ch = self.channels[key]
        notes, total = parse(text)
        for start, ticks, chord in notes:
            t = offset + start
            v = velocity + (accent if t % TICKS == 0 else 0)
            v = max(1, min(127, v))
            off = t + max(1, int(ticks * legato))
            for n in chord:
                self.events.append((t, 2, bytes([0x90 | ch, n, v])))
                self.events.append((off, 1, bytes([0x80 | ch, n, 0])))
        self.end = max(self.end, offset + total)
        return offset + total

    def write(self, path, tail_ticks=TICKS * 4):
        """Format 0 file; the end-of-track mark leaves `tail_ticks` for the last notes to ring."""
        us = int(round(60_000_000 / self.tempo))
        evs = [(0, -1, b"\xFF\x51\x03" + us.to_bytes(3, "big"))] + self.events
        evs.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        last = 0
        for t, _, b in evs:
            data += _varlen(t - last) + b
            last = t
        end = max(last, self.end + tail_ticks)
        data += _varlen(end - last) + b"\xFF\x2F\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
            f.write(b"MTrk" + struct.pack(">I", len(data)) + bytes(data))

    def seconds(self, ticks):
        return ticks / TICKS * 60.0 / self.tempo
