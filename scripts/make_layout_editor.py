#!/usr/bin/env python3
"""Prints the control layout editor of a HUD: the editing canvas with a draggable copy of each
touch control, the size and opacity sliders, the snap-to-grid switch and save, reset and exit.

The copies are built from the controls' own placement and look, so after moving a control in a
HUD, run this and paste its output over the "LayoutEditor" object of that HUD:

    scripts/make_layout_editor.py gameplay   # the HUD of "Gameplay" and "Razehold"
    scripts/make_layout_editor.py range      # the training range: make_range_scene.py adds it
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# (entry name in the HUD, copy label). The position in the list is the entry's index in the
# stored keys; entries 0-5 are tinted, so the first six are the same kinds of control in every
# HUD. A None keeps an index free in a HUD that lacks that control.
ENTRIES = {
    "gameplay": ["Joystick", "FireButton", "AimButton", "ReloadButton", "JumpButton",
                 "SprintButton", "PickButton"],
    "range": ["Joystick", "FireButton", "AimButton", "ReloadButton", "JumpButton",
              "SprintButton", None, "GrenadeButton", "MeleeButton", "CrouchButton",
              "SwitchButton"],
}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "UiRect", "fields": f}


def full():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(colour, sprite=None, **extra):
    f = {"colour": list(colour)}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(t, size, colour=(1, 1, 1, 1), align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": t, "fontSize": size, "alignment": align,
                                       "raycastTarget": False, "colour": list(colour)}}


def button(name, label, pos, size, colour, target, op):
    return {"name": name, "components": [rect((0.5, 1), pos, size), image(colour, "ui/button"),
                                         {"type": "Button", "fields": {"onClick": [{"target": {"ref": target}, "operation": op}]}}],
            "children": [{"name": "Label", "components": [full(), text(label, 32)]}]}


def slider(name, root, pos, lo, hi, value, op):
    path = root + "/LayoutEditor/Toolbar/" + name
    return {"name": name, "components": [
        rect((0.5, 1), pos, (260, 44)), image((0.3, 0.3, 0.34, 1), "ui/slider_track"),
        {"type": "Slider", "fields": {"minValue": lo, "maxValue": hi, "value": value, "direction": "LeftToRight",
                                      "onValueChanged": [{"target": {"ref": root}, "operation": op}],
                                      "fillRect": {"ref": path + "/Fill"}, "handleRect": {"ref": path + "/Handle"}}}],
        "children": [
            {"name": "Fill", "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(0.5, 1)),
                                            image((1, 0.85, 0.3, 1), "ui/slider_fill", raycastTarget=False)]},
            {"name": "Handle", "components": [rect((0.5, 0), (0, 0), (30, 16), anchor_max=(0.5, 1)),
                                              image((1, 1, 1, 1), "ui/slider_handle", raycastTarget=False)]}]}


def find(obj, name):
    for c in obj.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def fields(obj, kind):
    for c in obj["components"]:
        if c["type"] == kind:
            return c.get("fields", {})
    return {}


def copy_of(control, root, index):
    r = fields(control, "UiRect")
    look = fields(control, "Image")
    name = control["name"]
    path = root + "/LayoutEditor/Copies/" + name
    size = r.get("sizeDelta", [100, 100])
    children = [
        {"name": "Highlight", "active": False, "components": [
            rect((0, 0), (0, 0), (16, 16), anchor_max=(1, 1)),
            image((1, 0.85, 0.3, 0.9), "ui/button_round" if "round" in look.get("sprite", "") else "ui/button", raycastTarget=False)]},
        {"name": "Look", "components": [full(), image(look.get("colour", [1, 1, 1, 1]), look.get("sprite"))]}]
    for c in control.get("children", []):
        if c["name"] == "Knob":
            k = fields(c, "Image")
            children.append({"name": "Knob", "components": [
                {"type": "UiRect", "fields": fields(c, "UiRect")}, image(k.get("colour", [1, 1, 1, 1]), k.get("sprite"), raycastTarget=False)]})
        if c["name"] == "Label":
            t = fields(c, "Text")
            children.append({"name": "Label", "components": [full(), text(t.get("text", ""), t.get("fontSize", 28), tuple(t.get("colour", (1, 1, 1, 1))))]})
    return {"name": name, "components": [
        {"type": "UiRect", "fields": dict(r)},
        {"type": "DragWindow", "fields": {"dragRect": {"ref": path}, "index": index,
                                          "LockIndexValue": int(size[1] * 0.5) + 40, "isLockAcnhorPosition": True}}],
            "children": children}


def editor(hud, controls_path, root, kind):
    controls = hud
    for part in controls_path:
        controls = find(controls, part)
    copies, entries = [], []
    for index, name in enumerate(ENTRIES[kind]):
        if name is None:
            entries.append({})
            continue
        control = find(controls, name)
        copies.append(copy_of(control, root, index))
        pos = fields(control, "UiRect").get("anchoredPosition", [0, 0])
        entries.append({"controllButton": {"ref": root + "/" + "/".join(controls_path) + "/" + name},
                        "dragableButton": {"ref": root + "/LayoutEditor/Copies/" + name},
                        "vectorPosition": [pos[0], pos[1], 0]})
    bar = root + "/LayoutEditor/Toolbar"
    toolbar = {"name": "Toolbar", "components": [rect((0.5, 1), (0, -8), (1200, 150), (0.5, 1)), image((0.12, 0.12, 0.14, 1), "ui/panel")],
               "children": [
                   {"name": "SizeLabel", "components": [rect((0.5, 1), (-500, -40), (160, 40)), text("SIZE", 28)]},
                   slider("SizeSlider", root, (-300, -40), 0.5, 1.5, 1, "ButtonSize"),
                   {"name": "OpacityLabel", "components": [rect((0.5, 1), (-80, -40), (180, 40)), text("OPACITY", 28)]},
                   slider("OpacitySlider", root, (130, -40), 0.1, 1, 1, "ButtonTranparency"),
                   {"name": "SnapToggle", "components": [rect((0.5, 1), (330, -40), (44, 44)), image((0.3, 0.3, 0.34, 1), "ui/button"),
                                                         {"type": "Toggle", "fields": {"isOn": False, "graphic": {"ref": bar + "/SnapToggle/Check"},
                                                                                       "onValueChanged": [{"target": {"ref": root}, "operation": "SnapToGrid"}]}}],
                    "children": [{"name": "Check", "components": [rect((0, 0), (0, 0), (-12, -12), anchor_max=(1, 1)),
                                                                  image((1, 0.85, 0.3, 1), "ui/button", raycastTarget=False)]}]},
                   {"name": "SnapLabel", "components": [rect((0.5, 1), (450, -40), (180, 40)), text("SNAP TO GRID", 24)]},
                   button("SaveButton", "SAVE", (-300, -108), (220, 56), (0.18, 0.6, 0.25, 1), root, "SaveData"),
                   button("ResetButton", "RESET", (0, -108), (220, 56), (0.22, 0.24, 0.3, 1), root, "ResetData"),
                   button("ExitButton", "EXIT", (300, -108), (220, 56), (0.6, 0.2, 0.2, 1), root, "Exit")]}
    canvas = {"name": "LayoutEditor", "active": False, "components": [full(), image((0, 0, 0, 0.35), "ui/dim")],
              "children": [{"name": "Copies", "components": [full()], "children": copies}, toolbar]}
    component = {"type": "UICustomization", "fields": {
        "uiButtons": entries, "drageableUICanvas": {"ref": root + "/LayoutEditor"},
        "playerControllCanvas": {"ref": root + "/" + "/".join(controls_path)},
        "buttonSize": {"ref": bar + "/SizeSlider"}, "transparency": {"ref": bar + "/OpacitySlider"},
        "color": [1, 1, 1, 1], "gridSize": 20, "safeAreaMargin": 16}}
    return canvas, component


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ENTRIES:
        sys.exit(__doc__)
    if sys.argv[1] == "gameplay":
        hud = json.load(open(os.path.join(ROOT, "templates", "gameplay", "hud", "hud.json")))["object"]
        canvas, component = editor(hud, ["TouchControls"], "HUD", "gameplay")
    else:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import make_range_scene
        canvas, component = editor(make_range_scene.hud(), ["TouchControls"], "RangeHud", "range")
    print("// the HUD's component:")
    print(json.dumps(component))
    print("// the editing canvas, a child of the HUD:")
    print(json.dumps(canvas))


if __name__ == "__main__":
    main()
