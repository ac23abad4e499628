"""The child's check of a picture cut at 15 pieces, the same as pictures/PictureDetail.cpp (which
tests/pictures/PictureDetailTest.cpp checks, and which judges a grown-up's photo at every count).
(The generator also asks it of the 12-piece cut, 3 columns x 4 rows, which the test leaves out.)

A picture is cut into 3 columns x 5 rows. A cell is flat when fewer than 3 % of its pixels (sampled
every second pixel) step by more than 0.06 in luminance to the pixel two to the right or two up:
then a piece shows only sky or grass and a child has nothing to match. Two cells are alike when
their 8 x 4 thumbnails of mean colour differ by less than 0.045 (root mean square, 0..1): then two
pieces look the same. The picture generator uses this to place fillers until every cell passes;
the test checks the shipped files. Keep the numbers and the sampling in step with the test.

Usage: detail.py PICTURE.jpg ...   (prints each picture's flat cells and alike pairs)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

COLS, ROWS = 3, 5
EDGE = 0.06
FLAT_BELOW = 0.03
ALIKE_BELOW = 0.045


def measure_pixels(rgb, w, h, cols=COLS, rows=ROWS):
    """Per cell (row by row from the top-left): (detail, thumbnail). `rgb` is top-down RGB bytes.

    The test reads textures whose rows run bottom-up; the sampling below walks the same pixels in
    the same order, with y counted from the bottom."""
    lum = [(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]) / 255.0 for i in range(0, len(rgb), 3)]

    def at(x, y):  # y from the bottom
        return (h - 1 - y) * w + x

    cw, ch = w // cols, h // rows
    cells = []
    for row in range(rows):
        for col in range(cols):
            x0, y0 = col * cw, h - (row + 1) * ch
            edges = n = 0
            for y in range(y0, y0 + ch - 2, 2):
                base, up = at(0, y), at(0, y + 2)
                for x in range(x0, x0 + cw - 2, 2):
                    v = lum[base + x]
                    if abs(v - lum[base + x + 2]) > EDGE or abs(v - lum[up + x]) > EDGE:
                        edges += 1
                    n += 1
            thumb = []
            for ty in range(4):
                for tx in range(8):
                    r = g = b = 0.0
                    m = 0
                    for y in range(y0 + ty * ch // 4, y0 + (ty + 1) * ch // 4, 3):
                        for x in range(x0 + tx * cw // 8, x0 + (tx + 1) * cw // 8, 3):
                            i = 3 * at(x, y)
                            r += rgb[i]
                            g += rgb[i + 1]
                            b += rgb[i + 2]
                            m += 1
                    thumb += [r / m / 255, g / m / 255, b / m / 255]
            cells.append((edges / n if n else 0.0, thumb))
    return cells


def difference(a, b):
    return math.sqrt(sum((p - q) ** 2 for p, q in zip(a, b)) / len(a))


def judge(path, w=1600, h=1200, grids=((COLS, ROWS),)):
    """The verdict of judge_pixels for each of `grids` (a list when more than one is asked)."""
    rgb = common.read_raw(path, w, h, 3)
    out = [judge_pixels(rgb, w, h, c, r) for c, r in grids]
    return out if len(grids) > 1 else out[0]


def judge_pixels(rgb, w, h, cols=COLS, rows=ROWS):
    """{detail: [per cell], flat: [cells], alike: [(i, j, difference)], pairs: every (i, j,
    difference), closest: per cell the smallest difference to any other cell}."""
    cells = measure_pixels(rgb, w, h, cols, rows)
    flat = [i for i, (d, _) in enumerate(cells) if d < FLAT_BELOW]
    alike, pairs, closest = [], [], [9.0] * len(cells)
    for i in range(len(cells)):
        for j in range(i + 1, len(cells)):
            d = difference(cells[i][1], cells[j][1])
            closest[i], closest[j] = min(closest[i], d), min(closest[j], d)
            pairs.append((i, j, d))
            if d < ALIKE_BELOW:
                alike.append((i, j, d))
    return dict(detail=[d for d, _ in cells], flat=flat, alike=alike, pairs=pairs, closest=closest)


def main():
    bad = 0
    for path in sys.argv[1:]:
        v = judge(path)
        bad += bool(v["flat"] or v["alike"])
        print(f"{os.path.basename(path):22s} flat: {' '.join(map(str, v['flat'])) or '-':20s} "
              f"alike: {' '.join(f'{i}~{j}' for i, j, _ in v['alike']) or '-':20s} "
              f"lowest detail {min(v['detail']):.3f}, closest pair {min(v['closest']):.3f}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
