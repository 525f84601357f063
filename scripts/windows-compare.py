#!/usr/bin/env python3
"""Compares the PNG frames of two capture folders (8-bit RGB or RGBA, as the capture writes).
Usage: windows-compare.py REFERENCE_DIR OTHER_DIR [TOLERANCE]
Every frame of the reference must be in the other folder; a pixel differs when a colour
channel differs by more than TOLERANCE (2, as the reference-image tests). Exit 1 on a difference."""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlace")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    ref_dir, other_dir = sys.argv[1], sys.argv[2]
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    names = sorted(n for n in os.listdir(ref_dir) if n.endswith(".png"))
    if not names:
        print(f"no frames in {ref_dir}")
        return 1
    failed, identical = False, 0
    for name in names:
        other = os.path.join(other_dir, name)
        if not os.path.exists(other):
            print(f"{name}: missing from {other_dir}")
            failed = True
            continue
        w1, h1, c1, r1 = read_png(os.path.join(ref_dir, name))
        w2, h2, c2, r2 = read_png(other)
        if (w1, h1) != (w2, h2):
            print(f"{name}: {w2}x{h2} instead of {w1}x{h1}")
            failed = True
            continue
        worst, bad, differing = 0, 0, 0
        for y in range(h1):
            for x in range(w1):
                d = max(abs(r1[y][x * c1 + k] - r2[y][x * c2 + k]) for k in range(3))
                worst = max(worst, d)
                differing += d > 0
                bad += d > tolerance
        if differing == 0:
            identical += 1
        print(f"{name}: {differing} pixels differ, {bad} by more than {tolerance}, worst {worst}")
        failed = failed or bad > 0
    print(f"{identical} of {len(names)} frames identical to the native build's"
          + ("" if not failed else "; some differ beyond the tolerance"))
    return 1 if failed else 0


sys.exit(main())
