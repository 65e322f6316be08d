#!/usr/bin/env python3
"""Writes content/scenes/Monkey.json, the developer scene of the monkey copy of
the speed game (namespace Monkeys in games/run): a jungle clearing to walk on,
the character with the monkey gain and six monkey tail models, the level bar
with its gain pop-ups, the rebirth button and panel, the prompt line and the
shared pause panel. No menu entry leads here: start it with `--scene Monkey`.

The scene's building blocks (meshes, texts, buttons, the one-line-per-component
layout) are those of tools/make_strong_scene.py. Edit the tables below and run
the script again:

    python3 tools/make_monkey_scene.py

Design numbers: base 100 points, +16 % per level, one gain of the attribute's
value every 0.3 s of walking (base 1); the first rebirth at level 15 (5,165
points) takes about 26 minutes of walking, the tails multiply the gain.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strong_scene import (CONTENT, button, dump_scene, fill, image, label, mat, mesh, rect,  # noqa: E402
                               solid, text, world_text)
from content_parts import PROMPT_LAYER, WINDOW_LAYER, hud_canvas_components, layer, rebirth_open  # noqa: E402

POINTS_BASE = 100
GAIN_INTERVAL = 0.3
# The monkey save of a new game.
INITIAL_SAVE = {"allSpeedValue": 0, "respawnTimes": 1, "currentTailType": 0, "unlockedTailTypes": []}
# Tails: (type, factor on the gain, fur colour, curls). Longer and curlier with the rarity.
TAILS = [
    (1, 1.2, [0.55, 0.36, 0.2, 1], 1),
    (2, 1.5, [0.45, 0.28, 0.15, 1], 2),
    (3, 2.0, [0.7, 0.5, 0.3, 1], 2),
    (4, 3.0, [1.0, 0.75, 0.15, 1], 3),
    (5, 4.0, [0.85, 0.55, 0.95, 1], 3),
    (6, 6.0, [1.0, 0.4, 0.35, 1], 4),
]
STAR = [1.0, 0.95, 0.4, 1]
FUR = [0.5, 0.32, 0.18, 1]
FACE = [0.95, 0.78, 0.6, 1]
# Palm trees round the clearing: (x, z, height).
PALMS = [(-9, 8, 5.5), (9, 10, 6.0), (-12, -6, 5.0), (12, -4, 6.5), (-5, 18, 6.0), (6, 20, 5.2), (0, -14, 5.8)]
BANANAS = [(-3, 6), (4, 12), (-7, -2), (8, 2)]
SKY = [0.55, 0.82, 0.98, 1]


# ---- the clearing ---------------------------------------------------------------------------

def palm(i, x, z, h):
    leaves = [mesh("Leaf%d" % k, "Sphere", [dx, h + 0.1, dz], [2.2, 0.35, 1.0], [0.2, 0.62, 0.25, 1], rotation=[0, yaw, 0])
              for k, (dx, dz, yaw) in enumerate([(0.8, 0, 0), (-0.8, 0, 0), (0, 0.8, 90), (0, -0.8, 90)])]
    return {"name": "Palm%d" % (i + 1), "position": [x, 0, z], "children": [
        solid("Trunk", "Cylinder", [0, h / 2, 0], [0.5, h / 2, 0.5], [0.55, 0.4, 0.25, 1])] + leaves + [
        mesh("Coconut", "Sphere", [0.25, h - 0.3, 0.2], [0.4, 0.4, 0.4], [0.4, 0.26, 0.12, 1])]}


def bananas(i, x, z):
    return {"name": "Bananas%d" % (i + 1), "position": [x, 0, z], "children": [
        mesh("Crate", "Box", [0, 0.3, 0], [1.0, 0.6, 0.8], [0.7, 0.5, 0.3, 1])] + [
        mesh("Banana%d" % k, "Capsule", [-0.3 + 0.3 * k, 0.75, 0], [0.16, 0.32, 0.16], [1.0, 0.88, 0.2, 1],
             rotation=[0, 0, 70 + 10 * k]) for k in range(3)]}


def field():
    return [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 4], "scale": [60, 1, 60], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
            {"type": "Render.MeshFilter", "fields": {"primitive": "Box"}},
            {"type": "Render.MeshRenderer", "fields": {"material": mat([0.42, 0.7, 0.3, 1])}}]},
        mesh("Path", "Box", [0, 0.01, 10], [4, 0.02, 30], [0.82, 0.66, 0.42, 1]),
        world_text("ParkSign", "猴子乐园", [1, 0.9, 0.4, 1], 0.9, [0, 2.6, 18]),
        {"name": "Palms", "children": [palm(i, *p) for i, p in enumerate(PALMS)]},
        {"name": "BananaCrates", "children": [bananas(i, *b) for i, b in enumerate(BANANAS)]},
        {"name": "FallCatcher", "position": [0, -12, 4], "layer": "Trigger", "components": [
            {"type": "BoxCollider", "fields": {"size": [300, 4, 300], "isTrigger": True}},
            {"type": "Characters.TeleportPad", "fields": {"destination": "@spawn"}}]},
    ]


# ---- the character --------------------------------------------------------------------------

def tail_model(kind, value, color, curls):
    """A monkey tail: a stalk out of the back and a curl rising at its end, stars on the rare ones."""
    segs = [mesh("Stalk", "Capsule", [0, -0.05, -0.28], [0.09, 0.22, 0.09], color, rotation=[75, 0, 0])]
    for k in range(curls):
        segs.append(mesh("Curl%d" % k, "Capsule", [0, 0.08 + 0.2 * k, -0.5 - 0.03 * k], [0.085, 0.14, 0.085], color,
                         rotation=[-15 * k, 0, 0]))
    top = 0.08 + 0.2 * curls
    stars = {3: 1, 5: 2, 6: 3}.get(kind, 0)
    for s in range(stars):
        segs.append(mesh("Star%d" % s, "Sphere", [-0.1 * (stars - 1) + 0.2 * s, top + 0.05, -0.52], [0.12, 0.12, 0.05], STAR))
    return {"name": "Tail%d" % kind, "active": False,
            "components": [{"type": "Monkeys.MonkeyTail", "fields": {"tailType": kind, "tailValue": value}}],
            "children": segs}


def rig():
    ears = [mesh("Ear" + side, "Sphere", [x, 0.24, 0], [0.14, 0.14, 0.06], FUR) for side, x in (("L", -0.22), ("R", 0.22))]
    face = [mesh("Muzzle", "Sphere", [0, 0.12, 0.15], [0.24, 0.16, 0.12], FACE)]
    return {"template": "templates/character.json", "id": "rig", "position": [0, 0.05, 0], "overrides": [
        {"path": "Player", "components": [
            {"type": "Monkeys.MonkeyAddSpeed", "fields": {"speedValue": "@managers", "cStateMachine": "@rig/Player",
                                                          "speedAttribute": "@managers", "interval": GAIN_INTERVAL}}]},
        {"path": "Player/Model/Body/Head", "children": ears + face},
        {"path": "Player/Model/Body/Head/HeadMesh/Hair", "type": "Render.MeshRenderer", "fields": {"material": mat(FUR)}},
        {"path": "Player/Model", "children": [
            {"id": "monkeyTails", "name": "Tails", "position": [0, 0.85, -0.25],
             "components": [{"type": "Monkeys.MonkeyTails", "fields": {"speedAttribute": "@managers"}}],
             "children": [tail_model(*t) for t in TAILS]}]},
        {"path": "FreeLookCamera", "type": "Render.Camera", "fields": {"farClipPlane": 300, "backgroundColor": SKY}}]}


# ---- UI -------------------------------------------------------------------------------------

def popup(i, x, y):
    pid = "popup%d" % i
    return {"id": pid, "name": "Popup%d" % i, "components": [
        fill(), {"type": "Runs.SpeedValueGetAnime", "fields": {
            "childRect": "@%sLabel" % pid, "text": "@%sLabel" % pid,
            "scaleDuration": 0.2, "moveDuration": 0.35, "holdDuration": 0.2}}],
            "children": [{"id": pid + "Label", "name": "Label", "active": False, "components": [
                rect([0.5, 0.5], [0.5, 0.5], [220, 70], [x, y]), text("+1", 52, (1, 0.88, 0.2, 1))]}]}


def close_button(oid, panel):
    return button(oid, oid[0].upper() + oid[1:], "X", [0.85, 0.35, 0.3, 1], rect([1, 1], [0.5, 0.5], [80, 80], [-30, -30]),
                  onclick=[{"target": "@monkeyPanels", "method": "ClosePanel", "args": [panel]}])


def rebirth_panel():
    dark = (0.3, 0.22, 0.15, 1)
    return {"id": "rebirthPanel", "name": "RebirthPanel", "active": False, "components": [
        fill(), image([0, 0, 0, 0.55]), {"type": "UI.UIScaleApearance", "fields": {"scaleDuration": 0.25}}],
        "children": [{"name": "Window", "components": [rect([0.5, 0.5], [0.5, 0.5], [900, 640], [0, 0]), image([0.98, 0.93, 0.8, 1])],
                      "children": [
                          {"name": "Title", "components": [rect([0.5, 0.5], [0.5, 0.5], [600, 90], [0, 250]), text("重生", 60, dark)]},
                          {"id": "rebirthPre", "name": "Pre", "components": [rect([0.5, 0.5], [0.5, 0.5], [260, 80], [-200, 140]),
                                                                            text("x1速度", 48, (0.35, 0.35, 0.45, 1))]},
                          {"name": "Arrow", "components": [rect([0.5, 0.5], [0.5, 0.5], [100, 80], [0, 140]), text("→", 48, dark)]},
                          {"id": "rebirthAfter", "name": "After", "components": [rect([0.5, 0.5], [0.5, 0.5], [260, 80], [200, 140]),
                                                                                text("x1.5速度", 48, (0.2, 0.6, 0.25, 1))]},
                          {"id": "rebirthMessage", "name": "Message", "components": [
                              rect([0.5, 0.5], [0.5, 0.5], [600, 60], [0, 60]), text("下一次重生：1", 34, dark),
                              {"type": "Monkeys.MonkeyRespawnMessage", "fields": {
                                  "pre": "@rebirthPre", "after": "@rebirthAfter", "respawnSystem": "@managers",
                                  "respawnTimesText": "@rebirthMessage"}}]},
                          {"id": "respawnBar", "name": "RespawnBar", "components": [
                              rect([0.5, 0.5], [0.5, 0.5], [640, 60], [0, -20]), image([0.8, 0.72, 0.6, 1]),
                              {"type": "Monkeys.MonkeyRespawnBar", "fields": {
                                  "barfill": "@respawnFill", "respawnSystem": "@managers", "speedValue": "@managers",
                                  "levelProgressText": "@respawnProgress"}}],
                           "children": [
                               {"id": "respawnFill", "name": "Fill", "components": [
                                   fill(-10), image([0.85, 0.55, 0.2, 1], type=1, fillMethod=0, fillAmount=0, raycastTarget=False)]},
                               {"id": "respawnProgress", "name": "Progress", "components": [fill(), text("等级：1/15", 32)]}]},
                          {"name": "Hint", "components": [rect([0.5, 0.5], [0.5, 0.5], [760, 50], [0, -85]),
                                                          text("重生后点数清零，获取永久提升", 28, (0.45, 0.38, 0.3, 1))]},
                          button("respawnButton", "RespawnButton", "重生", [0.35, 0.75, 0.4, 1],
                                 rect([0.5, 0.5], [0.5, 0.5], [320, 100], [-180, -200]),
                                 extra=[{"type": "Monkeys.MonkeyRespawnButton", "fields": {"respawnSystem": "@managers"}}]),
                          button("adRespawnButton", "AdRespawnButton", "看视频重生", [0.3, 0.6, 0.95, 1],
                                 rect([0.5, 0.5], [0.5, 0.5], [320, 100], [180, -200]), size=36,
                                 extra=[{"type": "Monkeys.MonkeyADRespawnBtn", "fields": {
                                     "respawnSystem": "@managers", "respawnBar": "@respawnBar"}}]),
                          close_button("rebirthClose", "RebirthPanel")]}]}


def ui_canvas():
    rebirth = rebirth_open([0.85, 0.55, 0.2, 1], "monkeyPanels", "Monkeys.MonkeyRespawnRedPoint")
    return {
        "id": "monkeyUi", "name": "MonkeyUI",
        "components": hud_canvas_components("monkeyPanels"),
        "children": [
            {"id": "moveStick", "name": "MoveStick", "components": [
                rect([0, 0], [0.5, 0.5], [220, 220], [180, 180]),
                image([1, 1, 1, 0.9], sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_base.png"}}),
                {"type": "ui.TouchStick", "fields": {"handle": "@moveStick/Knob"}}],
             "children": [{"name": "Knob", "components": [
                 {"type": "ui.RectTransform", "fields": {"sizeDelta": [90, 90]}},
                 image([1, 1, 1, 0.95], raycastTarget=False, sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/stick_knob.png"}})]}]},
            {"id": "jumpButton", "name": "JumpButton", "components": [
                rect([1, 0], [0.5, 0.5], [170, 170], [-170, 170]),
                image([1, 0.6, 0.2, 0.95], sprite={"type": "ui.Sprite", "fields": {"texture": "textures/ui/round_button.png"}}),
                {"type": "ui.TouchButton", "fields": {"buttonName": "Jump"}}],
             "children": [label("跳", 56)]},
            {"id": "monkeyPanel", "name": "MonkeyPanel", "components": [
                rect([0.5, 1], [0.5, 1], [660, 150], [0, -20]), image([0.42, 0.26, 0.12, 0.85])],
             "children": [
                 {"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [500, 44], [0, -10]), text("猴子速度", 30, (1, 0.9, 0.7, 1))]},
                 {"id": "levelBar", "name": "LevelBar", "components": [
                     rect([0.5, 0], [0.5, 0], [620, 60], [0, 20]), image([0.2, 0.12, 0.05, 0.8]),
                     {"type": "Monkeys.MonkeySpeedValueBar", "fields": {"barFill": "@levelFill", "barText": "@levelBarText",
                                                                       "speedValue": "@managers", "levelText": "@levelText"}}],
                  "children": [
                      {"id": "levelFill", "name": "Fill", "components": [
                          fill(-12), image([1.0, 0.78, 0.2, 1], type=1, fillMethod=0, fillAmount=0, raycastTarget=False)]},
                      {"id": "levelText", "name": "LevelText", "components": [rect([0, 0.5], [0.5, 0.5], [160, 50], [90, 0]), text("等级1", 32)]},
                      {"id": "levelBarText", "name": "BarText", "components": [fill(), text("(0/%d)" % POINTS_BASE, 30)]}]},
                 {"id": "popups", "name": "Popups", "components": [
                     fill(), {"type": "Monkeys.MonkeySpeedGetAnime", "fields": {"speedValue": "@managers"}}],
                  "children": [popup(0, -150, -190), popup(1, 0, -215), popup(2, 150, -190)]}]},
            rebirth,
            {"id": "panelRoot", "name": "Panels", "active": False, "components": [fill(), layer(WINDOW_LAYER)],
             "children": [rebirth_panel()]},
            {"id": "prompt", "name": "Prompt", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [900, 70], [0, 250]), layer(PROMPT_LAYER), text("", 40, (1, 0.35, 0.3, 1)),
                {"type": "UI.JumpTextPrompt", "fields": {"text": "@prompt"}}]}]}


def scene():
    objects = [
        # Managers first: the tails, the HUD and the rig find them when they are created.
        {"id": "managers", "name": "MonkeyManagers", "components": [
            {"type": "Monkeys.MonkeySpeedAttribute", "fields": {"baseSpeed": 1}},
            {"type": "Monkeys.MonkeySpeedValue", "fields": {"maxValueBase": POINTS_BASE}},
            {"type": "Monkeys.MonkeyRespawn", "fields": {"speedAttribute": "@managers", "speedValue": "@managers"}},
            {"type": "Monkeys.MonkeyTailManager"},
            {"type": "Monkeys.MonkeySaveManager", "fields": {"loadOnStart": True, "initSave": INITIAL_SAVE,
                                                             "saveList": ["@managers"]}}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Render.Light", "fields": {"color": [1, 0.96, 0.88, 1], "intensity": 1.0}}]},
        {"name": "Environment", "components": [
            {"type": "Render.Environment", "fields": {"skyColor": SKY, "horizonColor": [0.9, 0.95, 0.9, 1],
                                                      "groundColor": [0.4, 0.48, 0.3, 1], "ambientIntensity": 0.55}}]},
        {"id": "spawn", "name": "SpawnPoint", "position": [0, 0.1, 0]},
    ] + field() + [
        {"name": "AudioManager", "components": [{"type": "Tools.AudioManager"}],
         "children": [{"name": n, "components": [{"type": "Audio.AudioSource", "fields": {"clip": "sounds/%s.wav" % n, "volume": 0.8}}]}
                      for n in ["OpenPanel", "Success"]]},
        rig(),
        ui_canvas(),
        {"template": "templates/pause.json", "overrides": [{"path": "", "type": "ui.Canvas", "fields": {"matchWidthOrHeight": 1}}]},
    ]
    return {"name": "Monkey", "objects": objects}


def main():
    with open(os.path.join(CONTENT, "scenes", "Monkey.json"), "w", encoding="utf-8") as f:
        f.write(dump_scene(scene()))


if __name__ == "__main__":
    main()
