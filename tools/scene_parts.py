"""Pieces shared by the scene and content generators in tools/ (imported by
them; run from anywhere: each generator's own folder is on the import path)."""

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
