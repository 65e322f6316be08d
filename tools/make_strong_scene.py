#!/usr/bin/env python3
"""Writes the strength game's content: the gym scene (content/scenes/Strong.json),
the lifting animation set (content/animation/strong_character.json, the
character set with a looping lift and its stop trigger) and the six body
model skeletons (content/animation/strong_band1..6.json).

The lanes, body models and HUD repeat one pattern many times, so the scene is
generated from the tables below. Edit them here and run the script again:

    python3 tools/make_strong_scene.py

Design numbers (strength base 36, +15 % per level, one gain of 1 per 0.8 s
lift): level 10, the first cap and rebirth, is 731 strength, about ten minutes
of lifting in the gym, five in the x2 room; each lane drains `consum` strength
per second over 20 m pushed at 5 m/s (4.2 s), so lane N needs the strength
given in NEED below (lane 8 is only just clearable at the first cap).
"""

import copy
import json
import os

from content_parts import (PROMPT_LAYER, WINDOW_LAYER, button, dump_scene, fill, hud_canvas_components, image,  # noqa: F401
                           label, layer, mat, mesh, rebirth_open, rect, text, world_text)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

STRENGTH_BASE = 36
# (strength drained per second) for lanes 1..8
LANES = [8, 20, 35, 55, 80, 110, 140, 170]
LANE_LENGTH = 20.0
LANE_START = 4.0
LANE_WIDTH = 4.0
PUSH_SECONDS = (LANE_LENGTH + 0.8) / 5.0
NEED = [int(c * PUSH_SECONDS + 0.999) for c in LANES]
# The stone: rolls on 2 m/s, pulled back at 4 m/s^2, ends 3 m from where it started.
STONE_RADIUS = 0.9
STONE_ROLL = {"initialSpeed": 2.0, "acceleration": -4.0, "moveDistance": 3.0}
# Fitness rooms: (multiple shown, fitnessBuffValue, x)
FITNESS = [(2, 1.0, -15.0), (3, 2.0, 15.0)]
BANDS = 6
START = [0, 0.05, -16]

# Cups. Each lane pays its one-time cup (CUPS_PER_LANE x lane number, at the
# far end) once, and its triple cup (three times that, for a video) once: 6n
# cups in all from lane n, 216 from the eight lanes. The ad cup panel pays
# twice the cup of the furthest lane for every video.
CUPS_PER_LANE = 2
ONE_TIME_ID = 100   # one-time cup of lane n: id 100 + n
TRIPLE_ID = 200     # triple cup of lane n: id 200 + n
# Dumbbell stands: (price in cups, base strength per lift). Stage 0 is the
# start. Stage 1 is one lane's cups away, stage 2 about the first three lanes
# with their videos; the top stages need the lanes past the first rebirth.
STAGES = [(0, 1), (6, 2), (24, 3), (60, 5), (110, 8), (180, 12), (270, 18), (400, 26)]
STAND_Z = -4.0
LABEL_COLOR = [0.6, 1.0, 1.0, 1]  # the stand labels: pale cyan over the gym's warm walls
STAND_SPACING = 3.0
# Tails: (type, name, strength factor, price in cups, colour)
TAILS = [(1, "普通尾巴", 1.2, 8, [0.85, 0.85, 0.9, 1]), (2, "稀有尾巴", 1.5, 20, [0.3, 0.6, 1.0, 1]),
         (3, "星星尾巴", 2.0, 45, [1.0, 0.85, 0.25, 1]), (4, "黄金尾巴", 2.5, 80, [1.0, 0.7, 0.1, 1]),
         (5, "双星尾巴", 3.0, 130, [0.75, 0.4, 1.0, 1]), (6, "三星尾巴", 4.0, 200, [1.0, 0.35, 0.45, 1])]
# Portals: one per lane but the last; portal i leads to the start of lane
# i + 1 once lane i is cleared. Price in cups.
PORTAL_PRICES = [3, 6, 10, 15, 22, 30, 40]


def solid(name, primitive, position, scale, color, layer=None, oid=None):
    o = mesh(name, primitive, position, scale, color)
    o["components"].insert(0, {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})
    if layer:
        o["layer"] = layer
    if oid:
        o["id"] = oid
    return o


def trigger(name, position, size, components, oid=None, center_y=None):
    cy = size[1] / 2 if center_y is None else center_y
    o = {"name": name, "layer": "Trigger", "position": position,
         "components": [{"type": "BoxCollider", "fields": {"size": size, "center": [0, cy, 0], "isTrigger": True}}] + components}
    if oid:
        o["id"] = oid
    return o


# ---- animation ---------------------------------------------------------------------------

def lift_controller():
    with open(os.path.join(CONTENT, "animation", "character.json"), encoding="utf-8") as f:
        c = json.load(f)
    fields = c["fields"]
    fields["parameters"].append({"name": "StopLift", "kind": "trigger", "value": 0})
    base = fields["layers"][0]
    for s in base["states"]:
        if s["name"] == "Lift":
            s["length"] = 0.8
            s["loop"] = True
    trans = []
    for t in base["transitions"]:
        if t["from"] == "Lift" and t["to"] == "Idle":
            trans.append({"from": "Lift", "to": "Idle", "when": ["StopLift"], "duration": 0.15})
        elif t["from"] == "*" and t["to"] == "Lift":
            trans.append(t)
            trans.append({"from": "*", "to": "Idle", "when": ["StopLift"], "duration": 0.15})
        else:
            trans.append(t)
    base["transitions"] = trans
    return c


PARTS = {"LegL": "LegL", "LegR": "LegR", "Body": "Body", "Head": "Body/Head", "ArmL": "Body/ArmL", "ArmR": "Body/ArmR"}


def avatar(band):
    return {"type": "Anim.Avatar", "fields": {"parts": {k: "Band%d/%s" % (band, v) for k, v in PARTS.items()}}}


# ---- the player's body models ----------------------------------------------------------------

SHIRTS = [[0.2, 0.55, 0.95, 1], [0.2, 0.75, 0.45, 1], [0.95, 0.6, 0.2, 1],
          [0.85, 0.25, 0.3, 1], [0.6, 0.35, 0.85, 1], [0.95, 0.8, 0.15, 1]]
SKIN = [1, 0.82, 0.66, 1]


def dumbbell(name, position, color=(0.3, 0.3, 0.35, 1), oid=None, index=None):
    o = {"name": name, "position": position, "children": [
        mesh("Bar", "Cylinder", [0, 0, 0], [0.06, 0.3, 0.06], [0.75, 0.75, 0.8, 1], rotation=[0, 0, 90]),
        mesh("PlateL", "Cylinder", [-0.26, 0, 0], [0.26, 0.06, 0.26], list(color), rotation=[0, 0, 90]),
        mesh("PlateR", "Cylinder", [0.26, 0, 0], [0.26, 0.06, 0.26], list(color), rotation=[0, 0, 90])]}
    if oid:
        o["id"] = oid
    if index is not None:
        o["components"] = [{"type": "Dumbbell", "fields": {"index": index}}]
    return o


def body_model(band):
    """Band 1 is the template's build; each band adds muscle."""
    k = band - 1
    chest = 0.62 + 0.08 * k
    arm = 0.16 + 0.035 * k
    leg = 0.22 + 0.02 * k
    shirt = SHIRTS[k]
    pid = "band%d" % band
    return {"id": pid, "name": "Band%d" % band, "active": band == 1,
            "components": [{"type": "Strongs.StrongPlayerModel", "fields": {
                "respawnTimes": band, "dumbbellIdleSlot": "@%sIdle" % pid, "dumbbellLiftSlot": "@%sLift" % pid,
                "stonePoint": "@%sStone" % pid, "animatorController": "animation/strong_character.json",
                "avatar": "animation/strong_band%d.json" % band}}],
            "children": [
                {"name": "LegL", "position": [-0.15, 0.8, 0], "children": [
                    mesh("LegMesh", "Capsule", [0, -0.4, 0], [leg, 0.42, leg], [0.2, 0.25, 0.4, 1])]},
                {"name": "LegR", "position": [0.15, 0.8, 0], "children": [
                    mesh("LegMesh", "Capsule", [0, -0.4, 0], [leg, 0.42, leg], [0.2, 0.25, 0.4, 1])]},
                {"name": "Body", "position": [0, 0.8, 0], "children": [
                    mesh("BodyMesh", "Capsule", [0, 0.33, 0], [chest, 0.42 + 0.02 * k, 0.42 + 0.03 * k], shirt),
                    {"name": "Head", "position": [0, 0.7 + 0.02 * k, 0], "children": [
                        mesh("HeadMesh", "Sphere", [0, 0.2, 0], [0.4, 0.4, 0.4], SKIN),
                        mesh("Hair", "Sphere", [0, 0.3, -0.03], [0.42, 0.26, 0.42], [0.15, 0.12, 0.1, 1]),
                        mesh("EyeL", "Sphere", [-0.07, 0.22, 0.18], [0.06, 0.07, 0.04], [0.15, 0.12, 0.1, 1]),
                        mesh("EyeR", "Sphere", [0.07, 0.22, 0.18], [0.06, 0.07, 0.04], [0.15, 0.12, 0.1, 1])]},
                    {"name": "ArmL", "position": [-(chest / 2 + 0.05), 0.62, 0], "children": [
                        mesh("ArmMesh", "Capsule", [0, -0.3, 0], [arm, 0.32, arm], SKIN),
                        {"id": pid + "IdleL", "name": "HandL", "position": [0, -0.62, 0]}]},
                    {"name": "ArmR", "position": [chest / 2 + 0.05, 0.62, 0], "children": [
                        mesh("ArmMesh", "Capsule", [0, -0.3, 0], [arm, 0.32, arm], SKIN),
                        {"id": pid + "Idle", "name": "DumbbellIdle", "position": [0, -0.62, 0.05],
                         "children": [dumbbell("Dumbbell", [0, 0, 0])]},
                        {"id": pid + "Lift", "name": "DumbbellLift", "active": False, "position": [0, -0.62, 0.05],
                         "children": [dumbbell("Dumbbell", [0, 0, 0], (0.85, 0.3, 0.25, 1))]}]}]},
                {"id": pid + "Stone", "name": "StonePoint", "position": [0, 1.0, 0.5]}]}


def rig():
    hide = [{"path": "Player/Model/" + n, "active": False} for n in ("LegL", "LegR", "Body")]
    return {"template": "templates/character.json", "id": "rig", "position": START,
            "overrides": hide + [
                {"path": "Player", "components": [
                    {"type": "Strongs.AddStrength", "fields": {"speedValue": "@managers", "speedAttribute": "@managers"}},
                    {"type": "Strongs.LiftInput", "fields": {"characterInput": "@rig/Player", "strongLift": "@rig/Player/Actions"}}]},
                {"path": "Player/Actions", "components": [
                    {"type": "Strongs.StrongLift", "fields": {"actionStateName": 9, "addStrength": "@rig/Player",
                                                              "addDelayTime": 0.3, "loopTime": 0.8}},
                    {"type": "Strongs.PushStoneAction", "fields": {"actionStateName": 10, "characterInput": "@rig/Player",
                                                                   "ground": "@rig/Player", "inputVelocity": "@rig/Player",
                                                                   "runSpeed": 5}},
                    {"type": "Strongs.StrongDeadAction", "fields": {"actionStateName": 11, "model": "@rig/Player/Model",
                                                                    "playerInput": "@rig/Player"}}]},
                {"path": "Player/Model", "type": "Anim.Animator", "fields": {
                    "controller": "animation/strong_character.json", "avatar": "animation/strong_band1.json"}},
                {"path": "Player/Model", "components": [
                    {"type": "Strongs.PlayerModelController", "fields": {
                        "playerModels": ["@band%d" % b for b in range(1, BANDS + 1)],
                        "strongLift": "@rig/Player/Actions", "strongValue": "@managers"}}],
                 "children": [body_model(b) for b in range(1, BANDS + 1)] + [tail_models()]},
                {"path": "FreeLookCamera", "type": "Render.Camera", "fields": {
                    "farClipPlane": 300, "backgroundColor": [0.58, 0.8, 1.0, 1]}}] + pet_follow_points()}


# ---- the gym -------------------------------------------------------------------------------

def gym():
    racks = []
    for i, x in enumerate([-6, -3, 3, 6]):
        racks.append({"name": "LiftSpot%d" % (i + 1), "position": [x, 0, -10], "children": [
            mesh("Mat", "Box", [0, 0.02, 0], [2.2, 0.04, 2.2], [0.25, 0.25, 0.3, 1]),
            dumbbell("Dumbbell", [0, 0.15, 0.7])]})
    rack = {"name": "DumbbellRack", "position": [0, 0, -21], "children": [
        solid("Shelf", "Box", [0, 0.6, 0], [10, 1.2, 1.2], [0.55, 0.35, 0.2, 1])] +
        [dumbbell("Dumbbell%d" % i, [-4 + i * 1.6, 1.35, 0], (0.3 + 0.1 * i, 0.3, 0.35, 1)) for i in range(6)]}
    return [
        {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 8], "scale": [70, 1, 72], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "Render.MeshFilter", "fields": {"primitive": "Box"}},
            {"type": "Render.MeshRenderer", "fields": {"material": mat([0.55, 0.72, 0.5, 1])}}]},
        mesh("GymFloor", "Box", [0, 0.01, -11], [34, 0.02, 24], [0.78, 0.62, 0.45, 1]),
        {"name": "GymWalls", "children": [
            solid("Back", "Box", [0, 2, -23.5], [34, 4, 0.5], [0.95, 0.9, 0.82, 1]),
            solid("Left", "Box", [-17.25, 2, -11.5], [0.5, 4, 24.5], [0.92, 0.86, 0.78, 1]),
            solid("Right", "Box", [17.25, 2, -11.5], [0.5, 4, 24.5], [0.92, 0.86, 0.78, 1])]},
        world_text("GymTitle", "力量健身房", [1, 0.95, 0.6, 1], 0.9, [0, 4.6, -22.8]),
        world_text("LiftHint", "按“举”锻炼力量", [1, 1, 1, 1], 0.45, [0, 1.8, -10])] + racks + [rack]


STAND_COLORS = [[0.45, 0.45, 0.5, 1], [0.35, 0.55, 0.9, 1], [0.3, 0.75, 0.45, 1], [0.95, 0.6, 0.2, 1],
                [0.85, 0.3, 0.3, 1], [0.6, 0.35, 0.85, 1], [0.95, 0.8, 0.15, 1], [0.2, 0.2, 0.25, 1]]


def stand_x(i):
    return (i - (len(STAGES) - 1) / 2.0) * STAND_SPACING


def shop_stands():
    """The dumbbell stands in a row between the lifting mats and the lanes."""
    stands = []
    for i, (price, gain) in enumerate(STAGES):
        sid = "stand%d" % i
        stands.append({"id": sid, "name": "Stand%d" % i, "position": [stand_x(i), 0, STAND_Z], "components": [
            {"type": "Strongs.StrongShopButton", "fields": {"shopIndex": i, "price": price, "speedIncrease": gain,
                                                            "speedAttribute": "@managers"}},
            {"type": "Strongs.StrongShopEffect", "fields": {"button": "@" + sid, "rr": "@%sBase" % sid}}],
            "children": [
                dict(solid("Base", "Box", [0, 0.4, 0], [1.6, 0.8, 1.6], [1, 0.92, 0.02, 1]), id=sid + "Base"),
                {"name": "Show", "position": [0, 1.35, 0], "components": [
                    {"type": "Generals.FloatingObject", "fields": {"maxUp": 0.12, "maxDown": 0.12, "rotationSpeed": 60}}],
                 "children": [dumbbell("Dumbbell", [0, 0, 0], STAND_COLORS[i])]},
                world_text("Number", "%d" % i, [0.2, 0.15, 0.1, 1], 0.5, [0, 0.45, -0.82]),
                trigger("BuyRegion", [0, 0, 0], [2.8, 2, 2.8], [{"type": "Strongs.StrongShopTrigger"}])]})
    label = {"id": "shopLabel", "name": "ShopLabel", "active": False, "components": [
        {"type": "ui.WorldText", "fields": {"text": "", "color": LABEL_COLOR, "characterSize": 0.34}},
        {"type": "Strongs.StrongShopMsg"}]}
    return [{"id": "shopStands", "name": "DumbbellShop", "components": [
        {"type": "Strongs.StrongShopMsgMgr", "fields": {"msgPrefab": "@shopLabel", "strongShopRoot": "@shopStands",
                                                        "offset": [0, 2.0, 0], "scale": 1, "billBoardInRagion": "@gymBillboards"}}],
             "children": stands},
            label,
            trigger("GymBillboards", [0, 0, -11], [34, 4, 24],
                    [{"type": "Runs.BillBoardInRagion", "fields": {"isReverse": True}}], oid="gymBillboards"),
            world_text("ShopTitle", "哑铃商店", [1, 0.95, 0.6, 1], 0.5, [0, 3.0, STAND_Z + 1.2])]


def tail_models():
    """The tails behind the player's body, one per type, shown when equipped."""
    kids = []
    for t, name, factor, price, color in TAILS:
        segs = 2 + t // 2
        kids.append({"name": "Tail%d" % t, "active": False, "components": [
            {"type": "Strongs.StrongTail", "fields": {"tailType": t, "tailValue": factor}}],
            "children": [mesh("Seg%d" % k, "Sphere", [0, 0.95 - 0.06 * k, -0.35 - 0.22 * k],
                              [0.22 + 0.03 * t - 0.03 * k] * 3, color) for k in range(segs)]})
    return {"id": "tails", "name": "Tails", "components": [
        {"type": "Strongs.StrongTails", "fields": {"speedAttribute": "@managers"}}], "children": kids}


def fitness_rooms():
    objs = []
    for i, (value, buff, x) in enumerate(FITNESS):
        rid = "fit%d" % i
        objs.append({"name": "FitnessRoom%d" % (i + 1), "position": [x, 0, -10], "children": [
            mesh("Pad", "Box", [0, 0.03, 0], [3.6, 0.04, 5.6], [0.95, 0.75, 0.2, 1] if i == 0 else [0.9, 0.35, 0.9, 1]),
            world_text("Title", "%d倍健身区" % value, [1, 0.9, 0.3, 1], 0.55, [0, 3.4, 0]),
            # The room: solid (glass) while locked, a trigger once opened by video.
            {"id": rid, "name": "Room", "position": [0, 0, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [3.6, 3, 5.6], "center": [0, 1.5, 0]}},
                {"type": "Strongs.FitnessRegion", "fields": {"fitnessBuffValue": buff}}],
             "children": [mesh("Glass", "Box", [0, 1.5, 0], [3.6, 3, 5.6], [0.7, 0.9, 1.0, 0.25], transparent=True)]},
            trigger("UnlockRegion", [-x / abs(x) * 3.2, 0, 0], [2.4, 2, 3.0],
                    [{"type": "Strongs.UnlockRegion", "fields": {"fitnessButton": "@fitnessButton"}}], oid=rid + "Offer"),
            mesh("OfferPad", "Box", [-x / abs(x) * 3.2, 0.03, 0], [2.2, 0.04, 2.8], [0.3, 0.6, 0.95, 0.7],
                 shader="Unlit", transparent=True)]})
    return objs


def cup_model(color, scale=1.0):
    k = scale
    return {"name": "Model", "position": [0, 1.0, 0], "components": [
        {"type": "Generals.FloatingObject", "fields": {"maxUp": 0.15, "maxDown": 0.15, "rotationSpeed": 90}}],
        "children": [
            mesh("Bowl", "Cylinder", [0, 0.2 * k, 0], [0.6 * k, 0.3 * k, 0.6 * k], color),
            mesh("Stem", "Cylinder", [0, -0.05 * k, 0], [0.14 * k, 0.2 * k, 0.14 * k], color),
            mesh("Foot", "Cylinder", [0, -0.25 * k, 0], [0.4 * k, 0.06 * k, 0.4 * k], color)]}


def lane_cups(n, lid):
    """The one-time cup and, beside it, the triple cup past the lane's far end."""
    z = LANE_LENGTH / 2 + 4.5
    one = lid + "Cup"
    tri = lid + "TripleCup"
    return [
        {"id": one, "name": "OneTimeCup", "layer": "Trigger", "position": [-1.0, 0, z], "components": [
            {"type": "BoxCollider", "fields": {"size": [1.2, 2, 1.2], "center": [0, 1, 0], "isTrigger": True}},
            {"type": "Strongs.StrongOneTimeCup", "id": one + "Pay", "fields": {
                "collectionData": {"id": ONE_TIME_ID + n, "isCollected": False}, "cupAmount": CUPS_PER_LANE * n}},
            {"type": "Scenes.EventTrigger", "fields": {"onEnter": [{"target": "@" + one + "Pay", "method": "Collect_Save"}]}}],
         "children": [cup_model([1.0, 0.8, 0.15, 1]),
                      {"name": "CupText", "position": [0, 2.2, 0], "components": [
                          {"type": "ui.WorldText", "fields": {"text": "+1奖杯", "color": [1, 0.9, 0.3, 1], "characterSize": 0.4}},
                          {"type": "Strongs.CupText"}]}]},
        {"id": tri, "name": "TripleCup", "layer": "Trigger", "position": [1.0, 0, z], "components": [
            {"type": "BoxCollider", "fields": {"size": [1.2, 2, 1.2], "center": [0, 1, 0], "isTrigger": True}},
            {"type": "Strongs.StrongTrippleCup", "id": tri + "Offer", "fields": {
                "collectionData": {"id": TRIPLE_ID + n, "isCollected": False}, "strongOneTimeCup": "@" + one + "Pay"}},
            {"type": "Scenes.EventTrigger", "fields": {"onEnter": [{"target": "@" + tri + "Offer", "method": "OpenPanel"}]}}],
         "children": [cup_model([0.95, 0.45, 0.95, 1], 1.25),
                      {"name": "CupText", "position": [0, 2.5, 0], "components": [
                          {"type": "ui.WorldText", "fields": {"text": "+3奖杯", "color": [1, 0.6, 1, 1], "characterSize": 0.4}},
                          {"type": "Strongs.CupText"}]},
                      world_text("Video", "看视频x3", [1, 1, 1, 1], 0.3, [0, 2.05, 0])]}]


def lanes():
    objs = []
    walls = []
    for i, consum in enumerate(LANES):
        n = i + 1
        x = -14 + LANE_WIDTH * i
        cz = LANE_START + LANE_LENGTH / 2
        lid = "lane%d" % n
        stone = {"id": lid + "Stone", "name": "Stone", "layer": "IgnoreRaycast", "position": [0, STONE_RADIUS, -LANE_LENGTH / 2 + 1.5],
                 "components": [
                     {"type": "SphereCollider", "fields": {"radius": STONE_RADIUS, "isTrigger": True}},
                     {"type": "Strongs.Stone"},
                     {"type": "Strongs.StoneAnime", "fields": dict(STONE_ROLL, stone="@" + lid + "Stone")}],
                 "children": [
                     mesh("Rock", "Sphere", [0, 0, 0], [STONE_RADIUS * 2] * 3, [0.46, 0.52, 0.62, 1]),
                     mesh("Band", "Box", [0, 0, 0], [STONE_RADIUS * 2.02, 0.25, 0.25], [0.3, 0.34, 0.42, 1]),
                     mesh("Band2", "Box", [0, 0, 0], [0.25, STONE_RADIUS * 2.02, 0.25], [0.3, 0.34, 0.42, 1])]}
        objs.append({"id": lid, "name": "Level%d" % n, "layer": "Trigger", "position": [x, 0, cz], "components": [
            {"type": "BoxCollider", "fields": {"size": [LANE_WIDTH - 0.8, 3, LANE_LENGTH], "center": [0, 1.5, 0], "isTrigger": True}},
            {"type": "Strongs.StrongLevel", "fields": {"levelIndex": n, "resetPoint": "@" + lid + "Reset", "cupAmount": CUPS_PER_LANE * n}},
            {"type": "Strongs.LevelStrongBar", "fields": {"strongConsum": consum, "strongValue": "@managers", "refreshInterval": 0.1}}],
            "children": [
                mesh("Track", "Box", [0, 0.02, 0], [LANE_WIDTH - 0.6, 0.04, LANE_LENGTH], [0.62, 0.58, 0.55, 1]),
                mesh("Finish", "Box", [0, 0.03, LANE_LENGTH / 2 - 0.5], [LANE_WIDTH - 0.6, 0.05, 1.0], [1, 1, 1, 1]),
                stone,
                {"id": lid + "Reset", "name": "ResetPoint", "position": [0, 0.05, -LANE_LENGTH / 2 - 2]},
                world_text("Number", "第%d关" % n, [1, 0.95, 0.4, 1], 0.6, [0, 3.6, -LANE_LENGTH / 2]),
                world_text("Need", "需要力量 %d" % NEED[i], [1, 1, 1, 1], 0.36, [0, 2.9, -LANE_LENGTH / 2]),
                # The far end lets the player out: the wall opens while the player is
                # at the end of the lane and closes once it is a body length past it.
                solid("FarWall", "Box", [0, 1.5, LANE_LENGTH / 2 + 0.6], [LANE_WIDTH - 0.6, 3, 0.2], [0.9, 0.9, 0.95, 1],
                      oid=lid + "Wall"),
                trigger("OneWayWall", [0, 0, LANE_LENGTH / 2 - 0.4], [LANE_WIDTH - 0.9, 2, 2.4 + 2 * 1.2],
                        [{"type": "Strongs.OneWayWallRegion", "fields": {"wallCollider": "@" + lid + "Wall"}}])] + lane_cups(n, lid)})
    for i in range(len(LANES) + 1):
        x = -14 - LANE_WIDTH / 2 + LANE_WIDTH * i
        walls.append(solid("Wall%d" % i, "Box", [x, 1.5, LANE_START + LANE_LENGTH / 2], [0.4, 3, LANE_LENGTH + 0.6],
                           [0.75, 0.5, 0.35, 1]))
    return [{"id": "levels", "name": "Levels", "children": objs},
            {"name": "LaneWalls", "children": walls},
            mesh("FinishPlaza", "Box", [0, 0.01, LANE_START + LANE_LENGTH + 5], [34, 0.02, 9], [0.9, 0.85, 0.55, 1]),
            world_text("FinishTitle", "终点", [1, 0.5, 0.2, 1], 0.8, [0, 3.5, LANE_START + LANE_LENGTH + 8])]


# ---- UI -------------------------------------------------------------------------------------

def popup(i, x, y):
    pid = "popup%d" % i
    return {"id": pid, "name": "Popup%d" % i, "components": [
        fill(), {"type": "Strongs.StrongValueGetAnime", "fields": {
            "childRect": "@%sLabel" % pid, "text": "@%sLabel" % pid, "strongAttribute": "@managers",
            "scaleDuration": 0.2, "moveDuration": 0.35, "holdDuration": 0.2}}],
            "children": [{"id": pid + "Label", "name": "Label", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [220, 70], [x, y]), text("+1.0", 52, (1, 0.88, 0.2, 1))]}]}


def close_button(oid, panel):
    return button(oid, oid[0].upper() + oid[1:], "X", [0.85, 0.35, 0.3, 1],
                  rect([1, 1], [0.5, 0.5], [80, 80], [-30, -30]),
                  onclick=[{"target": "@strongPanels", "method": "ClosePanel", "args": [panel]}])


def window(size, title):
    return [rect([0.5, 0.5], [0.5, 0.5], size, [0, 0]), image([0.98, 0.95, 0.88, 1])], \
        {"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [size[0] - 160, 90], [0, -20]), text(title, 56, (0.3, 0.22, 0.15, 1))]}


def modal(oid, name, size, title, children):
    comps, head = window(size, title)
    return {"id": oid, "name": name, "active": False, "components": [
        fill(), image([0, 0, 0, 0.55]), {"type": "UI.UIScaleApearance", "fields": {"scaleDuration": 0.25}}],
        "children": [{"name": "Window", "components": comps, "children": [head] + children + [close_button(oid + "Close", name)]}]}


def video_badge():
    return {"name": "VideoBadge", "components": [rect([1, 1], [0.5, 0.5], [44, 44], [-8, -8]), image([0.95, 0.2, 0.25, 1], raycastTarget=False)],
            "children": [label("▶", 26)]}


def cup_panels():
    triple = modal("trippleCupPanel", "TrippleCupPanel", [760, 520], "三倍奖杯", [
        {"id": "trippleDescription", "name": "Description", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [640, 130], [0, 70]), text("观看视频领取\n三倍奖杯", 40, (0.3, 0.22, 0.15, 1))]},
        {"id": "trippleNumber", "name": "Number", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [400, 90], [0, -50]), text("x3", 64, (0.95, 0.55, 0.1, 1))]},
        dict(button("trippleClaim", "ClaimButton", "领取", [0.3, 0.6, 0.95, 1], rect([0.5, 0.5], [0.5, 0.5], [320, 100], [0, -170]))),
    ])
    triple["components"].append({"type": "Strongs.TrippleCupPanel", "fields": {
        "button": "@trippleClaim", "panelAppear": "@strongPanels", "descriptionText": "@trippleDescription",
        "numberText": "@trippleNumber"}})
    triple["children"][0]["children"][3]["children"].append(video_badge())
    ad = modal("adCupPanel", "AdCupPanel", [760, 520], "免费奖杯", [
        {"name": "Hint", "components": [rect([0.5, 0.5], [0.5, 0.5], [640, 80], [0, 80]),
                                        text("观看视频领取奖杯", 38, (0.3, 0.22, 0.15, 1))]},
        {"id": "adCupNumber", "name": "Number", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [400, 90], [0, -30]), text("x0", 64, (0.95, 0.55, 0.1, 1))]},
        button("adCupClaim", "ClaimButton", "领取", [0.3, 0.6, 0.95, 1], rect([0.5, 0.5], [0.5, 0.5], [320, 100], [0, -160]))])
    ad["components"].append({"type": "Strongs.StrongAdCupPanel", "fields": {"button": "@adCupClaim", "text": "@adCupNumber"}})
    ad["children"][0]["children"][3]["children"].append(video_badge())
    return [triple, ad]


def tail_card(i, t, name, factor, price, color):
    x = (i % 3 - 1) * 300
    y = 110 - (i // 3) * 240
    card = "tailCard%d" % t
    return {"id": card, "name": "TailCard%d" % t, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [270, 220], [x, y]), image([0.88, 0.82, 0.72, 1]),
        {"type": "Strongs.STailSet", "fields": {"tailType": t, "price": price, "purchaseButton": "@%sBuy" % card,
                                                "equipButton": "@%sEquip" % card, "priceText": "@%sPrice" % card}}],
        "children": [
            {"name": "Swatch", "components": [rect([0, 1], [0.5, 0.5], [60, 60], [44, -44]), image(color, raycastTarget=False)]},
            {"id": card + "Name", "name": "Name", "components": [rect([0, 1], [0, 0.5], [190, 44], [80, -30]),
                                                                text(name, 30, (0.3, 0.22, 0.15, 1), alignment=3)]},
            {"name": "Factor", "components": [rect([0, 1], [0, 0.5], [190, 40], [80, -72]),
                                              text("力量 x%g" % factor, 28, (0.2, 0.6, 0.25, 1), alignment=3)]},
            {"id": card + "Buy", "name": "Buy", "components": [
                rect([0.5, 0], [0.5, 0.5], [230, 72], [0, 52]), image([0.35, 0.75, 0.4, 1]), {"type": "ui.Button"},
                {"type": "Strongs.SPurchaseTailButton", "fields": {"button": "@%sBuy" % card, "tailSet": "@" + card,
                                                                   "nameText": "@%sName" % card}}],
             "children": [{"id": card + "Price", "name": "Price", "components": [fill(), text("x%d" % price, 32)]}]},
            {"id": card + "Equip", "name": "Equip", "active": False, "components": [
                rect([0.5, 0], [0.5, 0.5], [230, 72], [0, 52]), image([0.3, 0.6, 0.95, 1]), {"type": "ui.Button"},
                {"type": "Strongs.SEquipTailButton", "fields": {"button": "@%sEquip" % card, "tailSet": "@" + card,
                                                                "text": "@%sEquipLabel" % card}}],
             "children": [{"id": card + "EquipLabel", "name": "Label", "components": [fill(), text("装备", 32)]}]}]}


def portal_entry(i, price):
    level = i + 1
    pid = "portal%d" % level
    x = (i % 4 - 1.5) * 215
    y = 90 - (i // 4) * 230
    return {"id": pid, "name": "Portal%d" % level, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [200, 210], [x, y]), image([0.82, 0.88, 0.98, 1]),
        {"type": "Strongs.StrongPortalSet", "fields": {"levelIndex": level, "price": price, "purchaseButton": "@%sBuy" % pid,
                                                       "portalButton": "@%sGo" % pid, "levelText": "@%sStage" % pid,
                                                       "priceText": "@%sPrice" % pid}}],
        "children": [
            {"id": pid + "Stage", "name": "Stage", "components": [rect([0.5, 1], [0.5, 0.5], [190, 50], [0, -36]),
                                                                  text("阶段%d" % (level + 1), 32, (0.2, 0.25, 0.45, 1))]},
            {"name": "Target", "components": [rect([0.5, 1], [0.5, 0.5], [190, 40], [0, -78]),
                                              text("传送到第%d关" % (level + 1), 24, (0.35, 0.35, 0.45, 1))]},
            {"id": pid + "Buy", "name": "Buy", "components": [
                rect([0.5, 0], [0.5, 0.5], [170, 70], [0, 50]), image([0.35, 0.75, 0.4, 1]), {"type": "ui.Button"},
                {"type": "Strongs.SPurchasePortalButton", "fields": {"button": "@%sBuy" % pid, "portalSet": "@" + pid}}],
             "children": [{"id": pid + "Price", "name": "Price", "components": [fill(), text("x%d" % price, 30)]}]},
            {"id": pid + "Go", "name": "Go", "active": False, "components": [
                rect([0.5, 0], [0.5, 0.5], [170, 70], [0, 50]), image([0.3, 0.6, 0.95, 1]),
                {"type": "ui.Button", "fields": {"onClick": [{"target": "@strongPanels", "method": "ClosePanel", "args": ["PortalPanel"]}]}},
                {"type": "Strongs.SPortalButton", "fields": {"button": "@%sGo" % pid, "portalSet": "@" + pid,
                                                             "characterTelesport": "@rig/Player"}}],
             "children": [label("传送", 30)]}]}


def board_panels():
    tails = modal("tailPanel", "TailPanel", [1000, 720], "尾巴", [tail_card(i, *t) for i, t in enumerate(TAILS)])
    portals = modal("portalPanel", "PortalPanel", [960, 640], "传送门", [portal_entry(i, p) for i, p in enumerate(PORTAL_PRICES)])
    return [tails, portals]


def cup_hud():
    """The cup counter with its fly animation, the open buttons, the buy button and the developer buttons."""
    coins = [{"id": "flyCup%d" % i, "name": "Cup%d" % i, "active": False, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [40, 40], s), image([1.0, 0.8, 0.15, 1], raycastTarget=False)]}
        for i, s in enumerate([[560, -400], [600, -430], [520, -440], [640, -390], [580, -460], [540, -380]])]
    def open_button(oid, name, t, color, pos, panel, badge=False):
        b = button(oid, name, t, color, rect([0, 1], [0, 1], [180, 76], pos), size=34,
                   onclick=[{"target": "@strongPanels", "method": "OpenPanel", "args": [panel]}])
        if badge:
            b["children"].append(video_badge())
        return b
    return [
        {"id": "cupCounter", "name": "CupCounter", "components": [rect([0, 1], [0, 1], [280, 80], [20, -20]), image([0.35, 0.22, 0.05, 0.85])],
         "children": [
             {"name": "CupIcon", "components": [rect([0, 0.5], [0.5, 0.5], [56, 56], [42, 0]), image([1.0, 0.8, 0.15, 1], raycastTarget=False)],
              "children": [label("杯", 30, (0.45, 0.3, 0.05, 1))]},
             {"id": "cupNumber", "name": "CupNumber", "components": [
                 rect([0, 0.5], [0, 0.5], [190, 70], [80, 0]), text("0", 48, (1, 0.88, 0.3, 1), alignment=3),
                 {"type": "Strongs.StrongCupNumber", "fields": {"cupManager": "@cupManager", "numberText": "@cupNumber"}}]}]},
        {"id": "cupFly", "name": "CupFly", "active": False, "components": [
            rect([0, 1], [0.5, 0.5], [20, 20], [62, -60]),
            {"type": "Slides.CoinAnimation", "fields": {"coinList": ["@flyCup%d" % i for i in range(len(coins))],
                                                        "audioSources": ["@cupSound"], "animationDuration": 0.7}}],
         "children": coins + [{"id": "cupSound", "name": "CupSound", "components": [
             {"type": "Audio.AudioSource", "fields": {"clip": "sounds/Gain.wav", "volume": 0.5}}]}]},
        open_button("adCupOpen", "AdCupOpen", "免费奖杯", [0.95, 0.55, 0.2, 1], [20, -110], "AdCupPanel", badge=True),
        open_button("tailOpen", "TailOpen", "尾巴", [0.62, 0.4, 0.9, 1], [222, -110], "TailPanel"),
        open_button("portalOpen", "PortalOpen", "传送门", [0.3, 0.6, 0.95, 1], [20, -196], "PortalPanel"),
        {"id": "shopBuy", "name": "ShopBuyButton", "active": False, "components": [
            rect([0.5, 0], [0.5, 0.5], [460, 110], [0, 330]), image([0.35, 0.75, 0.4, 1]), {"type": "ui.Button"},
            {"type": "Strongs.StrongShopUIButton", "fields": {"priceText": "@shopBuyText", "button": "@shopBuy"}}],
         "children": [{"id": "shopBuyText", "name": "PriceText", "components": [fill(), text("解锁需要0奖杯", 36)]}]},
        {"id": "devButtons", "name": "DevButtons", "active": False, "components": [rect([1, 1], [1, 1], [220, 80], [-330, -70])],
         "children": [button("get1000Cup", "Get1000Cup", "+1000奖杯", [0.5, 0.5, 0.5, 0.8], fill(), size=28,
                             onclick=[{"target": "@cupManager", "method": "Get1000Cup"}])]}]


def ui_canvas():
    panel_rebirth = {"id": "rebirthPanel", "name": "RebirthPanel", "active": False, "components": [
        fill(), image([0, 0, 0, 0.55]), {"type": "UI.UIScaleApearance", "fields": {"scaleDuration": 0.25}}],
        "children": [{"name": "Window", "components": [rect([0.5, 0.5], [0.5, 0.5], [900, 640], [0, 0]), image([0.98, 0.95, 0.88, 1])],
                      "children": [
                          {"name": "Title", "components": [rect([0.5, 0.5], [0.5, 0.5], [600, 90], [0, 250]), text("重生", 60, (0.3, 0.22, 0.15, 1))]},
                          {"id": "rebirthPre", "name": "Pre", "components": [rect([0.5, 0.5], [0.5, 0.5], [260, 80], [-200, 140]), text("x1速度", 48, (0.35, 0.35, 0.45, 1))]},
                          {"name": "Arrow", "components": [rect([0.5, 0.5], [0.5, 0.5], [100, 80], [0, 140]), text("→", 48, (0.3, 0.22, 0.15, 1))]},
                          {"id": "rebirthAfter", "name": "After", "components": [rect([0.5, 0.5], [0.5, 0.5], [260, 80], [200, 140]), text("x2速度", 48, (0.2, 0.6, 0.25, 1))]},
                          {"id": "rebirthMessage", "name": "Message", "components": [
                              rect([0.5, 0.5], [0.5, 0.5], [600, 60], [0, 60]), text("下一次重生：1", 34, (0.3, 0.22, 0.15, 1)),
                              {"type": "Strongs.SDisplayValue", "fields": {"pre": "@rebirthPre", "after": "@rebirthAfter",
                                                                           "respawnSystem": "@managers", "respawnTimesText": "@rebirthMessage"}}]},
                          {"id": "respawnBar", "name": "RespawnBar", "components": [
                              rect([0.5, 0.5], [0.5, 0.5], [640, 60], [0, -20]), image([0.8, 0.76, 0.68, 1]),
                              {"type": "Strongs.StrongValuePanelBar", "fields": {"barfill": "@respawnFill", "respawnSystem": "@managers",
                                                                                 "speedValue": "@managers", "levelProgressText": "@respawnProgress"}}],
                           "children": [
                               {"id": "respawnFill", "name": "Fill", "components": [fill(-10), image([0.62, 0.4, 0.9, 1], type=1, fillMethod=0, fillAmount=0, raycastTarget=False)]},
                               {"id": "respawnProgress", "name": "Progress", "components": [fill(), text("等级：1/10", 32)]}]},
                          {"name": "Hint", "components": [rect([0.5, 0.5], [0.5, 0.5], [760, 50], [0, -85]),
                                                          text("重生后力量清零、回到起点，力量获取永久提升", 28, (0.45, 0.38, 0.3, 1))]},
                          button("respawnButton", "RespawnButton", "重生", [0.35, 0.75, 0.4, 1],
                                 rect([0.5, 0.5], [0.5, 0.5], [320, 100], [-180, -200]),
                                 extra=[{"type": "Strongs.StrongRespawnButton", "fields": {"respawnSystem": "@managers", "particle": "@rebirthSparkle"}}]),
                          button("adRespawnButton", "AdRespawnButton", "看视频重生", [0.3, 0.6, 0.95, 1],
                                 rect([0.5, 0.5], [0.5, 0.5], [320, 100], [180, -200]), size=36,
                                 extra=[{"type": "Strongs.SADRespawnButton", "fields": {"respawnSystem": "@managers", "respawnBar": "@respawnBar"}}]),
                          close_button("rebirthClose", "RebirthPanel")]}]}
    panel_over = {"id": "gameOverPanel", "name": "GameOverPanel", "active": False, "components": [
        fill(), image([0, 0, 0, 0.6]), {"type": "UI.UIScaleApearance", "fields": {"scaleDuration": 0.25}}],
        "children": [{"name": "Window", "components": [rect([0.5, 0.5], [0.5, 0.5], [820, 460], [0, 0]), image([0.98, 0.93, 0.88, 1])],
                      "children": [
                          {"name": "Title", "components": [rect([0.5, 0.5], [0.5, 0.5], [700, 100], [0, 140]), text("挑战失败", 64, (0.85, 0.25, 0.2, 1))]},
                          {"name": "Text", "components": [rect([0.5, 0.5], [0.5, 0.5], [740, 120], [0, 20]),
                                                          text("力量耗尽，被石头压倒了！\n多举举哑铃再来吧。", 36, (0.3, 0.22, 0.15, 1))]},
                          button("restartButton", "RestartButton", "回到起点", [0.35, 0.75, 0.4, 1],
                                 rect([0.5, 0.5], [0.5, 0.5], [340, 110], [0, -140]),
                                 onclick=[{"target": "@failure", "method": "ResetPlayer"},
                                          {"target": "@strongPanels", "method": "ClosePanel", "args": ["GameOverPanel"]}])]}]}
    rebirth = rebirth_open([0.62, 0.4, 0.9, 1], "strongPanels", "Strongs.StrongValueRedPoint")
    return {
        "id": "strongUi", "name": "StrongUI",
        "components": hud_canvas_components("strongPanels"),
        "children": [
            {"id": "moveStick", "name": "MoveStick", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [220, 220], "anchoredPosition": [180, 180]}},
                image([1, 1, 1, 0.9], sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_base.png"}}),
                {"type": "ui.TouchStick", "fields": {"handle": "@moveStick/Knob"}}],
             "children": [{"name": "Knob", "components": [
                 {"type": "ui.RectTransform", "fields": {"sizeDelta": [90, 90]}},
                 image([1, 1, 1, 0.95], raycastTarget=False, sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_knob.png"}})]}]},
            {"id": "jumpButton", "name": "JumpButton", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [170, 170], "anchoredPosition": [-170, 170]}},
                image([1, 0.6, 0.2, 0.95], sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}),
                {"type": "ui.TouchButton", "fields": {"buttonName": "Jump"}}],
             "children": [label("跳", 56)]},
            {"id": "liftButton", "name": "LiftButton", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [150, 150], "anchoredPosition": [-370, 150]}},
                image([0.9, 0.3, 0.3, 0.95], sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}),
                {"type": "ui.TouchButton", "fields": {"buttonName": "Lift"}}],
             "children": [label("举", 56)]},
            {"id": "strongPanel", "name": "StrongPanel", "components": [
                rect([0.5, 1], [0.5, 1], [520, 150], [0, -20]), image([0.35, 0.08, 0.08, 0.85])],
             "children": [
                 {"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [500, 44], [0, -10]), text("力量", 30, (1, 0.85, 0.75, 1))]},
                 {"id": "strongNumber", "name": "StrongNumber", "components": [
                     rect([0.5, 0], [0.5, 0], [500, 90], [0, 10]), text("0", 72),
                     {"type": "Strongs.AllStrongUI", "fields": {"speedValue": "@managers", "speedNumberText": "@strongNumber"}}]},
                 {"id": "multiplier", "name": "Multiplier", "components": [
                     rect([1, 0.5], [0, 0.5], [170, 70], [12, 0]), image([0.95, 0.55, 0.2, 0.9]),
                     ], "children": [{"id": "multiplierText", "name": "MultiplierText", "components": [
                         fill(), text("x1.0", 40),
                         {"type": "Strongs.MuscelMutiplierDisplay", "fields": {"strongAttribute": "@managers", "text": "@multiplierText"}}]}]},
                 {"id": "popups", "name": "Popups", "components": [
                     fill(), {"type": "Strongs.GetStrongValueSet", "fields": {"speedValue": "@managers"}}],
                  "children": [popup(0, -150, -190), popup(1, 0, -215), popup(2, 150, -190)]}]},
            # At the bottom: the lanes' signs fill the band under the strength panel.
            {"id": "levelBar", "name": "LevelBar", "components": [
                rect([0.5, 0], [0.5, 0], [640, 54], [0, 36]), image([0.25, 0.1, 0.1, 0.72]),
                {"type": "Strongs.StrongValueBar", "fields": {"barFill": "@levelFill", "barText": "@levelBarText",
                                                              "speedValue": "@managers", "levelText": "@levelText"}}],
             "children": [
                 {"id": "levelFill", "name": "Fill", "components": [fill(-12), image([0.95, 0.45, 0.3, 1], type=1, fillMethod=0, fillAmount=0, raycastTarget=False)]},
                 {"id": "levelText", "name": "LevelText", "components": [rect([0, 0.5], [0.5, 0.5], [160, 50], [90, 0]), text("等级1", 32)]},
                 {"id": "levelBarText", "name": "BarText", "components": [fill(), text("(0/36)", 30)]}]},
            rebirth,
            {"id": "fitnessButton", "name": "FitnessButton", "active": False, "components": [
                rect([0.5, 0], [0.5, 0.5], [420, 110], [0, 200]), image([0.3, 0.6, 0.95, 1]), {"type": "ui.Button"},
                {"type": "Strongs.UnlocFitnessButton", "fields": {
                    "descriptionText": "@fitnessText",
                    "fitnessColliderSets": [{"value": FITNESS[i][0], "unlockCollider": "@fit%dOffer" % i, "fitnessCollider": "@fit%d" % i}
                                            for i in range(len(FITNESS))]}}],
             "children": [{"id": "fitnessText", "name": "FitnessText", "components": [fill(), text("解锁2倍健身区", 36)]},
                          {"name": "VideoBadge", "components": [rect([1, 1], [0.5, 0.5], [44, 44], [-8, -8]), image([0.95, 0.2, 0.25, 1], raycastTarget=False)],
                           "children": [label("▶", 26)]}]},
            {"id": "topBanner", "name": "TopBanner", "components": [
                rect([0.5, 1], [0.5, 1], [700, 90], [0, -250]), image([0.85, 0.25, 0.2, 0.85]),
                {"type": "Strongs.TopBanner", "fields": {"lockObjects": ["@rebirthOpen", "@liftButton"]}}],
             "children": [
                 {"name": "Title", "components": [rect([0, 0.5], [0, 0.5], [380, 80], [20, 0]), text("推石头！剩余力量", 36, alignment=3)]},
                 {"id": "remainStrong", "name": "RemainStrong", "components": [
                     rect([1, 0.5], [1, 0.5], [280, 80], [-20, 0]), text("0", 44, (1, 0.95, 0.4, 1), alignment=5),
                     {"type": "Strongs.LevelRemainStrong", "fields": {"text": "@remainStrong", "levelParent": "@levels"}}]}]},
        ] + cup_hud() + [
            {"id": "panelRoot", "name": "Panels", "active": False, "components": [fill(), layer(WINDOW_LAYER)],
             "children": [panel_rebirth, panel_over] + cup_panels() + board_panels()},
            {"id": "prompt", "name": "Prompt", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [900, 70], [0, 250]), layer(PROMPT_LAYER), text("", 40, (1, 0.35, 0.3, 1)),
                {"type": "UI.JumpTextPrompt", "fields": {"text": "@prompt"}}]}]}


def burst(color, count):
    return {"type": "Render.ParticleSystem", "fields": {
        "material": mat(color, shader="ParticleAdditive", transparent=True), "looping": False, "playOnAwake": False,
        "duration": 0.8, "startLifetime": 0.8, "startSpeed": 5, "startSize": 0.35, "endSize": 0.05,
        "startColor": color, "endColor": color[:3] + [0], "gravityModifier": 0.5, "emissionRate": 0,
        "bursts": [{"time": 0, "count": count}], "maxParticles": count, "shape": 1, "coneAngle": 40, "worldSpace": True}}


def scene():
    particles = {"id": "particles", "name": "PlayParticle", "components": [
        {"type": "PlayParticle", "fields": {"particleAudioSets": [
            {"name": "Success", "particle": "@successBurst", "audioSource": "@successSound"}]}}],
        "children": [
            {"id": "successBurst", "name": "SuccessBurst", "position": [0, 2, LANE_START + LANE_LENGTH + 2], "components": [
                burst([1, 0.85, 0.2, 1], 40)]},
            {"id": "successSound", "name": "SuccessSound", "components": [
                {"type": "Audio.AudioSource", "fields": {"clip": "sounds/Success.wav", "volume": 0.8}}]},
            {"id": "rebirthSparkle", "name": "RebirthSparkle", "position": [0, 1.5, START[2]], "components": [
                burst([0.7, 0.5, 1, 1], 50)]}]}
    objects = [
        # Managers first: the HUD and the rig find them when they are created.
        {"id": "managers", "name": "StrongManagers", "components": [
            {"type": "Strongs.StrongAttribute", "fields": {"baseStrong": 1}},
            {"type": "Strongs.StrongRespawn", "fields": {"speedAttribute": "@managers", "speedValue": "@managers"}},
            {"type": "Strongs.StrongValue", "fields": {"maxValueBase": STRENGTH_BASE, "strongRespawn": "@managers"}},
            {"type": "Strongs.FitnessManager", "fields": {"strongAttribute": "@managers"}},
            {"type": "Strongs.StrongLevelManager", "fields": {"levelParent": "@levels"}},
            {"type": "Strongs.StrongFailureManager", "id": "failure", "fields": {"panelAppear": "@strongPanels", "gameOverPanel": "@gameOverPanel",
                                                               "characterTelesport": "@rig/Player"}},
            {"type": "Strongs.StrongCupManager", "id": "cupManager"},
            {"type": "Strongs.StrongOneTime"},
            {"type": "Strongs.StrongShopManager", "fields": {"buttonParent": "@shopStands"}},
            {"type": "Strongs.StrongTailManager"},
            {"type": "Strongs.StrongPortalManager"},
            {"type": "Strongs.StrongSaveManager", "fields": {"loadOnStart": True, "saveList": ["@managers"] + PET_SAVE_LIST}}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Render.Light", "fields": {"color": [1, 0.96, 0.9, 1], "intensity": 1.0}}]},
        {"name": "Environment", "components": [
            {"type": "Render.Environment", "fields": {"skyColor": [0.58, 0.8, 1.0, 1], "horizonColor": [0.9, 0.93, 1.0, 1],
                                                      "groundColor": [0.5, 0.45, 0.35, 1], "ambientIntensity": 0.55}}]},
        {"id": "start", "name": "StartPoint", "position": START, "components": [
            {"type": "Strongs.StartPoint", "fields": {"telesport": "@rig/Player", "freeLook": "@rig/FreeLookCamera",
                                                      "orbitX": 0, "orbitY": 0.5}}]},
    ] + gym() + shop_stands() + fitness_rooms() + lanes() + [
        {"name": "FallCatcher", "position": [0, -12, 8], "layer": "Trigger", "components": [
            {"type": "BoxCollider", "fields": {"size": [400, 4, 400], "isTrigger": True}},
            {"type": "Characters.TeleportPad", "fields": {"destination": "@start"}}]},
        {"id": "dumbbells", "name": "DumbbellFactory", "active": True, "position": [0, -50, 0], "components": [{"type": "DumbbellFactory"}],
         "children": [dumbbell("Dumbbell%d" % i, [0, 0, 0], STAND_COLORS[i], index=i) for i in range(len(STAGES))]},
        particles,
        {"name": "AudioManager", "components": [{"type": "Tools.AudioManager"}],
         "children": [{"name": n, "components": [{"type": "Audio.AudioSource", "fields": {
             "clip": "sounds/%s.wav" % n, "volume": 0.8, "loop": n == "StoneMove"}}]}
             for n in ["StoneMove", "Success", "Gain", "Buy", "OpenPanel"]]},
        rig(),
        ui_canvas(),
    ] + pets_and_online() + [
        {"template": "templates/pause.json", "overrides": [{"path": "", "type": "ui.Canvas", "fields": {"matchWidthOrHeight": 1}}]},
    ]
    return {"name": "Strong", "objects": objects}


# ---- pets and online rewards -----------------------------------------------------------------
# The strength game's pet panel, capsule machines, reveal, follow points and online piece
# are the run game's templates with the strength classes, channels and texts: they are
# derived from templates/run_*.json here and written as templates/strong_*.json.

PET_TYPES = {
    "Runs.RunPetBackpack": "Strongs.StrongPetBackpack",
    "Runs.RunCapsuleToySL": "Strongs.StrongCapsuleSL",
    "Runs.RunPetPanel": "Strongs.StrongPetPanel",
    "Runs.RunEquippedPet": "Strongs.StrongEquippedPet",
    "Runs.RunMultiplierNumber": "Strongs.StrongMultiplierNumber",
    "Runs.RunPetEquippedNumber": "Strongs.StrongPetEquippedNumber",
    "Runs.RunDisplayPet": "Jumps.JumpDisplayPet",  # the shared reveal: it brings the machine back
    "Runs.RunCapsuleToyPanel": "Strongs.StrongCapsuleToyPanel",
    "Runs.RunPetBackpackSlot": "Strongs.StrongPetBackpackSlot",
    "Runs.AdClaimPet": "Strongs.StrongAdClaimPet",
    "Runs.RunPetOnPlayer": "Strongs.StrongPetOnPlayer",
    "Runs.RunOnLineTime": "Strongs.StrongOnlineTime",
    "Runs.RunSpeedPotion": "Strongs.StrongPotion",
    "Runs.RunAdBuff": "Strongs.StrongAdBuff",
    "Runs.RunOnlinePanel": "Strongs.StrongOnlinePanel",
    "Runs.RunOnlineRedPointTrigger": "Strongs.StrongOnlineRedPoint",
    "Runs.RunPassTime": "Strongs.StrongPassTime",
    "Runs.DoubleSpeedPanel": "Strongs.DoubleStrongPanel",
    "Runs.RunOnlineSlot": "Strongs.StrongOnlineSlot",
    "Runs.RunMorePotionSlot": "Strongs.StrongMorePotionSlot",
}
PET_PATHS = {
    "assets/run/channels/": "assets/strong/channels/",
    "assets/run/online/speed_potion_icon.json": "assets/strong/online/potion_icon.json",
    "assets/run/online/speed_potion.json": "assets/strong/online/potion.json",
    "assets/run/online/": "assets/strong/online/",
    "templates/run_online_slot.json": "templates/strong_online_slot.json",
}
PET_TEXTS = {
    "速度加成": "力量加成",
    "双倍速度": "双倍力量",
    "看视频永久获得\n双倍速度": "看视频永久获得\n双倍力量",
    "加速": "药水",
}
PET_NAMES = {"RunPets": "StrongPets", "RunOnline": "StrongOnline", "RunPetHolder": "StrongPetHolder",
             "DoubleSpeedButton": "DoubleStrongButton", "DoubleSpeedPanel": "DoubleStrongPanel",
             "SpeedPotionUI": "StrongPotionUI"}
# Loaded after the managers, in this order (the online clock before the potion).
PET_SAVE_LIST = ["@pets", "@online"]
# Trophies per draw of machines 1, 2 and 3 (each gives each of its four pets once).
CAPSULE_PRICES = [10, 40, 120]
# Where the three machines stand in the gym, beside the start point.
CAPSULE_SPOTS = [(-11, -18), (-7, -18), (9, -18)]
CAPSULE_TITLES = ["普通宠物蛋", "稀有宠物蛋", "传说宠物蛋"]
CAPSULE_COLORS = [[1, 0.95, 0.8, 1], [0.7, 0.85, 1, 1], [1, 0.8, 0.4, 1]]
# The online rewards: (online seconds, fields of the reward).
ONLINE_REWARDS = [
    (60, {"coin": 5}), (180, {"potion": True}), (300, {"coin": 10}), (600, {"petReward": 9}),
    (900, {"coin": 25}), (1200, {"coin": 15, "potion": True}), (1800, {"petReward": 4}), (3600, {"coin": 100})]


def strong_from_run(value):
    """A run template's tree with the strength types, assets, texts and names."""
    if isinstance(value, list):
        return [strong_from_run(v) for v in value]
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            if k == "type" and v in PET_TYPES:
                out[k] = PET_TYPES[v]
            elif k == "name" and v in PET_NAMES:
                out[k] = PET_NAMES[v]
            elif k == "text" and v in PET_TEXTS:
                out[k] = PET_TEXTS[v]
            else:
                out[k] = strong_from_run(v)
        return out
    if isinstance(value, str):
        for a, b in PET_PATHS.items():
            if value.startswith(a):
                return b + value[len(a):]
    return value


def visit(o, f):
    f(o)
    for c in o.get("children", []):
        visit(c, f)


def run_template(name):
    with open(os.path.join(CONTENT, "templates", name), encoding="utf-8") as f:
        return strong_from_run(json.load(f))


# Run-only parts of the run templates: the gym has no pet claim spots.
RUN_ONLY_TYPES = {"Runs.ClaimPetManager"}


def strong_pets_ui():
    t = run_template("run_pets_ui.json")
    t["id"] = "strongPets"
    t["components"] = [c for c in t["components"] if c.get("type") not in RUN_ONLY_TYPES]

    def paid(o):
        for c in o.get("components", []):
            if c.get("type") == "Strongs.StrongCapsuleToyPanel":
                c["fields"]["price"] = CAPSULE_PRICES[c["fields"]["index"] - 1]
        if o.get("id", "").startswith("m") and o.get("id", "").endswith("Hatch"):
            i = int(o["id"][1:-5]) - 1
            for label_obj in o.get("children", []):
                for c in label_obj.get("components", []):
                    if c.get("type") == "ui.Text":
                        c["fields"]["text"] = "%d奖杯孵化" % CAPSULE_PRICES[i]
    visit(t, paid)
    return t


def strong_online():
    t = run_template("run_online.json")
    t["id"] = "strongOnline"
    return t


def capsule_eggs():
    eggs = []
    for i, ((x, z), title, color) in enumerate(zip(CAPSULE_SPOTS, CAPSULE_TITLES, CAPSULE_COLORS)):
        eggs.append({"id": "petEgg%d" % (i + 1), "name": "PetEgg%d" % (i + 1), "position": [x, 0, z], "layer": "Trigger",
                     "components": [
                         {"type": "BoxCollider", "fields": {"size": [2.4, 2.5, 2.4], "center": [0, 1.25, 0], "isTrigger": True}},
                         {"type": "Scenes.EventTrigger", "fields": {"enterTag": "Player", "onEnter": [
                             {"target": "@eggPanels", "method": "OpenPanel", "args": ["CapsulePanel%d" % (i + 1)]}]}}],
                     "children": [
                         mesh("Stand", "Cylinder", [0, 0.2, 0], [1.6, 0.4, 1.6], [0.35, 0.3, 0.45, 1]),
                         {"name": "Egg", "position": [0, 1.35, 0], "components": [
                             {"type": "Generals.FloatingObject", "fields": {"maxUp": 0.15, "maxDown": 0.15, "rotationSpeed": 40}}],
                          "children": [mesh("Shell", "Sphere", [0, 0, 0], [1.1, 1.4, 1.1], color)]},
                         world_text("Text", title, [1, 1, 1, 1], 0.4, [0, 2.7, 0]),
                         world_text("Price", "%d奖杯" % CAPSULE_PRICES[i], [1, 0.9, 0.3, 1], 0.32, [0, 2.25, 0])]})
    return {"name": "PetEggs", "children": eggs}


def pets_and_online():
    """The scene objects of the pets and the online piece (after the HUD canvas)."""
    return [
        capsule_eggs(),
        {"template": "templates/strong_pets_ui.json", "id": "pets"},
        {"id": "eggPanels", "name": "PetEggPanels", "components": [
            {"type": "Panels.PanelAppear", "fields": {"panelRoot": "@pets/Mask", "openPanelAudio": "OpenPanel",
                                                      "closePanelAudio": "OpenPanel"}}]},
        {"template": "templates/strong_online.json", "id": "online", "overrides": [
            {"path": "Potions", "type": "Strongs.StrongPotion", "fields": {"speedAttribute": "@managers"}},
            {"path": "Potions", "type": "Strongs.StrongAdBuff", "fields": {"speedAttribute": "@managers"}}]},
    ]


def pet_follow_points():
    """The rig overrides that put the follow points under the player."""
    return [{"path": "Player", "children": [{"template": "templates/strong_pets_points.json"}]},
            {"path": "Player/StrongPetHolder", "type": "Strongs.StrongPetOnPlayer", "fields": {"speedAttribute": "@managers"}}]


def write_pet_content():
    templates = os.path.join(CONTENT, "templates")
    write_json(os.path.join(templates, "strong_pets_ui.json"), strong_pets_ui())
    write_json(os.path.join(templates, "strong_online.json"), strong_online())
    write_json(os.path.join(templates, "strong_online_slot.json"), run_template("run_online_slot.json"))
    write_json(os.path.join(templates, "strong_pets_points.json"), run_template("run_pets_points.json"))
    assets = os.path.join(CONTENT, "assets", "strong")
    for d in ("channels", "online"):
        os.makedirs(os.path.join(assets, d), exist_ok=True)
    for n in ("pet_changed", "pet_equipped", "pet_reveal_click"):
        write_json(os.path.join(assets, "channels", n + ".json"), {"type": "EventSystems.EventSO", "fields": {}})
    for n in ("red_point", "potion"):
        write_json(os.path.join(assets, "online", n + ".json"), {"type": "EventSystems.EventSO", "fields": {}})
    write_json(os.path.join(assets, "online", "potion_icon.json"),
               {"type": "ui.Sprite", "fields": {"texture": "textures/online/speed_potion.png"}})
    write_json(os.path.join(assets, "online", "rewards.json"), {"type": "Jumps.JumpOnlineRewardList", "fields": {
        "rewards": [dict({"requiredOnlineTime": t}, **r) for t, r in ONLINE_REWARDS]}})


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    write_pet_content()
    anim = os.path.join(CONTENT, "animation")
    write_json(os.path.join(anim, "strong_character.json"), lift_controller())
    for b in range(1, BANDS + 1):
        write_json(os.path.join(anim, "strong_band%d.json" % b), avatar(b))
    with open(os.path.join(CONTENT, "scenes", "Strong.json"), "w", encoding="utf-8") as f:
        f.write(dump_scene(scene()))


if __name__ == "__main__":
    main()
