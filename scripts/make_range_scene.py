#!/usr/bin/env python3
"""Writes the training range: assets/scenes/Range.json and its templates in assets/templates/range/.

The range is data like every scene; this script only saves typing out the repeated parts (the
weapon models, their clips and pose keys, the targets). Run it after changing the layout and
commit what it writes.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
WEAPON_LAYER = 9
PLAYER_LAYER = 8
ALL = 0xFFFFFFFF
SHOT_MASK = ALL & ~(1 << WEAPON_LAYER) & ~(1 << PLAYER_LAYER)
WORLD_VIEW = ALL & ~(1 << WEAPON_LAYER)
RIG = "playerController/PlayerCamera/WeaponRoot/"  # references inside the rig are paths from the root


def ref(r, component=None):
    out = {"ref": r}
    if component:
        out["component"] = component
    return out


def tmpl(path):
    return {"template": path}


def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), layer=None, collider=False, children=None, extra=None, active=True):
    o = {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": shape}},
                        {"type": "MeshRenderer", "fields": {"materials": [material], "castShadows": layer is None}}]}
    if layer is not None:
        o["layer"] = layer
    if collider:
        o["components"].append({"type": "BoxCollider"} if shape == "Cube" else {"type": "SphereCollider"} if shape == "Sphere" else {"type": "BoxCollider"})
    if extra:
        o["components"].extend(extra)
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def group(name, position=(0, 0, 0), children=None, components=None, rotation=(0, 0, 0), layer=None, active=True, oid=None):
    o = {"name": name, "position": list(position), "rotation": list(rotation)}
    if oid:
        o["id"] = oid
    if layer is not None:
        o["layer"] = layer
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)
    return o


def ui(name, anchor, pos, size, comps=None, children=None, pivot=None, active=True, anchor_max=None):
    rect = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        rect["pivot"] = list(pivot)
    o = {"name": name, "components": [{"type": "UiRect", "fields": rect}] + (comps or [])}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(t, size, align="MiddleCenter", colour=(1, 1, 1, 1)):
    return {"type": "Text", "fields": {"text": t, "fontSize": size, "alignment": align, "raycastTarget": False, "colour": list(colour)}}


def clips(entries, default=""):
    return {"type": "ClipPlayer", "fields": {"playAutomatically": False, "clip": default,
                                             "clips": [{"name": n, "length": l} for n, l in entries]}}


def pose(clip_keys):
    return {"type": "ClipPose", "fields": {"clips": [
        {"clip": c, "keys": [{"at": a, "position": list(p), "rotation": list(r)} for a, p, r in keys]}
        for c, keys in clip_keys.items()]}}


# Pose keys in fractions of each clip: (at, position offset, Euler offset).
Z = (0, 0, 0)
SHOT = [(0, Z, Z), (0.15, (0, 0.01, -0.07), (-8, 0, 0)), (1, Z, Z)]
BOLT = [(0, Z, Z), (0.25, (0.02, -0.02, 0), (0, 0, 25)), (0.55, (0.02, -0.03, -0.05), (0, 0, 25)), (1, Z, Z)]
PUMP = [(0, Z, Z), (0.4, (0, -0.01, -0.08), (3, 0, 0)), (1, Z, Z)]
READY = [(0, (0, -0.35, -0.1), (40, 0, 0)), (1, Z, Z)]
HIDE = [(0, Z, Z), (1, (0, -0.35, -0.1), (40, 0, 0))]
TO_RELOAD = [(0, Z, Z), (1, (0.03, -0.05, 0), (-10, 20, 25))]
RELOAD_ONCE = [(0, (0.03, -0.05, 0), (-10, 20, 25)), (0.4, (0.03, -0.08, 0.02), (-16, 20, 25)), (1, (0.03, -0.05, 0), (-10, 20, 25))]
RELOAD_LAST = [(0, (0.03, -0.05, 0), (-10, 20, 25)), (0.4, (0.03, -0.08, 0.02), (-16, 20, 25)), (1, Z, Z)]
RELOAD_CLOSE = [(0, (0.03, -0.05, 0), (-10, 20, 25)), (1, Z, Z)]
RELOAD_WHOLE = [(0, Z, Z), (0.2, (0, -0.12, 0), (25, 0, -20)), (0.7, (0, -0.12, 0), (25, 0, -20)), (1, Z, Z)]
SWING = [(0, Z, Z), (0.2, (0.15, 0.1, -0.1), (-30, -40, 0)), (0.45, (-0.15, -0.05, 0.25), (40, 40, 0)), (1, Z, Z)]
THROW = [(0, (0, -0.3, -0.2), Z), (0.35, (0, 0.1, -0.25), (-50, 0, 0)), (0.6, (0, 0.05, 0.3), (40, 0, 0)), (1, (0, -0.3, 0), Z)]
STRIKE = [(0, (0, -0.3, 0), Z), (0.3, (0.1, 0, -0.1), (0, -30, 0)), (0.5, (-0.1, 0, 0.3), (0, 30, 0)), (1, (0, -0.3, 0), Z)]


def snd(name, loop_volume=None):
    return name


def shared_weapon_fields(name):
    return {"player": ref("playerController"), "grenadethrower": ref("GrenadeThrower"), "meleeweapon": ref("MeleeObject"),
            "weaponcamera": ref("WeaponCamera"), "recoilCamera": ref("PlayerCamera"),
            "myAudioSource": ref(name, name + "Audio"), "emptySound": "click", "readySound": "footstep"}


def muzzle_parts(prefix, at):
    return [
        mesh(prefix + "Flash", "Sphere", "range/MuzzleFlash", position=at, scale=(0.07, 0.07, 0.16), layer=WEAPON_LAYER, active=False),
        group(prefix + "Smoke", position=at, layer=WEAPON_LAYER, components=[{"type": "ParticleSystem", "fields": {
            "playOnEnable": False, "looping": False, "emissionRate": 0, "lifetime": 1.2, "startSpeed": 0.4, "startSize": 0.12,
            "startColor": [0.8, 0.8, 0.8, 0.5], "coneAngle": 20, "gravityModifier": -0.05, "maxParticles": 16}}]),
    ]


def rifle_model(material, length, stock="range/Walnut"):
    return [
        mesh("Receiver", "Cube", "gameplay/GunMetal", position=(0, 0, 0), scale=(0.05, 0.07, 0.25), layer=WEAPON_LAYER),
        mesh("Barrel", "Cylinder", "gameplay/GunMetal", position=(0, 0.015, 0.12 + length / 2), rotation=(90, 0, 0), scale=(0.022, length / 2, 0.022), layer=WEAPON_LAYER),
        mesh("Stock", "Cube", stock, position=(0, -0.025, -0.25), scale=(0.05, 0.1, 0.32), layer=WEAPON_LAYER),
        mesh("Forend", "Cube", stock, position=(0, -0.01, 0.25), scale=(0.045, 0.05, 0.3), layer=WEAPON_LAYER),
        mesh("Bolt", "Cylinder", "gameplay/Steel", position=(0.04, 0.02, -0.02), rotation=(0, 0, 90), scale=(0.012, 0.03, 0.012), layer=WEAPON_LAYER),
    ]


def weapon(name, component, fields, clip_list, pose_map, model, hip, aim, extra_children=None, muzzle_at=(0, 0.015, 0.8), fire_source=True):
    audio = [{"type": "AudioSource", "id": name + "Audio", "fields": {"volume": 0.8}}]
    if fire_source:
        audio.append({"type": "AudioSource", "id": name + "FireAudio", "fields": {"volume": 1.0}})
        fields["fireAudioSource"] = ref(name, name + "FireAudio")
    base = shared_weapon_fields(name)
    base.update(fields)
    base.update({"normalposition": hip, "aimposition": aim, "retractPos": [hip[0], hip[1] - 0.35, hip[2] - 0.1],
                 "runposition": [hip[0] - 0.05, hip[1] - 0.05, hip[2] - 0.05]})
    children = [set_layer(group("Model", components=[pose(pose_map)], children=model), WEAPON_LAYER)]
    children += muzzle_parts("Muzzle", muzzle_at) if muzzle_at else []
    children += [group("ShellPos", position=(0.05, 0.03, 0.05), layer=WEAPON_LAYER)]
    children += extra_children or []
    comps = [clips(clip_list)] + audio + [{"type": component, "fields": base}]
    return group(name, position=hip, layer=WEAPON_LAYER, components=comps, children=children, active=False, oid=name)


def rig_fields_ray(name):
    return {"rayfirer": ref("RayFirer"), "shell": tmpl("templates/range/shell"), "shellPos": ref(RIG + name + "/ShellPos"),
            "muzzle": ref(RIG + name + "/MuzzleFlash"), "muzzlesmoke": ref(RIG + name + "/MuzzleSmoke")}


def weapons():
    out = []
    bolt_poses = {"fire": SHOT, "bolt": BOLT, "toReload": TO_RELOAD, "reloadOnce": RELOAD_ONCE, "reloadLast": RELOAD_LAST,
                  "reload": RELOAD_WHOLE, "ready": READY, "hide": HIDE}
    for name, comp, mag, reserve, dmg, length, extra in [
            ("Kar98", "Kar98", 10, 5, 90, 0.6, {"reloadSound": "reload", "reloadAnim": "reload", "clipShell": ref(RIG + "Kar98/Model/Clip")}),
            ("Springfield", "springfield", 5, 15, 85, 0.62, {})]:
        f = rig_fields_ray(name)
        f.update({"currentammo": mag, "clipSize": mag, "ammo": reserve, "damage": dmg, "range": 150, "force": 600,
                  "fireSound": "shot", "boltactionSound": "bolt", "toReloadSound": "bolt", "reloadOnceSound": "reload",
                  "reloadLastSound": "bolt", "fireAnim": "fire", "boltactionAnim": "bolt", "toReloadAnim": "toReload",
                  "reloadOnceAnim": "reloadOnce", "reloadLastAnim": "reloadLast", "readyAnim": "ready", "hideAnim": "hide",
                  "shellejectdelay": 0.3})
        f.update(extra)
        model = rifle_model("range/Walnut", length, "range/Walnut" if comp == "Kar98" else "gameplay/DarkWood")
        if comp == "Kar98":
            model.append(mesh("Clip", "Cube", "gameplay/Brass", position=(0, 0.06, -0.02), scale=(0.02, 0.04, 0.05), layer=WEAPON_LAYER))
        out.append(weapon(name, comp, f, [("fire", 0.35), ("bolt", 0.9), ("reload", 2.6), ("toReload", 0.5), ("reloadOnce", 0.55),
                                          ("reloadLast", 0.7), ("ready", 0.6), ("hide", 0.35)],
                          bolt_poses, model, [0.2, -0.2, 0.35], [0.0, -0.13, 0.3], muzzle_at=(0, 0.015, 0.12 + length + 0.02)))
    # Pump shotgun.
    f = rig_fields_ray("TrenchGun")
    f.update({"currentammo": 6, "clipSize": 6, "ammo": 18, "projectilecount": 8, "spreadNormal": 0.09, "spreadAim": 0.05,
              "damage": 22, "range": 40, "force": 250, "fireSound": "shotgun", "pumpSound": "bolt", "reloadonceSound": "reload",
              "reloadlast2Sound": "bolt", "fireAnim": "fire", "pumpAnim": "pump", "toreloadAnim": "toreload",
              "reloadonceAnim": "reloadonce", "reloadlastAnim": "reloadlast", "reloadlast2Anim": "reloadlast2",
              "readyAnim": "ready", "hideAnim": "hide", "shellejectdelay": 0.2, "handshell": ref(RIG + "TrenchGun/HandShell")})
    model = rifle_model("gameplay/Wood", 0.5, "gameplay/Wood")
    model.append(mesh("Pump", "Cylinder", "gameplay/Wood", position=(0, -0.03, 0.3), rotation=(90, 0, 0), scale=(0.04, 0.08, 0.04), layer=WEAPON_LAYER))
    out.append(weapon("TrenchGun", "trenchgun", f, [("fire", 0.3), ("pump", 0.55), ("toreload", 0.45), ("reloadonce", 0.5),
                                                    ("reloadlast", 0.4), ("reloadlast2", 0.7), ("ready", 0.5), ("hide", 0.35)],
                      {"fire": SHOT, "pump": PUMP, "toreload": TO_RELOAD, "reloadonce": RELOAD_ONCE, "reloadlast": RELOAD_CLOSE,
                       "reloadlast2": RELOAD_LAST, "ready": READY, "hide": HIDE},
                      model, [0.2, -0.22, 0.35], [0.0, -0.14, 0.3], muzzle_at=(0, 0.015, 0.64),
                      extra_children=[mesh("HandShell", "Cylinder", "range/ShellRed", position=(0.05, -0.08, 0.1), rotation=(90, 0, 0), scale=(0.02, 0.03, 0.02), layer=WEAPON_LAYER, active=False)]))
    # Machine gun with its belt.
    f = rig_fields_ray("MG42")
    f.update({"currentammo": 50, "clipSize": 50, "ammo": 100, "inaccuracy": 0.035, "damage": 35, "range": 120, "force": 300,
              "fireSound": "shot", "reloadSound": "reload", "fireAnim": "fire", "fireAnimSpeed": 1.0, "reloadAnim": "reload",
              "reload2Anim": "reload2", "readyAnim": "ready", "hideAnim": "hide", "shellejectdelay": 0.02})
    belt = []
    for i in range(5):
        belt.append(mesh("bullet%d" % (i + 1), "Cylinder", "gameplay/Brass", position=(-0.06 - 0.018 * i, -0.01 - 0.012 * i, 0.02), rotation=(0, 0, 90), scale=(0.008, 0.03, 0.008), layer=WEAPON_LAYER))
        f["bullet%d" % (i + 1)] = ref(RIG + "MG42/bullet%d" % (i + 1))
    model = rifle_model("gameplay/GunMetal", 0.55, "gameplay/GunMetal")
    model.append(mesh("Jacket", "Cylinder", "gameplay/Metal", position=(0, 0.015, 0.45), rotation=(90, 0, 0), scale=(0.045, 0.2, 0.045), layer=WEAPON_LAYER))
    out.append(weapon("MG42", "MG42Shooter", f, [("fire", 0.07), ("reload", 4.5), ("reload2", 3.6), ("ready", 0.7), ("hide", 0.4)],
                      {"fire": [(0, Z, Z), (0.3, (0, 0, -0.02), (-2, 0, 0)), (1, Z, Z)], "reload": RELOAD_WHOLE, "reload2": RELOAD_WHOLE,
                       "ready": READY, "hide": HIDE},
                      model, [0.2, -0.24, 0.35], [0.0, -0.15, 0.3], muzzle_at=(0, 0.015, 0.69), extra_children=belt))
    # Two pistols.
    f = {"rayfirer": ref("RayFirer"), "shell": tmpl("templates/range/shell"), "shellPos1": ref(RIG + "Akimbo/ShellPos1"),
         "shellPos2": ref(RIG + "Akimbo/ShellPos2"), "muzzleLeft": ref(RIG + "Akimbo/LeftFlash"), "muzzlesmokeleft": ref(RIG + "Akimbo/LeftSmoke"),
         "muzzleRight": ref(RIG + "Akimbo/RightFlash"), "muzzlesmokeright": ref(RIG + "Akimbo/RightSmoke"),
         "fireAudioSource1": ref("Akimbo", "AkimboFire1"), "fireAudioSource2": ref("Akimbo", "AkimboFire2"),
         "currentammo": 16, "clipSize": 16, "ammo": 48, "damage": 30, "range": 60, "force": 200, "spreadNormal": 0.05,
         "spreadAim": 0.03, "fireSound": "shot", "reloadSound": "reload", "fireAnim1": "fire1", "fireAnim2": "fire2",
         "fireAnimSpeed": 1.0, "reloadAnim": "reload", "readyAnim": "ready", "hideAnim": "hide", "shellejectdelay": 0.05}
    pistols = []
    for side, x in (("Left", -0.2), ("Right", 0.2)):
        pistols.append(group(side + "Pistol", position=(x, 0, 0), layer=WEAPON_LAYER, children=[
            mesh("Slide", "Cube", "gameplay/GunMetal", position=(0, 0, 0.05), scale=(0.035, 0.045, 0.2), layer=WEAPON_LAYER),
            mesh("Grip", "Cube", "gameplay/BlackPlastic", position=(0, -0.06, -0.02), rotation=(-15, 0, 0), scale=(0.03, 0.09, 0.04), layer=WEAPON_LAYER)]))
    kids = muzzle_parts("Left", (-0.2, 0, 0.17)) + muzzle_parts("Right", (0.2, 0, 0.17))
    kids = [{**k, "name": k["name"].replace("Muzzle", "")} for k in kids]
    kids += [group("ShellPos1", position=(-0.17, 0.03, 0.05), layer=WEAPON_LAYER), group("ShellPos2", position=(0.17, 0.03, 0.05), layer=WEAPON_LAYER)]
    w = weapon("Akimbo", "akimboshooter", f, [("fire1", 0.18), ("fire2", 0.18), ("reload", 2.2), ("ready", 0.5), ("hide", 0.35)],
               {"fire1": [(0, Z, Z), (0.2, (-0.01, 0.01, -0.05), (-12, 0, 0)), (1, Z, Z)],
                "fire2": [(0, Z, Z), (0.2, (0.01, 0.01, -0.05), (-12, 0, 0)), (1, Z, Z)],
                "reload": RELOAD_WHOLE, "ready": READY, "hide": HIDE},
               pistols, [0.0, -0.2, 0.4], [0.0, -0.14, 0.35], muzzle_at=None, extra_children=kids, fire_source=False)
    w["children"] = [c for c in w["children"] if c["name"] != "ShellPos"]
    w["components"] += [{"type": "AudioSource", "id": "AkimboFire1", "fields": {"volume": 1.0}},
                        {"type": "AudioSource", "id": "AkimboFire2", "fields": {"volume": 1.0}}]
    out.append(w)
    # Rocket launcher.
    f = {"projectile": tmpl("templates/range/rocket"), "projectilePos": ref(RIG + "Panzershreck/RocketStart"),
         "muzzle": ref(RIG + "Panzershreck/MuzzleFlash"), "muzzlesmoke": ref(RIG + "Panzershreck/MuzzleSmoke"),
         "currentammo": 1, "clipSize": 1, "ammo": 4, "recoil": 6, "fireSound": "explosion", "reloadSound": "reload",
         "fireAnim": "fire", "fireAnimSpeed": 1.0, "reloadAnim": "reload", "readyAnim": "ready", "hideAnim": "hide"}
    model = [mesh("Tube", "Cylinder", "range/OliveDrab", position=(0, 0.05, 0.1), rotation=(90, 0, 0), scale=(0.09, 0.6, 0.09), layer=WEAPON_LAYER),
             mesh("Shield", "Cube", "range/OliveDrab", position=(-0.08, 0.08, 0.05), scale=(0.02, 0.2, 0.25), layer=WEAPON_LAYER),
             mesh("Grip", "Cube", "gameplay/Wood", position=(0, -0.06, 0.0), scale=(0.03, 0.1, 0.04), layer=WEAPON_LAYER)]
    w = weapon("Panzershreck", "panzershreck", f, [("fire", 0.8), ("reload", 3.2), ("ready", 0.7), ("hide", 0.4)],
               {"fire": [(0, Z, Z), (0.1, (0, 0.02, -0.12), (-10, 0, 0)), (1, Z, Z)], "reload": RELOAD_WHOLE, "ready": READY, "hide": HIDE},
               model, [0.2, -0.15, 0.3], [0.08, -0.08, 0.25], muzzle_at=(0, 0.05, 0.72),
               extra_children=[group("RocketStart", position=(0, 0.05, 0.9), layer=WEAPON_LAYER)])
    w["children"] = [c for c in w["children"] if c["name"] != "ShellPos"]
    out.append(w)
    # Shovel.
    shovel = group("Shovel", position=[0.25, -0.25, 0.4], layer=WEAPON_LAYER, oid="Shovel", active=False, components=[
        clips([("swing1", 0.75), ("swing2", 0.8), ("ready", 0.5), ("hide", 0.35)]),
        {"type": "AudioSource", "id": "ShovelAudio", "fields": {"volume": 0.8}},
        {"type": "AudioSource", "id": "ShovelSwing", "fields": {"volume": 0.9}},
        {"type": "shovel", "fields": {"normalposition": [0.25, -0.25, 0.4], "retractPos": [0.25, -0.6, 0.3], "runposition": [0.2, -0.3, 0.35],
                                      "player": ref("playerController"), "myAudioSource": ref("Shovel", "ShovelAudio"),
                                      "fireAudioSource": ref("Shovel", "ShovelSwing"), "fireSounds": ["wood", "wood_2"],
                                      "readySound": "footstep", "fireAnims": ["swing1", "swing2"], "readyAnim": "ready", "hideAnim": "hide",
                                      "rayfirer": ref("RayFirer"), "grenadethrower": ref("GrenadeThrower"), "meleeweapon": ref("MeleeObject"),
                                      "weaponcamera": ref("WeaponCamera")}}],
        children=[set_layer(group("Model", components=[pose({"swing1": SWING, "swing2": [(a, (-p[0], p[1], p[2]), (r[0], -r[1], r[2])) for a, p, r in SWING], "ready": READY, "hide": HIDE})], children=[
            mesh("Handle", "Cylinder", "gameplay/Wood", position=(0, 0, 0.1), rotation=(70, 0, 0), scale=(0.03, 0.25, 0.03)),
            mesh("Blade", "Cube", "gameplay/Steel", position=(0, 0.15, 0.42), rotation=(-20, 0, 0), scale=(0.16, 0.01, 0.2))]), WEAPON_LAYER)])
    out.append(shovel)
    return out


def rig_objects():
    thrower = group("GrenadeThrower", position=(0.1, -0.15, 0.5), layer=WEAPON_LAYER, active=False, oid="GrenadeThrower", components=[
        clips([("throw", 1.1)], default="throw"),
        {"type": "AudioSource", "id": "ThrowAudio", "fields": {"volume": 0.8}},
        {"type": "thrower", "fields": {"throwforce": 200, "ejectdelay": 0.55, "projectile": tmpl("templates/range/grenade"),
                                       "throwSound": "footstep", "myAudioSource": ref("GrenadeThrower", "ThrowAudio"), "throwAnim": "throw"}}],
        children=[set_layer(group("Hand", components=[pose({"throw": THROW})], children=[
            mesh("Grenade", "Cylinder", "range/OliveDrab", scale=(0.05, 0.06, 0.05)),
            mesh("Stick", "Cylinder", "gameplay/Wood", position=(0, -0.15, 0), scale=(0.02, 0.1, 0.02))]), WEAPON_LAYER)])
    melee = group("MeleeObject", position=(-0.15, -0.2, 0.45), layer=WEAPON_LAYER, active=False, oid="MeleeObject", components=[
        clips([("strike", 0.6)], default="strike"),
        {"type": "AudioSource", "id": "MeleeAudio", "fields": {"volume": 0.8}},
        {"type": "MeleeStrike", "fields": {"firer": ref("RayFirer"), "audio": ref("MeleeObject", "MeleeAudio"), "strikeSound": "wood", "strikeDelay": 0.3}}],
        children=[set_layer(group("Knife", components=[pose({"strike": STRIKE})], children=[
            mesh("Blade", "Cube", "gameplay/Steel", position=(0, 0, 0.1), scale=(0.02, 0.005, 0.18)),
            mesh("Grip", "Cube", "gameplay/BlackPlastic", scale=(0.025, 0.025, 0.1))]), WEAPON_LAYER)])
    return [thrower, melee]


def player():
    ws = weapons()
    camera = group("PlayerCamera", position=(0, 1.75, 0), oid="PlayerCamera", components=[
        {"type": "Camera", "fields": {"fieldOfView": 65, "nearClip": 0.05, "farClip": 300, "cullingMask": WORLD_VIEW, "depth": 0}},
        {"type": "CameraRecoil", "fields": {"sensitivity": 2, "minPitch": -80, "maxPitch": 80}},
        {"type": "AudioSource", "id": "CameraAudio"}],
        children=[group("WeaponCamera", oid="WeaponCamera", components=[
            {"type": "Camera", "fields": {"fieldOfView": 32, "nearClip": 0.01, "farClip": 5, "clearMode": "DepthOnly",
                                          "cullingMask": 1 << WEAPON_LAYER, "depth": 1}}]),
                  group("RayFirer", oid="RayFirer", components=[{"type": "RaycastFirer", "fields": {
                      "mask": SHOT_MASK, "impacts": [{"tag": "", "effect": tmpl("templates/range/impact")},
                                                     {"tag": "Metal", "effect": tmpl("templates/range/impact_metal")}]}}]),
                  group("WeaponRoot", oid="WeaponRoot", layer=WEAPON_LAYER, components=[{"type": "Animator", "fields": {
                      "states": ["Idle"], "parameters": [{"name": "jump", "type": "Bool"}, {"name": "grounded", "type": "Bool"},
                                                         {"name": "speed", "type": "Float"}]}}],
                        children=ws + rig_objects())])
    head = group("Head", position=(0, 1.6, 0), oid="Head", components=[{"type": "Animator", "fields": {
        "states": ["Idle"], "parameters": [{"name": "jump", "type": "Bool"}, {"name": "grounded", "type": "Bool"}, {"name": "speed", "type": "Float"}]}}])
    camera["tag"] = "MainCamera"
    names = ["Kar98", "Springfield", "TrenchGun", "MG42", "Akimbo", "Panzershreck", "Shovel"]
    ws[0]["active"] = True
    return {"name": "playerController", "id": "playerController", "tag": "Player", "layer": PLAYER_LAYER, "position": [0, 0, -3],
            "components": [
                {"type": "CharacterMover", "fields": {"height": 2, "radius": 0.35, "center": [0, 1, 0], "stepOffset": 0.35, "slopeLimit": 50,
                                                      "collisionMask": SHOT_MASK}},
                {"type": "WeaponSelector", "fields": {"weapons": [ref(n) for n in names], "currentWeapon": 0, "grenade": 6,
                                                      "aimMarker": ref("RangeHud/Crosshair"), "switchDelay": 0.3,
                                                      "ammoText": ref("RangeHud/AmmoPanel/AmmoText"), "grenadeText": ref("RangeHud/AmmoPanel/GrenadeText"),
                                                      "weaponText": ref("RangeHud/AmmoPanel/WeaponText")}},
                {"type": "PlayerRotation", "fields": {"sensitivity": 2}},
                {"type": "AudioSource", "id": "MoveAudio", "fields": {"volume": 0.5}},
                {"type": "AudioSource", "id": "OneShotAudio", "fields": {"volume": 0.8}},
                {"type": "playercontroller", "fields": {
                    "mycamera": ref("PlayerCamera"), "recoilCamera": ref("PlayerCamera"), "healthtext": ref("RangeHud/HealthPanel/HealthText"),
                    "painflashtexture": ref("RangeHud/PainOverlay"), "hurtsounds": ["pain", "pain_2", "pain_3"],
                    "myAudioSource": ref("playerController", "MoveAudio"), "myAudioSource2": ref("playerController", "OneShotAudio"),
                    "walkloop": "footstep", "runloop": "footstep_2", "crouchloop": "footstep_3", "climbloop": "wood",
                    "jumpclip": "footstep_4", "landclip": "wood_2", "falldamage": 40, "falltreshold": 0.5,
                    "Deadplayer": tmpl("templates/range/dead_player"), "weaponroot": ref("WeaponRoot"), "head": ref("Head"),
                    "mask": SHOT_MASK}}],
            "children": [camera, head]}


def target(name, x, z, health=100):
    return group(name, position=(x, 0, z), components=[], children=[
        mesh("Post", "Cube", "gameplay/Wood", position=(0, 0.2, 0), scale=(0.1, 0.4, 0.1)),
        group("Hinge", position=(0, 0.4, 0), children=[
            mesh("Board", "Cube", "range/TargetPaper", position=(0, 0.75, 0), scale=(0.9, 1.5, 0.06), collider=True),
            mesh("Bull", "Cylinder", "gameplay/RedPaint", position=(0, 0.95, -0.035), rotation=(90, 0, 0), scale=(0.25, 0.005, 0.25))])],
    ) | {"components": [{"type": "FallingTarget", "fields": {"maxHealth": health, "resetSeconds": 5, "hinge": ref("Targets/" + name + "/Hinge")}}]}


def crate(name, x, y, z):
    return {"template": "templates/range/crate", "name": name, "position": [x, y, z]}


def barrel(name, x, z):
    return {"template": "templates/range/barrel", "name": name, "position": [x, 0.6, z]}


def hud():
    buttons = [("FireButton", "Fire1", (-130, 190), 150, "FIRE"), ("AimButton", "Aim", (-300, 120), 110, "AIM"),
               ("ReloadButton", "Reload", (-110, 370), 100, "R"), ("GrenadeButton", "ThrowGrenade", (-250, 300), 100, "G"),
               ("MeleeButton", "Melee", (-400, 250), 100, "V"), ("JumpButton", "Jump", (-440, 100), 100, "JUMP"),
               ("CrouchButton", "Crouch", (-560, 80), 100, "C"), ("SprintButton", "Fire2", (-80, 520), 90, "RUN"),
               ("SwitchButton", "SwitchWeapon", (-240, 470), 90, "NEXT")]
    touch = [ui("LookPad", (0.5, 0), (0, 0), (0, -200), anchor_max=(1, 1), pivot=(0.5, 0),
                comps=[{"type": "Image", "fields": {"colour": [1, 1, 1, 0]}},
                       {"type": "TouchControl", "fields": {"kind": "DragPad", "dragScale": 0.1, "colour": [1, 1, 1, 0]}}]),
             ui("Joystick", (0, 0), (190, 190), (240, 240), comps=[
                 {"type": "Image", "fields": {"sprite": "ui/joystick_base", "colour": [1, 1, 1, 0.3]}},
                 {"type": "TouchControl", "fields": {"kind": "Joystick", "radius": 100, "deadZone": 0.1,
                                                     "knob": ref("RangeHud/TouchControls/Joystick/Knob"), "colour": [1, 1, 1, 0.3]}}],
                children=[ui("Knob", (0.5, 0.5), (0, 0), (100, 100), comps=[{"type": "Image", "fields": {"sprite": "ui/joystick_knob", "colour": [1, 1, 1, 0.5], "raycastTarget": False}}])])]
    for name, control, pos, size, label in buttons:
        touch.append(ui(name, (1, 0), pos, (size, size), comps=[
            {"type": "Image", "fields": {"sprite": "ui/button_round", "colour": [1, 1, 1, 0.3]}},
            {"type": "TouchControl", "fields": {"kind": "Button", "control": control, "colour": [1, 1, 1, 0.3]}}],
            children=[ui("Label", (0.5, 0.5), (0, 0), (size, 40), comps=[text(label, 24)])]))
    return {"name": "RangeHud", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "scaleMode": "ScaleWithScreenSize", "matchWidthOrHeight": 0.5}},
                                               {"type": "RangeReport", "fields": {"selector": ref("playerController"),
                                                                                  "healthText": ref("RangeHud/HealthPanel/HealthText")}}],
            "children": [
                ui("PainOverlay", (0, 0), (0, 0), (0, 0), anchor_max=(1, 1), comps=[{"type": "RawImage", "fields": {"colour": [0.7, 0, 0, 0], "raycastTarget": False}}]),
                ui("Crosshair", (0.5, 0.5), (0, 0), (40, 40), comps=[{"type": "Image", "fields": {"sprite": "ui/crosshair", "colour": [1, 1, 1, 0.9], "raycastTarget": False}}]),
                ui("Title", (0.5, 1), (0, -30), (700, 40), comps=[text("TRAINING RANGE", 30, colour=(1, 0.85, 0.3, 1))]),
                ui("Keys", (0.5, 1), (0, -62), (1200, 30), comps=[text("1-7 weapons  LMB fire  RMB aim  R reload  G grenade  V melee  C crouch  Space jump  Shift run  Esc pause", 18, colour=(1, 1, 1, 0.8))]),
                ui("AmmoPanel", (1, 1), (-20, -20), (330, 130), pivot=(1, 1), comps=[{"type": "Image", "fields": {"sprite": "ui/panel", "colour": [0, 0, 0, 0.45], "raycastTarget": False}}], children=[
                    ui("WeaponText", (0.5, 1), (0, -22), (310, 34), comps=[text("", 26)]),
                    ui("AmmoText", (0.5, 0.5), (0, -2), (310, 50), comps=[text("", 44, colour=(1, 0.92, 0.6, 1))]),
                    ui("GrenadeText", (0.5, 0), (0, 20), (310, 30), comps=[text("", 22)])]),
                ui("HealthPanel", (0, 1), (20, -20), (220, 80), pivot=(0, 1), comps=[{"type": "Image", "fields": {"sprite": "ui/panel", "colour": [0, 0, 0, 0.45], "raycastTarget": False}}], children=[
                    ui("Label", (0.5, 1), (0, -16), (200, 24), comps=[text("HEALTH", 18)]),
                    ui("HealthText", (0.5, 0.5), (0, -10), (200, 44), comps=[text("100", 40, colour=(0.6, 1, 0.6, 1))])]),
                ui("TouchControls", (0, 0), (0, 0), (0, 0), anchor_max=(1, 1), children=touch),
            ]}


def hud_with_layout_editor():
    """The HUD with the control layout editor (its copies are built by make_layout_editor.py)."""
    import make_layout_editor
    h = hud()
    canvas, component = make_layout_editor.editor(h, ["TouchControls"], "RangeHud", "range")
    h["components"].append(component)
    h["children"].append(canvas)
    return h


def pause_canvas():
    """The pause dialog (resume, restart, the layout editor, home) with its pause button and the
    loading screen the way home goes through; Escape works it through PauseKey."""
    root = "PauseCanvas"

    def button(name, label, x, target, op, anchor=(0.5, 0), pos_y=28, size=(185, 90), colour=(0.22, 0.24, 0.3, 1), font=34):
        calls = [{"target": ref(t), "operation": o} for t, o in zip(target, op)]
        return ui(name, anchor, (x, pos_y), size, pivot=(anchor[0], anchor[1]), comps=[
            {"type": "Image", "fields": {"sprite": "ui/button", "colour": list(colour)}},
            {"type": "Button", "fields": {"onClick": calls}}],
            children=[ui("Label", (0, 0), (0, 0), (0, 0), anchor_max=(1, 1), comps=[text(label, font)])])

    dialog = root + "/PauseDialog"
    panel = ui("Panel", (0.5, 0.5), (0, 0), (820, 420), comps=[{"type": "Image", "fields": {"sprite": "ui/panel", "colour": [0.12, 0.12, 0.14, 1]}}], children=[
        ui("SettingsSlot", (1, 1), (-20, -20), (150, 60), pivot=(1, 1), children=[
            ui("SettingsButton", (0, 0), (0, 0), (0, 0), anchor_max=(1, 1), comps=[
                {"type": "Image", "fields": {"sprite": "ui/button", "colour": [0.3, 0.35, 0.45, 1]}},
                {"type": "Button", "fields": {"onClick": [{"target": ref("Settings"), "operation": "Open"}]}}],
                children=[ui("Label", (0, 0), (0, 0), (0, 0), anchor_max=(1, 1), comps=[text("SETTINGS", 26)])])]),
        ui("Title", (0, 1), (0, -24), (0, 64), pivot=(0.5, 1), anchor_max=(1, 1), comps=[text("PAUSED", 56, colour=(1, 0.85, 0.3, 1))]),
        ui("Hint", (0.5, 0.5), (0, 40), (700, 60), comps=[text("The range waits while you are away.", 30, colour=(0.8, 0.8, 0.8, 1))]),
        button("ResumeButton", "RESUME", -300, [dialog], ["ButtonGameUnPause"], colour=(0.18, 0.6, 0.25, 1)),
        button("RestartButton", "RESTART", -100, [dialog], ["ButtonRestart"]),
        button("ControlsButton", "LAYOUT", 100, [dialog, "RangeHud"], ["buttonClose", "CustomizeControll"]),
        button("HomeButton", "HOME", 300, [dialog], ["buttonHome"], colour=(0.6, 0.2, 0.2, 1))])
    full = dict(anchor_max=(1, 1))
    loading = ui("Loading", (0, 0), (0, 0), (0, 0), active=False, comps=[
        {"type": "Image", "fields": {"sprite": "ui/fade", "colour": [0, 0, 0, 1]}},
        {"type": "Loading", "fields": {"loadingBar": ref(root + "/Loading/Bar/Fill"), "LoadingCounter": ref(root + "/Loading/Counter")}}], children=[
        ui("Label", (0.5, 0.5), (0, 40), (900, 80), comps=[text("LOADING...", 56)]),
        ui("Bar", (0.5, 0.5), (0, -40), (640, 28), comps=[{"type": "Image", "fields": {"sprite": "ui/slider_track", "colour": [0.25, 0.25, 0.28, 1], "raycastTarget": False}}], children=[
            ui("Fill", (0, 0), (0, 0), (0, 0), comps=[{"type": "Image", "fields": {"sprite": "ui/slider_fill", "colour": [1, 0.85, 0.3, 1], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0, "raycastTarget": False}}], **full)]),
        ui("Counter", (0.5, 0.5), (0, -90), (300, 50), comps=[text("0 %", 36)]),
        ui("Spinner", (0.5, 0.5), (0, 140), (90, 90), comps=[{"type": "Image", "fields": {"sprite": "ui/button_round", "colour": [1, 0.85, 0.3, 1], "raycastTarget": False}},
                                                             {"type": "SimpleRotate", "fields": {"time": 0.6, "angle": 180, "easeType": "easeInOutSine"}}])], **full)
    return {"name": root, "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "scaleMode": "ScaleWithScreenSize", "matchWidthOrHeight": 0.5, "sortOrder": 20}},
        {"type": "PauseKey", "fields": {"dialog": ref(dialog), "pauseButton": ref(root + "/PauseButton"), "resumeButton": ref(dialog + "/Panel/ResumeButton")}},
        {"type": "TakeScreenshot"}],
        "children": [
            button("PauseButton", "II", 260, [root], ["Pause"], anchor=(0, 1), pos_y=-20, size=(90, 60), colour=(0.15, 0.15, 0.18, 0.85)),
            ui("PauseDialog", (0, 0), (0, 0), (0, 0), active=False, comps=[
                {"type": "Image", "fields": {"sprite": "ui/dim", "colour": [0, 0, 0, 0.6]}},
                {"type": "Popup", "fields": {"loading": ref(root + "/Loading")}},
                {"type": "CanvasGroup"},
                {"type": "SimpleFade", "fields": {"alphaSizeFrom": 0, "alphaSizeTo": 1, "time": 0.2, "easeType": "easeOutQuad"}}], children=[panel], **full),
            loading]}


def world():
    ground = mesh("Ground", "Cube", "gameplay/Grass", position=(0, -0.5, 20), scale=(80, 1, 100), collider=True)
    ground["layer"] = 0
    line = [mesh("Bench", "Cube", "gameplay/Wood", position=(0, 0.5, 0), scale=(6, 1, 0.6), collider=True),
            mesh("Backstop", "Cube", "range/Earth", position=(0, 4, 62), scale=(40, 8, 3), collider=True)]
    for i, x in enumerate((-14, 14)):
        line.append(mesh("SideBerm%d" % i, "Cube", "range/Earth", position=(x * 1.6, 1.5, 30), scale=(2, 3, 64), collider=True))
    targets = [target("Target10m", -2.5, 10, 80), target("Target20m", 2.0, 20), target("Target35m", -4.0, 35),
               target("Target50m", 3.5, 50, 150)]
    crates = [crate("Crate1", 5, 0.4, 7), crate("Crate2", 5.9, 0.4, 7.2), crate("Crate3", 5.4, 1.2, 7.1), crate("Crate4", 0.4, 0.4, 5.2)]
    barrels = [barrel("Barrel1", -6, 14), barrel("Barrel2", -6.9, 14.6), barrel("Barrel3", 8, 16)]
    tower = group("Tower", position=(-12, 0, 2), children=[
        mesh("Leg1", "Cube", "gameplay/Wood", position=(-1.4, 3, -1.4), scale=(0.3, 6, 0.3), collider=True),
        mesh("Leg2", "Cube", "gameplay/Wood", position=(1.4, 3, -1.4), scale=(0.3, 6, 0.3), collider=True),
        mesh("Leg3", "Cube", "gameplay/Wood", position=(-1.4, 3, 1.4), scale=(0.3, 6, 0.3), collider=True),
        mesh("Leg4", "Cube", "gameplay/Wood", position=(1.4, 3, 1.4), scale=(0.3, 6, 0.3), collider=True),
        mesh("Platform", "Cube", "gameplay/PaleWood", position=(0, 6.1, 0), scale=(3.2, 0.2, 3.2), collider=True),
        group("Ladder", position=(0.6, 0, -1.75), children=[
            mesh("RailL", "Cube", "gameplay/Wood", position=(-0.3, 3.2, 0), scale=(0.06, 6.4, 0.06)),
            mesh("RailR", "Cube", "gameplay/Wood", position=(0.3, 3.2, 0), scale=(0.06, 6.4, 0.06))] +
            [mesh("Rung%d" % i, "Cube", "gameplay/Wood", position=(0, 0.3 + 0.4 * i, 0), scale=(0.6, 0.05, 0.05)) for i in range(16)]),
        group("LadderVolume", position=(0.6, 3.6, -1.75), components=[
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.0, 7.2, 1.4], "center": [0, 0, -0.4]}},
            {"type": "LadderVolume", "fields": {"standOff": 0.45}}])])
    # A passage too low to stand up in: crouch (C) to go through.
    passage = group("LowPassage", position=(10, 0, -4), children=[
        mesh("WallL", "Cube", "gameplay/Concrete", position=(-1.1, 0.75, 0), scale=(0.2, 1.5, 5), collider=True),
        mesh("WallR", "Cube", "gameplay/Concrete", position=(1.1, 0.75, 0), scale=(0.2, 1.5, 5), collider=True),
        mesh("Roof", "Cube", "gameplay/Concrete", position=(0, 1.6, 0), scale=(2.4, 0.2, 5), collider=True)])
    pickup = group("AmmoPickup", position=(2, 0.5, -5), components=[
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.6}}, {"type": "AmmoPickup", "fields": {"amount": 20}}],
        children=[mesh("Box", "Cube", "range/OliveDrab", scale=(0.5, 0.3, 0.3)), mesh("Lid", "Cube", "gameplay/Brass", position=(0, 0.16, 0), scale=(0.52, 0.04, 0.32))])
    sun = group("Sun", rotation=(50, -35, 0), components=[{"type": "Light", "fields": {"type": "Directional", "color": "#FFF1D8", "intensity": 1.1, "castShadows": True}}])
    settings = group("RenderSettings", components=[{"type": "SceneRenderSettings", "fields": {
        "fog": True, "fogColor": [0.62, 0.68, 0.72, 1], "fogStartDistance": 30, "fogEndDistance": 160,
        "ambientSkyColor": [0.7, 0.76, 0.85, 1], "ambientEquatorColor": [0.55, 0.55, 0.5, 1], "ambientGroundColor": [0.35, 0.32, 0.28, 1],
        "skybox": "gameplay/Sky"}}])
    return [settings, sun, ground, group("FiringLine", children=line), group("Targets", children=targets), group("Crates", children=crates),
            group("Barrels", children=barrels), tower, passage, pickup]


def templates():
    explosion = {"object": {"name": "Explosion", "components": [
        {"type": "ParticleSystem", "fields": {"playOnEnable": True, "looping": False, "duration": 0.15, "emissionRate": 400, "lifetime": 1.1,
                                              "startSpeed": 7, "startSize": 1.4, "startColor": [1, 0.6, 0.2, 0.9], "coneAngle": 90, "gravityModifier": -0.1, "maxParticles": 80}},
        {"type": "Light", "fields": {"type": "Point", "color": "#FFB060", "intensity": 3, "range": 12}},
        {"type": "DestroyAfter", "fields": {"seconds": 2.5}}],
        "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": {
            "playOnEnable": True, "looping": False, "duration": 0.3, "emissionRate": 120, "lifetime": 2.2, "startSpeed": 2.5,
            "startSize": 2.2, "startColor": [0.25, 0.24, 0.22, 0.7], "coneAngle": 80, "gravityModifier": -0.05, "maxParticles": 50}}]}]}}
    blast = {"radius": 6, "damage": 300, "force": 25, "upwards": 0.4, "effect": tmpl("templates/range/explosion"), "sound": "explosion"}
    grenade = {"object": {"name": "Grenade", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.07}}, {"type": "Rigidbody", "fields": {"mass": 0.5, "drag": 0.5, "angularDrag": 2}},
        {"type": "Grenade", "fields": {"fuse": 2.0, "blast": blast}}],
        "children": [mesh("Head", "Cylinder", "range/OliveDrab", scale=(0.1, 0.06, 0.1)),
                     mesh("Stick", "Cylinder", "gameplay/Wood", position=(0, -0.14, 0), scale=(0.035, 0.1, 0.035))]}}
    rocket = {"object": {"name": "Rocket", "components": [
        {"type": "Rocket", "fields": {"speed": 45, "lifetime": 5, "mask": SHOT_MASK, "blast": blast | {"radius": 5, "damage": 400}}}],
        "children": [mesh("Body", "Cylinder", "range/OliveDrab", rotation=(90, 0, 0), scale=(0.08, 0.25, 0.08)),
                     mesh("Flame", "Sphere", "range/MuzzleFlash", position=(0, 0, -0.3), scale=(0.08, 0.08, 0.2)),
                     {"name": "Trail", "position": [0, 0, -0.3], "rotation": [0, 180, 0], "components": [{"type": "ParticleSystem", "fields": {
                         "playOnEnable": True, "looping": True, "emissionRate": 60, "lifetime": 0.8, "startSpeed": 1, "startSize": 0.3,
                         "startColor": [0.7, 0.7, 0.7, 0.6], "coneAngle": 10, "maxParticles": 60}}]}]}}
    shell = {"object": {"name": "Shell", "components": [{"type": "BoxCollider", "fields": {"size": [0.012, 0.012, 0.05]}},
                                                      {"type": "Rigidbody", "fields": {"mass": 1}}],
                        "children": [mesh("Case", "Cylinder", "gameplay/Brass", rotation=(90, 0, 0), scale=(0.012, 0.025, 0.012))]}}
    def impact(name, colour):
        return {"object": {"name": name, "components": [{"type": "Decal", "fields": {"holdSeconds": 4, "fadeSeconds": 2}}], "children": [
            mesh("Mark", "Quad", "range/BulletHole", rotation=(0, 180, 0), scale=(0.08, 0.08, 0.08)),
            {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
                "playOnEnable": True, "looping": False, "duration": 0.05, "emissionRate": 300, "lifetime": 0.4, "startSpeed": 2.5,
                "startSize": 0.06, "startColor": colour, "coneAngle": 45, "gravityModifier": 0.6, "maxParticles": 15}}]}]}}
    crate = {"object": {"name": "Crate", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["range/CrateWood"]}},
        {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"mass": 12}},
        {"type": "Crate", "fields": {"health": 80, "debris": tmpl("templates/range/crate_debris")}}], "scale": [0.8, 0.8, 0.8]}}
    debris = {"object": {"name": "CrateDebris", "components": [{"type": "DestroyAfter", "fields": {"seconds": 6}}], "children": [
        mesh("Plank%d" % i, "Cube", "range/CrateWood", position=(0.3 * (i % 2) - 0.15, 0.1 * i, 0.2 * (i % 3) - 0.2), rotation=(15 * i, 30 * i, 0),
             scale=(0.7, 0.05, 0.15), collider=True, extra=[{"type": "Rigidbody", "fields": {"mass": 1}}]) for i in range(5)]}}
    barrel_t = {"object": {"name": "Barrel", "tag": "Metal", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cylinder"}}, {"type": "MeshRenderer", "fields": {"materials": ["gameplay/RedPaint"]}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}},
        {"type": "Explosive", "fields": {"health": 40, "blast": blast | {"radius": 7, "damage": 350, "force": 40}}}], "scale": [0.6, 0.6, 0.6]}}
    dead = {"object": {"name": "DeadPlayer", "children": [
        {"name": "DeathCamera", "position": [0, 0.4, 0], "rotation": [-20, 0, 30], "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 65}}]}]}}
    return {"explosion": explosion, "grenade": grenade, "rocket": rocket, "shell": shell, "impact": impact("Impact", [0.6, 0.5, 0.35, 1]),
            "impact_metal": impact("ImpactMetal", [1, 0.85, 0.4, 1]), "crate": crate, "crate_debris": debris, "barrel": barrel_t, "dead_player": dead}


MATERIALS = {
    "MuzzleFlash": {"color": [1, 0.8, 0.35, 1], "colors": {"emission": [1, 0.75, 0.3, 1]}},
    "BulletHole": {"color": [0.05, 0.05, 0.05, 0.9], "renderQueue": 3000},
    "Walnut": {"color": "#5A3A22", "floats": {"glossiness": 0.4}},
    "ShellRed": {"color": "#A02020", "floats": {"glossiness": 0.5}},
    "OliveDrab": {"color": "#4B5320", "floats": {"glossiness": 0.3}},
    "TargetPaper": {"color": "#EDE6D0"},
    "CrateWood": {"color": "#9C7A4A", "floats": {"glossiness": 0.2}},
    "Earth": {"color": "#6B5A45"},
}


def settings_screen():
    """The settings screen the pause dialog's SETTINGS button opens; it stands in for the dialog
    while open."""
    return {"template": "templates/ui/settings", "overrides": [
        {"type": "SettingsScreen", "fields": {"returnTo": ref("PauseCanvas/PauseDialog")}}]}


def main():
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "uiSCrollerAdjustment", "fields": {"eventSystem": ref("EventSystem")}}]}
    # One click for every button of the scene.
    ui_sound = {"name": "UiSound", "components": [
        {"type": "AudioSource", "fields": {"volume": 0.8}},
        {"type": "ButtonClickSound", "fields": {"clip": "click", "source": {"ref": "UiSound"}}}]}
    scene = {"objects": [events, ui_sound] + world() + [player(), hud_with_layout_editor(), pause_canvas(), settings_screen()]}
    os.makedirs(os.path.join(ROOT, "templates", "range"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "materials", "range"), exist_ok=True)
    with open(os.path.join(ROOT, "scenes", "Range.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    for name, t in templates().items():
        with open(os.path.join(ROOT, "templates", "range", name + ".json"), "w") as f:
            json.dump(t, f, indent=1)
            f.write("\n")
    for name, m in MATERIALS.items():
        with open(os.path.join(ROOT, "materials", "range", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


if __name__ == "__main__":
    main()
