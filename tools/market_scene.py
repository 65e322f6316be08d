#!/usr/bin/env python3
"""Writes content/scenes/Market.json, the supermarket scene, and the goods assets.

The shop is laid out in code here (aisles, shelves, tables, goods) so that its
numbers stay consistent: every kind has one shelf whose slots match the goods
of that kind lying about. Run it again after changing the layout below; the
goods' order in the scene is their save index, so append new goods at the end
of GOODS_ORDER and never reorder it.
"""
import json
import os

from content_parts import PROMPT_LAYER, WINDOW_LAYER, layer

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# kind key: (category value, display name, size x y z, colour, band colour, shape)
KINDS = {
    "Cola": (1, "可乐", (0.16, 0.24, 0.16), (0.9, 0.15, 0.15, 1), (0.95, 0.95, 0.95, 1), "Cylinder"),
    "Chips": (2, "薯片", (0.28, 0.12, 0.2), (1.0, 0.8, 0.15, 1), (0.9, 0.3, 0.1, 1), "Box"),
    "Noodles": (3, "方便面", (0.24, 0.12, 0.24), (1.0, 0.55, 0.15, 1), (0.95, 0.9, 0.7, 1), "Cylinder"),
    "Bread": (4, "面包", (0.3, 0.14, 0.18), (0.78, 0.52, 0.25, 1), (0.96, 0.85, 0.6, 1), "Box"),
    "Apple": (5, "苹果", (0.18, 0.18, 0.18), (0.35, 0.8, 0.25, 1), (0.85, 0.2, 0.15, 1), "Sphere"),
    "Milk": (8, "牛奶", (0.14, 0.26, 0.14), (0.97, 0.97, 1.0, 1), (0.3, 0.55, 0.95, 1), "Box"),
}
KIND_ORDER = ["Cola", "Chips", "Noodles", "Bread", "Apple", "Milk"]
SLOTS_PER_SHELF = 4

# Skills: type value, file, name, description, cooldown per level (s), price of each
# level step after the first, unlock price. The shop earns 72 score by shelving
# (24 goods x 3) plus 100 per score video, so the prices stay small.
SKILLS = [
    (0, "search_same", "同类搜索", "点亮所有和手上物品同类的商品，持续5秒",
     [10, 8, 6], [20, 35], 12),
    (1, "search_container", "货架指引", "点亮手上物品所属的货架，持续5秒",
     [12, 9, 6], [18, 30], 9),
    (2, "large_cart", "大号购物车", "每级让购物车多装一件物品",
     [], [25, 40, 60], 15),
]
# Robots: unlock price, then (price, rest in s) per level; all walk at ROBOT_SPEED.
ROBOT_SPEED = 1.6
ROBOT_ROWS = [
    [(15, 6.0), (15, 4.5), (25, 3.0), (40, 2.0)],
    [(30, 6.0), (20, 4.5), (30, 3.0), (45, 2.0)],
    [(45, 6.0), (25, 4.5), (35, 3.0), (50, 2.0)],
]
# The robots wait in the entrance aisle, the first one right in front of the
# player's start (its cross lands on it once it is bought).
ROBOT_HOMES = [(-0.35, 0, -3.45), (-2.1, 0, -3.9), (1.5, 0, -3.9)]
ROBOT_COLORS = [(0.6, 0.35, 0.85, 1), (0.2, 0.65, 0.65, 1), (0.9, 0.35, 0.5, 1)]


def asset_path(kind):
    return "assets/market/goods/%s.json" % kind.lower()


def mat(color, **extra):
    f = {"color": list(color)}
    f.update(extra)
    return {"type": "Render.Material", "fields": f}


def box(name, pos, scale, color, collider=False, layer=None, tag=None, prim="Box", extra=None, **kw):
    comps = []
    if collider:
        comps.append({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})
    comps.append({"type": "Render.MeshFilter", "fields": {"primitive": prim}})
    comps.append({"type": "Render.MeshRenderer", "fields": {"material": mat(color, **(extra or {}))}})
    o = {"name": name, "position": list(pos), "scale": list(scale), "components": comps}
    if layer:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    o.update(kw)
    return o


def goods(kind, name, pos, yaw=0, active=True, oid=None):
    cat, _, size, color, band, shape = KINDS[kind]
    sx, sy, sz = size
    body = {
        "name": "Body",
        "tag": "MarketObject",
        "scale": [sx, sy, sz],
        "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "Render.MeshFilter", "fields": {"primitive": shape}},
            {"type": "Render.MeshRenderer", "fields": {"material": mat(color)}},
        ],
        "children": [
            {
                "name": "Band",
                "position": [0, 0.12 if shape != "Sphere" else 0.42, 0],
                "scale": [1.02, 0.3, 1.02] if shape != "Sphere" else [0.15, 0.25, 0.15],
                "components": [
                    {"type": "Render.MeshFilter", "fields": {"primitive": "Cylinder" if shape == "Sphere" else shape}},
                    {"type": "Render.MeshRenderer", "fields": {"material": mat(band)}},
                ],
            }
        ],
    }
    o = {
        "name": name,
        "position": [round(pos[0], 3), round(pos[1] + sy / 2, 3), round(pos[2], 3)],
        "rotation": [0, yaw, 0],
        "components": [{"type": "Markets.MarketObj", "fields": {"itemCategory": asset_path(kind)}}],
        "children": [body],
    }
    if not active:
        o["active"] = False
    if oid:
        o["id"] = oid
    return o


def shelf(kind, name, pos, style, yaw=0):
    """A shelf unit of one kind: solid box collider (tag Container), boards and 4 slots."""
    width, depth = 2.4, 0.7
    if style == "fridge":
        height, levels, frame, back = 2.0, [0.75, 1.35], (0.75, 0.85, 0.95, 1), (0.55, 0.75, 0.95, 1)
    elif style == "crate":
        height, levels, frame, back = 1.2, [0.45, 0.85], (0.62, 0.42, 0.22, 1), (0.5, 0.33, 0.17, 1)
    else:
        height, levels, frame, back = 1.8, [0.6, 1.2], (0.92, 0.92, 0.9, 1), (0.35, 0.6, 0.85, 1)
    children = [
        box("Back", (0, height / 2, depth / 2 - 0.03), (width, height, 0.06), back),
        box("SideL", (-width / 2 + 0.03, height / 2, 0), (0.06, height, depth), frame),
        box("SideR", (width / 2 - 0.03, height / 2, 0), (0.06, height, depth), frame),
        box("Base", (0, 0.08, 0), (width, 0.16, depth), frame),
        box("Top", (0, height - 0.03, 0), (width, 0.06, depth), frame),
    ]
    for i, y in enumerate(levels):
        children.append(box("Board%d" % i, (0, y - 0.025, 0), (width - 0.08, 0.05, depth - 0.04), frame))
    if style == "fridge":
        children.append(box("Glass", (0, height / 2, -depth / 2 + 0.02), (width - 0.1, height - 0.1, 0.02),
                            (0.75, 0.9, 1.0, 0.18), extra={"transparent": True}))
    slots = []
    n = 0
    for y in levels:
        for x in (-0.55, 0.55):
            slots.append({"name": "Slot%d" % n, "position": [x, y, -0.05],
                          "components": [{"type": "Markets.ContainerSlot"}]})
            n += 1
    children.append({"name": "Slots", "children": slots})
    children.append({"name": "Particles", "position": [0, height, 0],
                     "components": [{"type": "Markets.ContianerParticle",
                                     "fields": {"particlePrefab": "templates/market_shelf_burst.json"}}]})
    children.append({"name": "Sign", "position": [0, height + 0.35, -0.1],
                     "components": [{"type": "ui.WorldText", "fields": {"text": KINDS[kind][1],
                                     "color": [0.15, 0.2, 0.35, 1], "characterSize": 0.35}}]})
    return {
        "name": name,
        "tag": "Container",
        "position": list(pos),
        "rotation": [0, yaw, 0],
        "components": [
            {"type": "BoxCollider", "fields": {"size": [width, height, depth], "center": [0, height / 2, 0]}},
            {"type": "Markets.MarketContainer", "fields": {"itemCategory": asset_path(kind), "slotHeightOffset": 0.35,
                                                          "model": "@%sModel" % name}},
        ],
        "children": [{"id": "%sModel" % name, "name": "Model", "children": children}],
    }


def robot(i):
    """A worker robot (inactive until bought): body tagged Robot, carrying point, arrow, rest text."""
    rid = "robot%d" % i
    color = ROBOT_COLORS[i]
    rows = [{"level": n, "needCost": c, "coldTime": t} for n, (c, t) in enumerate(ROBOT_ROWS[i])]
    body = box("Body", (0, 0.45, 0), (0.6, 0.6, 0.5), color, collider=True, tag="Robot")
    parts = [
        body,
        box("Head", (0, 0.95, 0), (0.45, 0.32, 0.4), (0.92, 0.92, 0.95, 1), collider=True, tag="Robot"),
        box("EyeL", (-0.1, 0.98, -0.205), (0.08, 0.08, 0.02), (0.1, 0.15, 0.3, 1), extra={"shader": "Unlit"}),
        box("EyeR", (0.1, 0.98, -0.205), (0.08, 0.08, 0.02), (0.1, 0.15, 0.3, 1), extra={"shader": "Unlit"}),
        box("Antenna", (0, 1.2, 0), (0.04, 0.18, 0.04), (0.3, 0.3, 0.35, 1)),
        box("WheelL", (-0.32, 0.14, 0), (0.1, 0.28, 0.28), (0.2, 0.2, 0.22, 1), prim="Cylinder"),
        box("WheelR", (0.32, 0.14, 0), (0.1, 0.28, 0.28), (0.2, 0.2, 0.22, 1), prim="Cylinder"),
        box("Tray", (0, 0.77, 0.12), (0.5, 0.04, 0.3), (0.35, 0.35, 0.4, 1)),
        {"id": rid + "Slot", "name": "CarrySlot", "position": [0, 0.8, 0.12]},
        {"id": rid + "Arrow", "name": "Arrow", "position": [0, 1.7, 0], "active": False, "components": [
            {"type": "Generals.FloatingObject", "fields": {"floatingInWorld": False, "maxUp": 0.12, "maxDown": 0.12, "frequency": 1.2, "rotationSpeed": 90}}],
         "children": [
             box("Stem", (0, 0.12, 0), (0.1, 0.24, 0.1), (1.0, 0.85, 0.1, 1), extra={"shader": "Unlit"}),
             box("Tip", (0, -0.06, 0), (0.26, 0.12, 0.26), (1.0, 0.85, 0.1, 1), extra={"shader": "Unlit"}),
         ]},
        {"id": rid + "Cold", "name": "ColdText", "position": [0, 1.55, 0], "active": False, "components": [
            {"type": "ui.WorldText", "fields": {"text": "", "color": [1, 1, 1, 1], "characterSize": 0.3}}]},
    ]
    return {
        "id": rid, "name": "Robot%d" % (i + 1), "active": False, "position": list(ROBOT_HOMES[i]),
        "components": [
            {"type": "Markets.MarketRobot", "fields": {"robotId": i, "robotDataList": rows, "arrow": "@%sArrow" % rid}},
            {"type": "Markets.RobotMove", "fields": {"marketRobot": "@" + rid, "moveSpeed": ROBOT_SPEED,
                                                     "objectSlot": "@%sSlot" % rid}},
            {"type": "Markets.RobotCold", "fields": {"robotMove": "@" + rid}},
            {"type": "Markets.RobotColdText", "fields": {"text": "@%sCold" % rid, "robotCold": "@" + rid}},
        ],
        "children": parts,
    }


def skills():
    kids = []
    for value, fname, name, desc, cold, costs, unlock in SKILLS:
        comp = {0: "Markets.SearchSame", 1: "Markets.SearchContainer", 2: "Markets.LargeCart"}[value]
        fields = {"marketSkillSO": "assets/market/skills/%s.json" % fname}
        if value != 2:
            fields["promptMaterial"] = "assets/market/materials/search_highlight.json"
        kids.append({"id": {0: "searchSame", 1: "searchContainer", 2: "largeCart"}[value], "name": comp.split(".")[1],
                     "components": [{"type": comp, "fields": fields}]})
    return {"id": "skills", "name": "MarketSkills", "components": [{"type": "Markets.SkillManager"}], "children": kids}


def write_assets():
    for k in KIND_ORDER:
        cat, display = KINDS[k][0], KINDS[k][1]
        with open(os.path.join(ROOT, asset_path(k)), "w") as f:
            json.dump({"type": "Markets.ItemCategory",
                       "fields": {"category": cat, "subCategory": k, "displayName": display}},
                      f, ensure_ascii=False, indent=2)
            f.write("\n")
    for value, fname, name, desc, cold, costs, unlock in SKILLS:
        with open(os.path.join(ROOT, "assets/market/skills/%s.json" % fname), "w") as f:
            json.dump({"type": "Markets.MarketSkillSO", "fields": {
                "marketSkillType": value, "icon": {"type": "ui.Sprite", "fields": {"texture": "textures/market/%s.png" % fname}},
                "skillName": name, "skillDescription": desc,
                "levelToColdTime": cold, "levelToCost": costs, "unlockPrice": unlock}}, f, ensure_ascii=False, indent=2)
            f.write("\n")
    mats = {
        "highlight": mat((1.0, 0.95, 0.35, 1), shader="Unlit"),
        "search_highlight": mat((0.3, 1.0, 0.95, 1), shader="Unlit"),
        "preview_correct": mat((0.3, 1.0, 0.4, 0.45), shader="Unlit", transparent=True),
        "preview_mismatch": mat((1.0, 0.3, 0.3, 0.45), shader="Unlit", transparent=True),
    }
    for n, m in mats.items():
        with open(os.path.join(ROOT, "assets/market/materials/%s.json" % n), "w") as f:
            json.dump(m, f, indent=2)
            f.write("\n")


def rect(amin, amax, pivot, size, pos):
    return {"type": "ui.RectTransform", "fields": {"anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                                                   "sizeDelta": size, "anchoredPosition": pos}}


def full():
    return {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def label(text, size, color=(1, 1, 1, 1), name="Label", oid=None, align=4):
    o = {"name": name, "components": [full(), {"type": "ui.Text", "fields": {
        "text": text, "fontSize": size, "alignment": align, "raycastTarget": False, "color": list(color)}}]}
    if oid:
        o["id"] = oid
    return o


def button(oid, name, text, pos, color, comp, active=False):
    return {"id": oid, "name": name, "active": active, "components": [
        rect([1, 0], [1, 0], [0.5, 0.5], [170, 96], pos),
        {"type": "ui.Image", "fields": {"color": list(color)}},
        {"type": "ui.Button", "fields": {"interactable": True}},
        comp,
    ], "children": [label(text, 40)]}


def hud():
    pops = []
    for i in range(3):
        pops.append({"name": "Pop%d" % i, "components": [
            rect([0, 1], [0, 1], [0, 1], [120, 60], [0, 0]),
            {"type": "ui.Text", "fields": {"text": "+3", "fontSize": 40, "alignment": 3, "raycastTarget": False,
                                           "color": [1.0, 0.85, 0.2, 0]}},
            {"type": "Markets.AddScoreUI", "fields": {"text": "@pop%d" % i, "moveDistance": 40, "moveDuration": 1.0}},
        ], "id": "pop%d" % i})
    return {
        "id": "hud",
        "name": "MarketHUD",
        "components": [
            {"type": "ui.Canvas", "fields": {"scaleWithScreenSize": True, "referenceResolution": [1280, 720],
                                             "matchWidthOrHeight": 0.5, "sortOrder": 10}},
            {"type": "UI.InitChildUI"},
            {"type": "Panels.PanelAppear", "id": "hudPanels",
             "fields": {"panelRoot": "@panels", "openPanelAudio": "OpenPanel", "closePanelAudio": "OpenPanel"}},
        ],
        "children": [
            {"name": "LookArea", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [0.4, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0]}},
                {"type": "ui.TouchLookArea"}]},
            {"name": "MoveStick", "components": [
                rect([0, 0], [0, 0], [0.5, 0.5], [170, 170], [150, 170]),
                {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.9], "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_base.png"}}}},
                {"type": "ui.TouchStick", "fields": {"handle": "@moveKnob"}}],
             "children": [{"id": "moveKnob", "name": "Knob", "components": [
                 rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [70, 70], [0, 0]),
                 {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.95], "raycastTarget": False, "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_knob.png"}}}}]}]},
            {"name": "Cross", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [36, 36], [0, 0])],
             "children": [
                 {"name": "H", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [36, 6], [0, 0]),
                                              {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.95], "raycastTarget": False}}]},
                 {"name": "V", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [6, 36], [0, 0]),
                                              {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.95], "raycastTarget": False}}]},
             ]},
            {"name": "ContainerLabel", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [360, 60], [0, 70]),
                {"type": "Markets.ContainerText", "fields": {"findContainer": "@game", "text": "@containerText"}}],
             "children": [{"id": "containerText", "name": "ContainerText", "active": False, "components": [
                 full(), {"type": "ui.Text", "fields": {"text": "", "fontSize": 40, "alignment": 4,
                                                        "raycastTarget": False, "color": [0, 1, 0, 1]}}]}]},
            {"name": "ScorePanel", "components": [
                rect([0, 1], [0, 1], [0, 1], [300, 76], [20, -20]),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.14, 0.28, 0.82], "raycastTarget": False}},
                {"type": "Markets.ScoreText", "fields": {"text": "@scoreText"}}],
             "children": [
                 {"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], [0.5, 0.5], [56, 56], [42, 0]),
                                                 {"type": "ui.Image", "fields": {"color": [1.0, 0.8, 0.15, 1], "raycastTarget": False}}],
                  "children": [label("分", 32, (0.3, 0.22, 0.15, 1))]},
                 {"id": "scoreText", "name": "ScoreText", "components": [
                     {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-96, 0], "anchoredPosition": [40, 0]}},
                     {"type": "ui.Text", "fields": {"text": "0分", "fontSize": 42, "alignment": 3, "raycastTarget": False, "color": [1.0, 0.8, 0.15, 1]}}]},
             ]},
            {"name": "ScorePops", "components": [
                rect([0, 1], [0, 1], [0, 1], [120, 60], [240, -30]),
                {"type": "Markets.AddScoreSet", "fields": {"audioSource": "@scoreSound"}}],
             "children": pops + [{"id": "scoreSound", "name": "Sound", "components": [
                 {"type": "Audio.AudioSource", "fields": {"clip": "sounds/Ding.wav", "volume": 0.5}}]}]},
            {"name": "CartPanel", "components": [
                rect([1, 1], [1, 1], [1, 1], [260, 130], [-30, -190]),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.14, 0.28, 0.75], "raycastTarget": False}},
                {"type": "Markets.TopObject", "fields": {"cartText": "@cartText", "topObjectName": "@topName", "marketSkillBase": "@largeCart"}}],
             "children": [
                 {"id": "cartText", "name": "CartText", "components": [
                     rect([0, 1], [1, 1], [0.5, 1], [0, 50], [0, -6]),
                     {"type": "ui.Text", "fields": {"text": "0/6", "fontSize": 40, "alignment": 4, "raycastTarget": False, "color": [1, 1, 1, 1]}}]},
                 {"id": "topName", "name": "TopName", "components": [
                     rect([0, 0], [1, 0], [0.5, 0], [0, 64], [0, 6]),
                     {"type": "ui.Text", "fields": {"text": "", "fontSize": 26, "alignment": 4, "raycastTarget": False, "color": [1, 0.9, 0.6, 1]}}]},
             ]},
            button("pickButton", "PickUpButton", "拾取", [-120, 250], (0.3, 0.7, 0.35, 0.95),
                   {"type": "Markets.PickUpButton", "fields": {"button": "@pickButton"}}),
            button("placeButton", "PlaceButton", "放置", [-120, 140], (0.25, 0.55, 0.9, 0.95),
                   {"type": "Markets.PlaceButton", "fields": {"button": "@placeButton", "findContainer": "@game"}}),
            button("discardButton", "DiscardButton", "丢弃", [-310, 140], (0.9, 0.45, 0.3, 0.95),
                   {"type": "Markets.DiscardButton", "fields": {"button": "@discardButton", "handSlot": "@managers"}}),
            {"id": "upgradeOpen", "name": "UpgradeOpenButton", "components": [
                rect([0, 1], [0, 1], [0, 1], [150, 70], [20, -110]),
                {"type": "ui.Image", "fields": {"color": [0.9, 0.45, 0.2, 0.95]}},
                {"type": "ui.Button", "fields": {"interactable": True, "onClick": [
                    {"target": "@hudPanels", "method": "OpenPanel", "args": ["UpgradePanel"]}]}}],
             "children": [label("升级", 36),
                          {"id": "redPoint", "name": "RedPoint", "components": [
                              rect([1, 1], [1, 1], [0.5, 0.5], [26, 26], [-6, -6]),
                              {"type": "ui.Image", "fields": {"color": [1, 0.15, 0.15, 1], "raycastTarget": False,
                                                              "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}}},
                              {"type": "Markets.UpgradeRedPoint", "fields": {
                                  "upgradeSelectButtons": ["@select_searchSame", "@select_searchContainer", "@select_largeCart"],
                                  "upgradeRobotButtons": ["@select_robot0", "@select_robot1", "@select_robot2"],
                                  "corountineHost": "@skills"}}]}]},
            {"id": "offerOpen", "name": "ScoreOfferButton", "components": [
                rect([0, 1], [0, 1], [0, 1], [130, 70], [180, -110]),
                {"type": "ui.Image", "fields": {"color": [0.95, 0.75, 0.2, 0.95]}},
                {"type": "ui.Button", "fields": {"interactable": True, "onClick": [
                    {"target": "@hudPanels", "method": "OpenPanel", "args": ["ScoreOfferPanel"]}]}}],
             "children": [label("+积分", 32, (0.3, 0.22, 0.15, 1))]},
            skill_buttons(),
        ] + robot_widgets() + [
            {"id": "panels", "name": "Panels", "active": False, "components": [full(), layer(WINDOW_LAYER)], "children": [
                upgrade_panel(),
                offer_panel(),
                {"id": "passPanel", "name": "PassPanel", "active": False, "components": [
                    full(),
                    {"type": "ui.Image", "fields": {"color": [0, 0, 0, 0.55]}},
                    {"type": "Markets.MarketPassPanel", "fields": {"panelAppear": "@hudPanels"}},
                    {"type": "Markets.MarketPassTime", "fields": {"text": "@passTimeText"}}],
                 "children": [{"id": "passWindow", "name": "Window", "components": [
                     rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [700, 460], [0, 0]),
                     {"type": "ui.Image", "fields": {"color": [0.98, 0.95, 0.88, 1]}}],
                     "children": [
                         {"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [600, 110], [0, -30]),
                                                          {"type": "ui.Text", "fields": {"text": "货架全部摆满！", "fontSize": 60, "alignment": 4, "raycastTarget": False, "color": [0.3, 0.22, 0.15, 1]}}]},
                         {"name": "TimeCaption", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [600, 60], [0, 30]),
                                                                {"type": "ui.Text", "fields": {"text": "通关用时", "fontSize": 36, "alignment": 4, "raycastTarget": False, "color": [0.45, 0.35, 0.25, 1]}}]},
                         {"id": "passTimeText", "name": "PassTime", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [600, 80], [0, -30]),
                                                                                  {"type": "ui.Text", "fields": {"text": "00:00", "fontSize": 64, "alignment": 4, "raycastTarget": False, "color": [0.9, 0.45, 0.2, 1]}}]},
                         {"id": "passClose", "name": "PassCloseButton", "components": [
                             rect([0.5, 0], [0.5, 0], [0.5, 0], [360, 100], [0, 30]),
                             {"type": "ui.Image", "fields": {"color": [0.35, 0.75, 0.35, 1]}},
                             {"type": "ui.Button", "fields": {"interactable": True, "onClick": [
                                 {"target": "@hudPanels", "method": "ClosePanel", "args": ["PassPanel"]}]}}],
                          "children": [label("继续逛逛", 44)]},
                     ]}]},
            ]},
            # Prompts come after the panels and draw above the windows.
            {"id": "promptBox", "name": "Prompt", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [640, 90], [0, -120]), layer(PROMPT_LAYER),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.1, 0.12, 0.88], "raycastTarget": False}},
                {"type": "UI.MoveAppearance", "fields": {"duration": 0.25, "appearVector": [0, -80, 0], "disappearDistance": 80}}],
             "children": [label("", 34, name="PromptText", oid="promptText")]},
            {"id": "cartPrompt", "name": "CartPrompt", "components": [
                {"type": "UI.TextPrompt", "fields": {"text": "@promptText", "panel": "@promptBox"}},
                {"type": "Markets.CartPrompt", "fields": {"textPrompt": "@cartPrompt"}}]},
        ],
    }


def text_node(oid, name, text, size, rt, color=(1, 1, 1, 1), align=4, active=True, comps=None):
    o = {"name": name, "components": [rt, {"type": "ui.Text", "fields": {
        "text": text, "fontSize": size, "alignment": align, "raycastTarget": False, "color": list(color)}}] + (comps or [])}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    return o


def robot_widgets():
    """What shows while the cross is on a robot: its line, the boot and the upgrade button."""
    return [
        {"id": "robotPrompt", "name": "RobotPrompt", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [560, 56], [0, 120]),
            {"type": "ui.Image", "fields": {"color": [0.1, 0.14, 0.28, 0.8], "raycastTarget": False}},
            {"type": "Markets.RobotPrompt", "fields": {"findRobot": "@game", "text": "@robotPromptText"}}],
         "children": [label("", 30, name="RobotPromptText", oid="robotPromptText")]},
        {"id": "robotText", "name": "RobotText", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [560, 44], [0, 170]),
            {"type": "Markets.RobotText", "fields": {"findRobot": "@game", "text": "@robotTextText"}}],
         "children": [label("", 26, (1, 0.9, 0.6, 1), name="RobotTextText", oid="robotTextText")]},
        button("robotBoot", "RobotBootButton", "启动", [-120, 360], (0.95, 0.6, 0.2, 0.95),
               {"type": "Markets.RobotBootButton", "fields": {"findRobot": "@game", "button": "@robotBoot"}}),
        button("robotUpgrade", "RobotButton", "升级", [-310, 360], (0.55, 0.4, 0.9, 0.95),
               {"type": "Markets.RobotButton", "fields": {"findRobot": "@game", "button": "@robotUpgrade"}}),
    ]


def skill_buttons():
    """The two search skills' buttons, bottom right: cooldown cover first, then the lock mask."""
    kids = []
    for i, (sid, name, color) in enumerate((("searchSame", "同类", (0.25, 0.75, 0.8, 0.95)),
                                             ("searchContainer", "货架", (0.35, 0.6, 0.95, 0.95)))):
        bid = sid + "Button"
        kids.append({"id": bid, "name": "SkillButton_" + sid, "components": [
            rect([1, 0], [1, 0], [0.5, 0.5], [110, 110], [-500 - i * 130, 90]),
            {"type": "ui.Image", "fields": {"color": list(color), "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}}},
            {"type": "ui.Button", "fields": {"interactable": True}},
            {"type": "Markets.SkillButton", "fields": {"skill": "@" + sid, "button": "@" + bid}}],
            "children": [
                label(name, 30),
                {"id": sid + "Cold", "name": "ColdDisplay_" + sid, "components": [
                    full(), {"type": "Markets.SkillColdDisplay", "fields": {"coldImage": "@%sColdFill" % sid, "coldText": "@%sColdText" % sid}}],
                 "children": [
                     {"id": sid + "ColdFill", "name": "Fill", "components": [full(), {"type": "ui.Image", "fields": {
                         "color": [0, 0, 0, 0.6], "type": 1, "fillMethod": 1, "fillAmount": 1, "raycastTarget": False}}]},
                     text_node(sid + "ColdText", "ColdCount", "", 40, full())]},
                {"name": "Mask", "components": [
                    full(), {"type": "ui.Image", "fields": {"color": [0.2, 0.2, 0.22, 0.85], "raycastTarget": False}},
                    {"type": "Markets.SkillButtonMask"}],
                 "children": [label("未解锁", 24, (0.85, 0.85, 0.85, 1))]},
            ]})
    return {"name": "SkillButtons", "components": [full(), {"type": "Markets.SkillFaildMessageController",
                                                            "fields": {"textPrompt": "@cartPrompt"}}],
            "children": kids}


def upgrade_entry(oid, name, comp, y, lock):
    return {"id": oid, "name": name, "components": [
        rect([0, 1], [0, 1], [0, 1], [330, 68], [30, y]),
        {"type": "ui.Image", "fields": {"color": [0.93, 0.88, 0.78, 1]}},
        {"type": "ui.Button", "fields": {"interactable": True}}] + comp,
        "children": [
            text_node(None, "Name", name, 30, rect([0, 0], [0, 1], [0, 0.5], [200, 0], [20, 0]), (0.3, 0.22, 0.15, 1), align=3),
            text_node(None, "Lock", "解锁", 26, rect([1, 0], [1, 1], [1, 0.5], [110, 0], [-14, 0]), (0.85, 0.4, 0.2, 1),
                      align=5, comps=[lock])]}


def upgrade_panel():
    entries = []
    y = -24
    for value, fname, name, desc, cold, costs, unlock in SKILLS:
        sid = {0: "searchSame", 1: "searchContainer", 2: "largeCart"}[value]
        if value == 2:
            comp = [{"type": "Markets.SelectButtonWithColdText", "fields": {
                        "marketSkill": "@" + sid, "skillDisplay": "@upgradeDetail", "upgradeButton": "@skillBuy"}},
                    {"type": "Markets.LargeCartColdText", "fields": {"marketSkill": "@" + sid, "skillDisplay": "@upgradeDetail"}}]
        else:
            comp = [{"type": "Markets.UpgradeSelectButton", "fields": {
                "marketSkill": "@" + sid, "skillDisplay": "@upgradeDetail", "updateOnEnable": value == 0}}]
        entries.append(upgrade_entry("select_" + sid, name, comp, y, {"type": "Markets.LockText"}))
        y -= 78
    for i in range(3):
        rid = "robot%d" % i
        entries.append(upgrade_entry("select_" + rid, "机器人%d号" % (i + 1),
                                     [{"type": "Markets.UpgradeRobotButton", "fields": {"marketRobot": "@" + rid,
                                                                                        "robotDisplay": "@upgradeDetail"}}],
                                     y, {"type": "Markets.RobotLockText", "fields": {"robot": "@" + rid}}))
        y -= 78
    buy = lambda oid, name, comp: {"id": oid, "name": name, "components": [
        rect([0.5, 0], [0.5, 0], [0.5, 0], [250, 90], [-115, 40]),
        {"type": "ui.Image", "fields": {"color": [0.35, 0.75, 0.35, 1]}},
        {"type": "ui.Button", "fields": {"interactable": True}}, comp],
        "children": [label("", 32, name=name + "Text", oid=name + "Text")]}
    detail = {"id": "upgradeDetail", "name": "Detail", "components": [
        rect([1, 0], [1, 1], [1, 0.5], [560, -40], [-20, 0]),
        {"type": "ui.Image", "fields": {"color": [1, 0.98, 0.93, 1], "raycastTarget": False}},
        {"type": "Markets.SkillDisplay", "fields": {"image": "@detailIcon", "nameText": "@detailName", "levelText": "@detailLevel",
                                                   "descriptionText": "@detailDesc", "coldTimeText": "@detailCold",
                                                   "upgradeButton": "@skillBuy", "robotPanelButton": "@robotBuy"}},
        {"type": "Markets.RobotDisplay", "fields": {"image": "@detailIcon", "nameText": "@detailName", "levelText": "@detailLevel",
                                                   "descriptionText": "@detailDesc", "coldTimeText": "@detailCold",
                                                   "icon": {"type": "ui.Sprite", "fields": {"texture": "textures/market/robot.png"}},
                                                   "upgradeButton": "@skillBuy", "robotButton": "@robotBuy"}}],
        "children": [
            {"id": "detailIcon", "name": "Icon", "components": [rect([0, 1], [0, 1], [0, 1], [140, 140], [30, -30]),
                                                                 {"type": "ui.Image", "fields": {"color": [1, 1, 1, 1], "raycastTarget": False}}]},
            text_node("detailName", "DetailName", "", 38, rect([0, 1], [1, 1], [0, 1], [-200, 56], [190, -36]), (0.3, 0.22, 0.15, 1), align=3),
            text_node("detailLevel", "DetailLevel", "", 30, rect([0, 1], [1, 1], [0, 1], [-200, 44], [190, -100]), (0.9, 0.45, 0.2, 1), align=3),
            text_node("detailDesc", "DetailDesc", "", 28, rect([0, 1], [1, 1], [0, 1], [-60, 80], [30, -200]), (0.4, 0.33, 0.25, 1), align=0),
            text_node("detailCold", "DetailCold", "", 30, rect([0, 1], [1, 1], [0, 1], [-60, 44], [30, -290]), (0.2, 0.45, 0.75, 1), align=3),
            buy("skillBuy", "SkillBuyButton", {"type": "Markets.UpgradeButton", "fields": {"upgradeButton": "@skillBuy", "buttonText": "@SkillBuyButtonText"}}),
            buy("robotBuy", "RobotBuyButton", {"type": "Markets.RobotPanelButton", "fields": {"upgradeButton": "@robotBuy", "buttonText": "@RobotBuyButtonText"}}),
            {"id": "forceClaim", "name": "ForceClaimButton", "components": [
                rect([0.5, 0], [0.5, 0], [0.5, 0], [220, 90], [135, 40]),
                {"type": "ui.Image", "fields": {"color": [0.95, 0.55, 0.2, 1]}},
                {"type": "ui.Button", "fields": {"interactable": True}},
                {"type": "Markets.ForceClaimButton", "fields": {"upgradeButton": "@skillBuy", "robotPanelButton": "@robotBuy",
                                                               "button": "@forceClaim"}}],
             "children": [label("免费升级", 32), text_node(None, "Video", "看视频", 20,
                                                        rect([0.5, 1], [0.5, 1], [0.5, 0], [200, 30], [0, 4]), (0.95, 0.55, 0.2, 1))]},
        ]}
    return {"id": "upgradePanel", "name": "UpgradePanel", "active": False, "components": [
        full(), {"type": "ui.Image", "fields": {"color": [0, 0, 0, 0.55]}}, {"type": "ui.Modal"},
        {"type": "Markets.UpgradePanel"}],
        "children": [{"id": "upgradeWindow", "name": "Window", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [980, 580], [0, -25]),
            {"type": "ui.Image", "fields": {"color": [0.98, 0.95, 0.88, 1]}}],
            "children": [
                {"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [0.5, 0], [400, 60], [0, 4]),
                                                 {"type": "ui.Image", "fields": {"color": [0.9, 0.45, 0.2, 1], "raycastTarget": False}}],
                 "children": [label("升级", 40)]},
                {"name": "Entries", "components": [rect([0, 0], [0, 1], [0, 0.5], [390, 0], [0, 0])], "children": entries},
                detail,
                {"id": "upgradeClose", "name": "UpgradeCloseButton", "components": [
                    rect([1, 1], [1, 1], [0.5, 0.5], [70, 70], [0, 0]),
                    {"type": "ui.Image", "fields": {"color": [0.85, 0.3, 0.25, 1]}},
                    {"type": "ui.Button", "fields": {"interactable": True, "onClick": [
                        {"target": "@hudPanels", "method": "ClosePanel", "args": ["UpgradePanel"]}]}}],
                 "children": [label("X", 40)]},
            ]}]}


def offer_panel():
    return {"id": "offerPanel", "name": "ScoreOfferPanel", "active": False, "components": [
        full(), {"type": "ui.Image", "fields": {"color": [0, 0, 0, 0.55]}}, {"type": "ui.Modal"}],
        "children": [{"name": "Window", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [620, 380], [0, 0]),
            {"type": "ui.Image", "fields": {"color": [0.98, 0.95, 0.88, 1]}}],
            "children": [
                text_node(None, "Title", "积分不够？", 52, rect([0.5, 1], [0.5, 1], [0.5, 1], [560, 90], [0, -30]), (0.3, 0.22, 0.15, 1)),
                {"id": "adScore", "name": "ADScoreButton", "components": [
                    rect([0.5, 0], [0.5, 0], [0.5, 0], [380, 110], [0, 60]),
                    {"type": "ui.Image", "fields": {"color": [0.95, 0.55, 0.2, 1]}},
                    {"type": "ui.Button", "fields": {"interactable": True}},
                    {"type": "Markets.ADScoreButton", "fields": {"scoreAmount": 100, "panel": "@offerPanel",
                                                                "panelAppear": "@hudPanels", "textPrompt": "@cartPrompt",
                                                                "button": "@adScore"}}],
                 "children": [label("看视频 +100积分", 38)]},
                {"name": "OfferCloseButton", "components": [
                    rect([1, 1], [1, 1], [0.5, 0.5], [70, 70], [0, 0]),
                    {"type": "ui.Image", "fields": {"color": [0.85, 0.3, 0.25, 1]}},
                    {"type": "ui.Button", "fields": {"interactable": True, "onClick": [
                        {"target": "@hudPanels", "method": "ClosePanel", "args": ["ScoreOfferPanel"]}]}}],
                 "children": [label("X", 40)]},
            ]}]}


def intro():
    """The camera flight over the shop, the fade and the greeting (drawn above the HUD).

    The greeting comes once, when the fade is over (not also at 1 s, over the flight)."""
    cam = {"id": "introCamera", "name": "IntroCamera", "position": [0, 7.5, -8.4], "rotation": [32, 0, 0], "components": [
        {"type": "Render.Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 200, "depth": 5,
                                            "backgroundColor": [0.55, 0.8, 1.0, 1]}},
        {"type": "Markets.StartCamera", "fields": {"duration": 2.5, "hidenObject": "@hud", "target": "@introTarget"}}]}
    target = {"id": "introTarget", "name": "IntroTarget", "position": [-0.35, 2.4, -6.6]}
    canvas = {"id": "introCanvas", "name": "IntroCanvas", "components": [
        {"type": "ui.Canvas", "fields": {"scaleWithScreenSize": True, "referenceResolution": [1280, 720],
                                         "matchWidthOrHeight": 0.5, "sortOrder": 30}},
        {"type": "UI.InitChildUI"},
        {"type": "Markets.StartText", "fields": {"startMask": "@introMask", "textPrompt": "@greeting", "startOnAwake": False}}],
        "children": [
            {"id": "introMask", "name": "StartMask", "active": False, "components": [
                full(), {"type": "ui.Image", "fields": {"color": [0, 0, 0, 0], "raycastTarget": False}},
                {"type": "Markets.StartMask", "fields": {"startCamera": "@introCamera", "duration": 0.5, "hidenObject": "@hud"}}]},
            {"id": "greetingBox", "name": "GreetingBox", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [640, 100], [0, 160]),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.1, 0.12, 0.85], "raycastTarget": False}},
                {"type": "UI.MoveAppearance", "fields": {"duration": 0.25, "appearVector": [0, 80, 0], "disappearDistance": 80}}],
             "children": [label("", 44, (1, 0.9, 0.5, 1), name="GreetingText", oid="greetingText")]},
            {"id": "greeting", "name": "Greeting", "components": [
                {"type": "UI.TextPrompt", "fields": {"text": "@greetingText", "panel": "@greetingBox"}}]},
        ]}
    return [cam, target, canvas]


def scene():
    objs = []
    objs.append({"name": "Sun", "rotation": [55, -35, 0], "components": [
        {"type": "Render.Light", "fields": {"color": [1, 0.97, 0.92, 1], "intensity": 1.0}}]})
    objs.append({"name": "Environment", "components": [
        {"type": "Render.Environment", "fields": {"skyColor": [0.55, 0.8, 1.0, 1], "horizonColor": [0.88, 0.93, 1.0, 1],
                                                  "groundColor": [0.6, 0.55, 0.5, 1], "ambientIntensity": 0.6}}]})
    # Managers first: the UI and the shelves find them when they are created.
    objs.append({"id": "managers", "name": "MarketManagers", "components": [
        {"type": "Markets.MarketObjManager", "fields": {"marketObjParent": "@goods"}},
        {"type": "Markets.ScoreSystem"},
        {"type": "Markets.MarketOnlineTime"},
        {"type": "Markets.HandSlot", "fields": {"capacity": 6}},
        {"type": "Markets.ContainerManager"},
        {"type": "Markets.MarketFactory", "fields": {"marketObjList": ["@tpl%s" % k for k in KIND_ORDER]}},
    ]})
    objs.append(skills())
    objs.append({"id": "game", "name": "MarketGame", "components": [
        {"type": "CameraEvent.CameraEventSender", "fields": {"cross": "@cross", "raycastDistance": 5}},
        {"type": "Markets.MarketObjPrompt", "fields": {"promptMaterial": "assets/market/materials/highlight.json"}},
        {"type": "Markets.FindContainer"},
        {"type": "Markets.FindRobot"},
        {"type": "Markets.ContainerObjPrompt", "fields": {"findContainer": "@game",
                                                          "correctMaterial": "assets/market/materials/preview_correct.json",
                                                          "mismatchMaterial": "assets/market/materials/preview_mismatch.json"}},
        {"type": "Characters.GameInputManager", "fields": {"player": "@player"}},
    ]})
    # The building.
    W, D = 12.0, 9.0
    building = [
        box("Floor", (0, -0.25, 0), (2 * W, 0.5, 2 * D), (0.6, 0.56, 0.5, 1), collider=True, layer="Ground"),
        box("WallN", (0, 1.75, D), (2 * W, 3.5, 0.3), (0.72, 0.88, 0.82, 1), collider=True),
        box("WallS", (0, 1.75, -D), (2 * W, 3.5, 0.3), (0.72, 0.88, 0.82, 1), collider=True),
        box("WallE", (W, 1.75, 0), (0.3, 3.5, 2 * D), (0.98, 0.86, 0.7, 1), collider=True),
        box("WallW", (-W, 1.75, 0), (0.3, 3.5, 2 * D), (0.98, 0.86, 0.7, 1), collider=True),
        box("Stripe", (0, 3.2, D - 0.16), (2 * W, 0.3, 0.02), (0.95, 0.45, 0.3, 1)),
        box("AisleMark", (0, 0.012, 4.2), (22, 0.01, 1.6), (0.45, 0.55, 0.68, 1)),
        box("EntryAisle", (0, 0.012, -5.8), (4.6, 0.01, 2.6), (0.45, 0.55, 0.68, 1)),
        box("EntryMat", (0, 0.005, -7.6), (3.0, 0.01, 1.4), (0.35, 0.55, 0.8, 1)),
        box("Counter", (-8.5, 0.5, -6.5), (2.6, 1.0, 0.9), (0.95, 0.6, 0.3, 1), collider=True),
        box("Register", (-8.5, 1.15, -6.5), (0.5, 0.3, 0.4), (0.3, 0.3, 0.35, 1)),
        box("Plant", (8.8, 0.6, -7.8), (0.8, 1.2, 0.8), (0.3, 0.7, 0.35, 1), prim="Sphere"),
        {"name": "ShopSign", "position": [0, 2.9, D - 0.3], "rotation": [0, 180, 0], "components": [
            {"type": "ui.WorldText", "fields": {"text": "欢乐超市", "color": [0.95, 0.4, 0.25, 1], "characterSize": 0.7}}]},
    ]
    for i, x in enumerate((-8, -3, 3, 8)):
        building.append(box("Lamp%d" % i, (x, 3.4, 0), (1.6, 0.08, 0.3), (1, 1, 0.92, 1), extra={"shader": "Unlit"}))
    objs.append({"name": "Shop", "children": building})
    # Shelves: the entrance aisle (cola on the left, chips on the right) and the back wall.
    shelves = [
        shelf("Cola", "ShelfCola", (-3.2, 0, -5.8), "standard", yaw=-90),
        shelf("Chips", "ShelfChips", (3.2, 0, -5.8), "standard", yaw=90),
        shelf("Noodles", "ShelfNoodles", (-6, 0, 6.2), "standard"),
        shelf("Bread", "ShelfBread", (-2, 0, 6.2), "standard"),
        shelf("Apple", "ShelfApple", (2, 0, 6.2), "crate"),
        shelf("Milk", "ShelfMilk", (6, 0, 6.2), "fridge"),
    ]
    objs.append({"name": "Aisles", "children": shelves})
    # Tables with the loose goods.
    tables = []
    for i, x in enumerate((-6, 0, 6)):
        tables.append({"name": "Table%d" % i, "position": [x, 0, -2.5], "children": [
            box("Top", (0, 0.75, 0), (3.0, 0.1, 1.2), (0.55, 0.38, 0.25, 1), collider=True),
            box("LegA", (-1.35, 0.35, -0.5), (0.1, 0.7, 0.1), (0.4, 0.27, 0.18, 1)),
            box("LegB", (1.35, 0.35, -0.5), (0.1, 0.7, 0.1), (0.4, 0.27, 0.18, 1)),
            box("LegC", (-1.35, 0.35, 0.5), (0.1, 0.7, 0.1), (0.4, 0.27, 0.18, 1)),
            box("LegD", (1.35, 0.35, 0.5), (0.1, 0.7, 0.1), (0.4, 0.27, 0.18, 1)),
        ]})
    objs.append({"name": "Tables", "children": tables})
    # Loose goods: 4 of each kind in a row, two kinds a table (front row, back row).
    rows = {"Cola": (0, 0), "Noodles": (0, 1), "Chips": (1, 0), "Bread": (1, 1), "Apple": (2, 0), "Milk": (2, 1)}
    goods_objs = []
    for k in KIND_ORDER:
        t, row = rows[k]
        for col in range(SLOTS_PER_SHELF):
            x = (-6, 0, 6)[t] + (-1.05 + col * 0.7)
            z = -2.5 + (-0.28 if row == 0 else 0.28)
            goods_objs.append(goods(k, "%s%d" % (k, col + 1), (x, 0.8, z), yaw=(col * 13) % 20 - 8))
    objs.append({"id": "goods", "name": "Goods", "children": goods_objs})
    objs.append({"id": "robots", "name": "Robots", "children": [robot(i) for i in range(3)]})
    # The reference look of each kind (inactive: never in play).
    objs.append({"name": "GoodsTemplates", "children": [
        goods(k, "Template%s" % k, (0, -20, 0), active=False, oid="tpl%s" % k) for k in KIND_ORDER]})
    # The player: first person, camera in the head, the cross and the hand in front of the eyes.
    # It starts in the entrance aisle, the cross on the chips of the middle table.
    objs.append({"id": "player", "name": "Player", "tag": "Player", "layer": "Character", "position": [-0.35, 0.02, -5.84],
                 "components": [
                     {"type": "CharacterController", "fields": {"radius": 0.3, "height": 1.6, "center": [0, 0.8, 0],
                                                               "collisionMask": -513, "stepOffset": 0.25}},
                     {"type": "Characters.PlayerUseController", "fields": {"cameraPoint": "@head", "moveSpeed": 3.5,
                                                                          "minPitch": -60, "maxPitch": 60,
                                                                          "horizontalCameraSensitivity": 60,
                                                                          "verticalCameraSensitivity": 60}},
                 ],
                 "children": [
                     {"id": "head", "name": "Head", "position": [0, 1.5, 0], "rotation": [13, 0, 0], "children": [
                         {"id": "camera", "name": "MainCamera", "tag": "MainCamera", "components": [
                             {"type": "Render.Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 200,
                                                                 "backgroundColor": [0.55, 0.8, 1.0, 1]}}],
                          "children": [
                              {"id": "cross", "name": "Cross", "position": [0, 0, 1]},
                              {"id": "hand", "name": "Hand", "position": [0.55, -0.62, 1.5], "rotation": [0, -15, 0],
                               "components": [{"type": "Markets.HandAnime", "fields": {"handSlot": "@managers", "highPoint": "@handHigh"}}],
                               "children": [{"id": "handHigh", "name": "HighPoint", "position": [0, 0.6, 0]}]},
                          ]}]},
                     {"id": "discard", "name": "DiscardPoint", "position": [0, 1.0, 0.9],
                      "components": [{"type": "Markets.DiscardAction"}]},
                     {"name": "HandSounds", "components": [
                         {"type": "Markets.PlaceAudio", "fields": {"addAudioSource": "@pickSound", "discardAudioSource": "@dropSound"}}],
                      "children": [
                          {"id": "pickSound", "name": "Pick", "components": [{"type": "Audio.AudioSource", "fields": {"clip": "sounds/Gain.wav", "volume": 0.6}}]},
                          {"id": "dropSound", "name": "Drop", "components": [{"type": "Audio.AudioSource", "fields": {"clip": "sounds/StoneMove.wav", "volume": 0.6}}]}]},
                 ]})
    audio = [{"name": n, "components": [{"type": "Audio.AudioSource", "fields": {"clip": "sounds/%s.wav" % n, "volume": 0.8}}]}
             for n in ("Buy", "Gain", "OpenPanel", "Ding", "Success")]
    objs.append({"name": "AudioManager", "components": [{"type": "Tools.AudioManager"}], "children": audio})
    objs.append(hud())
    # After the HUD: the intro hides it while the camera flies.
    objs.extend(intro())
    objs.append({"template": "templates/pause.json"})
    objs.append({"id": "save", "name": "SaveManager", "components": [
        {"type": "Markets.MarketSaveManager", "fields": {"saveList": ["@managers", "@skills", "@robots", "@hud"], "loadOnStart": True}}]})
    return {"name": "Market", "objects": objs}


def burst():
    return {"name": "ShelfBurst", "components": [
        {"type": "Render.ParticleSystem", "fields": {
            "material": {"type": "Render.Material", "fields": {"color": [1, 0.9, 0.4, 1], "shader": "ParticleAdditive", "transparent": True}},
            "duration": 0.6, "looping": False, "playOnAwake": True, "startLifetime": 0.9, "startSpeed": 3.5,
            "startSize": 0.22, "endSize": 0.04, "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.4, 0.8, 0],
            "gravityModifier": 0.6, "emissionRate": 80, "maxParticles": 80, "shape": 1, "coneAngle": 50,
            "worldSpace": True}}]}


def one(v):
    return json.dumps(v, ensure_ascii=False)


def dump_object(o, ind):
    """One object: its plain keys on one line, each component on a line, children below."""
    pad = " " * ind
    plain = {k: v for k, v in o.items() if k not in ("components", "children")}
    lines = [pad + "{" + one(plain)[1:-1]]
    if "components" in o:
        comps = (",\n").join(pad + "    " + one(c) for c in o["components"])
        lines[-1] += ', "components": [\n' + comps + "\n" + pad + "  ]"
    if o.get("children"):
        kids = (",\n").join(dump_object(c, ind + 4) for c in o["children"])
        lines[-1] += ', "children": [\n' + kids + "\n" + pad + "  ]"
    return lines[0] + "}"


def write(path, text):
    with open(os.path.join(ROOT, path), "w") as f:
        f.write(text + "\n")


def main():
    write_assets()
    sc = scene()
    objs = (",\n").join(dump_object(o, 4) for o in sc["objects"])
    write("scenes/Market.json", '{\n  "name": "Market",\n  "objects": [\n' + objs + "\n  ]\n}")
    write("templates/market_shelf_burst.json", dump_object(burst(), 0))


if __name__ == "__main__":
    main()
