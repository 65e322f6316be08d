#!/usr/bin/env python3
"""Writes the cooking game's content: the food definitions
(content/assets/hamburger/foods/*.json) and the kitchen scene
(content/scenes/Hamburger.json).

The scene repeats every food model four times (the factory's library, the
gacha machine's window, the player's hand, the frying pans' own models), so
it is generated from the one food table below. Edit the table or the layout
here and run the script again:

    python3 tools/make_hamburger_scene.py
"""

import json
import os

from content_parts import dump_scene, fill, guide_arrow, label, mat, mesh, rect, world_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

BREAD, PAN = 0, 1
COMMON, RARE, EPIC, LEGENDARY, MYTHIC = range(5)

# Progress order: the factory list, earliest food first. The first two are
# affordable with the starting money (470).
# (type, key, name, method, rarity, price, income/s, cooking s, shape)
FOODS = [
    (1, "white_bread", "白面包", BREAD, COMMON, 100, 2, 10, ("slice", [0.96, 0.9, 0.75])),
    (2, "butter", "黄油", PAN, COMMON, 150, 3, 12, ("block", [1.0, 0.88, 0.35])),
    (3, "egg", "鸡蛋", PAN, COMMON, 300, 5, 15, ("egg", [1.0, 1.0, 0.97])),
    (4, "whole_wheat", "全麦面包", BREAD, COMMON, 500, 8, 18, ("slice", [0.72, 0.52, 0.32])),
    (5, "onion", "洋葱", PAN, RARE, 900, 14, 20, ("ring", [0.78, 0.5, 0.85])),
    (6, "pumpkin_bread", "南瓜面包", BREAD, RARE, 1600, 24, 25, ("slice", [1.0, 0.62, 0.2])),
    (7, "sourdough", "酸面包", BREAD, RARE, 2800, 40, 30, ("slice", [0.85, 0.7, 0.5])),
    (8, "hamburger_patty", "汉堡肉饼", PAN, RARE, 5000, 70, 35, ("patty", [0.45, 0.26, 0.14])),
    (9, "waffle", "华夫饼", BREAD, EPIC, 9000, 120, 40, ("waffle", [0.95, 0.72, 0.3])),
    (10, "tomato", "番茄", PAN, EPIC, 16000, 200, 45, ("disc", [0.92, 0.18, 0.15])),
    (11, "legend_bacon", "传奇培根", PAN, LEGENDARY, 30000, 360, 50, ("strip", [0.9, 0.35, 0.35])),
    (12, "steak", "牛排", PAN, EPIC, 50000, 600, 55, ("patty", [0.55, 0.2, 0.12])),
    (13, "ham", "火腿", PAN, EPIC, 90000, 1000, 60, ("disc", [1.0, 0.6, 0.65])),
    (14, "cheese", "芝士", PAN, LEGENDARY, 160000, 1800, 70, ("sheet", [1.0, 0.78, 0.1])),
    (15, "brioche", "布里欧修", BREAD, LEGENDARY, 300000, 3200, 80, ("slice", [0.98, 0.8, 0.42])),
    (16, "black_bread", "黑面包", BREAD, MYTHIC, 550000, 5800, 90, ("slice", [0.28, 0.2, 0.16])),
    (17, "banana_bread", "香蕉面包", BREAD, MYTHIC, 1000000, 10000, 100, ("slice", [0.88, 0.74, 0.36])),
]

# Unlock progressions: (line id, progression name, price asset, the price of each step).
# The first bread maker and the first pan are in no list: they are always there.
UNLOCK_LINES = [
    ("lineBread", "BreadMaker", "bread_makers", [600, 2500]),
    ("linePan", "FryingPan", "frying_pans", [800, 3200]),
    ("lineDecor", "Decoration", "decorations", [300, 1200, 4000]),
]
# Price signs: (sign id, name, line id, what the button names, the sign's place at each level).
SIGNS = [
    ("breadSign", "BreadMakerSign", "lineBread", "面包机", ["bm1Spot", "bm2Spot"]),
    ("panSign", "FryingPanSign", "linePan", "煎锅", ["fp1Spot", "fp2Spot"]),
    ("decorSign", "DecorationSign", "lineDecor", "装饰", ["deco0Spot", "deco1Spot", "deco2Spot"]),
]
# The tutorial's lines, step 0 to 9.
TUTORIAL_TEXTS = ["快去抽取面包吧！", "快去领取面包吧！", "把面包放入面包机吧！", "启动面包机烘烤面包！",
                  "快再去抽取食物吧！", "快去领取黄油吧！", "把黄油放入煎锅吧！", "启动煎锅开始烹饪！",
                  "在这里领取金币", "你一定要做出最大的汉堡！"]

FOOD_LAYER = "Interactable"
CHARACTER_MASK = -1 & ~(1 << 12)  # the player walks through food models


def solid(name, primitive, position, scale, color, collider_size=(1, 1, 1), layer=None):
    o = mesh(name, primitive, position, scale, color)
    o["components"].insert(0, {"type": "BoxCollider", "fields": {"size": list(collider_size)}})
    if layer:
        o["layer"] = layer
    return o


def darker(c, k=0.75):
    return [round(c[0] * k, 3), round(c[1] * k, 3), round(c[2] * k, 3), 1]


def food_shape(shape, color):
    """(collider size, child meshes) of one food model; the box fits the meshes."""
    kind, rgb = shape
    c = rgb + [1]
    if kind == "slice":
        return [0.9, 0.22, 0.8], [mesh("Crumb", "Box", [0, 0, 0], [0.84, 0.22, 0.74], c),
                                   mesh("Crust", "Box", [0, 0, 0], [0.9, 0.16, 0.8], darker(c, 0.7))]
    if kind == "block":
        return [0.7, 0.28, 0.45], [mesh("Block", "Box", [0, 0, 0], [0.7, 0.28, 0.45], c)]
    if kind == "egg":
        return [0.8, 0.14, 0.8], [mesh("White", "Cylinder", [0, -0.02, 0], [0.8, 0.05, 0.8], c),
                                   mesh("Yolk", "Sphere", [0, 0.02, 0], [0.32, 0.12, 0.32], [1.0, 0.7, 0.1, 1])]
    if kind == "ring":
        return [0.8, 0.16, 0.8], [mesh("Ring", "Cylinder", [0, 0, 0], [0.8, 0.08, 0.8], c),
                                   mesh("Hole", "Cylinder", [0, 0.01, 0], [0.45, 0.081, 0.45], darker(c, 1.2))]
    if kind == "patty":
        return [0.92, 0.24, 0.92], [mesh("Patty", "Cylinder", [0, 0, 0], [0.92, 0.12, 0.92], c)]
    if kind == "waffle":
        return [0.86, 0.2, 0.86], [mesh("Base", "Box", [0, 0, 0], [0.86, 0.2, 0.86], c),
                                    mesh("GridA", "Box", [0, 0.02, 0], [0.86, 0.18, 0.12], darker(c)),
                                    mesh("GridB", "Box", [0, 0.02, 0], [0.12, 0.18, 0.86], darker(c))]
    if kind == "disc":
        return [0.82, 0.12, 0.82], [mesh("Disc", "Cylinder", [0, 0, 0], [0.82, 0.06, 0.82], c)]
    if kind == "strip":
        return [1.1, 0.1, 0.36], [mesh("Strip", "Box", [0, 0, 0], [1.1, 0.1, 0.36], c),
                                   mesh("Fat", "Box", [0, 0.005, 0], [1.1, 0.1, 0.1], [1.0, 0.85, 0.8, 1])]
    if kind == "sheet":
        return [0.95, 0.06, 0.95], [mesh("Sheet", "Box", [0, 0, 0], [0.95, 0.06, 0.95], c)]
    raise ValueError(kind)


def food_model(food, oid, active=False, position=(0, 0, 0)):
    t, key, name, method, rarity, price, income, cook, shape = food
    size, parts = food_shape(shape, None)
    o = {"name": key, "layer": FOOD_LAYER, "active": active, "position": list(position),
         "components": [{"type": "BoxCollider", "fields": {"size": size}},
                        {"type": "Hamburgers.HamburgerItem", "fields": {"itemSO": "assets/hamburger/foods/%s.json" % key}}],
         "children": parts}
    if oid:
        o["id"] = oid
    return o


def trigger(name, position, size, components, oid=None, active=True):
    o = {"name": name, "layer": "Trigger", "position": position, "active": active,
         "components": [{"type": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0], "isTrigger": True}}] + components}
    if oid:
        o["id"] = oid
    return o


# ---- the stations ---------------------------------------------------------------------

def sign(prefix, need_text):
    return {"name": "Sign", "position": [0, 2.85, 0],
            "components": [{"type": "Hamburgers.CookRemainTime", "fields": {
                "needFood": "@%sNeed" % prefix, "turnSwitch": "@%sTurn" % prefix, "tick": "@%sTick" % prefix}}],
            "children": [
                world_text("NeedFood", need_text, [1, 1, 1, 1], 0.34, [0, 0, 0], id=prefix + "Need"),
                world_text("TurnSwitch", "按下开始！", [1, 0.85, 0.2, 1], 0.36, [0, 0, 0], id=prefix + "Turn"),
                world_text("Tick", "00:00", [1, 0.45, 0.15, 1], 0.5, [0, 0, 0], id=prefix + "Tick")]}


def locked(o, oid):
    """A station or decoration an unlock progression switches on: hidden until bought."""
    o["active"] = False
    o["components"] += [{"type": "Unlocks.UnlockObject"},
                        {"type": "Unlocks.ActiveOnUnlock", "fields": {"unlockObject": "@" + oid}}]
    return o


def bread_maker(index, position, is_locked=False):
    p = "bm%d" % index
    front = [-2.0, 0, 0]
    o = {"id": p, "name": "BreadMaker%d" % index, "position": position,
         "components": [
             {"type": "Hamburgers.BreadMaker", "fields": {
                 "breadTopPoint": "@%sTop" % p, "breadBottomPoint": "@%sBottom" % p, "toastBreadRegion": "@%sStart" % p}},
             {"type": "Hamburgers.BreadAnime", "fields": {"breadMaker": "@" + p, "startDuration": 0.4}}],
         "children": [
             solid("Counter", "Box", [0, 0.5, 0], [1.8, 1.0, 1.8], [0.55, 0.75, 0.9, 1]),
             mesh("CounterTop", "Box", [0, 1.02, 0], [1.9, 0.05, 1.9], [0.95, 0.95, 0.97, 1]),
             # The toaster: the lever slides down its groove, the knob turns a quarter.
             {"name": "Toaster", "position": [0, 0, 0],
              "components": [{"type": "Hamburgers.BreadModelAnime", "fields": {
                  "lever": "@%sLever" % p, "knobe": "@%sKnob" % p, "leverPoint": "@%sLeverDown" % p, "knobeAxis": 1}}],
              "children": [
                  mesh("Body", "Box", [0, 1.4, 0], [1.1, 0.7, 0.9], [0.85, 0.86, 0.9, 1]),
                  mesh("Slot", "Box", [0, 1.755, 0], [0.3, 0.02, 0.74], [0.15, 0.12, 0.1, 1]),
                  mesh("Groove", "Box", [-0.555, 1.45, 0.2], [0.02, 0.36, 0.05], [0.2, 0.2, 0.22, 1]),
                  dict(mesh("Lever", "Box", [-0.6, 1.6, 0.2], [0.1, 0.1, 0.16], [0.25, 0.25, 0.3, 1]), id=p + "Lever"),
                  {"id": p + "LeverDown", "name": "LeverDown", "position": [-0.6, 1.3, 0.2]},
                  {"id": p + "Knob", "name": "Knob", "position": [-0.58, 1.3, -0.2], "rotation": [0, 0, 90],
                   "children": [mesh("Dial", "Cylinder", [0, 0, 0], [0.14, 0.03, 0.14], [0.9, 0.3, 0.2, 1]),
                                mesh("Pointer", "Box", [0, 0.035, 0.04], [0.03, 0.02, 0.08], [1, 1, 1, 1])]}]},
             {"id": p + "Top", "name": "BreadTop", "position": [0, 2.05, 0]},
             {"id": p + "Bottom", "name": "BreadBottom", "position": [0, 1.6, 0]},
             trigger("AddFoodRegion", front, [2.0, 2, 2.2], [
                 {"type": "Hamburgers.AddFoodRegion", "fields": {"cookingMethod": BREAD}}]),
             trigger("CookRegion", front, [2.0, 2, 2.2], [{"type": "Hamburgers.CookRegion"}], oid=p + "Start", active=False),
             sign(p, "放入面包")]}
    return locked(o, p) if is_locked else o


def frying_pan(index, position, pan_foods, is_locked=False):
    p = "fp%d" % index
    front = [0, 0, -2.0]
    o = {"id": p, "name": "FryingPan%d" % index, "position": position,
         "components": [
             {"type": "Hamburgers.FryingPan", "fields": {
                 "FryingFoodParent": "@%sFoods" % p, "foodRoot": "@%sRoot" % p, "fryingRegion": "@%sStart" % p}},
             # The toss at the end of a cook ("EndCooking") moves the pan's body.
             {"type": "Anim.Animator", "fields": {"controller": "animation/frying_pan.json", "speed": 1}},
             {"type": "Hamburgers.FryingPanAnime", "fields": {"fryingPan": "@" + p, "pan": "@%sBody" % p, "startDuration": 0.4}}],
         "children": [
             solid("Stove", "Box", [0, 0.5, 0], [1.8, 1.0, 1.8], [0.85, 0.35, 0.3, 1]),
             mesh("StoveTop", "Box", [0, 1.02, 0], [1.9, 0.05, 1.9], [0.2, 0.2, 0.22, 1]),
             mesh("Burner", "Cylinder", [0, 1.06, 0], [1.0, 0.02, 1.0], [1.0, 0.45, 0.1, 1], shader="Unlit"),
             # Its forward axis points up: the way the food is thrown.
             {"id": p + "Body", "name": "PanBody", "position": [0, 1.12, 0], "rotation": [-90, 0, 0],
              "children": [mesh("Pan", "Cylinder", [0, 0, 0], [1.2, 0.05, 1.2], [0.22, 0.22, 0.25, 1], rotation=[90, 0, 0]),
                           mesh("Handle", "Box", [0, 0.95, 0.02], [0.14, 0.8, 0.06], [0.12, 0.1, 0.08, 1])]},
             {"name": "KnobModel", "components": [{"type": "Hamburgers.FryingModelAnime", "fields": {
                 "fryingKnobe": "@%sKnob" % p, "worldAxis": [0, 0, -1]}}],
              "children": [{"id": p + "Knob", "name": "Knob", "position": [0.6, 0.7, -0.92], "rotation": [90, 0, 0],
                            "children": [mesh("Dial", "Cylinder", [0, 0, 0], [0.18, 0.04, 0.18], [0.95, 0.9, 0.2, 1]),
                                         mesh("Pointer", "Box", [0, -0.045, 0.05], [0.035, 0.02, 0.1], [0.2, 0.2, 0.2, 1])]}]},
             {"id": p + "Foods", "name": "PanFoods", "active": False, "position": [0, 1.26, 0], "children": pan_foods},
             {"id": p + "Root", "name": "FoodRoot", "position": [0, 1.26, 0]},
             trigger("AddFoodRegion", front, [2.2, 2, 2.0], [
                 {"type": "Hamburgers.AddFoodRegion", "fields": {"cookingMethod": PAN}}]),
             trigger("FryingRagion", front, [2.2, 2, 2.0], [{"type": "Hamburgers.FryingRagion"}], oid=p + "Start", active=False),
             sign(p, "放入食材")]}
    return locked(o, p) if is_locked else o


# ---- unlocks and the tutorial ---------------------------------------------------------------

def decoration(index, position, kind):
    oid = "deco%d" % index
    if kind == "plant":
        parts = [mesh("Pot", "Cylinder", [0, 0.35, 0], [0.7, 0.35, 0.7], [0.75, 0.4, 0.25, 1]),
                 mesh("Leaves", "Sphere", [0, 1.25, 0], [1.3, 1.2, 1.3], [0.25, 0.7, 0.3, 1]),
                 mesh("Top", "Sphere", [0.1, 1.85, 0.05], [0.8, 0.7, 0.8], [0.35, 0.8, 0.35, 1])]
    else:  # a burger statue on a stand
        parts = [mesh("Stand", "Box", [0, 0.4, 0], [1.4, 0.8, 1.4], [0.95, 0.95, 0.97, 1]),
                 mesh("BunLow", "Cylinder", [0, 1.0, 0], [1.2, 0.2, 1.2], [0.95, 0.7, 0.35, 1]),
                 mesh("Patty", "Cylinder", [0, 1.3, 0], [1.3, 0.12, 1.3], [0.45, 0.26, 0.14, 1]),
                 mesh("Cheese", "Box", [0, 1.45, 0], [1.3, 0.05, 1.3], [1.0, 0.8, 0.1, 1]),
                 mesh("BunTop", "Sphere", [0, 1.7, 0], [1.25, 0.6, 1.25], [0.95, 0.65, 0.3, 1])]
    o = {"id": oid, "name": "Decoration%d" % index, "position": position, "components": [], "children": parts}
    return locked(o, oid)


def spot(oid, position):
    return {"id": oid, "name": oid[0].upper() + oid[1:], "position": position}


def price_sign(sign):
    sid, name, line, unlock_name, spots = sign
    return {"id": sid, "name": name, "layer": "Trigger", "position": [0, 0, -30],
            "components": [
                {"type": "BoxCollider", "fields": {"size": [1.8, 2, 1.8], "center": [0, 1, 0], "isTrigger": True}},
                {"type": "Hamburgers.UnlockPrompt", "fields": {
                    "promptText": "@%sPrice" % sid, "unlockProgress": "@" + line,
                    "needUnlock": ["@" + x for x in spots], "unlockName": unlock_name}}],
            "children": [
                mesh("Pad", "Box", [0, 0.02, 0], [1.7, 0.02, 1.7], [0.2, 0.85, 1.0, 0.55], shader="Unlit", transparent=True),
                mesh("Post", "Box", [0, 0.7, 0.5], [0.1, 1.4, 0.1], [0.5, 0.35, 0.2, 1]),
                mesh("Board", "Box", [0, 1.55, 0.5], [1.3, 0.6, 0.06], [0.15, 0.55, 0.95, 1]),
                world_text(name + "Price", "$0", [1, 1, 1, 1], 0.42, [0, 1.55, 0.4], id=sid + "Price"),
                world_text(name + "Lock", "解锁", [1, 0.9, 0.3, 1], 0.3, [0, 2.05, 0.4])]}


def unlock_lines():
    children = []
    for lid, pname, asset, _costs in UNLOCK_LINES:
        objects = [x for sgn in SIGNS if sgn[2] == lid for x in sgn[4]]
        unlocks = ["@" + o[:-len("Spot")] for o in objects]
        children.append({"id": lid, "name": pname + "Line", "components": [
            {"type": "Unlocks.UnlockProgress", "fields": {
                "progressName": pname, "UnlockItemData": "assets/hamburger/unlocks/%s.json" % asset, "unlocks": unlocks}}]})
    return {"id": "unlocks", "name": "Unlocks",
            "components": [{"type": "Unlocks.UnlockManager"}, {"type": "Hamburgers.UnlockSaver"}],
            "children": children}


# ---- UI ---------------------------------------------------------------------------------

def action_button(oid, name, text, color, pos, component, size=(230, 96), active=False):
    return {"id": oid, "name": name, "active": active,
            "components": [rect([1, 0], [0.5, 0.5], list(size), pos),
                           {"type": "ui.Image", "fields": {"color": color}},
                           {"type": "ui.Button"}, component],
            "children": [label(text, 42)]}


def video_badge(oid):
    return {"id": oid, "name": "VideoBadge",
            "components": [rect([1, 1], [0.5, 0.5], [40, 40], [-6, -6]),
                           {"type": "ui.Image", "fields": {"color": [0.95, 0.2, 0.25, 1], "raycastTarget": False}}],
            "children": [label("▶", 24)]}


def coin_fly():
    coins = []
    starts = [[560, -300], [600, -330], [520, -340], [640, -290], [580, -360], [540, -280]]
    for i, s in enumerate(starts):
        coins.append({"id": "flyCoin%d" % i, "name": "Coin%d" % i, "active": False,
                      "components": [rect([0.5, 0.5], [0.5, 0.5], [38, 38], s),
                                     {"type": "ui.Image", "fields": {"color": [1.0, 0.8, 0.15, 1], "raycastTarget": False}}]})
    return {"id": "coinFly", "name": "CoinFly", "active": False,
            "components": [rect([0, 1], [0.5, 0.5], [20, 20], [58, -58]),
                           {"type": "Slides.CoinAnimation", "fields": {
                               "coinList": ["@flyCoin%d" % i for i in range(len(starts))],
                               "audioSources": ["@coinSound"], "animationDuration": 0.7}}],
            "children": coins + [{"id": "coinSound", "name": "CoinSound", "components": [
                {"type": "Audio.AudioSource", "fields": {"clip": "sounds/Gain.wav", "volume": 0.5}}]}]}


def ui_canvas():
    gifts = []
    for i, amount in enumerate([1800, 6000, 20000]):
        gifts.append({"id": "gift%d" % i, "name": "Gift%d" % i,
                      "components": [rect([1, 1], [1, 1], [210, 84], [-30, -190]),
                                     {"type": "ui.Image", "fields": {"color": [0.98, 0.55, 0.15, 1]}},
                                     {"type": "ui.Button"},
                                     {"type": "Hamburgers.GetMoneyButton", "fields": {
                                         "moneyText": "@gift%dText" % i, "moneyAmount": amount}}],
                      "children": [label("获得$0", 32, oid="gift%dText" % i), video_badge("gift%dBadge" % i)]})
    return {
        "id": "ui", "name": "HamburgerUI",
        "components": [
            {"type": "ui.Canvas", "fields": {"scaleWithScreenSize": True, "referenceResolution": [1280, 720],
                                             "matchWidthOrHeight": 1, "sortOrder": 10}},
            {"type": "UI.InitChildUI"}],
        "children": [
            {"name": "LookArea", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0]}}, {"type": "ui.TouchLookArea"}]},
            {"name": "MoveStick", "components": [
                rect([0, 0], [0.5, 0.5], [170, 170], [150, 170]),
                {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.9], "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_base.png"}}}},
                {"type": "ui.TouchStick", "fields": {"handle": "@moveKnob"}}],
             "children": [{"id": "moveKnob", "name": "Knob", "components": [
                 rect([0.5, 0.5], [0.5, 0.5], [70, 70], [0, 0]),
                 {"type": "ui.Image", "fields": {"color": [1, 1, 1, 0.95], "raycastTarget": False, "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_knob.png"}}}}]}]},
            {"name": "JumpButton", "components": [
                rect([1, 0], [0.5, 0.5], [110, 110], [-430, 120]),
                {"type": "ui.Image", "fields": {"color": [1, 0.6, 0.2, 0.95], "sprite": {"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}}},
                {"type": "ui.TouchButton", "fields": {"buttonName": "Jump"}}],
             "children": [label("跳", 40)]},
            {"name": "MoneyPanel", "components": [
                rect([0, 1], [0, 1], [360, 76], [20, -20]),
                {"type": "ui.Image", "fields": {"color": [0.35, 0.18, 0.1, 0.85], "raycastTarget": False}}],
             "children": [
                 {"name": "CoinIcon", "components": [
                     rect([0, 0.5], [0.5, 0.5], [56, 56], [38, 0]),
                     {"type": "ui.Image", "fields": {"color": [1.0, 0.8, 0.15, 1], "raycastTarget": False}}],
                  "children": [label("$", 34, (0.35, 0.18, 0.1, 1))]},
                 {"id": "moneyText", "name": "MoneyText", "components": [
                     {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-84, 0], "anchoredPosition": [36, 0]}},
                     {"type": "ui.Text", "fields": {"text": "持有：$0", "fontSize": 38, "alignment": 3, "raycastTarget": False, "color": [1.0, 0.85, 0.25, 1]}},
                     {"type": "Hamburgers.MoneyDisplay"}]}]},
            {"name": "IncomePanel", "components": [
                rect([0, 1], [0, 1], [260, 56], [20, -104]),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.4, 0.2, 0.8], "raycastTarget": False}}],
             "children": [{"id": "incomeText", "name": "IncomeText", "components": [
                 fill(), {"type": "ui.Text", "fields": {"text": "$0/s", "fontSize": 34, "alignment": 4, "raycastTarget": False, "color": [0.7, 1.0, 0.6, 1]}},
                 {"type": "Hamburgers.MoneyPerSecondDisplay"}]}]},
            {"id": "gifts", "name": "Gifts", "components": [
                fill(), {"type": "Hamburgers.GetMoneySet", "fields": {
                    "getMoneyButtons": ["@gift0", "@gift1", "@gift2"], "coinAnimation": "@coinFly"}}],
             "children": gifts},
            {"id": "doubles", "name": "Doubles", "components": [
                fill(), {"type": "Hamburgers.DoubleButton", "fields": {
                    "doubleMoneyButton": "@doubleMoney", "doubleMoneyVideoImage": "@doubleMoneyBadge",
                    "doubleSpeedButton": "@doubleSpeed", "doubleSpeedVideoImage": "@doubleSpeedBadge"}}],
             "children": [
                 {"id": "doubleMoney", "name": "DoubleMoney", "components": [
                     rect([1, 1], [1, 1], [210, 84], [-30, -290]),
                     {"type": "ui.Image", "fields": {"color": [0.2, 0.7, 0.3, 1]}}, {"type": "ui.Button"}],
                  "children": [label("双倍金币", 34), video_badge("doubleMoneyBadge")]},
                 {"id": "doubleSpeed", "name": "DoubleSpeed", "components": [
                     rect([1, 1], [1, 1], [210, 84], [-30, -390]),
                     {"type": "ui.Image", "fields": {"color": [0.25, 0.5, 0.95, 1]}}, {"type": "ui.Button"}],
                  "children": [label("双倍速度", 34), video_badge("doubleSpeedBadge")]}]},
            action_button("gachaButton", "GachaButton", "抽取", [0.95, 0.35, 0.55, 1], [-170, 170],
                          {"type": "Hamburgers.GachaButton", "fields": {"gachaSwitch": "@lever"}}),
            action_button("purchaseButton", "PurchaseButton", "购买", [0.2, 0.72, 0.35, 1], [-170, 170],
                          {"type": "Hamburgers.PurchaseButton", "fields": {"gachaDisplay": "@display", "textPrompt": "@prompt"}}),
            action_button("putInButton", "PutInFoodButton", "放入", [0.95, 0.6, 0.15, 1], [-170, 170],
                          {"type": "Hamburgers.PutInFoodButton"}),
            action_button("toastButton", "ToastBreadButton", "烘烤", [0.9, 0.45, 0.2, 1], [-170, 170],
                          {"type": "Hamburgers.ToastBreadButton", "fields": {"toastBreadRegion": ["@bm0Start", "@bm1Start", "@bm2Start"]}}),
            action_button("fryButton", "FryingButton", "煎制", [0.9, 0.3, 0.25, 1], [-170, 170],
                          {"type": "Hamburgers.FryingButton", "fields": {"toastBreadRegion": ["@fp0Start", "@fp1Start", "@fp2Start"]}}),
            action_button("dropButton", "DropItemButton", "丢弃", [0.45, 0.45, 0.5, 1], [-170, 290],
                          {"type": "Hamburgers.DropItemButton", "fields": {"itemSlot": "@hand"}}, size=(170, 76)),
            {"id": "unlockButton", "name": "UnlockButton", "active": False,
             "components": [rect([1, 0], [0.5, 0.5], [440, 96], [-290, 170]),
                            {"type": "ui.Image", "fields": {"color": [0.16, 0.16, 0.2, 0.92]}},
                            {"type": "ui.Button"},
                            {"type": "Hamburgers.UnlockButton", "fields": {
                                "discriptionText": "@unlockText", "unlockPrompts": ["@" + s[0] for s in SIGNS]}}],
             "children": [{"id": "unlockText", "name": "UnlockText", "components": [fill(), {"type": "ui.Text", "fields": {
                 "text": "", "fontSize": 34, "alignment": 4, "raycastTarget": False, "color": [0, 1, 0, 1]}}]}]},
            # The guide arrow's labels over its target.
            {"id": "guideDistance", "name": "GuideDistance", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0], [160, 44], [0, 0]),
                {"type": "ui.Text", "fields": {"text": "", "fontSize": 34, "alignment": 4, "raycastTarget": False, "color": [1, 0.9, 0.2, 1]}}]},
            {"id": "guideDestination", "name": "GuideDestination", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0], [160, 40], [0, 0]),
                {"type": "ui.Text", "fields": {"text": "目的地", "fontSize": 28, "alignment": 4, "raycastTarget": False, "color": [1, 1, 1, 1]}}]},
            # The tutorial's line at the top; its backdrop shows with the text.
            {"id": "tutorialPrompt", "name": "TutorialPrompt", "active": False, "components": [
                rect([0.5, 1], [0.5, 1], [520, 84], [20, -22]),
                {"type": "ui.Image", "fields": {"color": [0.45, 0.12, 0.5, 0.9], "raycastTarget": False}},
                {"type": "Hamburgers.TutorialPrompt", "fields": {"tutorialText": "@tutorialText", "displayDuration": 6}}],
             "children": [{"id": "tutorialText", "name": "TutorialText", "active": False, "components": [
                 fill(), {"type": "ui.Text", "fields": {"text": "", "fontSize": 40, "alignment": 4, "raycastTarget": False,
                                                         "color": [1, 0.92, 0.3, 1]}}]}]},
            {"id": "promptBox", "name": "Prompt", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [560, 90], [0, 120]),
                {"type": "ui.Image", "fields": {"color": [0.1, 0.1, 0.12, 0.88], "raycastTarget": False}},
                {"type": "UI.MoveAppearance", "fields": {"duration": 0.25, "appearVector": [0, -80, 0], "disappearDistance": 80}}],
             "children": [{"id": "promptText", "name": "PromptText", "components": [
                 fill(), {"type": "ui.Text", "fields": {"text": "", "fontSize": 38, "alignment": 4, "raycastTarget": False, "color": [1, 1, 1, 1]}}]}]},
            {"id": "prompt", "name": "TextPrompt", "components": [
                {"type": "UI.TextPrompt", "fields": {"text": "@promptText", "panel": "@promptBox"}}]},
            coin_fly()]}


# ---- the scene ---------------------------------------------------------------------------

def scene():
    lib = [food_model(f, "lib_" + f[1]) for f in FOODS]
    window = [food_model(f, "win_" + f[1]) for f in FOODS]
    hand = [food_model(f, "hand_" + f[1]) for f in FOODS]

    def pan_foods():
        return [food_model(f, None, active=True) for f in FOODS if f[3] == PAN]

    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Render.Light", "fields": {"color": [1, 0.95, 0.88, 1], "intensity": 1.0}}]},
        {"name": "Environment", "components": [
            {"type": "Render.Environment", "fields": {"skyColor": [0.62, 0.82, 1.0, 1], "horizonColor": [1.0, 0.9, 0.8, 1],
                                                      "groundColor": [0.6, 0.5, 0.4, 1], "ambientIntensity": 0.55}}]},
        # Managers first: the components below find them when they are created.
        # The save list loads the doublings first: a resumed station reads the
        # halved cooking time.
        {"id": "double", "name": "DoubleManager", "components": [{"type": "Hamburgers.DoubleManager"}]},
        {"id": "money", "name": "MoneyManager", "components": [{"type": "Hamburgers.MoneyManager"}]},
        {"id": "factory", "name": "HFactory", "components": [
            {"type": "Hamburgers.HFactory", "fields": {
                "factoryDatas": [{"hamburgerItem": "@lib_" + f[1], "weight": 1} for f in FOODS], "FryingList": []}},
            {"type": "Hamburgers.ProbabilityController", "fields": {"itemSlot": "@hand"}}],
         "children": [{"name": "FoodLibrary", "active": False, "children": lib}]},
        {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 2], "scale": [40, 1, 40], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "Render.MeshFilter", "fields": {"primitive": "Box"}},
            {"type": "Render.MeshRenderer", "fields": {"material": mat([0.78, 0.58, 0.4, 1])}}]},
        mesh("Rug", "Cylinder", [0, 0.01, 2.5], [6.5, 0.01, 6.5], [0.95, 0.5, 0.42, 1]),
        {"name": "Walls", "children": [
            solid("Back", "Box", [0, 2.5, 13], [26, 5, 0.4], [1.0, 0.93, 0.8, 1]),
            solid("Left", "Box", [-13, 2.5, 2], [0.4, 5, 22], [0.98, 0.86, 0.74, 1]),
            solid("Right", "Box", [13, 2.5, 2], [0.4, 5, 22], [0.98, 0.86, 0.74, 1]),
            mesh("Stripe", "Box", [0, 1.2, 12.75], [25.8, 0.3, 0.1], [0.9, 0.45, 0.35, 1]),
            mesh("Window1", "Box", [-5, 3.0, 12.75], [3, 1.6, 0.1], [0.7, 0.88, 1.0, 1], shader="Unlit"),
            mesh("Window2", "Box", [5, 3.0, 12.75], [3, 1.6, 0.1], [0.7, 0.88, 1.0, 1], shader="Unlit")]},
        # The gacha machine: lever on its right, the window in front.
        {"id": "gacha", "name": "GachaMachine", "position": [-6, 0, 3],
         "children": [
             solid("Body", "Box", [0, 1.3, 0], [2.4, 2.6, 1.6], [0.95, 0.4, 0.55, 1]),
             mesh("Dome", "Sphere", [0, 2.75, 0], [1.8, 0.9, 1.2], [0.75, 0.9, 1.0, 0.55], transparent=True),
             mesh("Glass", "Box", [0, 1.55, -0.82], [1.6, 1.1, 0.04], [0.8, 0.95, 1.0, 0.35], transparent=True),
             mesh("Tray", "Box", [0, 0.9, -1.05], [1.6, 0.1, 0.5], [0.98, 0.85, 0.3, 1]),
             mesh("LeverBase", "Cylinder", [1.32, 1.3, -0.2], [0.3, 0.1, 0.3], [0.4, 0.4, 0.45, 1], rotation=[0, 0, 90]),
             world_text("Title", "美食扭蛋机", [1, 1, 1, 1], 0.42, [0, 3.45, 0]),
             {"id": "window", "name": "Window", "position": [0, 1.45, -1.1],
              "components": [{"type": "Hamburgers.GachaAnime", "fields": {
                  "blackMaterial": mat([0.04, 0.04, 0.05, 1], shader="Unlit"), "displayTime": 0.2, "displayObjectTimes": 8}}],
              "children": window},
             {"id": "label", "name": "Label", "position": [0, 1.45, -1.1],
              "components": [{"type": "Hamburgers.GachaMessageText", "fields": {
                  "gachaDisplay": "@display", "itemNameText": "@labelName", "rarityText": "@labelRarity", "priceText": "@labelPrice"}}],
              "children": [
                  world_text("LabelName", "", [1, 1, 1, 1], 0.34, [0, 0.95, 0], id="labelName"),
                  world_text("LabelRarity", "", [1, 1, 1, 1], 0.3, [0, 0.65, 0], id="labelRarity"),
                  world_text("LabelPrice", "", [1, 0.85, 0.2, 1], 0.34, [0, 0.35, 0], id="labelPrice")]},
             dict(trigger("LeverRegion", [2.4, 0, -0.9], [1.8, 2, 2.0], [{"type": "Hamburgers.GachaSwitch"}], oid="lever"),
                  children=[{"name": "LeverModel", "position": [-0.9, 1.3, 0.7],
                             "components": [{"type": "Anim.Animator", "fields": {"controller": "animation/gacha_lever.json", "speed": 1}}],
                             "children": [{"name": "LeverArm", "position": [0.05, 0, 0], "children": [
                                 mesh("Arm", "Box", [0, 0.3, 0], [0.1, 0.6, 0.1], [0.35, 0.35, 0.4, 1]),
                                 mesh("Ball", "Sphere", [0, 0.65, 0], [0.26, 0.26, 0.26], [0.95, 0.2, 0.2, 1])]}]}]),
             # The draw sits on the window's region: where the food is collected (the tutorial points there).
             trigger("WindowRegion", [0, 0, -2.2], [2.0, 2, 1.8], [
                 {"type": "Hamburgers.GachaPlace", "fields": {"gachaSwitch": "@lever", "itemSlot": "@hand", "gachaAnime": "@window"}},
                 {"type": "Hamburgers.GachaDisplay", "fields": {
                     "gachaAnime": "@window", "itemSlot": "@hand", "gachaSwitch": "@lever"}}], oid="display"),
             mesh("LeverPad", "Box", [2.4, 0.02, -0.9], [1.6, 0.02, 1.8], [0.95, 0.4, 0.55, 0.6], shader="Unlit", transparent=True),
             mesh("WindowPad", "Box", [0, 0.02, -2.2], [1.8, 0.02, 1.6], [0.3, 0.8, 0.4, 0.6], shader="Unlit", transparent=True)]},
        # The stations and decorations; the locked ones show once bought
        # (their ActiveOnUnlock is wired by the kitchen's UI start-up).
        {"name": "Kitchen", "components": [{"type": "UI.InitChildUI"}], "children": [
            bread_maker(0, [7, 0, 1]),
            bread_maker(1, [7, 0, 5], is_locked=True),
            bread_maker(2, [7, 0, -3], is_locked=True),
            frying_pan(0, [-2, 0, 10], pan_foods()),
            frying_pan(1, [2.5, 0, 10], pan_foods(), is_locked=True),
            frying_pan(2, [-6.5, 0, 10], pan_foods(), is_locked=True),
            decoration(0, [-10.5, 0, -5], "plant"),
            decoration(1, [10.5, 0, 10.5], "plant"),
            decoration(2, [-10.5, 0, 7], "statue")]},
        # Where each price sign stands: in front of the next locked place.
        {"name": "UnlockSpots", "children": [
            spot("bm1Spot", [5, 0, 5]), spot("bm2Spot", [5, 0, -3]),
            spot("fp1Spot", [2.5, 0, 8]), spot("fp2Spot", [-6.5, 0, 8]),
            spot("deco0Spot", [-8.5, 0, -5]), spot("deco1Spot", [8.8, 0, 9.0]), spot("deco2Spot", [-8.5, 0, 7])]},
        unlock_lines(),
        {"name": "PriceSigns", "children": [price_sign(x) for x in SIGNS]},
        # The plate on its table, its ring of income numbers and the income label.
        solid("Table", "Cylinder", [0, 0.45, 3], [2.4, 0.45, 2.4], [0.75, 0.5, 0.3, 1], collider_size=(0.8, 2, 0.8)),
        mesh("PlateDish", "Cylinder", [0, 0.93, 3], [1.7, 0.03, 1.7], [1, 1, 1, 1]),
        {"id": "plate", "name": "Plate", "position": [0, 0.96, 3],
         "components": [{"type": "Hamburgers.Plate"}, {"type": "Hamburgers.MoneyPerSecond"}],
         "children": [
             {"id": "ring", "name": "Ring", "components": [
                 {"type": "Hamburgers.PlateRing", "fields": {"radius": 1.0}},
                 {"type": "Hamburgers.PlateNumberAnime", "fields": {
                     "plate": "@plate", "plateRing": "@ring", "foodNumberPrefab": "@foodNumber", "poolSize": 50,
                     "player": "@rig/Player", "cameraPoint": "@rig/FreeLookCamera"}}]},
             {"id": "foodNumber", "name": "FoodNumberPrefab", "active": False, "components": [
                 {"type": "ui.WorldText", "fields": {"text": "", "color": [1, 0.85, 0.2, 1], "characterSize": 0.28}},
                 {"type": "Hamburgers.FoodNumber", "fields": {"label": "@foodNumber"}}]}]},
        {"name": "IncomeLabel", "position": [0, 3.4, 3], "components": [
            {"type": "ui.WorldText", "fields": {"text": "$0/s", "color": [0.45, 1.0, 0.45, 1], "characterSize": 0.45}},
            {"type": "Hamburgers.MPSInScene", "fields": {"plateRing": "@ring", "cameraPoint": "@rig/FreeLookCamera", "plate": "@plate"}}]},
        # The money pick-up point in front of the plate.
        {"id": "moneyGetter", "name": "MoneyGetter", "layer": "Trigger", "position": [0, 0, -1.6],
         "components": [
             {"type": "BoxCollider", "fields": {"size": [1.8, 2, 1.8], "center": [0, 1, 0], "isTrigger": True}},
             {"type": "Hamburgers.MoneyGetter", "fields": {"maxAccumulateTime": 20, "coinAnimation": "@coinFly"}}],
         "children": [
             mesh("Pad", "Cylinder", [0, 0.03, 0], [1.7, 0.03, 1.7], [1.0, 0.8, 0.15, 1]),
             mesh("Coin", "Cylinder", [0, 0.5, 0], [0.6, 0.06, 0.6], [1.0, 0.85, 0.2, 1], rotation=[90, 0, 0]),
             {"name": "PileText", "position": [0, 1.3, 0], "components": [
                 {"type": "ui.WorldText", "fields": {"text": "$0", "color": [1.0, 0.85, 0.2, 1], "characterSize": 0.45}},
                 {"type": "Hamburgers.MoneyGetterText", "fields": {"moneyGetter": "@moneyGetter"}}]}]},
        {"template": "templates/character.json", "id": "rig", "position": [2.5, 0.05, -7],
         "overrides": [
             {"path": "Player", "type": "CharacterController", "fields": {"collisionMask": CHARACTER_MASK}},
             {"path": "Player", "children": [
                 {"id": "hand", "name": "Hand", "position": [0, 1.1, 0.55],
                  "components": [{"type": "HItemSlot", "fields": {"animator": "@rig/Player/Model"}}],
                  "children": hand}]},
             {"path": "FreeLookCamera", "type": "Render.Camera", "fields": {"backgroundColor": [0.62, 0.82, 1.0, 1]}}]},
        {"id": "cookSavers", "name": "CookSavers", "components": [
            {"type": "Hamburgers.BreadMakerSL", "fields": {"breadMakers": ["@bm0", "@bm1", "@bm2"]}},
            {"type": "Hamburgers.FryingPanSL", "fields": {"fryingPans": ["@fp0", "@fp1", "@fp2"]}}]},
        # The guide arrow's trail, shown by the tutorial.
        guide_arrow(),
        {"id": "tutorial", "name": "Tutorial", "components": [{"type": "Hamburgers.Tutorial", "fields": {
            "initMoney": 460, "stepTexts": TUTORIAL_TEXTS, "guideArrow": "@guideArrow", "gachaSwitchPoint": "@lever",
            "gachaPlacePoint": "@display", "itemSlot": "@hand", "firstBreadMackerPoint": "@bm0",
            "firstFryingPanPoint": "@fp0", "moneyGetter": "@moneyGetter", "tutorialPrompt": "@tutorialPrompt"}}]},
        {"name": "AudioManager", "components": [{"type": "Tools.AudioManager"}],
         "children": [{"name": n, "components": [{"type": "Audio.AudioSource", "fields": {
             "clip": "sounds/%s.wav" % n, "volume": 0.8, "loop": n == "Frying"}}]}
             for n in ["Buy", "Gain", "OpenPanel", "Ding", "PushBread", "Frying"]]},
        ui_canvas(),
        {"template": "templates/pause.json"},
        {"id": "save", "name": "SaveManager", "components": [
            {"type": "Hamburgers.HSaveManager", "fields": {
                "saveList": ["@double", "@money", "@factory", "@plate", "@moneyGetter", "@gifts", "@unlocks",
                             "@cookSavers", "@tutorial"],
                "loadOnStart": True}}]},
    ]
    return {"name": "Hamburger", "objects": objects}


def main():
    foods_dir = os.path.join(CONTENT, "assets", "hamburger", "foods")
    os.makedirs(foods_dir, exist_ok=True)
    for t, key, name, method, rarity, price, income, cook, _shape in FOODS:
        asset = {"type": "Hamburgers.HamburgerItemSO", "fields": {
            "itemType": t, "displayName": name, "cookingMethod": method, "itemRarity": rarity,
            "itemPrice": price, "addMoneySpeed": income, "cookingTime": cook}}
        with open(os.path.join(foods_dir, key + ".json"), "w", encoding="utf-8") as f:
            json.dump(asset, f, ensure_ascii=False, indent=2)
            f.write("\n")
    unlocks_dir = os.path.join(CONTENT, "assets", "hamburger", "unlocks")
    os.makedirs(unlocks_dir, exist_ok=True)
    for _lid, _name, asset, costs in UNLOCK_LINES:
        with open(os.path.join(unlocks_dir, asset + ".json"), "w", encoding="utf-8") as f:
            json.dump({"type": "UpgradeDatas.UnlockItemData", "fields": {"unlockCosts": costs}}, f, ensure_ascii=False, indent=2)
            f.write("\n")
    with open(os.path.join(CONTENT, "scenes", "Hamburger.json"), "w", encoding="utf-8") as f:
        f.write(dump_scene(scene(), nested_overrides=False))


if __name__ == "__main__":
    main()
