#!/usr/bin/env python3
"""Draws the Market game's upgrade-panel icons into content/textures/market/:
the two search skills, the large cart and the worker robot. Uses the shape
helpers of make_ui_icons.py (RGBA PNG, reproducible).

    python3 tools/make_market_icons.py [--out DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_icons import disc, layers, rect, render, ring, triangle, write_png  # noqa: E402

SIZE = 128


def line(x0, y0, x1, y1, w, colour):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (*colour, 1.0) if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2 else None
    return f


def magnifier(extra):
    dark = (0.2, 0.25, 0.35)
    return layers(ring(0.42, 0.42, 0.2, 0.26, dark), line(0.6, 0.6, 0.86, 0.86, 0.1, dark), *extra,
                  disc(0.42, 0.42, 0.2, (0.85, 0.95, 1.0)), disc(0.5, 0.5, 0.48, (1.0, 0.9, 0.55)))


def search_same():
    return magnifier([disc(0.42, 0.42, 0.09, (0.9, 0.2, 0.2))])


def search_container():
    shelf = (0.35, 0.55, 0.85)
    return magnifier([rect(0.3, 0.34, 0.54, 0.37, shelf), rect(0.3, 0.46, 0.54, 0.49, shelf),
                      rect(0.3, 0.28, 0.33, 0.55, shelf), rect(0.51, 0.28, 0.54, 0.55, shelf)])


def large_cart():
    body = (0.25, 0.55, 0.9)
    return layers(disc(0.36, 0.82, 0.07, (0.2, 0.2, 0.22)), disc(0.72, 0.82, 0.07, (0.2, 0.2, 0.22)),
                  line(0.1, 0.22, 0.22, 0.22, 0.06, (0.3, 0.3, 0.35)),
                  triangle((0.22, 0.3), (0.9, 0.3), (0.78, 0.7), body), triangle((0.22, 0.3), (0.78, 0.7), (0.32, 0.7), body),
                  rect(0.44, 0.12, 0.64, 0.3, (1.0, 0.8, 0.2)), disc(0.5, 0.5, 0.48, (0.9, 0.95, 1.0)))


def robot():
    orange = (0.95, 0.55, 0.2)
    return layers(disc(0.4, 0.36, 0.05, (0.1, 0.15, 0.3)), disc(0.6, 0.36, 0.05, (0.1, 0.15, 0.3)),
                  rect(0.48, 0.1, 0.52, 0.2, (0.3, 0.3, 0.35)), disc(0.5, 0.1, 0.04, (1.0, 0.3, 0.3)),
                  rect(0.28, 0.2, 0.72, 0.5, (0.92, 0.92, 0.95), radius=0.06),
                  rect(0.24, 0.52, 0.76, 0.84, orange, radius=0.05), disc(0.5, 0.5, 0.48, (0.85, 0.95, 0.85)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "market"))
    a = ap.parse_args()
    for name, shape in (("search_same", search_same()), ("search_container", search_container()),
                        ("large_cart", large_cart()), ("robot", robot())):
        write_png(os.path.join(a.out, name + ".png"), SIZE, render(SIZE, shape))


if __name__ == "__main__":
    main()
