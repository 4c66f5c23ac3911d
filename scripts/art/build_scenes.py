#!/usr/bin/env python3
"""Writes the scene art: the puppies in every view, the backdrops, the document clip "GameMain"
and the 16-frame main clip "Main" with every child the scenes look up by name.

    scripts/art/build_scenes.py            # writes assets/art/{pets,scenes,backdrops,main}/ and
                                           # assets/library/{gamemain,main,scenes,pets}.yaml
    scripts/art/build_scenes.py --preview-puppy 6 --library-out DIR
                                           # manifests only, every per-puppy clip showing puppy 6
                                           # on its frame 1 (for contact sheets)
Standard library only; the output is the same on every run.
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import backdrops  # noqa: E402
import puppies  # noqa: E402
import svgkit  # noqa: E402
from svgkit import (OUTLINE, circle, ellipse, group, path, rect, scallop, stroke, svg, text,  # noqa: E402
                    write_art)

N = len(puppies.PUPPIES)  # 11
S = stroke()
THIN = stroke(width=3)

# Where things sit (main-clip coordinates; the main clip's origin is stage (512, 300)).
MAIN_AT = (512, 300)
PET_AT = (0, 220)
SMALL_PET = dict(x=-390, y=250, scaleX=0.45, scaleY=0.45)
NEXT_AT = dict(x=410, y=385)
BAR_AT = dict(x=0, y=-255)
TOOL_AT = dict(x=330, y=40)
DRESS_PET = dict(x=-120, y=220)
DECO_AT = dict(x=-440, y=390)
TOY_AT = dict(x=-250, y=440)

# Which puppy frame n of every per-puppy clip shows; the preview mode rotates it.
ORDER = list(range(1, N + 1))


def zone(shape):
    """An invisible hit shape: drawn almost transparent so it never shows, yet has pixels."""
    s = dict(shape)
    s.setdefault("fill", "#ff00ff")
    s.setdefault("fillAlpha", 0.01)
    return {"shape": s}


def kf(frame=1, to=None, **item):
    k = {"frame": frame}
    if to is not None:
        k["to"] = to
    k.update(item)
    return k


def span(item, frames=N, **props):
    """One object across every puppy frame."""
    return {"keyframes": [kf(1, frames, **item, **props)]}


def per_puppy(fn):
    """A layer whose frame n places fn(puppy) for puppy ORDER[n-1]."""
    return {"keyframes": [kf(i + 1, i + 1, **fn(p)) for i, p in enumerate(ORDER)]}


# ---------------------------------------------------------------- art files

def write_pet_art():
    for n in range(1, N + 1):
        d = puppies.defs(n)
        write_art(f"pets/p{n}_body.svg", svg((-200, -110, 400, 330), puppies.body(n), d))
        write_art(f"pets/p{n}_head.svg", svg((-140, -290, 280, 240), puppies.head(n), d))
        write_art(f"pets/p{n}_tail.svg", svg((-20, -140, 140, 170), puppies.tail(n), d))
        write_art(f"pets/p{n}_full.svg", svg((-200, -290, 420, 510), puppies.full(n), d))
        mouth = group(puppies.head(n, mouth_open=True), "scale(2) translate(0 150)")
        write_art(f"pets/p{n}_mouth.svg", svg((-270, -260, 540, 460), mouth, d))
        for k in range(1, 5):
            write_art(f"pets/p{n}_paw{k}.svg", svg((-170, -130, 340, 480), puppies.paw(n, k), d))
        # the parts of the idling body clips: the head without its ears, each ear alone, eyelids
        write_art(f"pets/p{n}_head_bare.svg", svg((-140, -290, 280, 240), puppies.head(n, ears=False), d))
        for side, s in (("l", -1), ("r", 1)):
            write_art(f"pets/p{n}_ear_{side}.svg", svg((-140, -290, 280, 240), puppies.ear(n, s), d))
        lids = "".join(ellipse(s * 34, -162, 20, 23, puppies._fill(n, "coat"), THIN) +
                       path(f"M {s * 34 - 15} -160 Q {s * 34} -150 {s * 34 + 15} -160", "none", THIN)
                       for s in (-1, 1))
        write_art(f"pets/p{n}_blink.svg", svg((-60, -190, 120, 56), lids, d))
        badge = (circle(0, 0, 96, "#fff6e8", stroke(width=6)) +
                 f'<g clip-path="url(#pb{n})">{puppies.portrait(n)}</g>' +
                 circle(0, 0, 96, "none", stroke(width=6)))
        clip = f'<clipPath id="pb{n}"><circle cx="0" cy="0" r="94"/></clipPath>'
        write_art(f"pets/p{n}_portrait.svg", svg((-104, -104, 208, 208), badge, d + clip))


def write_mark_art():
    fur = ""
    for (x, y, r) in ((0, 0, 22), (-16, 8, 14), (16, 8, 14), (0, -14, 14)):
        fur += path(scallop(x, y, r, r, 7, 6), "#ffffff", stroke("#e7d8ef", 3))
    fur += path("M -10 -6 Q 0 -16 10 -6 M -14 6 Q -4 -2 6 8", "none", stroke("#d9c6e6", 2.5))
    write_art("scenes/fur.svg", svg((-44, -44, 88, 88), fur))
    stain = (path(scallop(0, 0, 9, 8, 6, 4), "#d8b25a", 'opacity="0.9"') +
             circle(-3, -2, 3, "#b48a3a", 'opacity="0.8"'))
    write_art("scenes/tooth_stain.svg", svg((-16, -16, 32, 32), stain))
    long_nail = path("M 0 -10 C 20 -10 40 -6 50 2 C 36 6 18 10 0 10 Z", "#fff8e6", stroke(width=4))
    long_nail += path("M 8 -4 C 22 -4 34 -2 42 1", "none", stroke("#ffffff", 2.5))
    write_art("scenes/nail_long.svg", svg((-6, -16, 62, 32), long_nail))
    short_nail = path("M 0 -10 C 8 -10 14 -8 16 0 C 14 8 8 10 0 10 Z", "#fff8e6", stroke(width=4))
    write_art("scenes/nail_short.svg", svg((-6, -16, 28, 32), short_nail))
    # nail clippers: jaws at the origin facing -x, handles reaching +x; blades drawn about the hinge
    top = (path("M -40 -2 L -6 -14 L 4 -6 Z", "#dfe6f2", stroke(width=4)) +
           path("M 0 -8 C 40 -20 80 -40 112 -44 C 124 -45 126 -32 114 -28 C 80 -20 40 -4 6 2 Z",
                "#ff8fb8", stroke(width=4)))
    write_art("scenes/clipper_top.svg", svg((-46, -52, 180, 64), top))
    bottom = (path("M -40 2 L -6 14 L 4 6 Z", "#c9d2e2", stroke(width=4)) +
              path("M 0 8 C 40 20 80 40 112 44 C 124 45 126 32 114 28 C 80 20 40 4 6 -2 Z",
                   "#ff6f9f", stroke(width=4)))
    write_art("scenes/clipper_bottom.svg", svg((-46, -12, 180, 64), bottom))
    spring = (path("M 70 -14 L 80 -4 L 70 6 L 80 16", "none", stroke("#9aa6bb", 4)) +
              circle(40, 0, 8, "#9aa6bb", stroke(width=3)))
    write_art("scenes/clipper_spring.svg", svg((28, -24, 64, 48), spring))
    edge = path("M -2 -8 L 26 -3 L 26 3 L -2 8 Z", "#f4f7fb", stroke(width=3))
    write_art("scenes/clipper_edge.svg", svg((-8, -14, 40, 28), edge))
    # a confetti burst for the finale and the privacy link
    conf = ""
    cols = ("#ff8fb8", "#9ee0c0", "#ffd27a", "#b6a6ff", "#8fd0ec")
    for i in range(40):
        x = -480 + (i * 197) % 960
        y = -280 + (i * 113) % 380
        conf += rect(x, y, 14, 8, cols[i % 5], rx=3, extra=f'transform="rotate({(i * 37) % 180} {x} {y})"')
    write_art("scenes/confetti.svg", svg((-512, -300, 1024, 420), conf))
    link = (rect(-110, -22, 220, 44, "#ffffff", rx=22, extra=stroke("#b6a6ff", 3)) +
            text(0, 7, "Privacy Policy", 20, "#6a5acd"))
    write_art("main/privacy_link.svg", svg((-114, -26, 228, 52), link))
    write_art("main/title_logo.svg", backdrops.title_logo())
    write_art("main/title_puppies.svg", backdrops.title_puppies())
    frame = (rect(-100, -110, 200, 220, "#fff6e8", rx=20, extra=stroke(width=6)) +
             text(0, 92, "Superstar!", 24, "#ff6f9f"))
    write_art("main/photo_frame.svg", svg((-106, -116, 212, 232), frame))


def write_variant_art():
    """Shelf decorations (one shown at random) and a toy that is one of two."""
    deco = {
        "duck": (ellipse(0, -22, 30, 20, "#ffd84a", S) + circle(18, -48, 16, "#ffd84a", S) +
                 path("M 30 -50 L 46 -46 L 30 -40 Z", "#ff9a3c", THIN) + circle(22, -52, 3, "#1e1620")),
        "plant": (path("M -22 -30 L 22 -30 L 16 0 L -16 0 Z", "#ff9ec4", S) +
                  path("M 0 -30 C -30 -60 -24 -80 -4 -84 C 0 -60 4 -44 0 -30 Z", "#7fd49a", S) +
                  path("M 0 -30 C 26 -52 30 -72 12 -80 C 6 -56 2 -44 0 -30 Z", "#5cc084", S)),
        "bottle": (rect(-16, -58, 32, 58, "#9ad7ff", rx=10, extra=S) + rect(-7, -72, 14, 16, "#ffffff", rx=3, extra=THIN) +
                   rect(-10, -40, 20, 18, "#ffffff", rx=4)),
        "towels": (rect(-34, -20, 68, 20, "#b6a6ff", rx=8, extra=S) + rect(-30, -38, 60, 18, "#ffd27a", rx=8, extra=S) +
                   rect(-26, -54, 52, 16, "#9ee0c0", rx=8, extra=S)),
        "shell": (path(scallop(0, -22, 30, 22, 9, 5), "#ffc6d9", S) +
                  path("M 0 -2 L -18 -36 M 0 -2 L 0 -42 M 0 -2 L 18 -36", "none", THIN)),
    }
    for name, body in deco.items():
        write_art(f"scenes/deco_{name}.svg", svg((-52, -92, 104, 96), body))
    write_art("scenes/toy_ball.svg", svg((-36, -72, 72, 76), circle(0, -34, 32, "#ff6f9f", S) +
                                         path("M -30 -44 Q 0 -26 30 -44", "none", stroke("#ffffff", 6)) +
                                         ellipse(-12, -50, 7, 4, "#ffffff", 'opacity="0.7"')))
    bone = ("M -40 -28 C -52 -40 -34 -52 -26 -40 L 26 -40 C 34 -52 52 -40 40 -28 "
            "C 52 -16 34 -4 26 -16 L -26 -16 C -34 -4 -52 -16 -40 -28 Z")
    write_art("scenes/toy_bone.svg", svg((-54, -56, 108, 56), path(bone, "#fff3d6", S)))


DECOS = ("duck", "plant", "bottle", "towels", "shell")


def variant_symbols():
    syms = {}
    # frame k shows decoration "bk"
    syms["ShelfDeco"] = {"class": "RandomFrameClip", "frames": 5, "autoPlay": False, "layers": [
        {"keyframes": [kf(k + 1, k + 1, art=f"scenes/deco_{d}.svg", name=f"b{k + 1}")]} for k, d in enumerate(DECOS)]}
    syms["Toy"] = {"class": "CoinFlipClip", "frames": 2, "autoPlay": False, "layers": [{"keyframes": [
        kf(1, 1, art="scenes/toy_ball.svg"), kf(2, 2, art="scenes/toy_bone.svg")]}]}
    return syms


def write_backdrops():
    for name in ("title", "choice", "bath", "drying", "grooming", "dressing", "preloader"):
        write_art(f"backdrops/{name}.svg", getattr(backdrops, name)())


# ---------------------------------------------------------------- pets

TAIL = puppies.TAIL_BASE


def tail_symbols():
    syms = {}
    for n in range(1, N + 1):
        a = f"pets/p{n}_tail.svg"
        # a wag that passes the upright pose on frame 15, where the sponge scene stops it
        syms[f"PetTail{n}"] = {"frames": 16, "layers": [{"keyframes": [
            kf(1, art=a, rotation=-10, tween=True), kf(8, art=a, rotation=12, tween=True),
            kf(15, 15, art=a, rotation=0), kf(16, art=a, rotation=-10)]}]}
    return syms


def tail_layer():
    return per_puppy(lambda p: dict(symbol=f"PetTail{p}", name="tail", x=TAIL[0], y=TAIL[1]))


def body_layer():
    return per_puppy(lambda p: dict(art=f"pets/p{p}_body.svg"))


def head_layer():
    return per_puppy(lambda p: dict(art=f"pets/p{p}_head.svg"))


def pet(extra_layers=(), tail=True):
    layers = ([tail_layer()] if tail else []) + [body_layer(), head_layer()] + list(extra_layers)
    return {"frames": N, "autoPlay": False, "layers": layers}


# Scrub zones over the body (IBox); each zone's box runs from (0, 0) to (44, 44).
def ibox_positions():
    pos = []
    for y in (-56, -12, 32, 76, 120):
        for x in (-110, -66, -22, 22, 66):
            pos.append((x, y))
    for y in (-222, -180, -138):
        for x in (-88, -44, 0, 44):
            pos.append((x, y))
    pos += [(-82, 158), (28, 158), (-160, 120), (116, 120), (-130, -190), (86, -190)]
    return pos


TAILBOX_POS = [(100, 50), (130, 4), (128, -44)]
STAIN_POS = [(-70, -20), (0, 10), (60, -30), (-40, 80), (50, 90), (-90, 140), (90, 150),
             (-50, -200), (40, -210), (0, -100), (-70, -150), (70, -150), (-100, 40), (100, 40),
             (0, 150), (-30, 180), (40, 185), (150, 60), (-150, 150), (0, -60)]
DRIP_POS = [(-100, -10), (110, 0), (-60, 160), (70, 170), (-80, -110), (80, -110)]
FUR_POS = [(-120, -10), (120, -10), (-130, 80), (130, 80), (-80, -210), (80, -210), (0, -230),
           (-95, -140), (95, -140), (-60, 40), (60, 40), (0, 100)]
LOVE_POS = [(0, -200, 46), (-70, 20, 50), (70, 20, 50), (0, 90, 48), (-60, -130, 36)]


def marks(symbol, positions, name=None, scale=None):
    layers = []
    for i, (x, y, *_rest) in enumerate(positions):
        item = dict(symbol=symbol, x=x, y=y)
        if name:
            item["name"] = f"{name}{i + 1}"
        if scale:
            item["scaleX"] = item["scaleY"] = scale
        layers.append(span(item))
    return layers


def about(px, py, rotation=0.0, scale_x=1.0, scale_y=1.0):
    """Keyframe props that turn and scale a drawing in pet coordinates about the point (px, py)."""
    r = math.radians(rotation)
    c, s = math.cos(r), math.sin(r)
    qx, qy = px * scale_x, py * scale_y
    return dict(x=round(px - (c * qx - s * qy), 2), y=round(py - (s * qx + c * qy), 2), rotation=rotation,
                scaleX=scale_x, scaleY=scale_y)


def idle_symbols():
    """The idling parts of the body clips: breathing body, blinking head, twitching ears, a sniff."""
    syms = {}
    for n in range(1, N + 1):
        for side, sign, delay in (("L", -1, 0), ("R", 1, 22)):
            a = f"pets/p{n}_ear_{side.lower()}.svg"
            rx, ry = puppies.ear_root(n, sign)
            syms[f"EarTwitch{side}{n}"] = {"frames": 60, "layers": [{"keyframes": [
                kf(1, art=a, **about(rx, ry), tween=True),
                kf(30 + delay // 2, art=a, **about(rx, ry), tween=True),
                kf(33 + delay // 2, art=a, **about(rx, ry, sign * -9), tween=True),
                kf(36 + delay // 2, art=a, **about(rx, ry, sign * 4), tween=True),
                kf(39 + delay // 2, 60, art=a, **about(rx, ry))]}]}
        body = f"pets/p{n}_body.svg"
        breath = [kf(1, art=body, tween=True), kf(24, art=body, **about(0, 200, 0, 1.01, 1.025), tween=True),
                  kf(48, art=body)]
        syms[f"BodyBreath{n}"] = {"frames": 48, "layers": [{"keyframes": breath}]}
        syms[f"BodyBreathTail{n}"] = {"frames": 48, "layers": [
            {"keyframes": [kf(1, 48, symbol=f"PetTail{n}", name="tail", x=TAIL[0], y=TAIL[1])]},
            {"keyframes": breath}]}
        for variant, both in (("A", False), ("B", True)):
            ears_l = span(dict(symbol=f"EarTwitchL{n}", name="ear"), 72)
            ear_r = span(dict(art=f"pets/p{n}_ear_r.svg"), 72)
            ear_layers = [ears_l] + ([ear_r] if both else [])
            head = span(dict(art=f"pets/p{n}_head_bare.svg"), 72)
            lids = {"keyframes": [kf(66, 68, art=f"pets/p{n}_blink.svg", x=0, y=0)]}
            layers = ([head] + ear_layers if puppies.ears_in_front(n) else ear_layers + [head]) + [lids]
            syms[f"Head{variant}{n}"] = {"frames": 72, "layers": layers}
    shine = ellipse(0, 0, 5, 2.5, "#ffffff")
    write_art("pets/nose_shine.svg", svg((-8, -6, 16, 12), shine))
    syms["NoseSniff"] = {"frames": 20, "layers": [{"keyframes": [
        kf(1, art="pets/nose_shine.svg", x=-5, y=-133, alpha=0.8, tween=True),
        kf(10, art="pets/nose_shine.svg", x=-5, y=-133, alpha=0.15, tween=True),
        kf(20, art="pets/nose_shine.svg", x=-5, y=-133, alpha=0.8)]}]}
    return syms


def body_clip_symbols():
    """The two body clips (classes PetBodyA and PetBodyB): one frame per puppy whose parts idle;
    the class stills some puppies' parts. A is the brushing pet, B the petting pet."""
    syms = idle_symbols()
    ear_front = {"keyframes": [kf(i + 1, i + 1, symbol=f"EarTwitchR{p}", name="ear")
                               for i, p in enumerate(ORDER) if puppies.ears_in_front(p)]}
    ear_back = {"keyframes": [kf(i + 1, i + 1, symbol=f"EarTwitchR{p}", name="ear")
                              for i, p in enumerate(ORDER) if not puppies.ears_in_front(p)]}
    layers = [tail_layer(),
              per_puppy(lambda p: dict(symbol=f"BodyBreath{p}", name="mc1")),
              span(dict(symbol="WashArea", name="gr"))]
    layers += [lay for lay in (ear_back,) if lay["keyframes"]]
    layers.append(per_puppy(lambda p: dict(symbol=f"HeadA{p}", name="mc")))
    layers += [lay for lay in (ear_front,) if lay["keyframes"]]
    layers.append(span(dict(symbol="NoseSniff", name="mc2")))
    syms["PetBodyA"] = {"class": "PetBodyA", "frames": N, "autoPlay": False, "layers": layers}
    love = [span(dict(symbol=f"LoveSpot{i + 1}", name=f"love{i + 1}", x=x, y=y))
            for i, (x, y, r) in enumerate(LOVE_POS)]
    syms["PetBodyB"] = {"class": "PetBodyB", "frames": N, "autoPlay": False, "layers": [
        per_puppy(lambda p: dict(symbol=f"BodyBreathTail{p}", name="mc")),
        per_puppy(lambda p: dict(symbol=f"HeadB{p}", name="mc1")),
        span(dict(symbol="NoseSniff", name="mc2"))] + love}
    return syms


def pet_symbols():
    syms = tail_symbols()
    syms.update(body_clip_symbols())
    # per-puppy clips wait on their frame: the scenes pick the puppy with gotoAndStop
    syms["PetBody"] = {"frames": N, "autoPlay": False, "layers": [tail_layer(), body_layer()]}
    syms["PetHead"] = {"frames": N, "autoPlay": False, "layers": [head_layer()]}
    syms["PetPlain"] = pet()
    # one frame per puppy like every pet clip; the parts inside show the puppy themselves
    syms["PetFlies"] = {"frames": N, "autoPlay": False,
                        "layers": [{"keyframes": [kf(symbol="PetBody", name="mc1")]},
                                   {"keyframes": [kf(symbol="PetHead", name="mc2")]}]}
    wash = [span(dict(symbol="WashArea", name="gr"))]
    syms["PetSponge"] = pet(wash + marks("IBoxZone", ibox_positions(), "box") +
                            marks("TailZone", TAILBOX_POS, "tailBox"))
    syms["PetShower"] = pet(marks("Waterstain", STAIN_POS[:14], "water") + marks("Drip", DRIP_POS, "drip"))
    syms["PetTowel"] = pet(marks("Waterstain", STAIN_POS, "water") + marks("Drip", DRIP_POS, "drip"))
    syms["PetDryer"] = pet(marks("Fur", FUR_POS, "fur"))
    syms["PetPetting"] = pet([span(dict(symbol=f"LoveSpot{i + 1}", name=f"love{i + 1}", x=x, y=y))
                              for i, (x, y, r) in enumerate(LOVE_POS)])
    for i, (x, y, r) in enumerate(LOVE_POS):
        syms[f"LoveSpot{i + 1}"] = {"class": "PetLoveCircle",
                                    "layers": [{"keyframes": [kf(**zone({"circle": [0, 0, r]}))]}]}
    syms["WashArea"] = {"layers": [{"keyframes": [kf(**zone({"ellipse": [-140, -75, 280, 250]}))]},
                                   {"keyframes": [kf(**zone({"ellipse": [-96, -232, 192, 164]}))]},
                                   {"keyframes": [kf(**zone({"rect": [-180, 90, 360, 112]}))]}]}
    syms["IBoxZone"] = {"class": "IBox", "layers": [{"keyframes": [kf(**zone({"rect": [0, 0, 44, 44]}))]}]}
    syms["TailZone"] = {"class": "TailBox", "layers": [{"keyframes": [kf(**zone({"rect": [0, 0, 44, 44]}))]}]}
    syms["Fur"] = {"class": "Fur", "layers": [{"keyframes": [kf(art="scenes/fur.svg")]}]}
    # dress-up: "mc1" is the body with the clothes chain, "mc2" the head with hat and face item
    syms["DressInner1"] = {"layers": [{"keyframes": [kf(symbol="DressPart3", name="p3")]}]}
    syms["DressInner"] = {"layers": [{"keyframes": [kf(symbol="DressInner1", name="inner1")]}]}
    syms["PetDressBody"] = {"frames": N, "autoPlay": False, "layers": [tail_layer(), body_layer(),
                                                    span(dict(symbol="DressInner", name="inner"))]}
    syms["PetDressHead"] = {"frames": N, "autoPlay": False, "layers": [head_layer(),
                                                    span(dict(symbol="DressPart2", name="p2")),
                                                    span(dict(symbol="DressPart1", name="p1"))]}
    syms["PetDress"] = {"layers": [{"keyframes": [kf(symbol="PetDressBody", name="mc1")]},
                                   {"keyframes": [kf(symbol="PetDressHead", name="mc2")]}]}
    syms["PetPicture"] = {"class": "PetPicture", "frames": N, "autoPlay": False,
                          "layers": [per_puppy(lambda p: dict(art=f"pets/p{p}_portrait.svg"))]}
    return syms


def head_symbols():
    syms = {}
    syms["ToothStain"] = {"layers": [{"keyframes": [kf(art="scenes/tooth_stain.svg")]}]}
    stains = [(-50, 84), (-30, 82), (-10, 80), (10, 80), (30, 82), (50, 84),
              (-40, 96), (0, 94), (40, 96), (-28, 140), (0, 142), (28, 140)]
    syms["ToothDirt"] = {"layers": [{"keyframes": [kf(symbol="ToothStain", name=f"dirt{i + 1}", x=x, y=y)]}
                                    for i, (x, y) in enumerate(stains)]}
    syms["ToothZone"] = {"layers": [{"keyframes": [kf(**zone({"roundRect": [-66, 68, 132, 88, 20]}))]}]}
    syms["PetMouth"] = {"frames": N, "autoPlay": False, "layers": [
        per_puppy(lambda p: dict(art=f"pets/p{p}_mouth.svg")),
        span(dict(symbol="ToothZone", name="toothGr")),
        span(dict(symbol="ToothDirt", name="toothDirt"))]}
    return syms


def paw_symbols():
    syms = {}
    clip_at = dict(x=200, y=-150)
    syms["PetNail"] = {"class": "IPetNail", "frames": 2, "autoPlay": False, "layers": [{"keyframes": [
        kf(1, 1, art="scenes/nail_long.svg"), kf(2, 2, art="scenes/nail_short.svg")]}]}
    # the snap: both blades swing shut about the hinge and open again. They rest open, on the last
    # frame (the pose of frame 1), so that a press in mid-snap can jump to frame 1 and snap anew.
    for name, art, sign in (("ClipperTop", "scenes/clipper_top.svg", -1),
                            ("ClipperBottom", "scenes/clipper_bottom.svg", 1)):
        syms[name] = {"frames": 8, "stops": [8], "autoPlay": False, "layers": [{"keyframes": [
            kf(1, art=art, x=40, rotation=sign * 14, tween=True),
            kf(4, art=art, x=40, rotation=0, tween=True),
            kf(8, art=art, x=40, rotation=sign * 14)]}]}
    syms["ClipperSpring"] = {"layers": [{"keyframes": [kf(art="scenes/clipper_spring.svg")]}]}
    syms["ClipperEdge"] = {"layers": [{"keyframes": [kf(art="scenes/clipper_edge.svg")]}]}
    for k in range(1, 5):
        toes = puppies.PAW_LAYOUTS[k]
        zl = [{"keyframes": [kf(**zone({"rect": [-74, 40, 148, 300]}))]},
              {"keyframes": [kf(**zone({"ellipse": [-108, -94, 216, 188]}))]}]
        zl += [{"keyframes": [kf(**zone({"circle": [x, y, r]}))]} for (x, y, r, _a) in toes]
        syms[f"PawZone{k}"] = {"class": "InvisibleClip", "layers": zl}
        layers = [per_puppy(lambda p, k=k: dict(art=f"pets/p{p}_paw{k}.svg")),
                  span(dict(symbol=f"PawZone{k}", name="zonePaw"))]
        for i, (x, y, a) in enumerate(puppies.nail_positions(k)):
            layers.append(span(dict(symbol="PetNail", name=f"nail{i + 1}", x=x, y=y, rotation=a)))
        layers += [span(dict(symbol="ClipperSpring", name="clip3", **clip_at)),
                   span(dict(symbol="ClipperBottom", name="clip2", **clip_at)),
                   span(dict(symbol="ClipperTop", name="clip1", **clip_at)),
                   span(dict(symbol="ClipperEdge", name="clip4", **clip_at))]
        syms[f"PetPaw{k}"] = {"frames": N, "autoPlay": False, "layers": layers}
    return syms


# ---------------------------------------------------------------- the main clip and the document clip

FLY_POS = [(-160, 190), (-90, 300), (70, 180), (150, 250), (-220, 320), (220, 315), (-20, 250), (110, 325)]


def main_symbols():
    syms = {}
    # title: the name drops in, the puppies rise, then play and the privacy link appear
    syms["TitleIntro"] = {"frames": 36, "labels": {"intro": 1, "ready": 36}, "stops": [36], "layers": [
        {"keyframes": [kf(1, art="main/title_puppies.svg", y=420, tween=True),
                       kf(20, art="main/title_puppies.svg", y=150, tween=True),
                       kf(26, art="main/title_puppies.svg", y=170)]},
        {"keyframes": [kf(1, art="main/title_logo.svg", y=-420, scaleX=0.6, scaleY=0.6, tween=True),
                       kf(14, art="main/title_logo.svg", y=-140, scaleX=1.08, scaleY=1.08, tween=True),
                       kf(20, art="main/title_logo.svg", y=-150)]},
        {"keyframes": [kf(36, symbol="BtnPlay", name="btnPlay", x=0, y=340)]},
        {"keyframes": [kf(36, symbol="PrivacyLink", name="privacyLink", x=-390, y=440)]}]}
    syms["PrivacyLink"] = {"class": "PrivacyLink", "layers": [{"keyframes": [kf(art="main/privacy_link.svg")]}]}
    for n in range(1, N + 1):
        a = f"pets/p{n}_portrait.svg"
        syms[f"ChoiceButton{n}"] = {"type": "button", "up": {"art": a},
                                    "over": {"art": a, "scaleX": 1.06, "scaleY": 1.06},
                                    "down": {"art": a, "scaleX": 0.95, "scaleY": 0.95},
                                    "hit": {"shape": {"circle": [0, 0, 100], "fill": "#000000"}}}
    for name, (x, y, w, h) in (("FlyBlock2", (-110, 40, 220, 100)),   # the face: no flies in the eyes
                               ("FlyBlock3", (-520, 100, 220, 250)),  # beside the tub, left
                               ("FlyBlock4", (300, 100, 180, 250))):  # beside the tub, right
        syms[name] = {"class": "InvisibleClip",
                      "layers": [{"keyframes": [kf(**zone({"roundRect": [x, y, w, h, 40]}))]}]}
    syms["FoamLayer"] = {"frames": 1, "layers": [{"keyframes": [kf(**zone({"rect": [0, 0, 1, 1]}))]}]}
    syms["FinaleStep"] = {"frames": 24, "layers": [
        {"keyframes": [kf(1, art="scenes/confetti.svg", y=0, tween=True), kf(12, art="scenes/confetti.svg", y=12,
                                                                              tween=True),
                       kf(24, art="scenes/confetti.svg", y=0)]},
        {"keyframes": [kf(1, symbol="PetDress", name="pet", **DRESS_PET, scaleX=1, scaleY=1, tween=True),
                       kf(12, symbol="PetDress", name="pet", x=DRESS_PET["x"], y=DRESS_PET["y"] - 14,
                          scaleX=1.04, scaleY=1.04, tween=True),
                       kf(24, symbol="PetDress", name="pet", **DRESS_PET, scaleX=1, scaleY=1)]}]}
    syms.update(pet_symbols())
    syms.update(head_symbols())
    syms.update(paw_symbols())
    syms.update(variant_symbols())

    bg = {"keyframes": [kf(1, 1, art="backdrops/title.svg"), kf(2, 2, art="backdrops/choice.svg"),
                        kf(3, 5, art="backdrops/bath.svg"), kf(6, 7, art="backdrops/drying.svg"),
                        kf(8, 14, art="backdrops/grooming.svg"), kf(15, 16, art="backdrops/dressing.svg")]}
    layers = [bg]
    pet_of = {3: "PetFlies", 4: "PetSponge", 5: "PetShower", 6: "PetTowel", 7: "PetDryer", 8: "PetBodyA",
              14: "PetBodyB"}
    layers.append({"keyframes": [kf(f, f, symbol=s, name="pet", x=PET_AT[0], y=PET_AT[1])
                                 for f, s in sorted(pet_of.items())] +
                   [kf(15, 15, symbol="PetDress", name="pet", **DRESS_PET), kf(16, empty=True)]})
    layers.append({"keyframes": [kf(9, 13, symbol="PetPlain", name="pet", **SMALL_PET)]})
    # a decoration on the drying corner's shelf and a toy on the grooming floor, drawn at random
    layers.append({"keyframes": [kf(6, 7, symbol="ShelfDeco", name="deco", **DECO_AT)]})
    layers.append({"keyframes": [kf(8, 14, symbol="Toy", name="toy", **TOY_AT)]})
    layers.append({"keyframes": [kf(4, 5, symbol="FoamLayer", name="blankMC")]})
    layers.append({"keyframes": [kf(9, 9, symbol="PetMouth", name="petHead", x=0, y=110)]})
    layers.append({"keyframes": [kf(f, f, symbol=f"PetPaw{f - 9}", name="petPaw", x=40, y=40)
                                 for f in range(10, 14)]})
    for i, (x, y) in enumerate(FLY_POS):
        layers.append({"keyframes": [kf(3, 3, symbol="HouseFly", name=f"fly{i + 1}", x=x, y=y)]})
    for b in (2, 3, 4):
        layers.append({"keyframes": [kf(3, 3, symbol=f"FlyBlock{b}", name=f"b{b}")]})
    # the title, the choice, the dress-up and the finale
    layers.append({"keyframes": [kf(1, 1, symbol="TitleIntro", name="stepMC"),
                                 kf(16, 16, symbol="FinaleStep", name="stepMC")]})
    for n in range(1, N + 1):
        row, col = (0, n - 1) if n <= 6 else (1, n - 7)
        x = -400 + col * 160 + (80 if row else 0)
        y = -95 + row * 220
        layers.append({"keyframes": [kf(2, 2, symbol=f"ChoiceButton{n}", name=f"p{n}", x=x, y=y,
                                        scaleX=0.72, scaleY=0.72)]})
    layers.append({"keyframes": [kf(15, 15, symbol="DressController", name="petDressController", x=300, y=80)]})
    for i in (1, 2, 3):
        layers.append({"keyframes": [kf(15, 15, symbol=f"BtnCategory{i}", name=f"btn{i}", x=-440,
                                        y=-170 + i * 110)]})
    layers.append({"keyframes": [kf(15, 15, symbol="BtnShow", name="btnShow", x=410, y=395)]})
    layers.append({"keyframes": [kf(16, 16, symbol="PetPicture", name="petPicture", x=330, y=-120,
                                    scaleX=0.8, scaleY=0.8)]})
    layers.append({"keyframes": [kf(16, 16, symbol="BtnReplay", name="btnReplay", x=260, y=330)]})
    layers.append({"keyframes": [kf(16, 16, symbol="BtnMoreGame", name="btnMoreGame", x=420, y=330)]})
    layers.append({"keyframes": [kf(3, 14, symbol="ProgressBar", name="progressBar", **BAR_AT)]})
    layers.append({"keyframes": [kf(3, 14, symbol="BtnNext", name="btnNext", **NEXT_AT)]})
    tool = {3: ("Beat", "beat"), 4: ("Sponge", "sponge"), 5: ("Shower", "shower"), 6: ("Towel", "towel"),
            7: ("Dryer", "dryer"), 8: ("Brush", "brush"), 9: ("ToothBrush", "toothBrush"), 14: ("Hand", "hands")}
    layers.append({"keyframes": [kf(f, f, symbol=s, name=nm, **TOOL_AT) for f, (s, nm) in sorted(tool.items())]})
    layers.append({"keyframes": [kf(2, 2, symbol="Hand", name="hands", x=0, y=300)]})
    syms["Main"] = {"frames": 16, "layers": layers}

    gm = {"class": "GameMain", "frames": 2, "labels": {"preloader": 1, "startFrame": 2}, "layers": [
        {"keyframes": [kf(1, 1, art="backdrops/preloader.svg")]},
        {"keyframes": [kf(1, 1, symbol="PreloaderBar", name="bar_content", x=512, y=560)]},
        {"keyframes": [kf(2, 2, symbol="Main", name="main", x=MAIN_AT[0], y=MAIN_AT[1])]},
        {"keyframes": [kf(2, 2, symbol="VolumeSlider", name="slider", x=820, y=36)]},
        {"keyframes": [kf(2, 2, symbol="MusicButton", name="btnMusic", x=982, y=36)]}]}
    return syms, gm


def split(syms):
    """Groups the symbols into the four manifests."""
    groups = {"pets.yaml": {}, "scenes.yaml": {}, "main.yaml": {}}
    for name, s in syms.items():
        if name.startswith(("Pet", "Love", "Wash", "IBox", "TailZone", "Fur", "Dress", "Ear", "Body", "Head",
                            "Nose")):
            groups["pets.yaml"][name] = s
        elif name in ("Main", "TitleIntro", "PrivacyLink", "FinaleStep") or name.startswith(("Choice", "FlyBlock",
                                                                                              "Foam")):
            groups["main.yaml"][name] = s
        else:
            groups["scenes.yaml"][name] = s
    return groups


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview-puppy", type=int, default=0)
    ap.add_argument("--library-out", default=None)
    args = ap.parse_args()
    if args.preview_puppy:
        k = args.preview_puppy
        ORDER[:] = [((k - 1 + i) % N) + 1 for i in range(N)]
    if args.library_out:
        svgkit.LIB = args.library_out
    else:
        write_pet_art()
        write_mark_art()
        write_variant_art()
        write_backdrops()
    syms, gm = main_symbols()
    for fname, group_syms in split(syms).items():
        svgkit.write_manifest(fname, group_syms)
    svgkit.write_manifest("gamemain.yaml", {"GameMain": gm})


if __name__ == "__main__":
    main()
