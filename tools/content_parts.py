"""Pieces shared by the content generators in tools/ (imported by them; run
from anywhere: each generator's own folder is on the import path). Scene
objects from primitives, screen UI parts, canvas layers, the scene file
layout, and the pictures' supersampling and PNG writing (standard library
only, reproducible)."""

import json
import struct
import zlib

# ---- scene objects ----------------------------------------------------------------


def mat(color, **extra):
    fields = {"color": color}
    fields.update(extra)
    return {"type": "Render.Material", "fields": fields}


def mesh(name, primitive, position, scale, color, rotation=None, **extra):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "Render.MeshFilter", "fields": {"primitive": primitive}},
                        {"type": "Render.MeshRenderer", "fields": {"material": mat(color, **extra)}}]}
    if rotation:
        o["rotation"] = rotation
    return o


def world_text(name, text, color, size, position, **extra):
    o = {"name": name, "position": position,
         "components": [{"type": "ui.WorldText", "fields": {"text": text, "color": color, "characterSize": size}}]}
    o.update(extra)
    return o


def arrow_template():
    """The guide arrow's template (GuideArrow.arrowTemplate), an inactive object."""
    c = [1.0, 0.85, 0.1, 1]
    # Flat in its X-Y plane with the tip along +Y: the guide lays it on the ground pointing on.
    return {"id": "arrowTemplate", "name": "ArrowTemplate", "active": False, "children": [
        mesh("Shaft", "Box", [0, -0.1, 0], [0.16, 0.45, 0.03], c, shader="Unlit"),
        mesh("HeadL", "Box", [-0.1, 0.16, 0], [0.14, 0.34, 0.03], c, rotation=[0, 0, -40], shader="Unlit"),
        mesh("HeadR", "Box", [0.1, 0.16, 0], [0.14, 0.34, 0.03], c, rotation=[0, 0, 40], shader="Unlit")]}


def guide_arrow():
    """The guide arrow's trail from the player (rig/Player) with its labels
    (guideDistance, guideDestination on the HUD), shown by a tutorial."""
    return {"id": "guideArrow", "name": "GuideArrow", "active": False,
            "components": [{"type": "GuideArrow", "fields": {
                "arrowTemplate": "@arrowTemplate", "startPoint": "@rig/Player", "arrowSpacing": 1.5,
                "minArrowCount": 3, "maxArrowCount": 15,
                "distanceText": "@guideDistance", "destinationText": "@guideDestination"}}],
            "children": [arrow_template()]}


# ---- screen UI ----------------------------------------------------------------------

def rect(anchor, pivot, size, pos):
    return {"type": "ui.RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
                                                   "sizeDelta": size, "anchoredPosition": pos}}


def fill(inset=0):
    return {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [inset, inset]}}


def text(t, size, color=(1, 1, 1, 1), alignment=4):
    return {"type": "ui.Text", "fields": {"text": t, "fontSize": size, "alignment": alignment,
                                          "raycastTarget": False, "color": list(color)}}


def label(t, size, color=(1, 1, 1, 1), oid=None, name="Label", alignment=4):
    o = {"name": name, "components": [fill(), text(t, size, color, alignment)]}
    if oid:
        o["id"] = oid
    return o


def image(color, **extra):
    f = {"color": color}
    f.update(extra)
    return {"type": "ui.Image", "fields": f}


def button(oid, name, t, color, r, extra=(), size=40, onclick=None, active=True):
    b = {"type": "ui.Button"}
    if onclick:
        b["fields"] = {"onClick": onclick}
    return {"id": oid, "name": name, "active": active,
            "components": [r, image(color), b] + list(extra),
            "children": [label(t, size)]}


def rebirth_open(color, panels, red_point_type):
    """The HUD's rebirth button (left, under the top corner) that opens the
    RebirthPanel of `panels`, with its red point (shown by `red_point_type`)."""
    o = button("rebirthOpen", "RebirthOpen", "重生", color, rect([0, 0.5], [0.5, 0.5], [200, 90], [130, 140]),
               size=36, onclick=[{"target": "@" + panels, "method": "OpenPanel", "args": ["RebirthPanel"]}])
    o["children"].append({"id": "redPoint", "name": "RedPoint", "active": False, "components": [
        rect([1, 1], [0.5, 0.5], [34, 34], [-8, -8]), image([1, 0.2, 0.2, 1], raycastTarget=False),
        {"type": red_point_type, "fields": {"respawnBar": "@respawnBar"}}]})
    return o


def hud_canvas_components(panels):
    """The HUD canvas of a game scene (1080 high, matched to the height) with
    the panel switcher `panels` over the object with id panelRoot."""
    fields = {"panelRoot": "@panelRoot", "openPanelAudio": "OpenPanel", "closePanelAudio": ""}
    return [{"type": "ui.Canvas", "fields": {"sortOrder": 10, "matchWidthOrHeight": 1}},
            {"type": "UI.InitChildUI"},
            {"type": "Panels.PanelAppear", "id": panels, "fields": fields}]


# Canvas layers of a scene's screen UI. HUD canvases use orders 10-50 (the
# game's HUD 10, online rewards 14, pets 15, the pause button 50); a window
# lives next to the controls that open it but draws on a nested canvas of its
# own order, so its dimming covers every HUD canvas. Prompts come above the
# windows (a prompt answers a tap in a window); the pause window is the top.
WINDOW_LAYER = 60
PROMPT_LAYER = 90


def layer(order):
    """A nested canvas that draws its object's subtree at `order`."""
    return {"type": "ui.Canvas", "fields": {"overrideSorting": True, "sortOrder": order}}


# ---- scene files -------------------------------------------------------------------

def one_line(value):
    return json.dumps(value, ensure_ascii=False)


def dump_object(o, indent, nested_overrides=True):
    """One object: its plain keys on one line, each component and override on a
    line, children nested; with `nested_overrides` an override's children are
    laid out as objects too (else the override stays on its line)."""
    pad = "  " * indent
    plain = {k: v for k, v in o.items() if k not in ("components", "children", "overrides")}
    parts = [pad + "  " + one_line(k) + ": " + one_line(v) for k, v in plain.items()]
    if "components" in o:
        comps = (",\n").join(pad + "    " + one_line(c) for c in o["components"])
        parts.append(pad + '  "components": [\n' + comps + "\n" + pad + "  ]")
    if "overrides" in o:
        ovs = []
        for c in o["overrides"]:
            if nested_overrides and "children" in c:
                c = dict(c)
                kids = c.pop("children")
                head = one_line(c)[:-1]
                body = (",\n").join(dump_object(k, indent + 4, nested_overrides) for k in kids)
                ovs.append(pad + "    " + head + ', "children": [\n' + body + "\n" + pad + "    ]}")
            else:
                ovs.append(pad + "    " + one_line(c))
        parts.append(pad + '  "overrides": [\n' + (",\n").join(ovs) + "\n" + pad + "  ]")
    if "children" in o:
        kids = (",\n").join(dump_object(c, indent + 2, nested_overrides) for c in o["children"])
        parts.append(pad + '  "children": [\n' + kids + "\n" + pad + "  ]")
    return pad + "{\n" + ",\n".join(parts) + "\n" + pad + "}"


def dump_scene(s, nested_overrides=True):
    """A scene file: its name, then its objects (dump_object)."""
    objects = ",\n".join(dump_object(o, 2, nested_overrides) for o in s["objects"])
    return '{\n  "name": ' + one_line(s["name"]) + ',\n  "objects": [\n' + objects + "\n  ]\n}\n"


# ---- pictures -----------------------------------------------------------------------

def coverage(shape, px, py, size, sub):
    """The sub x sub samples of pixel (px, py) of a size x size picture of
    shape(x, y) -> ((r, g, b), a), x and y in 0..1 (y down): the sums
    [r * a, g * a, b * a, a]."""
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(sub):
        for sx in range(sub):
            x = (px + (sx + 0.5) / sub) / size
            y = (py + (sy + 0.5) / sub) / size
            (r, g, b), a = shape(x, y)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    return acc


def png_bytes(raw, width, height):
    """An RGBA PNG of `raw` (rows of a filter byte and width x 4 bytes)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(path, raw, width, height):
    with open(path, "wb") as f:
        f.write(png_bytes(raw, width, height))
