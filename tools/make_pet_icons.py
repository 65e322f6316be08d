#!/usr/bin/env python3
"""Draws the Slide pets' icons and silhouettes into content/textures/pets/.

Each pet is a round face in its own colour with eyes, cheeks and one feature
of its own (ears, halo, hat ...), anti-aliased by 4x4 supersampling; its
silhouette is the same shape in black, shown at a capsule machine until the
pet has been drawn there. Output: 128x128 RGBA PNG files <pet>.png and
<pet>_mask.png (standard library only, reproducible).

    python3 tools/make_pet_icons.py [--out DIR]
"""

import argparse
import math
import os

from content_parts import write_png

SIZE = 128
SUB = 4  # supersampling per axis

# name: (face colour, feature colour, feature)
PETS = {
    "boke": ((0.95, 0.75, 0.35), (0.65, 0.45, 0.2), "tuft"),
    "heaven": ((1.0, 0.95, 0.72), (1.0, 0.85, 0.25), "halo"),
    "heihie_man": ((0.32, 0.32, 0.38), (0.85, 0.12, 0.12), "mask"),
    "no_ear": ((0.96, 0.82, 0.87), (0.95, 0.45, 0.58), "nose"),
    "green_dwaf": ((0.38, 0.8, 0.42), (0.82, 0.16, 0.16), "hat"),
    "box_man": ((0.76, 0.56, 0.31), (0.5, 0.35, 0.18), "box"),
    "party": ((0.95, 0.42, 0.62), (0.3, 0.6, 1.0), "ears"),
    "hair": ((0.62, 0.47, 0.86), (0.45, 0.33, 0.7), "fluff"),
    "parrot": ((0.22, 0.75, 0.32), (1.0, 0.72, 0.12), "beak"),
    "bacon": ((0.86, 0.36, 0.31), (1.0, 0.86, 0.8), "stripes"),
    "duck": ((1.0, 0.86, 0.22), (1.0, 0.52, 0.1), "bill"),
    "cat": ((0.96, 0.62, 0.32), (0.7, 0.38, 0.15), "ears"),
    "robox": ((0.62, 0.72, 0.82), (1.0, 0.22, 0.22), "antenna"),
}


def inside_face(x, y, feature):
    """Coverage of the pet's outline (face plus its feature) at (x, y) in 0..1 units."""
    cx, cy = 0.5, 0.56
    if feature == "box":
        face = abs(x - cx) < 0.36 and abs(y - cy) < 0.34
    else:
        face = (x - cx) ** 2 + (y - cy) ** 2 < 0.36 ** 2
    return face or feature_shape(x, y, feature)


def feature_shape(x, y, feature):
    if feature == "ears":
        for ex in (0.26, 0.74):
            # triangles above the face
            if 0.08 < y < 0.32 and abs(x - ex) < (y - 0.08) * 0.55:
                return True
    if feature == "halo":
        d = math.hypot(x - 0.5, (y - 0.13) / 0.3)
        return 0.2 < d < 0.29 and y < 0.22
    if feature == "hat":
        return 0.02 < y < 0.3 and abs(x - 0.5) < (y - 0.02) * 0.9
    if feature == "tuft":
        return (x - 0.5) ** 2 + (y - 0.17) ** 2 < 0.07 ** 2
    if feature == "antenna":
        return (abs(x - 0.5) < 0.02 and 0.08 < y < 0.22) or (x - 0.5) ** 2 + (y - 0.08) ** 2 < 0.05 ** 2
    if feature == "fluff":
        for fx, fy in ((0.2, 0.35), (0.8, 0.35), (0.35, 0.2), (0.65, 0.2), (0.5, 0.15)):
            if (x - fx) ** 2 + (y - fy) ** 2 < 0.1 ** 2:
                return True
    return False


def colour_at(x, y, face, accent, feature):
    """RGB of the icon at (x, y), or None outside the outline."""
    if not inside_face(x, y, feature):
        return None
    if feature_shape(x, y, feature) and not ((x - 0.5) ** 2 + (y - 0.56) ** 2 < 0.36 ** 2):
        return accent
    # eyes, shine, cheeks, mouth
    for ex in (0.38, 0.62):
        if (x - ex) ** 2 / 0.05 ** 2 + (y - 0.52) ** 2 / 0.065 ** 2 < 1:
            if (x - ex + 0.015) ** 2 + (y - 0.5) ** 2 < 0.018 ** 2:
                return (1, 1, 1)
            return (0.08, 0.08, 0.1)
    for cx in (0.28, 0.72):
        if (x - cx) ** 2 + (y - 0.64) ** 2 < 0.045 ** 2:
            return (min(1, face[0] * 0.6 + 0.4), face[1] * 0.6 + 0.1, face[2] * 0.6 + 0.15)
    if feature == "mask" and 0.46 < y < 0.58:
        return accent if not any((x - ex) ** 2 / 0.05 ** 2 + (y - 0.52) ** 2 / 0.065 ** 2 < 1 for ex in (0.38, 0.62)) else None
    if feature in ("beak", "bill", "nose"):
        w, h = {"beak": (0.07, 0.06), "bill": (0.11, 0.045), "nose": (0.04, 0.03)}[feature]
        if (x - 0.5) ** 2 / w ** 2 + (y - 0.66) ** 2 / h ** 2 < 1:
            return accent
    elif abs(x - 0.5) < 0.07 and abs(y - (0.71 - (x - 0.5) ** 2 * 6)) < 0.014:
        return (0.3, 0.12, 0.1)
    if feature == "stripes" and abs((y * 10) % 2 - 1) < 0.3 and y > 0.72:
        return accent
    return face


def render(face, accent, feature, silhouette):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter byte
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) / SIZE
                    y = (py + (sy + 0.5) / SUB) / SIZE
                    c = colour_at(x, y, face, accent, feature)
                    if c is None:
                        continue
                    if silhouette:
                        c = (0.05, 0.05, 0.07)
                    r += c[0]
                    g += c[1]
                    b += c[2]
                    a += 1
            n = SUB * SUB
            if a:
                row += bytes([round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a / n * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(root, "content", "textures", "pets"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (face, accent, feature) in PETS.items():
        write_png(os.path.join(args.out, name + ".png"), render(face, accent, feature, False), SIZE, SIZE)
        write_png(os.path.join(args.out, name + "_mask.png"), render(face, accent, feature, True), SIZE, SIZE)
    print(f"{len(PETS) * 2} icons in {args.out}")


if __name__ == "__main__":
    main()
