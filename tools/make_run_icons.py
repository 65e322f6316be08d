#!/usr/bin/env python3
"""Draws the Run game's reward pictures into content/textures/run/: the trophy
(a gold cup on a stand) shown by the online reward slots, anti-aliased by 4x4
supersampling. Output: 128x128 RGBA PNG (standard library only, reproducible).

    python3 tools/make_run_icons.py [--out DIR]
"""

import argparse
import os

from content_parts import coverage, write_png

SIZE = 128
SUB = 4

GOLD = (1.0, 0.78, 0.15)
DARK_GOLD = (0.8, 0.55, 0.08)
SHINE = (1.0, 0.95, 0.7)
BASE = (0.45, 0.28, 0.12)


def trophy(x, y):
    """Colour and coverage of one point (x, y in 0..1, y down)."""
    # the bowl: a half disc on top
    if 0.16 <= y <= 0.52 and (x - 0.5) ** 2 + ((y - 0.16) / 1.1) ** 2 <= 0.3 ** 2:
        if abs(x - 0.38) < 0.04 and y < 0.42:
            return SHINE, 1.0
        return GOLD, 1.0
    # the handles: rings at both sides
    for hx in (0.2, 0.8):
        d = ((x - hx) ** 2 + (y - 0.3) ** 2) ** 0.5
        if 0.07 <= d <= 0.11:
            return DARK_GOLD, 1.0
    # the stem and the foot
    if abs(x - 0.5) <= 0.05 and 0.5 <= y <= 0.72:
        return DARK_GOLD, 1.0
    if abs(x - 0.5) <= 0.2 and 0.72 <= y <= 0.8:
        return GOLD, 1.0
    if abs(x - 0.5) <= 0.27 and 0.8 <= y <= 0.92:
        return BASE, 1.0
    return (0.0, 0.0, 0.0), 0.0


def draw(shape):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = coverage(shape, px, py, SIZE, SUB)
            n = SUB * SUB
            alpha = acc[3] / n
            if alpha > 0:
                colour = [acc[i] / acc[3] for i in range(3)]
            else:
                colour = [0.0, 0.0, 0.0]
            row += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in colour + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "textures", "run"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_png(os.path.join(args.out, "trophy.png"), draw(trophy), SIZE, SIZE)


if __name__ == "__main__":
    main()
