#!/usr/bin/env python3
"""Writes the Treasure game's content: the treasure data and models, the tool
levels and models, and the scene content/scenes/Treasure.json.

The design numbers live in the tables at the top. Run after changing them:
    tools/make_treasure_content.py
"""
import json
import math
import os

from content_parts import PROMPT_LAYER, WINDOW_LAYER, guide_arrow, layer, mat, mesh

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# ---- design data ------------------------------------------------------------------

# kind, value, file, name, rarity, luck, weight (kg), viewPrice, sellPrice, needDigValue, stoneHealth
TREASURES = [
    ("YellowDuck", 1, "yellow_duck", "小黄鸭", 0, 0, 0.5, 1, 10, 5, 5),
    ("Bucket", 8, "bucket", "小水桶", 0, 1, 1.2, 2, 15, 6, 6),
    ("BeachBall", 9, "beach_ball", "沙滩球", 0, 2, 0.8, 2, 18, 7, 6),
    ("Slipper", 20, "slipper", "人字拖", 0, 3, 0.6, 3, 22, 8, 7),
    ("Donut", 11, "donut", "甜甜圈", 0, 4, 0.9, 3, 25, 9, 8),
    ("Box", 10, "box", "旧木箱", 1, 6, 4.5, 5, 40, 12, 12),
    ("Sunshade", 5, "sunshade", "遮阳伞", 1, 8, 3.2, 6, 50, 14, 14),
    ("PinkDonut", 14, "pink_donut", "粉色甜甜圈", 1, 10, 1.1, 8, 60, 16, 15),
    ("Crab", 16, "crab", "大螃蟹", 1, 12, 2.4, 9, 70, 18, 16),
    ("Helmet", 6, "helmet", "潜水头盔", 2, 15, 3.8, 14, 110, 24, 22),
    ("Bowling", 3, "bowling", "保龄球", 2, 18, 6.5, 16, 130, 28, 25),
    ("RedShoose", 19, "red_shoose", "红舞鞋", 2, 21, 1.6, 18, 150, 30, 27),
    ("WoodBoat", 15, "wood_boat", "小木船", 2, 24, 12.0, 22, 180, 34, 30),
    ("Anchor", 4, "anchor", "生锈船锚", 3, 28, 25.0, 35, 280, 45, 40),
    ("Toilet", 7, "toilet", "黄金马桶", 3, 32, 18.0, 40, 320, 50, 45),
    ("WhiteBoat", 13, "white_boat", "白色游艇", 3, 36, 15.0, 46, 360, 55, 50),
    ("Boke", 17, "boke", "波克雕像", 3, 40, 5.5, 52, 420, 60, 55),
    ("BrokenBoat", 12, "broken_boat", "沉船残骸", 4, 45, 30.0, 70, 560, 75, 70),
    ("Cat", 18, "cat", "招财猫", 4, 50, 7.5, 80, 650, 85, 80),
    ("Dragon", 2, "dragon", "金龙", 4, 56, 40.0, 95, 780, 95, 90),
    ("DarkDragon", 21, "dark_dragon", "暗影龙", 4, 64, 45.0, 120, 1000, 110, 110),
]

# rarity: name, colour, glow scale, stones in the crust
RARITIES = [
    ("普通", [0.85, 0.85, 0.85, 1], 0.5, 6),
    ("稀有", [0.3, 0.6, 1.0, 1], 0.6, 8),
    ("史诗", [0.7, 0.35, 1.0, 1], 0.7, 10),
    ("传说", [1.0, 0.75, 0.15, 1], 0.85, 13),
    ("神话", [1.0, 0.3, 0.3, 1], 1.0, 16),
]

# Chance share by closeness rank of a treasure's luck to the player's luck.
WEIGHT_LIST = [40, 25, 15, 8, 5, 3, 2, 1]
MIN_WEIGHT = 0.1

# tool: (file, type value, shop name, model colour per level, prices, attributes per level)
TOOL_COLOURS = [[0.6, 0.6, 0.62, 1], [0.35, 0.75, 0.35, 1], [0.3, 0.55, 1.0, 1], [0.7, 0.35, 1.0, 1],
                [1.0, 0.78, 0.15, 1]]
TOOLS = [
    ("shovel", 1, "铲子", [0, 100, 500, 2000, 8000], [{3: 5}, {3: 8}, {3: 12}, {3: 18}, {3: 26}]),
    ("detector", 2, "探测器", [0, 150, 800, 3000, 12000],
     [{1: 4, 2: 0}, {1: 5, 2: 8}, {1: 6.5, 2: 18}, {1: 8, 2: 32}, {1: 10, 2: 50}]),
    ("spray", 3, "喷壶", [0, 120, 600, 2500, 10000], [{4: 5}, {4: 8}, {4: 12}, {4: 18}, {4: 26}]),
]

# Searching and digging: seconds of walking between cracks, how long an untouched
# crack lives, and the dig bar (a fifth of the need at the first tap, a second of
# rise per tap, the whole need drains in decreaseTime seconds).
SPAWN_TIME_RANGE = [2, 7]
CRACK_LIFETIME = 12
DIG = {"updateInterval": 0.1, "initialDigValueRatio": 0.2, "decreaseTime": 10, "increaseDuration": 1}
# Washing and the reveal: the camera blend (also the fade), the spin.
CAMERA_BLEND = 0.8
REVEAL = {"displayDelay": 0.5, "spinDuration": 1.0}

# Sounds that repeat until stopped: the detector's beeping while searching, the spray while held.
LOOPED_SOUNDS = ("Detector", "SprayWater")

# tail: type value, name, income factor, price, colour
TAILS = [
    (1, "普通尾巴", 1.2, 500, [0.95, 0.95, 0.95, 1]),
    (2, "稀有尾巴", 1.5, 2000, [0.3, 0.6, 1.0, 1]),
    (3, "星星尾巴", 2.0, 8000, [1.0, 0.9, 0.3, 1]),
    (4, "黄金尾巴", 3.0, 30000, [1.0, 0.72, 0.1, 1]),
    (5, "双星尾巴", 4.0, 100000, [0.75, 0.4, 1.0, 1]),
    (6, "三星尾巴", 6.0, 400000, [1.0, 0.35, 0.4, 1]),
]

# The museum: seconds between income payments; the exhibit slots (local x, z in
# the museum, the locked area that holds them or None); the locked areas opened
# by video (id, centre x of the barrier).
INCOME_INTERVAL = 3
EXHIBIT_SLOTS = [(-4.5, -2.5, None), (-1.5, -2.5, None), (1.5, -2.5, None), (4.5, -2.5, None),
                 (-4.5, 3.0, 0), (-1.5, 3.0, 0), (1.5, 3.0, 1), (4.5, 3.0, 1)]
EXHIBIT_REGIONS = [(0, -3.0), (1, 3.0)]

# ---- helpers ----------------------------------------------------------------------


def part(name, prim, pos, scale, color, rot=None, **extra):
    return mesh(name, prim, pos, scale, color, rotation=rot, **extra)


def rect(amin, amax, size, pos, pivot=None):
    f = {"anchorMin": amin, "anchorMax": amax, "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        f["pivot"] = pivot
    return {"type": "ui.RectTransform", "fields": f}


def fill():
    return {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def image(color, raycast=True):
    f = {"color": color}
    if not raycast:
        f["raycastTarget"] = False
    return {"type": "ui.Image", "fields": f}


def text(t, size, color=(1, 1, 1, 1), align=4):
    return {"type": "ui.Text", "fields": {"text": t, "fontSize": size, "color": list(color), "alignment": align,
                                           "raycastTarget": False}}


def label(name, t, size, rt=None, color=(1, 1, 1, 1), ident=None, align=4):
    o = {"name": name, "components": [rt or fill(), text(t, size, color, align)]}
    if ident:
        o["id"] = ident
    return o


def dumps(value, indent=0, width=118):
    """JSON with short objects and lists kept on one line, like the other content files."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ['%s%s: %s' % (pad, json.dumps(k, ensure_ascii=False), dumps(v, indent + 2, width))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(not isinstance(v, (dict, list)) for v in value):
        lines, line = [], ""
        for v in value:
            item = json.dumps(v, ensure_ascii=False)
            if line and len(pad) + len(line) + len(item) + 2 > width:
                lines.append(line + ",")
                line = ""
            line = item if not line else line + ", " + item
        lines.append(line)
        return "[\n" + "\n".join(pad + l for l in lines) + "\n" + " " * indent + "]"
    items = [pad + dumps(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, data):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")


# ---- treasure models --------------------------------------------------------------

def model_parts(kind):
    """The visible parts of a treasure, about 0.6 m tall, standing on y = 0."""
    Y = [1.0, 0.85, 0.1, 1]
    O = [1.0, 0.55, 0.1, 1]
    W = [0.6, 0.42, 0.25, 1]
    G = [1.0, 0.78, 0.15, 1]
    if kind == "YellowDuck":
        return [part("Body", "Sphere", [0, 0.2, 0], [0.45, 0.36, 0.5], Y),
                part("Head", "Sphere", [0, 0.46, 0.14], [0.26, 0.26, 0.26], Y),
                part("Beak", "Box", [0, 0.44, 0.3], [0.12, 0.05, 0.12], O)]
    if kind == "Bucket":
        return [part("Pail", "Cylinder", [0, 0.2, 0], [0.36, 0.2, 0.36], [0.2, 0.6, 1.0, 1]),
                part("Handle", "Box", [0, 0.45, 0], [0.4, 0.03, 0.03], [0.9, 0.9, 0.9, 1])]
    if kind == "BeachBall":
        return [part("Ball", "Sphere", [0, 0.25, 0], [0.5, 0.5, 0.5], [1.0, 0.3, 0.3, 1]),
                part("Stripe", "Cylinder", [0, 0.25, 0], [0.51, 0.06, 0.51], [1, 1, 1, 1])]
    if kind == "Slipper":
        return [part("Sole", "Box", [0, 0.04, 0], [0.22, 0.06, 0.5], [0.2, 0.7, 0.9, 1]),
                part("Strap", "Box", [0, 0.1, 0.08], [0.2, 0.05, 0.05], [1.0, 0.4, 0.6, 1])]
    if kind in ("Donut", "PinkDonut"):
        top = [0.95, 0.45, 0.7, 1] if kind == "PinkDonut" else [0.45, 0.25, 0.12, 1]
        return [part("Ring", "Cylinder", [0, 0.08, 0], [0.5, 0.08, 0.5], [0.9, 0.65, 0.35, 1]),
                part("Icing", "Cylinder", [0, 0.15, 0], [0.46, 0.03, 0.46], top),
                part("Hole", "Cylinder", [0, 0.1, 0], [0.16, 0.1, 0.16], [0.3, 0.2, 0.1, 1])]
    if kind == "Box":
        return [part("Crate", "Box", [0, 0.22, 0], [0.5, 0.44, 0.4], W),
                part("Band", "Box", [0, 0.22, 0], [0.52, 0.06, 0.42], [0.4, 0.3, 0.2, 1])]
    if kind == "Sunshade":
        return [part("Pole", "Cylinder", [0, 0.35, 0], [0.04, 0.35, 0.04], [0.9, 0.9, 0.9, 1]),
                part("Canopy", "Sphere", [0, 0.68, 0], [0.8, 0.16, 0.8], [1.0, 0.4, 0.3, 1])]
    if kind == "Crab":
        return [part("Shell", "Sphere", [0, 0.14, 0], [0.5, 0.22, 0.38], [0.95, 0.3, 0.2, 1]),
                part("ClawL", "Sphere", [-0.32, 0.14, 0.16], [0.16, 0.12, 0.16], [0.95, 0.3, 0.2, 1]),
                part("ClawR", "Sphere", [0.32, 0.14, 0.16], [0.16, 0.12, 0.16], [0.95, 0.3, 0.2, 1])]
    if kind == "Helmet":
        return [part("Dome", "Sphere", [0, 0.3, 0], [0.5, 0.5, 0.5], [0.75, 0.55, 0.25, 1]),
                part("Window", "Cylinder", [0, 0.3, 0.22], [0.22, 0.04, 0.22], [0.4, 0.8, 1.0, 1], rot=[90, 0, 0])]
    if kind == "Bowling":
        return [part("Ball", "Sphere", [0, 0.24, 0], [0.48, 0.48, 0.48], [0.15, 0.2, 0.55, 1]),
                part("Hole", "Sphere", [0, 0.4, 0.16], [0.08, 0.08, 0.08], [0.05, 0.05, 0.08, 1])]
    if kind == "RedShoose":
        return [part("Shoe", "Capsule", [0, 0.1, 0], [0.2, 0.2, 0.45], [0.9, 0.1, 0.15, 1], rot=[90, 0, 0]),
                part("Bow", "Sphere", [0, 0.2, 0.12], [0.1, 0.08, 0.08], [1, 1, 1, 1])]
    if kind in ("WoodBoat", "WhiteBoat", "BrokenBoat"):
        hull = {"WoodBoat": W, "WhiteBoat": [0.95, 0.95, 0.97, 1], "BrokenBoat": [0.35, 0.3, 0.25, 1]}[kind]
        parts = [part("Hull", "Box", [0, 0.12, 0], [0.4, 0.22, 0.8], hull),
                 part("Bow", "Box", [0, 0.12, 0.42], [0.28, 0.2, 0.28], hull, rot=[0, 45, 0])]
        if kind == "WhiteBoat":
            parts.append(part("Cabin", "Box", [0, 0.32, -0.1], [0.3, 0.2, 0.3], [0.3, 0.6, 1.0, 1]))
        elif kind == "WoodBoat":
            parts.append(part("Mast", "Cylinder", [0, 0.45, 0], [0.04, 0.3, 0.04], [0.5, 0.35, 0.2, 1]))
        else:
            parts.append(part("Plank", "Box", [0.1, 0.3, -0.1], [0.08, 0.3, 0.3], [0.25, 0.2, 0.15, 1],
                              rot=[0, 0, 30]))
        return parts
    if kind == "Anchor":
        rust = [0.55, 0.3, 0.18, 1]
        return [part("Shank", "Cylinder", [0, 0.32, 0], [0.07, 0.3, 0.07], rust),
                part("Arm", "Box", [0, 0.06, 0], [0.5, 0.07, 0.07], rust),
                part("Ring", "Cylinder", [0, 0.64, 0], [0.16, 0.03, 0.16], rust, rot=[90, 0, 0])]
    if kind == "Toilet":
        return [part("Bowl", "Cylinder", [0, 0.16, 0], [0.36, 0.16, 0.42], G),
                part("Tank", "Box", [0, 0.4, -0.18], [0.36, 0.3, 0.12], G)]
    if kind == "Boke":
        blue = [0.35, 0.6, 1.0, 1]
        return [part("Body", "Capsule", [0, 0.3, 0], [0.34, 0.3, 0.3], blue),
                part("EarL", "Sphere", [-0.12, 0.62, 0], [0.1, 0.14, 0.1], blue),
                part("EarR", "Sphere", [0.12, 0.62, 0], [0.1, 0.14, 0.1], blue)]
    if kind == "Cat":
        return [part("Body", "Sphere", [0, 0.2, 0], [0.42, 0.4, 0.36], [1, 1, 1, 1]),
                part("Head", "Sphere", [0, 0.5, 0.02], [0.32, 0.28, 0.28], [1, 1, 1, 1]),
                part("Paw", "Capsule", [0.16, 0.55, 0.08], [0.08, 0.12, 0.08], [1, 1, 1, 1]),
                part("Coin", "Cylinder", [0, 0.22, 0.18], [0.18, 0.02, 0.18], G, rot=[90, 0, 0])]
    if kind in ("Dragon", "DarkDragon"):
        c = G if kind == "Dragon" else [0.3, 0.1, 0.45, 1]
        e = [1.0, 0.2, 0.1, 1] if kind == "Dragon" else [0.3, 1.0, 0.6, 1]
        return [part("Coil", "Capsule", [0, 0.18, 0], [0.3, 0.4, 0.3], c, rot=[90, 0, 0]),
                part("Neck", "Capsule", [0, 0.42, 0.22], [0.16, 0.22, 0.16], c, rot=[-30, 0, 0]),
                part("Head", "Box", [0, 0.6, 0.34], [0.2, 0.14, 0.26], c),
                part("Eye", "Sphere", [0, 0.66, 0.45], [0.18, 0.05, 0.05], e, shader="Unlit")]
    raise ValueError(kind)


def treasure_template(kind, file, rarity):
    stones = RARITIES[rarity][3]
    crust = []
    for i in range(stones):
        # Spread over a slightly squashed ball around the treasure, rings from the bottom up.
        t = (i + 0.5) / stones
        y = 0.05 + 0.55 * t
        ang = i * 2.39996  # golden angle
        r = 0.34 * math.sin(math.pi * (0.25 + 0.6 * t)) + 0.08
        s = 0.22 + 0.04 * ((i * 7) % 3)
        grey = 0.45 + 0.05 * ((i * 5) % 4)
        crust.append({"name": "Stone%d" % i, "position": [round(r * math.cos(ang), 3), round(y, 3),
                                                          round(r * math.sin(ang), 3)],
                      "scale": [s, round(s * 0.8, 3), s],
                      "components": [{"type": "Render.MeshFilter", "fields": {"primitive": "Sphere"}},
                                     {"type": "Render.MeshRenderer", "fields": {
                                         "material": mat([grey + 0.08, grey, grey - 0.08, 1])}},
                                     {"type": "Treasures.TreasureStone"}]})
    return {
        "id": "treasure",
        "name": "Treasure_" + kind,
        "components": [{"type": "Treasures.Treasure", "fields": {
            "treasureSO": "assets/treasure/treasures/%s.json" % file, "handPoint": "@handPoint",
            "stoneParent": "@stones"}}],
        "children": [
            {"name": "Model", "children": model_parts(kind)},
            {"id": "handPoint", "name": "HandPoint", "position": [0, 0.05, -0.25]},
            {"name": "Bounds", "layer": "Interactable",
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.65, 0.6], "center": [0, 0.32, 0]}},
                            {"type": "Generals.BoxPointObject"}]},
            {"id": "stones", "name": "Stones", "components": [{"type": "Treasures.TreasureStoneParent"}],
             "children": crust},
        ],
    }


# ---- crack and detector ring -------------------------------------------------------

def glow_sprite(name, pos, scale, upright, alpha):
    return {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "Render.MeshFilter", "fields": {"primitive": "Quad"}},
        {"type": "Render.MeshRenderer", "fields": {"material": mat([1, 1, 1, alpha], shader="ParticleAdditive",
                                                                    texture="textures/fx/glow.png", transparent=True)}},
        {"type": "Render.Billboard", "fields": {"upright": upright}}]}


def crack_template():
    """A crack in the sand: a dark split, glows in the treasure's rarity colour
    (set by the crack), and the trigger the player stands in to dig."""
    return {
        "name": "Crack",
        "components": [{"type": "BoxCollider", "fields": {"size": [2.6, 2.0, 2.6], "center": [0, 1.0, 0],
                                                           "isTrigger": True}},
                       {"type": "Treasures.Crack", "fields": {"lifeTime": CRACK_LIFETIME}},
                       {"type": "Treasures.CrackTrigger"},
                       {"type": "Treasures.DigCrack", "fields": DIG}],
        "children": [
            part("Split", "Cylinder", [0, 0.04, 0], [1.3, 0.02, 0.5], [0.35, 0.25, 0.15, 1], rot=[0, 30, 0]),
            part("Split2", "Cylinder", [0.25, 0.045, 0.1], [0.9, 0.02, 0.3], [0.3, 0.22, 0.12, 1], rot=[0, -40, 0]),
            glow_sprite("Glow", [0, 0.35, 0], [2.4, 2.4, 2.4], False, 0.9),
            glow_sprite("Beam", [0, 1.4, 0], [0.7, 3.0, 1], True, 0.6),
        ],
    }


def ring_template():
    """The searched ground under the detector: a ring as wide as the detector's
    range when its point has scale 1 per 2 m of range."""
    return {"name": "DetectorRing", "children": [
        {"name": "Quad", "rotation": [180, 0, 0], "scale": [4, 4, 4], "components": [
            {"type": "Render.MeshFilter", "fields": {"primitive": "Quad"}},
            {"type": "Render.MeshRenderer", "fields": {"material": mat(
                [0.45, 1.0, 0.6, 0.85], shader="Unlit", texture="textures/fx/detector_ring.png", transparent=True)}}]}]}


# ---- tool models ------------------------------------------------------------------

def tool_template(tool, level):
    c = TOOL_COLOURS[level]
    grip = [0.35, 0.25, 0.15, 1]
    if tool == "shovel":
        parts = [part("Handle", "Cylinder", [0, 0.45, 0], [0.05, 0.4, 0.05], grip),
                 part("Blade", "Box", [0, 0.08, 0], [0.28, 0.3, 0.04], c, metallic=0.6)]
    elif tool == "detector":
        parts = [part("Stick", "Cylinder", [0, 0.45, 0], [0.04, 0.42, 0.04], [0.2, 0.2, 0.22, 1]),
                 part("Coil", "Cylinder", [0, 0.04, 0.1], [0.34, 0.03, 0.34], c),
                 part("Screen", "Box", [0, 0.75, 0.05], [0.14, 0.1, 0.06], [0.3, 1.0, 0.5, 1], shader="Unlit")]
    else:
        parts = [part("Bottle", "Cylinder", [0, 0.2, 0], [0.16, 0.2, 0.16], c),
                 part("Head", "Box", [0, 0.45, 0.04], [0.1, 0.08, 0.16], [0.9, 0.9, 0.9, 1]),
                 part("Nozzle", "Cylinder", [0, 0.45, 0.16], [0.03, 0.06, 0.03], [0.2, 0.2, 0.2, 1],
                      rot=[90, 0, 0])]
    return {"name": "%s_%d" % (tool.capitalize(), level), "children": parts}


# ---- the scene --------------------------------------------------------------------

def palm(name, x, z, h):
    return {"name": name, "position": [x, 0, z], "children": [
        part("Trunk", "Cylinder", [0, h / 2, 0], [0.35, h / 2, 0.35], [0.6, 0.45, 0.28, 1]),
        part("Leaves1", "Sphere", [0, h + 0.2, 0], [3.2, 0.6, 1.0], [0.2, 0.68, 0.3, 1]),
        part("Leaves2", "Sphere", [0, h + 0.2, 0], [1.0, 0.6, 3.2], [0.24, 0.72, 0.32, 1])]}


def shop_region(ident, name, x, tool_index):
    file, tvalue, shop_name, prices, _ = TOOLS[tool_index]
    labels = []
    n = len(prices)
    for i in range(n):
        lx = (i - (n - 1) / 2) * 1.5
        labels.append({"id": "%sLabel%d" % (ident, i), "name": "Label%d" % i, "position": [lx, 2.9, 1.6],
                       "components": [{"type": "Treasures.ShopMessage", "fields": {
                           "priceText": "@%sLabel%dPrice" % (ident, i), "checkedSprite": "@%sLabel%dCheck" % (ident, i)}}],
                       "children": [
                           {"id": "%sLabel%dPrice" % (ident, i), "name": "Price",
                            "components": [{"type": "ui.WorldText", "fields": {
                                "text": "$0", "color": [1, 0.95, 0.6, 1], "characterSize": 0.36}}]},
                           {"id": "%sLabel%dCheck" % (ident, i), "name": "Check", "active": False,
                            "scale": [0.42, 0.42, 0.1],
                            "components": [{"type": "Render.MeshFilter", "fields": {"primitive": "Sphere"}},
                                           {"type": "Render.MeshRenderer", "fields": {
                                               "material": mat([0.25, 0.9, 0.35, 1], shader="Unlit")}}],
                            "children": [{"name": "Mark", "components": [{"type": "ui.WorldText", "fields": {
                                "text": "✓", "color": [1, 1, 1, 1], "characterSize": 0.4}}]}]},
                           {"name": "Level", "position": [0, -0.5, 0],
                            "components": [{"type": "ui.WorldText", "fields": {
                                "text": "Lv.%d" % i, "color": [1, 1, 1, 0.9], "characterSize": 0.28}}]}]})
    return {
        "id": ident, "name": name, "position": [x, 0, 9],
        "components": [{"type": "BoxCollider", "fields": {"size": [4, 2.5, 4], "center": [0, 1.25, 0],
                                                            "isTrigger": True}},
                       {"type": "Treasures.ShopRegion", "fields": {"treasureTool": "@tool_%s" % file,
                                                                   "prices": prices}}],
        "children": [
            {"name": "Labels", "children": labels},
            part("Pad", "Box", [0, 0.03, 0], [4, 0.06, 4], [0.98, 0.72, 0.3, 1]),
            part("Stall", "Box", [0, 1.1, 2.3], [4.2, 2.2, 0.3], [0.92, 0.45, 0.3, 1]),
            part("Roof", "Box", [0, 2.35, 1.8], [4.6, 0.2, 1.4], [1.0, 0.9, 0.75, 1]),
            part("Pedestal", "Cylinder", [0, 0.4, 1.2], [0.7, 0.4, 0.7], [0.95, 0.95, 0.9, 1]),
            {"id": "%sDisplay" % ident, "name": "Display", "position": [0, 0.82, 1.2], "scale": [1.4, 1.4, 1.4],
             "components": [{"type": "Generals.FloatingObject", "fields": {"maxUp": 0.1, "maxDown": 0.1,
                                                                          "rotationSpeed": 45}}]},
            {"name": "Sign", "position": [0, 3.6, 1.8],
             "components": [{"type": "ui.WorldText", "fields": {"text": shop_name + "升级", "color": [1, 1, 1, 1],
                                                                 "characterSize": 0.7}}]},
        ],
    }


def search_field():
    return {"id": "searchField", "name": "SearchField", "position": [0, 0, -24],
            "components": [{"type": "BoxCollider", "fields": {"size": [22, 3, 14], "center": [0, 1.5, 0],
                                                               "isTrigger": True}},
                           {"type": "Treasures.SearchTreasureRegion", "fields": {
                               "lockObjects": {"objectsToLock": ["@tailButton"]}}}],
            "children": [
                part("Ground", "Box", [0, 0.015, 0], [22, 0.03, 14], [0.85, 0.72, 0.48, 1]),
                # Cracks only come up on the dug sand, a little inside its edge.
                {"id": "spawnArea", "name": "SpawnArea", "components": [
                    {"type": "BoxCollider", "enabled": False, "fields": {"size": [20, 4, 12], "center": [0, 0, 0],
                                                                         "isTrigger": True}}]},
                {"name": "Sign", "position": [0, 2.4, 7.2], "components": [{"type": "ui.WorldText", "fields": {
                    "text": "寻宝沙滩", "color": [1, 0.85, 0.3, 1], "characterSize": 0.8}}]},
                # Where the tutorial's arrow first leads.
                {"id": "tutorialStart", "name": "TutorialStart", "position": [0, 0, 5]}]}


def spray_bottle(ident, anchor_type, pos):
    """A spray bottle held at an anchor of the wash table: the model of the
    current spray level, its grip (hand point) and the spray with its reach."""
    return {"id": ident, "name": ident[0].upper() + ident[1:], "position": pos, "rotation": [25, 180, 0],
            "components": [{"type": anchor_type}],
            "children": [{"id": ident + "Bottle", "name": "SprayBottle",
                          "components": [{"type": "Treasures.SprayBottle", "fields": {
                              "handPoint": "@%sGrip" % ident, "spray": "@%sSpray" % ident}}],
                          "children": [
                              {"id": ident + "Model", "name": "Model", "scale": [0.8, 0.8, 0.8]},
                              {"id": ident + "Grip", "name": "Grip", "position": [0, 0.1, 0]},
                              {"id": ident + "Spray", "name": "Spray", "active": False, "position": [0, 0.36, 0.16],
                               "components": [
                                   {"type": "Characters.RaycastBox", "fields": {
                                       "centerOffset": [0, 1.4, 0], "size": [2.4, 3.2, 2.4], "layerMask": 1}},
                                   {"type": "Treasures.SprayLight", "fields": {"raycastBox": "@%sSpray" % ident}}],
                               "children": [
                                   part("Water", "Cylinder", [0, 0.6, 0], [0.12, 0.6, 0.12], [0.6, 0.85, 1.0, 0.45],
                                        transparent=True, shader="Unlit"),
                                   {"name": "Drops", "components": [{"type": "Render.ParticleSystem", "fields": {
                                       "material": mat([0.7, 0.9, 1, 0.9], shader="ParticleAdditive",
                                                       transparent=True),
                                       "looping": True, "playOnAwake": True, "startLifetime": 0.4,
                                       "startSpeed": 3.5, "startSize": 0.12, "endSize": 0.02,
                                       "startColor": [0.75, 0.92, 1, 1], "endColor": [0.75, 0.92, 1, 0],
                                       "emissionRate": 40, "maxParticles": 40, "shape": 1, "coneAngle": 12,
                                       "worldSpace": True}}],
                                    "rotation": [-90, 0, 0]}]}]}]}


def wash_area():
    return {"id": "washArea", "name": "WashArea", "position": [-24, 0, 2],
            "components": [{"type": "UI.InitChildUI"}],
            "children": [
                part("Ground", "Box", [0, 0.015, 0], [8, 0.03, 8], [0.7, 0.85, 0.95, 1]),
                {"name": "TableModel", "components": [
                    {"type": "BoxCollider", "fields": {"size": [1.8, 0.9, 1.2], "center": [0, 0.45, 0]}}],
                 "children": [
                     part("Top", "Box", [0, 0.85, 0], [1.8, 0.1, 1.2], [0.95, 0.95, 0.98, 1]),
                     part("Basin", "Cylinder", [0, 0.92, 0], [0.9, 0.04, 0.9], [0.55, 0.8, 0.95, 1]),
                     part("Leg1", "Box", [-0.75, 0.4, -0.5], [0.1, 0.8, 0.1], [0.6, 0.6, 0.65, 1]),
                     part("Leg2", "Box", [0.75, 0.4, -0.5], [0.1, 0.8, 0.1], [0.6, 0.6, 0.65, 1]),
                     part("Leg3", "Box", [-0.75, 0.4, 0.5], [0.1, 0.8, 0.1], [0.6, 0.6, 0.65, 1]),
                     part("Leg4", "Box", [0.75, 0.4, 0.5], [0.1, 0.8, 0.1], [0.6, 0.6, 0.65, 1]),
                     part("Tap", "Cylinder", [0, 1.2, -0.55], [0.06, 0.3, 0.06], [0.75, 0.75, 0.8, 1])]},
                {"name": "Sign", "position": [0, 2.6, -0.8], "components": [{"type": "ui.WorldText", "fields": {
                    "text": "清洗台", "color": [0.3, 0.6, 1.0, 1], "characterSize": 0.7}}]},
                {"name": "Region", "components": [
                    {"type": "BoxCollider", "fields": {"size": [4, 2.5, 4.5], "center": [0, 1.25, 0.6],
                                                        "isTrigger": True}},
                    {"type": "Treasures.WashTableRegion", "fields": {"button": "@washButton"}}]},
                # The wash view: where the camera looks from (the table places it for each treasure).
                {"id": "washView", "name": "WashView", "position": [0, 2.4, 2.6], "rotation": [28, 180, 0],
                 "components": [{"type": "Render.CameraView", "enabled": False,
                                 "fields": {"priority": 0, "fieldOfView": 45}}]},
                {"id": "washTable", "name": "WashTable", "position": [0, 0.95, 0],
                 "components": [{"type": "Treasures.WashTableSlot", "fields": {"slotCamera": "@washView"}}],
                 "children": [
                     # The two bottles sit between the wash view and the treasure, aimed along the view;
                     # the anchors move within their bounds around this rig.
                     {"name": "SprayRig", "position": [0, 1.0, 1.3], "children": [
                         spray_bottle("sprayAxes", "Treasures.WashSprayPointController", [0.45, 0, 0]),
                         spray_bottle("sprayTouch", "Treasures.SprayPointByButton", [-0.45, 0, 0])]},
                     {"id": "revealBurst", "name": "RevealBurst", "position": [0, 0.8, 0], "components": [
                         {"type": "Render.ParticleSystem", "fields": {
                             "material": mat([1, 0.9, 0.5, 1], shader="ParticleAdditive", transparent=True),
                             "duration": 0.6, "looping": False, "playOnAwake": False, "startLifetime": 1.0,
                             "startSpeed": 3.0, "startSize": 0.25, "endSize": 0.02, "startColor": [1, 0.9, 0.5, 1],
                             "endColor": [1, 0.6, 0.2, 0], "gravityModifier": 0.4, "emissionRate": 0,
                             "bursts": [{"time": 0, "count": 40}], "maxParticles": 60}},
                         {"type": "Audio.AudioSource", "fields": {"clip": "sounds/Success.wav", "volume": 0.9}}]}]}]}


def slot(i, locked_id):
    x = (i - 2) * 124
    children = [
        {"id": "slot%dFilled" % i, "name": "Filled", "components": [
            {"type": "ui.RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                     "sizeDelta": [76, 56], "anchoredPosition": [0, 10]}},
            {"type": "ui.Image", "enabled": False, "fields": {"color": [1.0, 0.8, 0.3, 1], "raycastTarget": False}}]},
        label("Name", "", 22, rect([0, 0], [1, 0], [0, 30], [0, 26]), ident="slot%dName" % i),
        label("Weight", "", 18, rect([0, 0], [1, 0], [0, 24], [0, 6]), color=(0.85, 0.9, 1, 1),
              ident="slot%dWeight" % i),
        {"id": "slot%dSelected" % i, "name": "Selected", "components": [
            {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 8],
                                                     "anchoredPosition": [0, -4]}},
            {"type": "ui.Image", "fields": {"color": [0.3, 1.0, 0.45, 1], "raycastTarget": False}}]},
        label("Number", str(i + 1), 20, rect([0, 1], [0, 1], [26, 26], [16, -18]), color=(1, 1, 1, 0.7)),
    ]
    if locked_id is not None:
        children.append({"id": "mask%d" % locked_id, "name": "Lock", "components": [
            fill(), image([0.12, 0.12, 0.16, 0.94]), {"type": "ui.Button"},
            {"type": "Treasures.InventoryMask", "fields": {"id": locked_id, "inventory": "@rig/Player"}}],
            "children": [
                {"name": "VideoIcon", "components": [rect([0.5, 0.5], [0.5, 0.5], [54, 36], [0, 16]),
                                                     image([0.9, 0.2, 0.25, 1], False)],
                 "children": [label("Label", "视频", 20)]},
                label("Label", "解锁", 24, rect([0, 0], [1, 0], [0, 34], [0, 18]))]})
    return {"id": "slot%d" % i, "name": "Slot%d" % i, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [112, 112], [x, 0]), image([0.14, 0.2, 0.36, 0.9]),
        {"type": "ui.Toggle", "fields": {"isOn": False, "group": "@slotRow", "graphic": "@slot%dSelected" % i,
                                         "disabledColor": [0.75, 0.75, 0.8, 1]}},
        {"type": "Treasures.Slot", "fields": {"hasItemImage": "@slot%dFilled" % i, "nameText": "@slot%dName" % i,
                                              "weightText": "@slot%dWeight" % i, "toggle": "@slot%d" % i}}],
        "children": children}


def tail_card(i, tvalue, name, factor, price, color):
    x = (i % 3 - 1) * 300
    y = 90 - (i // 3) * 230
    card = "tailCard%d" % tvalue
    return {"id": card, "name": "TailCard%d" % tvalue, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [270, 210], [x, y]), image([0.22, 0.27, 0.42, 1]),
        {"type": "Treasures.TTailSet", "fields": {"tailType": tvalue, "price": price,
                                                  "purchaseButton": "@%sBuy" % card, "equipButton": "@%sEquip" % card,
                                                  "priceText": "@%sPrice" % card}}],
        "children": [
            {"name": "Swatch", "components": [rect([0, 1], [0, 1], [64, 64], [46, -46]), image(color, False)]},
            label("Name", name, 30, rect([0, 1], [1, 1], [-90, 44], [40, -28]), ident="%sName" % card),
            label("Factor", "收益 x" + ("%g" % factor), 26, rect([0, 1], [1, 1], [-90, 36], [40, -66]),
                  color=(0.55, 1.0, 0.55, 1)),
            {"id": "%sBuy" % card, "name": "Buy", "components": [
                rect([0.5, 0], [0.5, 0], [230, 70], [0, 50]), image([0.3, 0.75, 0.35, 1]), {"type": "ui.Button"},
                {"type": "Treasures.TPurchaseTailButton", "fields": {"button": "@%sBuy" % card,
                                                                     "tailSet": "@%s" % card,
                                                                     "nameText": "@%sName" % card}}],
             "children": [label("Price", "", 30, ident="%sPrice" % card)]},
            {"id": "%sEquip" % card, "name": "Equip", "active": False, "components": [
                rect([0.5, 0], [0.5, 0], [230, 70], [0, 50]), image([0.25, 0.55, 1.0, 1]), {"type": "ui.Button"},
                {"type": "Treasures.TEquipTailButton", "fields": {"button": "@%sEquip" % card,
                                                                  "tailSet": "@%s" % card,
                                                                  "text": "@%sEquipLabel" % card}}],
             "children": [label("Label", "装备", 30, ident="%sEquipLabel" % card)]},
        ]}


def hud():
    slots = [slot(i, None if i < 2 else i - 2) for i in range(5)]
    cards = [tail_card(i, *t) for i, t in enumerate(TAILS)]
    return {
        "id": "hud", "name": "TreasureHUD",
        "components": [{"type": "ui.Canvas", "fields": {"scaleWithScreenSize": True,
                                                        "referenceResolution": [1280, 720],
                                                        "matchWidthOrHeight": 1, "sortOrder": 10}},
                       {"type": "UI.InitChildUI"},
                       {"type": "Panels.PanelAppear", "fields": {"panelRoot": "@hudPanels",
                                                                 "openPanelAudio": "OpenPanel",
                                                                 "closePanelAudio": "OpenPanel"}}],
        "children": [
            {"name": "LookArea", "components": [rect([0.5, 0], [1, 1], [0, 0], [0, 0]), image([1, 1, 1, 0]),
                                                {"type": "ui.TouchLookArea"}]},
            {"id": "moveStick", "name": "MoveStick", "components": [rect([0, 0], [0, 0], [170, 170], [150, 190], [0.5, 0.5]),
                                                 {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.9], "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_base.png"}}}},
                                                 {"type": "ui.TouchStick", "fields": {"handle": "@moveKnob"}}],
             "children": [{"id": "moveKnob", "name": "Knob", "components": [
                 rect([0.5, 0.5], [0.5, 0.5], [70, 70], [0, 0], [0.5, 0.5]), {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.95], "raycastTarget": False, "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_knob.png"}}}}]}]},
            {"id": "moneyPanel", "name": "MoneyPanel", "components": [
                rect([0, 1], [0, 1], [320, 76], [20, -20], [0, 1]), image([0.1, 0.14, 0.28, 0.82], False)],
             "children": [
                 {"name": "CoinIcon", "components": [rect([0, 0.5], [0, 0.5], [56, 56], [42, 0], [0.5, 0.5]),
                                                     image([1.0, 0.8, 0.15, 1], False)],
                  "children": [label("Label", "$", 34, color=(0.3, 0.22, 0.15, 1))]},
                 {"id": "moneyText", "name": "MoneyText", "components": [
                     {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                              "sizeDelta": [-96, 0], "anchoredPosition": [40, 0]}},
                     text("$0", 44, (1.0, 0.8, 0.15, 1)),
                     {"type": "Treasures.TreasureMoneyDisplay", "fields": {"text": "@moneyText"}}]}]},
            # The left column leaves a gap under the money panel: from the start the
            # shovel shop's sign and price labels show there.
            {"id": "incomePanel", "name": "IncomePanel", "components": [rect([0, 1], [0, 1], [240, 56], [20, -196], [0, 1]),
                                                   image([0.1, 0.14, 0.28, 0.7], False)],
             "children": [{"id": "incomeText", "name": "IncomeText", "components": [
                 fill(), text("收益 x1", 30, (0.55, 1.0, 0.55, 1)),
                 {"type": "Treasures.TreasureIncomeDisplay", "fields": {"text": "@incomeText",
                                                                       "attribute": "@managers"}}]}]},
            {"id": "tailButton", "name": "TailButton", "components": [
                rect([0, 1], [0, 1], [150, 70], [20, -264], [0, 1]), image([0.95, 0.55, 0.2, 1]),
                {"type": "ui.Button", "fields": {"onClick": [{"target": "@hud", "method": "OpenPanel",
                                                              "args": ["TailPanel"]}]}}],
             "children": [label("Label", "尾巴", 36)]},
            # An opaque plate under the slots: at the start the guide arrow's trail to
            # the search field behind the player runs down the middle of the screen,
            # and passes under the whole row, gaps included.
            {"id": "slotRow", "name": "SlotRow", "components": [
                rect([0.5, 0], [0.5, 0], [640, 124], [0, 76], [0.5, 0.5]), image([0.07, 0.09, 0.17, 1], False),
                {"type": "ui.ToggleGroup", "fields": {"allowSwitchOff": True}},
                {"type": "Treasures.InventoryUI", "fields": {"inventory": "@rig/Player"}},
                {"type": "Treasures.EquipController", "fields": {"handSlot": "@rig/Player/Model/HandPoint"}}],
             "children": slots},
            {"id": "purchaseButton", "name": "PurchaseButton", "active": False, "components": [
                rect([1, 0], [1, 0], [330, 110], [-40, 170], [1, 0]), image([0.3, 0.75, 0.35, 1]),
                {"type": "ui.Button"},
                {"type": "Treasures.PurchaseButton", "fields": {"descriptionText": "@purchaseText",
                                                                "button": "@purchaseButton"}}],
             "children": [label("Label", "", 36, ident="purchaseText")]},
            {"id": "hudPanels", "name": "Panels", "active": False, "components": [fill(), layer(WINDOW_LAYER)], "children": [
                {"name": "TailPanel", "components": [fill(), image([0, 0, 0, 0.5])], "children": [
                    {"name": "Window", "components": [rect([0.5, 0.5], [0.5, 0.5], [1000, 600], [0, -10]),
                                                      image([0.99, 0.96, 0.88, 1])],
                     "children": [
                         label("Title", "尾巴商店", 50, rect([0.5, 1], [0.5, 1], [600, 70], [0, -44]),
                               color=(0.3, 0.22, 0.15, 1)),
                         label("Hint", "装备尾巴，展品收益翻倍", 26, rect([0.5, 1], [0.5, 1], [600, 36], [0, -92]),
                               color=(0.5, 0.4, 0.3, 1)),
                         {"name": "Cards", "components": [rect([0.5, 0.5], [0.5, 0.5], [960, 480], [0, -40])],
                          "children": cards},
                         {"id": "tailClose", "name": "CloseButton", "components": [
                             rect([1, 1], [1, 1], [80, 80], [-50, -50], [0.5, 0.5]), image([0.9, 0.35, 0.3, 1]),
                             {"type": "ui.Button", "fields": {"onClick": [{"target": "@hud", "method": "ClosePanel",
                                                                           "args": ["TailPanel"]}]}}],
                          "children": [label("Label", "X", 40)]}]}]}]},
            # Digging: the dig button with its decaying bar, shown while the player stands in a crack.
            {"id": "digPanel", "name": "DigPanel", "active": False, "components": [
                rect([1, 0], [1, 0], [420, 260], [-30, 150], [1, 0]),
                {"type": "Treasures.DigUI", "fields": {"button": "@digButton", "digBar": "@digBar",
                                                       "lockObjects": {"objectsToLock": ["@incomePanel"]},
                                                       "inventory": "@rig/Player"}}],
             "children": [
                 {"id": "digBar", "name": "DigBar", "active": False, "components": [
                     rect([0.5, 1], [0.5, 1], [380, 44], [0, -26]), image([0.1, 0.12, 0.2, 0.85], False),
                     {"type": "Generals.IconBar", "fields": {"barFill": "@digFill", "barIcon": "@digIcon"}}],
                  "children": [
                      {"id": "digFill", "name": "Fill", "components": [
                          {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                   "sizeDelta": [-10, -10]}},
                          {"type": "ui.Image", "fields": {"color": [1.0, 0.75, 0.2, 1], "raycastTarget": False,
                                                          "type": 1, "fillMethod": 0, "fillAmount": 0}}]},
                      {"id": "digIcon", "name": "Icon", "components": [
                          rect([0, 0.5], [0, 0.5], [56, 56], [0, 0]), image([0.95, 0.95, 0.98, 1], False)],
                       "children": [label("Label", "铲", 30, color=(0.3, 0.22, 0.15, 1))]}]},
                 {"id": "digButton", "name": "DigButton", "components": [
                     rect([0.5, 0], [0.5, 0], [200, 160], [0, 20], [0.5, 0]), image([0.95, 0.55, 0.15, 1]),
                     {"type": "ui.Button"}],
                  "children": [label("Label", "挖掘", 52)]}]},
            # The wash button at the table.
            {"id": "washButton", "name": "WashButton", "active": False, "components": [
                rect([1, 0], [1, 0], [260, 120], [-40, 170], [1, 0]), image([0.25, 0.6, 1.0, 1]),
                {"type": "ui.Button"},
                {"type": "Treasures.StartWashButton", "fields": {"handItemSlot": "@rig/Player/Model/HandPoint"}}],
             "children": [label("Label", "清洗", 48)]},
            # While washing: the spray button (drag to aim, hold to spray) and how to play on a desktop.
            {"id": "washControls", "name": "WashControls", "active": False, "components": [fill()], "children": [
                {"id": "sprayArea", "name": "SprayArea", "components": [
                    rect([1, 0], [1, 0], [520, 420], [-20, 20], [1, 0]), image([1, 1, 1, 0.0], False)],
                 "children": [
                     {"id": "sprayButton", "name": "SprayButton", "components": [
                         rect([0.5, 0.5], [0.5, 0.5], [170, 170], [0, 0]),
                         {"type": "ui.Image", "fields": {"color": [0.35, 0.75, 1.0, 0.95], "sprite": {
                             "type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}}},
                         {"type": "Treasures.SprayControlButton", "fields": {"sprayPoint": "@sprayTouch"}}],
                      "children": [label("Label", "喷水", 40, color=(0.1, 0.25, 0.45, 1))]}]},
                label("Help", "拖动或按住喷水键瞄准清洗；电脑：WASD瞄准，左键喷水，右键拖动或Q/E、R/F旋转宝物", 24,
                      rect([0.5, 1], [0.5, 1], [1100, 40], [0, -30]), color=(1, 1, 1, 0.95))]},
            # The reveal card.
            {"id": "revealCard", "name": "RevealCard", "active": False, "components": [
                rect([1, 0.5], [1, 0.5], [560, 460], [-40, 20], [1, 0.5]), image([0.99, 0.96, 0.88, 0.97]),
                {"type": "UI.UIScaleApearance", "fields": {"scaleDuration": 0.35}},
                {"type": "Treasures.DisplayTreasureUI", "fields": {
                    "treasureName": "@revealName", "treasureRarity": "@revealRarity",
                    "viewPriceText": "@revealPrice", "button": "@revealClose"}}],
             "children": [
                 {"name": "Banner", "components": [rect([0.5, 1], [0.5, 1], [560, 90], [0, -45]),
                                                   image([1.0, 0.75, 0.2, 1], False)],
                  "children": [label("Title", "发现宝藏！", 52, color=(0.45, 0.25, 0.05, 1))]},
                 {"id": "revealName", "name": "Name", "components": [
                     rect([0.5, 1], [0.5, 1], [540, 70], [0, -150]), text("", 44, (1, 1, 1, 1)),
                     {"type": "UI.FloatingUI", "fields": {"direction": [0, -1], "distance": 60, "duration": 0.4}}]},
                 {"id": "revealRarity", "name": "Rarity", "components": [
                     rect([0.5, 1], [0.5, 1], [540, 60], [0, -225]), text("", 40, (1, 1, 1, 1)),
                     {"type": "UI.FloatingUI", "fields": {"direction": [0, -1], "distance": 60, "duration": 0.4}}]},
                 label("PriceLabel", "展示收益", 28, rect([0.5, 1], [0.5, 1], [540, 40], [0, -285]),
                       color=(0.5, 0.4, 0.3, 1)),
                 {"id": "revealPrice", "name": "Price", "components": [
                     rect([0.5, 1], [0.5, 1], [540, 60], [0, -330]), text("", 46, (0.2, 0.6, 0.25, 1)),
                     {"type": "UI.FloatingUI", "fields": {"direction": [0, -1], "distance": 60, "duration": 0.4}}]},
                 {"id": "revealClose", "name": "CloseButton", "components": [
                     rect([0.5, 0], [0.5, 0], [240, 80], [0, 50]), image([0.3, 0.75, 0.35, 1]),
                     {"type": "ui.Button"}],
                  "children": [label("Label", "收下", 40)]}]},
        ] + museum_hud() + [
            # Prompts come after the panels and draw above the windows.
            {"id": "promptBox", "name": "Prompt", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [560, 90], [0, 120], [0.5, 0.5]), layer(PROMPT_LAYER),
                image([0.1, 0.1, 0.12, 0.88], False),
                {"type": "UI.MoveAppearance", "fields": {"duration": 0.25, "appearVector": [0, -80, 0],
                                                         "disappearDistance": 80}}],
             "children": [label("Text", "", 38, ident="promptText")]},
            {"name": "TextPrompt", "components": [{"type": "UI.TextPrompt", "fields": {"text": "@promptText",
                                                                                       "panel": "@promptBox"}}]},
        ],
    }


def fade_canvas():
    """The full-screen fade over the camera's blend into and out of the wash view."""
    return {"name": "FadeCanvas", "components": [
        {"type": "ui.Canvas", "fields": {"scaleWithScreenSize": True, "referenceResolution": [1280, 720],
                                         "matchWidthOrHeight": 1, "sortOrder": 40}},
        {"type": "UI.InitChildUI"}],
        "children": [{"name": "WashFade", "components": [
            fill(), {"type": "Treasures.TreasureMask", "fields": {"brain": "@rig/FreeLookCamera"}}],
            "children": [{"name": "Image", "active": False, "components": [
                fill(), image([0.92, 0.97, 1.0, 1], False)]}]}]}


def player_tails():
    children = []
    for tvalue, name, factor, price, color in TAILS:
        length = 0.35 + 0.06 * tvalue
        parts = [part("Tail", "Capsule", [0, 0, -length / 2], [0.14, length / 2, 0.14], color, rot=[70, 0, 0])]
        if tvalue in (3, 5, 6):
            for k in range({3: 1, 5: 2, 6: 3}[tvalue]):
                parts.append(part("Star%d" % k, "Sphere", [0, 0.1 + 0.12 * k, -length - 0.05 - 0.1 * k],
                                  [0.16, 0.16, 0.05], [1.0, 0.95, 0.4, 1], shader="Unlit"))
        children.append({"name": "Tail%d" % tvalue, "active": False,
                         "components": [{"type": "Treasures.TreasureTail", "fields": {"tailType": tvalue,
                                                                                      "tailValue": factor}}],
                         "children": parts})
    return {"name": "Tails", "position": [0, 0.85, -0.25],
            "components": [{"type": "Treasures.TreasureTails", "fields": {"speedAttribute": "@managers"}}],
            "children": children}


def exhibit_slot(i, x, z):
    """One exhibit place: its pedestal, the trigger that offers the exhibit button,
    the label over the exhibit and its floating price."""
    ident = "exhibit%d" % i
    return {"id": ident, "name": "Exhibit%d" % i, "position": [x, 0, z],
            "components": [
                {"type": "BoxCollider", "fields": {"size": [2.4, 2.5, 2.4], "center": [0, 0, 0], "isTrigger": True}},
                {"type": "Treasures.ExhibitSlot", "fields": {"slotIndex": i}},
                {"type": "Treasures.ExhibitSlotTrigger"},
                {"type": "Treasures.ExhibitSlotEffect", "fields": {
                    "exhibitMessage": "@%sLabel" % ident, "floatingText": "@%sFloat" % ident,
                    "displayText": "@%sFloat" % ident}}],
            "children": [
                {"name": "Pedestal", "position": [0, -1.25, 0], "components": [
                    {"type": "BoxCollider", "fields": {"size": [1.0, 1.2, 1.0], "center": [0, 0.6, 0]}}],
                 "children": [
                     part("Column", "Cylinder", [0, 0.6, 0], [0.9, 0.6, 0.9], [0.95, 0.93, 0.88, 1]),
                     part("Top", "Cylinder", [0, 1.22, 0], [1.05, 0.04, 1.05], [0.8, 0.2, 0.25, 1])]},
                {"id": ident + "Label", "name": "Label", "active": False,
                 "components": [{"type": "Treasures.ExhibitMessage", "fields": {
                     "nameText": "@%sName" % ident, "priceText": "@%sPrice" % ident}}],
                 "children": [
                     {"id": ident + "Name", "name": "Name", "position": [0, 0.25, 0], "components": [
                         {"type": "ui.WorldText", "fields": {"text": "", "color": [1, 1, 1, 1],
                                                             "characterSize": 0.26}}]},
                     {"id": ident + "Price", "name": "Price", "components": [
                         {"type": "ui.WorldText", "fields": {"text": "", "color": [1, 0.85, 0.2, 1],
                                                             "characterSize": 0.24}}]}]},
                {"id": ident + "Float", "name": "FloatingPrice", "active": False, "position": [0, 0.6, 0],
                 "components": [
                     {"type": "ui.WorldText", "fields": {"text": "", "color": [0.4, 1, 0.45, 1],
                                                         "characterSize": 0.36}},
                     {"type": "Generals.FloatingText", "fields": {
                         "texts": ["@%sFloat" % ident], "duration": 1.0, "moveDisplament": [0, 0.8, 0]}}]}]}


def exhibit_region(rid, x):
    """A locked area behind a barrier; a video takes the barrier (and its trigger) away."""
    return {"id": "exhibitRegion%d" % rid, "name": "LockedArea%d" % rid, "position": [x, 0, 0.6],
            "components": [
                {"type": "BoxCollider", "fields": {"size": [6, 2.4, 0.3], "center": [0, 1.2, 0]}},
                {"type": "BoxCollider", "fields": {"size": [6, 2.5, 2.6], "center": [0, 1.25, -1.2],
                                                   "isTrigger": True}},
                {"type": "Treasures.UnlockExhibitRegion", "fields": {"id": rid}}],
            "children": [
                part("Barrier", "Box", [0, 1.2, 0], [6, 2.4, 0.3], [0.9, 0.25, 0.3, 0.55], transparent=True),
                {"name": "Sign", "position": [0, 0.9, 0], "components": [{"type": "ui.WorldText", "fields": {
                    "text": "看视频解锁展位", "color": [1, 0.9, 0.4, 1], "characterSize": 0.4}}]}]}


def museum():
    slots = [exhibit_slot(i, x, z) for i, (x, z, _) in enumerate(EXHIBIT_SLOTS)]
    walls = [part("BackWall", "Box", [0, 1.5, 6.1], [12.4, 3, 0.3], [0.96, 0.92, 0.84, 1]),
             part("Divider", "Box", [0, 1.2, 3.3], [0.3, 2.4, 5.3], [0.96, 0.92, 0.84, 1]),
             part("SideL", "Box", [-6.1, 1.5, 3.3], [0.3, 3, 5.8], [0.96, 0.92, 0.84, 1]),
             part("SideR", "Box", [6.1, 1.5, 3.3], [0.3, 3, 5.8], [0.96, 0.92, 0.84, 1])]
    for w in walls:
        w["components"].append({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})
    regions = [exhibit_region(rid, x) for rid, x in EXHIBIT_REGIONS]
    return {"id": "museumArea", "name": "MuseumArea", "position": [27, 0, 2],
            # Turns the labels toward the camera while the player is inside.
            "components": [{"type": "BoxCollider", "fields": {"size": [14, 4, 14], "center": [0, 2, 0],
                                                               "isTrigger": True}},
                           {"type": "Runs.BillBoardInRagion"}],
            "children": [
                part("Ground", "Box", [0, 0.015, 0], [12, 0.03, 12], [0.92, 0.9, 0.86, 1]),
                {"name": "Walls", "children": walls},
                # The slots sit on their pedestals' tops.
                {"id": "exhibitSlots", "name": "ExhibitSlots", "position": [0, 1.25, 0], "children": slots},
                {"name": "LockedAreas", "children": regions},
                {"id": "museumSign", "name": "Sign", "position": [0, 4.2, 6.0], "components": [
                    {"type": "ui.WorldText", "fields": {"text": "展品总值\n$0", "color": [1, 0.85, 0.2, 1],
                                                        "characterSize": 0.6}},
                    {"type": "Treasures.ExhibitBrandText", "fields": {"slotParent": "@exhibitSlots"}}]},
                # The sell spot at the entrance.
                {"id": "sellSpot", "name": "SellSpot", "position": [-4.5, 0, -5.2], "components": [
                    {"type": "BoxCollider", "fields": {"size": [2.2, 2.5, 1.6], "center": [0, 1.25, 0],
                                                       "isTrigger": True}},
                    {"type": "Treasures.SellRegion", "fields": {"button": "@sellButton"}}],
                 "children": [
                     part("Pad", "Box", [0, 0.04, 0], [2.2, 0.05, 1.6], [0.3, 0.75, 0.35, 1]),
                     {"name": "Sign", "position": [0, 1.8, 0], "components": [{"type": "ui.WorldText", "fields": {
                         "text": "出售宝藏", "color": [0.4, 1, 0.45, 1], "characterSize": 0.5}}]}]},
                {"id": "museumManagers", "name": "MuseumManagers", "components": [
                    {"type": "Treasures.ExhibitManager", "fields": {"slotParent": "@exhibitSlots"}},
                    {"type": "Treasures.UnlockExhibitManager", "fields": {
                        "unlockExhibitRegions": ["@exhibitRegion%d" % rid for rid, _ in EXHIBIT_REGIONS]}},
                    {"type": "Treasures.ExhibitMoneyManager", "fields": {
                        "moneyParent": "@exhibitSlots", "updateInterval": INCOME_INTERVAL,
                        "treasureAttribute": "@managers"}}]},
            ]}


def tutorial():
    return [
        guide_arrow(),
        {"id": "tutorial", "name": "Tutorial", "components": [{"type": "Treasures.Tutorial", "fields": {
            "tutorialStartPoint": "@tutorialStart", "guideArrow": "@guideArrow",
            "handItemSlot": "@rig/Player/Model/HandPoint", "table": "@washTable", "exhibitSlot": "@exhibit0",
            "exhibitParent": "@exhibitSlots"}}]},
    ]


def hud_button(ident, name, rt, color, label_text, label_size, components, active=False, label_id=None):
    return {"id": ident, "name": name, "active": active,
            "components": [rt, image(color), {"type": "ui.Button"}] + components,
            "children": [label("Label", label_text, label_size, ident=label_id)]}


def popup(ident, name, title, size, children):
    """A modal window in the middle of the screen with its title and close button."""
    return {"id": ident, "name": name, "active": False, "components": [
        fill(), layer(WINDOW_LAYER), image([0, 0, 0, 0.5]), {"type": "UIFrame.PopupWindow"}],
        "children": [{"name": "Window", "components": [rect([0.5, 0.5], [0.5, 0.5], size, [0, 0]),
                                                       image([0.99, 0.96, 0.88, 1])],
                      "children": [
                          label("Title", title, 44, rect([0.5, 1], [0.5, 1], [size[0] - 120, 64], [0, -44]),
                                color=(0.3, 0.22, 0.15, 1))] + children + [
                          {"name": "CloseButton", "components": [
                              rect([1, 1], [1, 1], [72, 72], [-46, -46], [0.5, 0.5]), image([0.9, 0.35, 0.3, 1]),
                              {"type": "ui.Button", "fields": {"onClick": [{"target": "@" + ident,
                                                                            "method": "Close"}]}}],
                           "children": [label("Label", "X", 38)]}]}]}


def video_badge(ident):
    # Over the top right corner of its button.
    return {"id": ident, "name": "VideoBadge", "components": [
        rect([1, 1], [1, 1], [52, 26], [8, 8], [1, 1]), image([0.9, 0.2, 0.25, 1], False)],
        "children": [label("Label", "视频", 18)]}


def offer_window(key, title, text, button_text, window_fields, component_type, taken_text=None):
    """The opener on the HUD and its window: a description, the video button and,
    for the offers taken for good, the marks that swap once taken."""
    ident = key + "Window"
    children = [label("Description", text, 34, rect([0.5, 0.5], [0.5, 0.5], [520, 150], [0, 30]),
                      color=(0.3, 0.22, 0.15, 1), ident=key + "Description"),
                {"id": key + "Button", "name": "VideoButton", "components": [
                    rect([0.5, 0], [0.5, 0], [300, 84], [0, 56]), image([0.3, 0.75, 0.35, 1]),
                    {"type": "ui.Button"}],
                 "children": [label("Label", button_text, 36), video_badge(key + "ButtonBadge")]}]
    if taken_text:
        children.append(label("Taken", taken_text, 30, rect([0.5, 0], [0.5, 0], [400, 40], [0, 150]),
                              color=(0.2, 0.6, 0.25, 1), ident=key + "Taken"))
        children[-1]["active"] = False
    win = popup(ident, key[0].upper() + key[1:] + "Window", title, [600, 400], children)
    win["components"].append(dict(type=component_type, fields=window_fields))
    return win


def museum_hud():
    """The museum's HUD elements: the income label, the offer openers, the
    exhibit, replace, unlock and sell buttons and the guide's labels."""
    corner = lambda w: rect([1, 0], [1, 0], [w, 110], [-40, 170], [1, 0])
    openers = []
    for i, (key, name, caption) in enumerate([("doubleMoney", "DoubleMoneyOpener", "双倍收益"),
                                           ("moreLucky", "MoreLuckyOpener", "幸运+1"),
                                           ("moreMoney", "MoreMoneyOpener", "3分钟收益")]):
        # A row at the top, left of the pause button.
        o = {"id": key + "Opener", "name": name, "components": [
            rect([1, 1], [1, 1], [190, 62], [-190 - 200 * i, -20], [1, 1]), image([0.95, 0.45, 0.6, 1]),
            {"type": "ui.Button", "fields": {"onClick": [{"target": "@%sWindow" % key, "method": "Open"}]}}],
            "children": [label("Label", caption, 28, rect([0, 0], [1, 1], [-30, 0], [-12, 0]))]}
        if key != "moreMoney":
            o["children"].append(video_badge(key + "OpenerBadge"))
            o["children"].append({"id": key + "OpenerTaken", "name": "Taken", "active": False, "components": [
                rect([1, 1], [1, 1], [34, 26], [8, 8], [1, 1]), image([0.3, 0.75, 0.35, 1], False)],
                "children": [label("Label", "✓", 22)]})
        openers.append(o)
    windows = [
        offer_window("doubleMoney", "双倍收益", "看视频永久获得\n双倍展品收益", "领取", {
            "doubleMoneyButton": "@doubleMoneyButton",
            "lockObjects": {"objectsToLock": ["@doubleMoneyOpenerBadge", "@doubleMoneyButtonBadge"]},
            "unlockObjects": {"objectsToLock": ["@doubleMoneyOpenerTaken", "@doubleMoneyTaken"]}},
            "Treasures.DoubleMoneyWindow", "已开启双倍收益"),
        offer_window("moreMoney", "3分钟收益", "看视频领取\n$0\n(3分钟收益)", "领取", {
            "descriptionText": "@moreMoneyDescription", "moreMoneyButton": "@moreMoneyButton",
            "exhibitMoneyManager": "@museumManagers"}, "Treasures.MoreMoneyWindow"),
    ]
    # The luck offer listens from its creation on (the save loads after it): its
    # component sits on the always shown opener.
    lucky = offer_window("moreLucky", "幸运+1", "看视频永久获得\n幸运值+1", "领取", None, None, "已获得幸运+1")
    lucky["components"].pop()
    openers[1]["components"].append({"type": "Treasures.MoreLuckyWindow", "fields": {
        "claimButton": "@moreLuckyButton",
        "lockObjects": {"objectsToLock": ["@moreLuckyOpenerBadge", "@moreLuckyButtonBadge"]},
        "unlockObjects": {"objectsToLock": ["@moreLuckyOpenerTaken", "@moreLuckyTaken"]}}})
    windows.insert(1, lucky)
    replace = {"id": "replaceWindow", "name": "ReplaceWindow", "components": [
        fill(), {"type": "Treasures.ReplaceWindow", "fields": {
            "popupWindow": "@replacePopup", "replaceButton": "@replaceButton",
            "handItemSlot": "@rig/Player/Model/HandPoint", "descriptionText": "@replaceText"}}],
        "children": [popup("replacePopup", "ReplacePopup", "替换展品", [640, 400], [
            label("Description", "", 32, rect([0.5, 0.5], [0.5, 0.5], [560, 150], [0, 30]),
                  color=(0.3, 0.22, 0.15, 1), ident="replaceText"),
            {"id": "replaceButton", "name": "ReplaceButton", "components": [
                rect([0.5, 0], [0.5, 0], [260, 84], [0, 56]), image([0.95, 0.55, 0.2, 1]), {"type": "ui.Button"}],
             "children": [label("Label", "替换", 40)]}])]}
    hand = "@rig/Player/Model/HandPoint"
    openers = [{"id": "offerOpeners", "name": "OfferOpeners", "components": [fill()], "children": openers}]
    items = [
        {"id": "exhibitIncome", "name": "ExhibitIncome", "components": [
            rect([0, 1], [0, 1], [300, 56], [20, -346], [0, 1]), image([0.1, 0.14, 0.28, 0.7], False)],
         "children": [
             {"id": "exhibitIncomeText", "name": "Text", "components": [
                 {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                          "sizeDelta": [-70, 0], "anchoredPosition": [-25, 0]}},
                 text("展品总值:$0", 28, (1.0, 0.85, 0.2, 1)),
                 {"type": "Treasures.TMoneySpeedDisplay", "fields": {
                     "slotParent": "@exhibitSlots", "exhibitMoneyManager": "@museumManagers",
                     "doubleText": "@exhibitIncomeDouble", "text": "@exhibitIncomeText"}}]},
             label("Double", "", 30, rect([1, 0], [1, 1], [60, 0], [-32, 0]), color=(1.0, 0.45, 0.3, 1),
                   ident="exhibitIncomeDouble")]},
    ] + openers + [
        hud_button("exhibitButton", "ExhibitButton", corner(300), [0.3, 0.75, 0.35, 1], "展览", 48, [
            {"type": "Treasures.ExhibitButton", "fields": {"button": "@exhibitButton", "handItemSlot": hand,
                                                           "replaceWindow": "@replaceWindow"}}]),
        # Above the slot row, clear of the corner buttons: a region opened while the player stands in it
        # takes its trigger away, so no exit event hides this button.
        hud_button("unlockExhibitButton", "UnlockExhibitButton", rect([0.5, 0], [0.5, 0], [330, 90], [0, 150],
                                                                      [0.5, 0]), [0.9, 0.3, 0.35, 1], "看视频解锁",
                   40, [{"type": "Treasures.UnlockExhibitButton", "fields": {"button": "@unlockExhibitButton"}}]),
        hud_button("sellButton", "SellButton", corner(460), [0.95, 0.7, 0.2, 1], "", 30, [
            {"type": "Treasures.SellButton", "fields": {"sellText": "@sellText", "inventory": "@rig/Player",
                                                        "handItemSlot": hand, "button": "@sellButton"}}],
            label_id="sellText"),
        # The guide arrow's labels over its target.
        {"id": "guideDistance", "name": "GuideDistance", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [160, 44], [0, 0], [0.5, 0]),
            text("", 34, (1, 0.9, 0.2, 1))]},
        {"id": "guideDestination", "name": "GuideDestination", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [160, 40], [0, 0], [0.5, 0]),
            text("目的地", 28, (1, 1, 1, 1))]},
        replace,
    ] + windows
    return items


def scene():
    treasures = []
    refs = []
    for kind, value, file, *_ in TREASURES:
        ident = "t_" + file
        treasures.append({"template": "templates/treasure_model_%s.json" % file, "id": ident})
        refs.append("@" + ident)
    tools = []
    for file, tvalue, shop_name, prices, _ in TOOLS:
        slots = ["@shop_%sDisplay" % file]
        if file == "shovel":
            slots += ["@rig/Player/Model/Body/BackTool", "@rig/Player/Model/Body/ArmR/ShovelHand/Model"]
        if file == "detector":
            slots += ["@rig/Player/Model/Body/ArmL/HipTool", "@rig/Player/Model/Body/ArmR/DetectorHand/Model"]
        if file == "spray":
            slots += ["@sprayAxesModel", "@sprayTouchModel"]
        tools.append({"id": "tool_" + file, "name": {"shovel": "Shovel", "detector": "Detector",
                                                      "spray": "SprayBottle"}[file],
                      "components": [{"type": "Treasures.TreasureTool", "fields": {
                          "currentTool": "assets/treasure/tools/%s_0.json" % file, "slots": slots}}]})
    tool_assets = ["assets/treasure/tools/%s_%d.json" % (t[0], lv) for t in TOOLS for lv in range(len(t[4]))]
    rarity = [{"rarity": i, "color": c, "scale": s, "rarityName": n} for i, (n, c, s, _) in enumerate(RARITIES)]
    objects = [
        {"id": "managers", "name": "TreasureManagers", "components": [
            {"type": "Treasures.DoubleManager"},
            {"type": "Treasures.TreasureMoneyManager"},
            {"type": "Treasures.TreasureAttribute", "fields": {"baseStrong": 1}},
            {"type": "Treasures.TreasureFactory", "fields": {"treasureList": refs}},
            {"type": "Treasures.LuckySortToWeight", "fields": {"weightList": WEIGHT_LIST, "minWeight": MIN_WEIGHT}},
            {"type": "Treasures.RarityDataManager", "fields": {"rarityDataList": rarity}},
            {"type": "Treasures.ToolFactory", "fields": {"toolList": tool_assets}},
            {"type": "Treasures.TreasureTailManager"},
            {"type": "Treasures.TreasureSpawnManager", "fields": {
                "spawnArea": "@spawnArea", "spawnRangeMultiplier": 1, "spawnTimeRange": SPAWN_TIME_RANGE,
                "crackPrefab": "templates/treasure_crack.json", "inputVelocity": "@rig/Player"}},
            {"type": "Treasures.WashSystem", "fields": {
                "washCamera": "@washView",
                "lockObjects": {"objectsToLock": ["@moveStick", "@slotRow", "@tailButton", "@purchaseButton",
                                                  "@offerOpeners"]},
                "unlockObjects": {"objectsToLock": ["@washControls"]}}},
            {"type": "Treasures.DisplayTreasure", "fields": dict(
                washTableSlot="@washTable", particle="@revealBurst", audioSource="@revealBurst",
                lockObjects={"objectsToLock": ["@washControls"]}, **REVEAL)},
            {"type": "PlayParticle", "fields": {"particleAudioSets": [
                {"name": "Dig", "particle": "@digBurst", "audioSource": "@digBurst"}]}}],
         "children": [
             {"id": "digBurst", "name": "DigBurst", "components": [
                 {"type": "Render.ParticleSystem", "fields": {
                     "material": mat([0.9, 0.75, 0.45, 1], shader="Particle", transparent=True),
                     "duration": 0.5, "looping": False, "playOnAwake": False, "startLifetime": 0.8,
                     "startSpeed": 4.0, "startSize": 0.3, "endSize": 0.05, "startColor": [0.95, 0.82, 0.5, 1],
                     "endColor": [0.9, 0.75, 0.45, 0], "gravityModifier": 0.8, "emissionRate": 0,
                     "bursts": [{"time": 0, "count": 30}], "maxParticles": 40, "shape": 1, "coneAngle": 40}},
                 {"type": "Audio.AudioSource", "fields": {"clip": "sounds/StoneMove.wav", "volume": 0.8}}]},
             {"id": "toolManager", "name": "Tools", "components": [
             {"type": "Treasures.TreasureToolManager"}, {"type": "Treasures.ShopSystem", "fields": {
                 "toolList": ["@tool_shovel", "@tool_detector", "@tool_spray"]}}], "children": tools}]},
        {"id": "catalogue", "name": "TreasureCatalogue", "active": False, "children": treasures},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Render.Light", "fields": {"color": [1, 0.96, 0.88, 1], "intensity": 1.05}}]},
        {"name": "Environment", "components": [{"type": "Render.Environment", "fields": {
            "skyColor": [0.5, 0.78, 1.0, 1], "horizonColor": [0.88, 0.94, 1.0, 1],
            "groundColor": [0.72, 0.62, 0.42, 1], "ambientIntensity": 0.55}}]},
        {"name": "Beach", "layer": "Ground", "position": [0, -0.5, 0], "scale": [160, 1, 160],
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                        {"type": "Render.MeshFilter", "fields": {"primitive": "Box"}},
                        {"type": "Render.MeshRenderer", "fields": {"material": mat([0.96, 0.86, 0.6, 1])}}]},
        part("Sea", "Box", [0, 0.02, 62], [160, 0.02, 40], [0.2, 0.6, 0.92, 0.9], transparent=True),
        {"name": "Palms", "children": [palm("Palm1", -16, 20, 5), palm("Palm2", 15, 22, 6), palm("Palm3", -24, -6, 5.5),
                                        palm("Palm4", 36, -4, 5), palm("Palm5", -10, 34, 6.5),
                                        palm("Palm6", 12, -28, 5)]},
        {"name": "Rocks", "children": [
            part("Rock1", "Sphere", [-7, 0.2, -14], [1.6, 0.9, 1.3], [0.6, 0.58, 0.55, 1]),
            part("Rock2", "Sphere", [9, 0.2, -16], [1.2, 0.7, 1.0], [0.55, 0.53, 0.5, 1]),
            part("Rock3", "Sphere", [20, 0.2, 12], [2.0, 1.0, 1.6], [0.62, 0.6, 0.56, 1])]},
        search_field(),
        wash_area(),
        museum(),
        {"name": "Shops", "children": [shop_region("shop_shovel", "ShovelShop", -10, 0),
                                       shop_region("shop_detector", "DetectorShop", 0, 1),
                                       shop_region("shop_spray", "SprayShop", 10, 2)]},
        {
            "template": "templates/character.json", "id": "rig", "position": [0, 0.05, 0],
            "overrides": [
                {"path": "Player", "type": "CharacterController", "fields": {"collisionMask": -4097}},
                {"path": "Player", "components": [{"type": "Treasures.Inventory", "fields": {"Capacity": 2}},
                                                  {"type": "Treasures.InventorySL", "fields": {
                                                      "inventory": "@rig/Player"}}]},
                {"path": "Player/Model", "children": [
                    {"name": "HandPoint", "position": [0, 0.75, 0.5],
                     "components": [{"type": "Treasures.HandItemSlot", "fields": {
                         "playerInput": "@rig/Player", "carryTreasureAction": "@rig/Player/Actions"}}]},
                    player_tails()]},
                {"path": "Player/Model/Body", "children": [
                    {"name": "BackTool", "position": [0.05, 0.1, -0.3], "rotation": [0, 0, 20],
                     "scale": [0.8, 0.8, 0.8]}]},
                {"path": "Player/Model/Body/ArmL", "children": [
                    {"name": "HipTool", "position": [-0.1, -0.55, 0.05], "scale": [0.6, 0.6, 0.6]}]},
                # The detector held out while searching (its tip carries the ring) and the shovel while digging.
                {"path": "Player/Model/Body/ArmR", "children": [
                    {"name": "DetectorHand", "active": False, "position": [0.05, -0.5, 0.35],
                     "rotation": [-60, 0, 0], "children": [
                         {"name": "Model", "scale": [0.7, 0.7, 0.7]},
                         {"name": "DetectPoint", "position": [0, -0.05, 0.12], "components": [
                             {"type": "Treasures.DetectPoint", "fields": {
                                 "ringPrefab": "templates/treasure_detector_ring.json", "offsetY": 0.05}}]}]},
                    {"name": "ShovelHand", "active": False, "position": [0.0, -0.55, 0.25],
                     "rotation": [-30, 0, 0], "children": [{"name": "Model", "scale": [0.8, 0.8, 0.8]}]}]},
                {"path": "Player/Actions", "components": [
                    {"type": "Treasures.CarryTreasureAction", "fields": {
                        "actionStateName": 15, "inputVelocity": "@rig/Player", "ground": "@rig/Player"}},
                    {"type": "Treasures.SearchTreasureAction", "fields": {
                        "actionStateName": 13, "inputVelocity": "@rig/Player", "ground": "@rig/Player",
                        "characterInput": "@rig/Player", "walkSpeed": 4,
                        "detectorHandSlot": "@rig/Player/Model/Body/ArmR/DetectorHand",
                        "detectorBackSlot": "@rig/Player/Model/Body/ArmL/HipTool"}},
                    {"type": "Treasures.DigAction", "fields": {
                        "actionStateName": 14, "characterInput": "@rig/Player",
                        "backSlot": "@rig/Player/Model/Body/BackTool",
                        "handSlot": "@rig/Player/Model/Body/ArmR/ShovelHand"}}]},
                {"path": "Player", "components": [{"type": "Treasures.WashInput", "fields": {
                    "washTableSlot": "@washTable", "washSprayPointController": "@sprayAxes",
                    "characterInput": "@rig/Player"}}]},
                {"path": "FreeLookCamera", "type": "Render.Camera", "fields": {
                    "farClipPlane": 400, "backgroundColor": [0.5, 0.78, 1.0, 1]}},
                {"path": "FreeLookCamera", "components": [
                    {"type": "Render.CameraBrain", "fields": {"defaultBlend": CAMERA_BLEND}}]},
            ],
        },
        {"name": "AudioManager", "components": [{"type": "Tools.AudioManager"}], "children": [
            {"name": n, "components": [{"type": "Audio.AudioSource", "fields": {
                "clip": "sounds/%s.wav" % n, "volume": 0.8, "loop": n in LOOPED_SOUNDS}}]}
            for n in ["Buy", "Gain", "OpenPanel", "Ding", "Success", "Detector", "SprayWater", "StoneMove",
                      "FootStep1"]]},
        hud(),
        fade_canvas(),
        {"template": "templates/pause.json"},
    ] + tutorial() + [
        {"id": "save", "name": "SaveManager", "components": [
            {"type": "Treasures.TreasureSaveManager", "fields": {"saveList": [
                "@managers", "@hud", "@rig", "@museumManagers", "@tutorial"],
                                                                  "loadOnStart": True}}]},
    ]
    return {"name": "Treasure", "objects": objects}


def main():
    for kind, value, file, name, rarity, luck, weight, view, sell, dig, hp in TREASURES:
        write("assets/treasure/treasures/%s.json" % file, {"type": "Treasures.TreasureSO", "fields": {
            "displayName": name, "treasureType": value, "rarity": rarity, "rarityNumber": rarity, "luck": luck,
            "weight": weight, "viewPrice": view, "needDigValue": dig, "stoneHealth": hp, "sellPrice": sell}})
        write("templates/treasure_model_%s.json" % file, treasure_template(kind, file, rarity))
    for file, tvalue, shop_name, prices, levels in TOOLS:
        for lv, attrs in enumerate(levels):
            write("templates/treasure_tool_%s_%d.json" % (file, lv), tool_template(file, lv))
            write("assets/treasure/tools/%s_%d.json" % (file, lv), {"type": "Treasures.TreasureToolSO", "fields": {
                "level": lv, "toolType": tvalue, "toolModel": "templates/treasure_tool_%s_%d.json" % (file, lv),
                "attributes": [{"attributeName": k, "value": v} for k, v in attrs.items()]}})
    write("templates/treasure_crack.json", crack_template())
    write("templates/treasure_detector_ring.json", ring_template())
    write("scenes/Treasure.json", scene())


if __name__ == "__main__":
    main()
