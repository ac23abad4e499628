#!/usr/bin/env python3
"""Writes the fuzz seeds of this folder: tiny WAV and PNG files of each kind the decoders take,
and small JSON documents and stored files like the game's own. Images and audio of the game are
larger than a fuzzer likes; these are a few hundred bytes each."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def wav(channels, rate, bits, frames):
    size = bits // 8
    samples = b""
    for i in range(frames):
        for c in range(channels):
            v = int(0.5 * math.sin(i * 0.3 + c) * (2 ** (bits - 1) - 1))
            samples += bytes([v + 128]) if bits == 8 else v.to_bytes(size, "little", signed=True)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * size, channels * size, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour, row, interlace=0, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


put("wav", "mono8.wav", wav(1, 8000, 8, 32))
put("wav", "stereo16.wav", wav(2, 22050, 16, 24))
put("wav", "mono24.wav", wav(1, 44100, 24, 16))
put("wav", "stereo32.wav", wav(2, 48000, 32, 8))

put("png", "rgba4x3.png", png(4, 3, 8, 6, bytes(range(16))))
put("png", "grey3x2.png", png(3, 2, 8, 0, b"\x00\x80\xff"))
put("png", "grey16_2x2.png", png(2, 2, 16, 0, b"\x12\x34\xab\xcd"))
put("png", "palette4x2.png", png(4, 2, 2, 3, b"\x1b", extra=chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]))))
put("png", "interlaced5x5.png", png(5, 5, 8, 2, bytes(range(15)), interlace=1))

put("json", "object.json", '{"interstitial": {"admob": 3, "weights": [0.5, 2.5e-3, -1]}, "on": true, "off": null, '
    '"name": "caf\u00e9 \\u263a"}')
put("json", "array.json", '[1, "2", [3.0], {"a": {"b": {"c": []}}}]')
put("json", "numbers.json", "[0, -0, 1e308, -2147483648, 4294967296, 0.1, 123456789012345678901234567890]")
put("json", "torn.json", '{"a": {"int": 1}, "b": {"str')
put("json", "settings.json", '{"server": {"base": "http://127.0.0.1:8080/"}, "app": {"title": "Happy Jigsaw"}}')

put("stored", "prefs.json", '{\n\t"MusicPlayer": {\n\t\t"int": 1\n\t},\n\t"Puzzle_01_lion_3x3": {\n\t\t"string": '
    '"0,1,1;2,0,0"\n\t},\n\t"Puzzle_01_lion_3x3_timer": {\n\t\t"float": 41.5\n\t},\n\t"nan": {\n\t\t"float": '
    '"NaN"\n\t}\n}\n')
put("stored", "savedata.json", '{\n\t"musicCheck": 0\n}\n')
put("stored", "latin1.json", b'{"caf\xe9": 1, "musicCheck": 0}')

# Cross-promotion feed names: app key, name and version split at NUL bytes.
put("feed_names", "header", b"jigsaw\0Header\x002")
put("feed_names", "climb", b"app\0../../x\x001/../../v")
put("feed_names", "hidden", b"app\0.hidden\x007")
put("ads", "filled.json", '{"fill": true, "creatives": [{"image": "creatives/full_shapes.png", "title": "Happy Shapes", '
    '"seconds": 8}, {"image": "creatives/b.png", "title": "B"}]}')
put("ads", "nofill.json", '{"fill": false}')
put("ads", "hostile.json", '{"fill": true, "creatives": [{"image": "../../etc/passwd", "seconds": -1}]}')

put("feed", "feed.json", '{"lastNetworkUpdate": 2, "jigsaw": {"image1Background": "Background", '
    '"image1DownloadURL": "pictures/background.png", "image4app1": "Farm Friends", '
    '"image4DownloadURL": "/content/crosspromo/pictures/headline.png", '
    '"image4LinkURLGplay": "https://store.example/details?id=farm"}}')
put("feed", "hostile.json", '{"lastNetworkUpdate": "../1", "../up": {"image1Background": "a/../../b", '
    '"image2Header": ".hidden", "image3CloseButton": "' + "x" * 300 + '", "image1DownloadURL": '
    '"javascript:alert(1)", "image2DownloadURL": "//elsewhere.example/x.png"}}')
