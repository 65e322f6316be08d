#!/usr/bin/env python3
"""Draws the potion icons shown by the online rewards and the potion offers
into content/textures/online/: a round flask with a neck and a cork, filled
with the potion's colour, anti-aliased by 4x4 supersampling. Output: 128x128
RGBA PNG files (standard library only, reproducible).

    python3 tools/make_potion_icons.py [--out DIR]
"""

import argparse
import math
import os

from content_parts import coverage, write_png

SIZE = 128
SUB = 4

# name: liquid colour
POTIONS = {
    "speed_potion": (0.25, 0.6, 1.0),
    "money_potion": (1.0, 0.78, 0.15),
    "jump_potion": (0.35, 0.85, 0.4),
}

GLASS = (0.85, 0.93, 1.0)
CORK = (0.62, 0.42, 0.22)
OUTLINE = (0.2, 0.22, 0.3)


def sample(x, y, liquid):
    """Colour and coverage of one point (x, y in 0..1, y down)."""
    cx, cy, r = 0.5, 0.62, 0.3
    d = math.hypot(x - cx, y - cy)
    in_bulb = d <= r
    in_neck = abs(x - 0.5) <= 0.1 and 0.2 <= y <= 0.4
    in_cork = abs(x - 0.5) <= 0.12 and 0.1 <= y < 0.2
    if in_cork:
        return CORK, 1.0
    if in_bulb or in_neck:
        edge = (in_bulb and d > r - 0.035) or (in_neck and abs(x - 0.5) > 0.075 and not in_bulb)
        if edge:
            return OUTLINE, 1.0
        if in_bulb and y >= cy - 0.08:
            # a highlight on the liquid
            if math.hypot(x - 0.4, y - 0.62) < 0.06:
                return (1.0, 1.0, 1.0), 1.0
            return liquid, 1.0
        return GLASS, 0.7
    return (0.0, 0.0, 0.0), 0.0


def draw(liquid):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = coverage(lambda x, y: sample(x, y, liquid), px, py, SIZE, SUB)
            n = SUB * SUB
            a = acc[3] / n
            if a > 0:
                row += bytes(int(round(min(1.0, c / acc[3]) * 255)) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(int(round(a * 255)))
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=os.path.join(root, "content", "textures", "online"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, liquid in POTIONS.items():
        write_png(os.path.join(args.out, name + ".png"), draw(liquid), SIZE, SIZE)


if __name__ == "__main__":
    main()
