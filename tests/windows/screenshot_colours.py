#!/usr/bin/env python3
"""Checks a screenshot of the standalone window (binary PPM on standard input) for the editor's colours.

Usage: convert shot.png -depth 8 ppm:- | screenshot_colours.py

It wants the window lit (not black), a dark violet background over a large part of it, and the editor's
pink-to-blue edge bar: a row that is pink (0xFF6EC7) on its left and blue (0x6EC6FF) on its right.
"""
import sys

PINK = (0xFF, 0x6E, 0xC7)
BLUE = (0x6E, 0xC6, 0xFF)
TOLERANCE = 32


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("FAIL: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise SystemExit("FAIL: truncated image")
    return width, height, pixels


def near(pixel, colour):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour))


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())
    total = width * height
    if width < 200 or height < 150:
        print(f"FAIL: the window is only {width}x{height}")
        return 1

    lit = violet = 0
    pink_rows, blue_rows = {}, {}
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            p = (row[3 * x], row[3 * x + 1], row[3 * x + 2])
            if max(p) > 24:
                lit += 1
            # the background runs from 0x120820 to 0x051030: dark, blue the strongest channel
            if max(p) <= 64 and p[2] >= 24 and p[2] >= p[0] and p[2] >= p[1]:
                violet += 1
            if near(p, PINK):
                pink_rows.setdefault(y, []).append(x)
            if near(p, BLUE):
                blue_rows.setdefault(y, []).append(x)

    print(f"window {width}x{height}: lit {lit / total:.1%}, dark violet {violet / total:.1%}, "
          f"rows with pink {len(pink_rows)}, rows with blue {len(blue_rows)}")
    failures = []
    if lit < total // 2:
        failures.append("the window is mostly black")

    if violet < total // 4:
        failures.append("no dark violet background")
    bars = [y for y, xs in pink_rows.items()
            if len(xs) >= width // 20 and y in blue_rows and min(xs) < width // 4
            and max(blue_rows[y]) > width * 3 // 4 and max(xs) < min(blue_rows[y])]
    if not bars:
        failures.append("no pink-to-blue edge bar")
    else:
        print(f"edge bar rows: {sorted(bars)}")

    for f in failures:
        print(f"FAIL: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
