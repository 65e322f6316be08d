#!/usr/bin/env python3
"""Draws the game's UI pictures into content/textures/: the coin, the round
touch controls (stick base, knob, button), the soft shadow under the
character, the Slide tools, the Jump shoes and the Jump animals (one face per
animal, so the icon changes with each evolution). Shapes are anti-aliased by
4x4 supersampling; output is RGBA PNG (standard library only, reproducible).

    python3 tools/make_ui_icons.py [--out DIR]
"""

import argparse
import math
import os
import struct
import zlib

SUB = 4


def write_png(path, size, pixels):
    """pixels: rows of (r, g, b, a) floats in 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in (r, g, b, a))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(size, shape):
    """shape(x, y) -> (r, g, b, a) or None, x and y in 0..1 (y down)."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    c = shape((px + (sx + 0.5) / SUB) / size, (py + (sy + 0.5) / SUB) / size)
                    if c is None:
                        continue
                    r, g, b, a = c
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUB * SUB
            a = acc[3] / n
            row.append((acc[0] / acc[3] if acc[3] else 0, acc[1] / acc[3] if acc[3] else 0,
                        acc[2] / acc[3] if acc[3] else 0, a))
        rows.append(row)
    return rows


def layers(*parts):
    """The first part that covers the point wins (front to back)."""
    def shape(x, y):
        for p in parts:
            c = p(x, y)
            if c is not None:
                return c
        return None
    return shape


def disc(cx, cy, r, colour, alpha=1.0):
    def f(x, y):
        return (*colour, alpha) if math.hypot(x - cx, y - cy) <= r else None
    return f


def ellipse(cx, cy, rx, ry, colour, alpha=1.0):
    def f(x, y):
        return (*colour, alpha) if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 else None
    return f


def ring(cx, cy, r0, r1, colour, alpha=1.0):
    def f(x, y):
        return (*colour, alpha) if r0 <= math.hypot(x - cx, y - cy) <= r1 else None
    return f


def rect(x0, y0, x1, y1, colour, alpha=1.0, radius=0.0):
    def f(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return None
        if radius > 0:
            qx = max(x0 + radius - x, 0, x - (x1 - radius))
            qy = max(y0 + radius - y, 0, y - (y1 - radius))
            if math.hypot(qx, qy) > radius:
                return None
        return (*colour, alpha)
    return f


def triangle(a, b, c, colour, alpha=1.0):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def f(x, y):
        p = (x, y)
        d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return None if (neg and pos) else (*colour, alpha)
    return f


def darker(c, k=0.6):
    return tuple(v * k for v in c)


def lighter(c, k=0.45):
    return tuple(v + (1 - v) * k for v in c)


OUTLINE = (0.16, 0.15, 0.22)

# ---- coin and controls --------------------------------------------------------------------


def coin():
    gold = (1.0, 0.78, 0.15)
    return layers(
        ellipse(0.4, 0.36, 0.09, 0.05, lighter(gold, 0.7)),  # shine
        rect(0.45, 0.3, 0.55, 0.7, darker(gold, 0.78), radius=0.03),  # the mark
        disc(0.5, 0.5, 0.33, gold),
        disc(0.5, 0.5, 0.4, darker(gold, 0.8)),
        disc(0.5, 0.5, 0.45, OUTLINE),
    )


def stick_base():
    white = (1.0, 1.0, 1.0)
    return layers(ring(0.5, 0.5, 0.44, 0.49, white, 0.95), ring(0.5, 0.5, 0.4, 0.44, (0.2, 0.2, 0.25), 0.6),
                  disc(0.5, 0.5, 0.4, white, 0.22))


def stick_knob():
    white = (1.0, 1.0, 1.0)
    return layers(ellipse(0.42, 0.36, 0.13, 0.08, white), disc(0.5, 0.5, 0.42, (0.88, 0.9, 0.95)),
                  disc(0.5, 0.5, 0.48, (0.25, 0.27, 0.35)))


def round_button():
    white = (1.0, 1.0, 1.0)
    return layers(ellipse(0.5, 0.3, 0.26, 0.1, white, 0.5), disc(0.5, 0.5, 0.42, (0.92, 0.92, 0.95)),
                  disc(0.5, 0.5, 0.48, (0.3, 0.3, 0.38)))


def blob_shadow():
    def f(x, y):
        d = math.hypot(x - 0.5, y - 0.5) / 0.5
        if d >= 1:
            return None
        return (0.0, 0.0, 0.0, 0.55 * (1 - d * d) ** 1.5)
    return f


def glow():
    """A soft white spot for additive glows (cracks)."""
    def f(x, y):
        d = math.hypot(x - 0.5, y - 0.5) / 0.5
        if d >= 1:
            return None
        return (1.0, 1.0, 1.0, (1 - d) ** 2)
    return f


def detector_ring():
    """A thin bright ring with a faint inside (the searched ground)."""
    def f(x, y):
        d = math.hypot(x - 0.5, y - 0.5) / 0.5
        if d >= 1:
            return None
        edge = max(0.0, 1 - abs(d - 0.9) / 0.08)
        return (1.0, 1.0, 1.0, max(edge, 0.12 * d))
    return f


# ---- Slide tools -------------------------------------------------------------------------


def boat(hull, sail):
    return layers(
        triangle((0.52, 0.16), (0.52, 0.58), (0.8, 0.58), sail),
        rect(0.48, 0.14, 0.52, 0.62, darker(hull, 0.5)),
        triangle((0.12, 0.62), (0.88, 0.62), (0.72, 0.82), hull),
        triangle((0.12, 0.62), (0.28, 0.82), (0.72, 0.82), hull),
        rect(0.08, 0.6, 0.92, 0.86, OUTLINE, radius=0.06),
    )


def duck_float():
    yellow = (1.0, 0.85, 0.2)
    return layers(
        disc(0.66, 0.33, 0.03, OUTLINE),
        triangle((0.78, 0.36), (0.92, 0.4), (0.78, 0.44), (1.0, 0.55, 0.15)),
        disc(0.66, 0.38, 0.15, yellow),
        ellipse(0.45, 0.66, 0.36, 0.2, yellow),
        ellipse(0.45, 0.66, 0.4, 0.24, darker(yellow, 0.7)),
        disc(0.66, 0.38, 0.19, darker(yellow, 0.7)),
    )


def ball():
    cols = [(1.0, 0.3, 0.3), (1.0, 1.0, 1.0), (0.2, 0.6, 1.0), (1.0, 1.0, 1.0), (1.0, 0.85, 0.2), (1.0, 1.0, 1.0)]

    def f(x, y):
        d = math.hypot(x - 0.5, y - 0.5)
        if d > 0.42:
            return (*OUTLINE, 1.0) if d <= 0.46 else None
        a = (math.atan2(y - 0.5, x - 0.5) + math.pi) / (2 * math.pi)
        c = cols[int(a * 6) % 6]
        if d < 0.08:
            c = (1.0, 1.0, 1.0)
        return (*c, 1.0)
    return f


def donut():
    pink = (1.0, 0.5, 0.7)
    dough = (0.9, 0.65, 0.35)

    def f(x, y):
        d = math.hypot(x - 0.5, y - 0.5)
        if d < 0.13 or d > 0.44:
            return (*OUTLINE, 1.0) if 0.44 < d <= 0.47 or 0.1 <= d < 0.13 else None
        icing = d < 0.36 and math.sin(math.atan2(y - 0.5, x - 0.5) * 7) * 0.03 + 0.36 > d
        if icing and int((x * 37 + y * 53) * 10) % 23 == 0:
            return (1.0, 1.0, 1.0, 1.0)
        return (*(pink if icing else dough), 1.0)
    return f


def box():
    wood = (0.8, 0.55, 0.3)
    return layers(
        rect(0.2, 0.46, 0.8, 0.54, darker(wood, 0.7)),
        rect(0.46, 0.2, 0.54, 0.8, darker(wood, 0.7)),
        rect(0.16, 0.16, 0.84, 0.84, wood, radius=0.04),
        rect(0.12, 0.12, 0.88, 0.88, OUTLINE, radius=0.06),
    )


def crab():
    red = (0.95, 0.3, 0.25)
    return layers(
        disc(0.4, 0.4, 0.04, OUTLINE), disc(0.6, 0.4, 0.04, OUTLINE),
        disc(0.4, 0.4, 0.08, (1, 1, 1)), disc(0.6, 0.4, 0.08, (1, 1, 1)),
        ellipse(0.5, 0.6, 0.3, 0.2, red),
        disc(0.14, 0.36, 0.1, red), disc(0.86, 0.36, 0.1, red),
        rect(0.17, 0.4, 0.26, 0.58, red), rect(0.74, 0.4, 0.83, 0.58, red),
        ellipse(0.5, 0.6, 0.34, 0.24, darker(red, 0.6)),
    )


def bird():
    purple = (0.6, 0.4, 0.9)
    return layers(
        disc(0.62, 0.4, 0.04, OUTLINE), disc(0.62, 0.4, 0.08, (1, 1, 1)),
        triangle((0.8, 0.45), (0.95, 0.5), (0.8, 0.56), (1.0, 0.7, 0.2)),
        ellipse(0.36, 0.62, 0.2, 0.12, darker(purple, 0.75)),
        disc(0.52, 0.55, 0.3, purple),
        disc(0.52, 0.55, 0.34, darker(purple, 0.6)),
    )


# ---- Jump shoes --------------------------------------------------------------------------


def shoe(colour, sole=(0.95, 0.95, 0.95), stripe=None, dots=None):
    parts = []
    if dots:
        parts += [disc(cx, cy, 0.035, dots) for cx, cy in ((0.36, 0.48), (0.5, 0.56), (0.64, 0.6), (0.3, 0.6))]
    if stripe:
        parts.append(triangle((0.3, 0.42), (0.62, 0.68), (0.5, 0.68), stripe))
    parts += [
        rect(0.1, 0.7, 0.92, 0.8, sole, radius=0.04),
        ellipse(0.68, 0.64, 0.26, 0.12, colour),
        rect(0.16, 0.3, 0.46, 0.72, colour, radius=0.08),
        rect(0.16, 0.5, 0.9, 0.72, colour, radius=0.1),
    ]
    inner = layers(*parts)

    # the outline follows the shoe: a thin band around the parts
    def f(x, y):
        c = inner(x, y)
        if c is not None:
            return c
        for dx, dy in ((0.03, 0), (-0.03, 0), (0, 0.03), (0, -0.03)):
            if inner(x + dx, y + dy) is not None:
                return (*OUTLINE, 1.0)
        return None
    return f


SHOES = {
    "crayon": lambda: shoe((0.3, 0.7, 1.0), stripe=(1.0, 0.4, 0.3), dots=(1.0, 0.9, 0.2)),
    "duck": lambda: shoe((1.0, 0.85, 0.2), sole=(1.0, 0.55, 0.15)),
    "fish": lambda: shoe((0.35, 0.8, 0.85), stripe=(1.0, 0.6, 0.3)),
    "foot": lambda: shoe((0.95, 0.75, 0.6), sole=(0.85, 0.6, 0.5)),
    "red": lambda: shoe((0.9, 0.2, 0.2), stripe=(1.0, 1.0, 1.0)),
    "slipper": lambda: shoe((0.55, 0.5, 0.95), sole=(0.95, 0.8, 0.9)),
    "wood": lambda: shoe((0.7, 0.48, 0.25), sole=(0.5, 0.32, 0.15)),
    "yellow": lambda: shoe((1.0, 0.9, 0.3), stripe=(0.2, 0.5, 1.0)),
}

# ---- Jump animals ------------------------------------------------------------------------


def face(colour, ears=None, beak=None, extra=()):
    eye = (0.1, 0.1, 0.12)
    parts = list(extra) + [
        disc(0.4, 0.5, 0.025, (1, 1, 1)), disc(0.6, 0.5, 0.025, (1, 1, 1)),
        disc(0.39, 0.52, 0.055, eye), disc(0.61, 0.52, 0.055, eye),
    ]
    if beak:
        parts.append(beak)
    else:
        parts.append(ellipse(0.5, 0.66, 0.06, 0.035, darker(colour, 0.5)))
    parts += [ellipse(0.3, 0.64, 0.06, 0.035, (1.0, 0.55, 0.6), 0.8),
              ellipse(0.7, 0.64, 0.06, 0.035, (1.0, 0.55, 0.6), 0.8),
              disc(0.5, 0.57, 0.3, colour), disc(0.5, 0.57, 0.34, OUTLINE)]
    if ears:
        parts += ears  # behind the head
    return layers(*parts)


def animal(name):
    if name == "cricket":
        g = (0.45, 0.75, 0.3)
        ant = [rect(0.36, 0.08, 0.39, 0.3, darker(g, 0.5)), rect(0.61, 0.08, 0.64, 0.3, darker(g, 0.5)),
               disc(0.375, 0.08, 0.04, darker(g, 0.5)), disc(0.625, 0.08, 0.04, darker(g, 0.5))]
        return face(g, ears=ant)
    if name == "frog":
        g = (0.35, 0.8, 0.4)
        eyes = [disc(0.33, 0.3, 0.12, g), disc(0.67, 0.3, 0.12, g),
                disc(0.33, 0.3, 0.15, OUTLINE), disc(0.67, 0.3, 0.15, OUTLINE)]
        return face(g, ears=eyes)
    if name == "rabbit":
        w = (0.95, 0.93, 0.95)
        ears = [ellipse(0.38, 0.18, 0.045, 0.13, (1.0, 0.7, 0.75)), ellipse(0.62, 0.18, 0.045, 0.13, (1.0, 0.7, 0.75)),
                ellipse(0.38, 0.18, 0.08, 0.17, w), ellipse(0.62, 0.18, 0.08, 0.17, w),
                ellipse(0.38, 0.18, 0.11, 0.2, OUTLINE), ellipse(0.62, 0.18, 0.11, 0.2, OUTLINE)]
        return face(w, ears=ears)
    if name == "rooster":
        w = (1.0, 0.97, 0.9)
        comb = [disc(0.42, 0.2, 0.07, (0.95, 0.2, 0.2)), disc(0.52, 0.16, 0.08, (0.95, 0.2, 0.2)),
                disc(0.61, 0.21, 0.07, (0.95, 0.2, 0.2))]
        beak = triangle((0.44, 0.62), (0.56, 0.62), (0.5, 0.74), (1.0, 0.65, 0.1))
        return face(w, ears=comb, beak=beak)
    if name == "cat":
        o = (1.0, 0.65, 0.3)
        ears = [triangle((0.2, 0.4), (0.26, 0.12), (0.44, 0.3), o), triangle((0.8, 0.4), (0.74, 0.12), (0.56, 0.3), o),
                triangle((0.16, 0.44), (0.24, 0.06), (0.48, 0.28), OUTLINE),
                triangle((0.84, 0.44), (0.76, 0.06), (0.52, 0.28), OUTLINE)]
        whiskers = [rect(0.12, 0.64, 0.3, 0.655, OUTLINE), rect(0.7, 0.64, 0.88, 0.655, OUTLINE)]
        return face(o, ears=ears, extra=whiskers)
    if name == "penguin":
        k = (0.2, 0.22, 0.3)
        white = ellipse(0.5, 0.62, 0.22, 0.22, (1, 1, 1))
        beak = triangle((0.44, 0.62), (0.56, 0.62), (0.5, 0.72), (1.0, 0.65, 0.1))
        eye = (0.1, 0.1, 0.12)
        return layers(disc(0.4, 0.5, 0.025, (1, 1, 1)), disc(0.6, 0.5, 0.025, (1, 1, 1)),
                      disc(0.4, 0.52, 0.05, eye), disc(0.6, 0.52, 0.05, eye), beak, white,
                      disc(0.5, 0.57, 0.3, k), disc(0.5, 0.57, 0.34, OUTLINE))
    if name == "kangaroo":
        b = (0.8, 0.55, 0.35)
        ears = [ellipse(0.33, 0.2, 0.07, 0.14, b), ellipse(0.67, 0.2, 0.07, 0.14, b),
                ellipse(0.33, 0.2, 0.1, 0.17, OUTLINE), ellipse(0.67, 0.2, 0.1, 0.17, OUTLINE)]
        snout = [ellipse(0.5, 0.68, 0.14, 0.09, lighter(b, 0.4))]
        return face(b, ears=ears, extra=[ellipse(0.5, 0.64, 0.05, 0.03, OUTLINE)] + snout)
    raise ValueError(name)


ANIMALS = ["cricket", "frog", "rabbit", "rooster", "cat", "penguin", "kangaroo"]
TOOLS = {
    "ball": ball, "box": box, "crab": crab, "donut": donut, "duck": duck_float, "purple_bird": bird,
    "white_boat": lambda: boat((0.95, 0.95, 1.0), (1.0, 0.45, 0.35)),
    "wood_boat": lambda: boat((0.7, 0.47, 0.25), (1.0, 1.0, 0.92)),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=os.path.join(here, "..", "content", "textures"))
    args = p.parse_args()
    out = os.path.normpath(args.out)
    jobs = {
        "ui/coin.png": (128, coin()),
        "ui/stick_base.png": (256, stick_base()),
        "ui/stick_knob.png": (128, stick_knob()),
        "ui/round_button.png": (192, round_button()),
        "fx/blob_shadow.png": (64, blob_shadow()),
        "fx/glow.png": (64, glow()),
        "fx/detector_ring.png": (128, detector_ring()),
    }
    for name, make in TOOLS.items():
        jobs[f"tools/{name}.png"] = (128, make())
    for name, make in SHOES.items():
        jobs[f"shoes/{name}.png"] = (128, make())
    for name in ANIMALS:
        jobs[f"animals/{name}.png"] = (128, animal(name))
    for rel, (size, shape) in jobs.items():
        write_png(os.path.join(out, rel), size, render(size, shape))
        print("wrote", os.path.join(out, rel))


if __name__ == "__main__":
    main()
