#!/usr/bin/env python3
"""Draws the grooming tools and writes assets/library/tools.yaml.

Every tool hangs on the pointer by its origin, so the origin is the working point:
the sponge's middle, the shower's nozzle, the towel's wiping circle, the dryer's air,
the bristles of both brushes and the swatter's head.
"""
import math
import sys
import os

sys.path.insert(0, os.path.dirname(__file__))
from tools_svgkit import (INK, write_art, write_manifest, lin, rad, rect, circle, ellipse, path,
                          group, star_points, num, one)


def sponge():
    defs = lin("sg", [(0, "#fff27a"), (1, "#ffc93c")]) + lin("sgt", [(0, "#8fe3a0"), (1, "#4fc27a")])
    b = rect(-56, -30, 112, 66, 18, fill="url(#sg)", sw=5)
    b += rect(-56, -42, 112, 22, 10, fill="url(#sgt)", sw=5)
    for cx, cy, r in [(-34, 4, 7), (-12, 18, 5), (10, 0, 8), (34, 16, 6), (-30, 24, 4), (26, -6, 4), (-6, -2, 4)]:
        b += ellipse(cx, cy, r, r * 0.8, fill="#f0a92a", stroke=None)
    b += path("M -44 -8 Q -40 -22 -24 -22", stroke="#ffffff", sw=4)
    for cx, cy, r in [(-30, -50, 10), (-12, -56, 13), (10, -52, 9), (26, -48, 7)]:
        b += circle(cx, cy, r, fill="#ffffff", sw=3)
    b += circle(-15, -60, 3, fill="#dff4ff", stroke=None)
    return write_art("tools/sponge.svg", (-62, -72, 124, 112), b, defs)


def shower():
    defs = lin("shh", [(0, "#d7f0ff"), (1, "#7cc3ef")]) + lin("shw", [(0, "#bfe8ff"), (1, "#7fd0ff")])
    # head with its handle; the nozzle plate is the bottom edge at y 8
    b = path("M 8 -44 C 30 -80 60 -96 84 -150", stroke=INK, sw=26)
    b += path("M 8 -44 C 30 -80 60 -96 84 -150", stroke="#ff9ec4", sw=17)
    b += path("M -46 8 C -46 -20 -24 -44 0 -46 C 24 -44 46 -20 46 8 Z", fill="url(#shh)", sw=5)
    b += rect(-50, 2, 100, 12, 6, fill="#a8d8f5", sw=4)
    for x in (-32, -16, 0, 16, 32):
        b += circle(x, 8, 2.6, fill=INK, stroke=None)
    b += path("M -30 -12 Q -24 -32 -6 -36", stroke="#ffffff", sw=5)
    head = write_art("tools/shower_head.svg", (-56, -164, 160, 182), b, defs)
    # the spray: a fan of streams with a drop-fringed edge, drawn as real water
    s = path("M -44 12 L 44 12 L 92 150 Q 80 168 66 156 Q 54 176 38 160 Q 22 178 6 162 Q -10 180 -24 162"
             " Q -40 178 -54 158 Q -72 172 -90 150 Z", fill="url(#shw)", stroke="#4aa8e0", sw=3,
             extra='fill-opacity="0.82"')
    for i, x in enumerate((-30, -14, 2, 18, 34)):
        spread = x * 1.9
        s += path(f"M {x} 16 L {num(spread)} 150", stroke="#ffffff", sw=4, extra='opacity="0.75"')
    for cx, cy, r in [(-78, 178, 6), (-40, 188, 5), (-4, 192, 7), (34, 186, 5), (72, 176, 6), (90, 190, 4),
                      (-92, 192, 4), (12, 206, 4)]:
        s += path(f"M {cx} {cy - 2 * r} Q {cx + r} {cy} {cx} {cy + r} Q {cx - r} {cy} {cx} {cy - 2 * r} Z",
                  fill="#9fdcff", stroke="#4aa8e0", sw=2.5)
    spray = write_art("tools/shower_spray.svg", (-100, 8, 200, 204), s, defs)
    return head, spray


def towel():
    defs = lin("tw", [(0, "#ffc2dc"), (1, "#ff8fbf")])
    b = path("M -72 -44 Q -76 -52 -64 -54 L 64 -54 Q 76 -52 72 -44 L 70 44 Q 74 54 62 54 L -62 54 Q -74 54 -70 44 Z",
             fill="url(#tw)", sw=5)
    b += rect(-70, -40, 140, 10, 4, fill="#ffffff", stroke=None)
    b += rect(-70, 30, 140, 10, 4, fill="#ffffff", stroke=None)
    b += rect(-70, -26, 140, 5, 2, fill="#b6e3ff", stroke=None)
    b += rect(-70, 21, 140, 5, 2, fill="#b6e3ff", stroke=None)
    for x in range(-64, 66, 10):
        b += path(f"M {x} 54 L {x} 64", stroke=INK, sw=3)
        b += path(f"M {x} -54 L {x} -64", stroke=INK, sw=3)
    b += path("M -58 -10 Q -52 -18 -40 -16", stroke="#ffffff", sw=4)
    art = write_art("tools/towel.svg", (-80, -70, 160, 140), b, defs)
    ring = circle(0, 0, 36, fill="#ffffff", stroke="#ffffff", sw=3, extra='fill-opacity="0.28" stroke-dasharray="6 6"')
    inner = write_art("tools/towel_inner.svg", (-40, -40, 80, 80), ring)
    return art, inner


def dryer():
    defs = lin("dr", [(0, "#9af0d8"), (1, "#3cc4a8")]) + rad("drb", [(0, "#ffffff"), (1, "#c9fff0")])
    b = path("M 30 -92 L 92 -50 Q 104 -40 94 -30 L 86 -24 Q 76 -18 68 -28 L 20 -70 Z", fill="#ff9ec4", sw=5)
    b += path("M -22 -58 L -18 -22 Q -17 -14 -8 -14 L 8 -14 Q 17 -14 18 -22 L 22 -58 Z", fill="url(#dr)", sw=5)
    b += rect(-24, -22, 48, 10, 5, fill="#f3fffb", sw=4)
    b += circle(0, -100, 48, fill="url(#dr)", sw=5)
    b += circle(0, -100, 28, fill="url(#drb)", sw=4)
    for a in range(0, 360, 60):
        r = math.radians(a)
        b += path(f"M 0 -100 L {num(22 * math.cos(r))} {num(-100 + 22 * math.sin(r))}", stroke="#3cc4a8", sw=3)
    b += circle(0, -100, 5, fill=INK, stroke=None)
    b += circle(80, -40, 6, fill="#fff27a", sw=3)
    b += path("M -38 -124 Q -30 -140 -12 -144", stroke="#ffffff", sw=5)
    art = write_art("tools/dryer.svg", (-54, -154, 164, 146), b, defs)
    z = circle(0, 30, 62, fill="#dff6ff", stroke="#8fd0f0", sw=3, extra='fill-opacity="0.55"')
    for dy in (-10, 14, 38):
        z += path(f"M -34 {dy + 10} Q -17 {dy} 0 {dy + 10} T 34 {dy + 10}", stroke="#8fd0f0", sw=4)
    zone = write_art("tools/dryer_air.svg", (-66, -34, 132, 128), z)
    return art, zone


def brush():
    defs = lin("brw", [(0, "#e8b07a"), (1, "#b77a45")])
    b = path("M -6 -40 L 30 -142 Q 36 -158 50 -152 Q 62 -146 56 -132 L 20 -36 Z", fill="url(#brw)", sw=5)
    b += circle(44, -140, 4, fill=INK, stroke=None)
    for x in range(-48, 52, 8):
        b += path(f"M {x} -22 L {x} -2", stroke="#9aa4b8", sw=3)
        b += circle(x, -1, 2.5, fill="#ffffff", stroke=INK, sw=1.5)
    b += rect(-58, -46, 116, 26, 12, fill="#7ec8ff", sw=5)
    b += path("M -46 -38 Q -30 -42 -12 -40", stroke="#ffffff", sw=4)
    return write_art("tools/brush.svg", (-64, -160, 130, 166), b, defs)


def toothbrush():
    b = path("M 20 -18 L 150 -78 Q 166 -84 170 -72 Q 174 -60 160 -54 L 28 4 Z", fill="#7ec8ff", sw=5)
    b += path("M 70 -44 L 130 -72", stroke="#ffffff", sw=5)
    b += rect(-36, -22, 64, 20, 9, fill="#7ec8ff", sw=5)
    for x in range(-30, 24, 7):
        b += path(f"M {x} -4 L {x} 10", stroke="#e9f2ff", sw=5)
        b += path(f"M {x} -4 L {x} 10", stroke="#7aa6d8", sw=1.5)
    b += path("M -30 -24 Q -36 -40 -18 -40 Q -12 -52 2 -44 Q 14 -50 18 -38 Q 30 -36 22 -24 Z",
              fill="#ffffff", stroke="#4aa8e0", sw=3)
    b += path("M -20 -32 Q -4 -40 12 -32", stroke="#ff9ec4", sw=4)
    return write_art("tools/toothbrush.svg", (-44, -90, 222, 106), b)


PIVOT = (64, 168)


def swatter():
    h = path(f"M 0 44 L {PIVOT[0]} {PIVOT[1]}", stroke=INK, sw=16)
    h += path(f"M 0 44 L {PIVOT[0]} {PIVOT[1]}", stroke="#ffb347", sw=9)
    h += circle(PIVOT[0], PIVOT[1], 9, fill="#ff9ec4", sw=4)
    handle = write_art("tools/swatter_handle.svg", (-10, 34, 86, 146), h)
    g = rect(-46, -46, 92, 92, 24, fill="#ff8fbf", sw=5)
    g += rect(-36, -36, 72, 72, 16, fill="#ffd3e6", stroke="#ff6fa8", sw=3)
    for v in (-18, 0, 18):
        g += path(f"M {v} -36 L {v} 36", stroke="#ff6fa8", sw=3)
        g += path(f"M -36 {v} L 36 {v}", stroke="#ff6fa8", sw=3)
    g += path("M -28 -40 Q -10 -46 8 -42", stroke="#ffffff", sw=4)
    head = write_art("tools/swatter_head.svg", (-50, -50, 100, 100), g)
    bang = path(star_points(0, 0, 74, 44, 8), fill="#fff27a", sw=4, extra='fill-opacity="0.9"')
    burst = write_art("tools/swatter_burst.svg", (-78, -78, 156, 156), bang)
    return handle, head, burst


def fly():
    def body(dizzy):
        b = ""
        for lx in (-12, 0, 12):
            b += path(f"M {lx} 8 Q {lx - 4} 20 {lx - 8} 24", stroke=INK, sw=3)
        wing_y = 2 if dizzy else -8
        b += ellipse(-8, -16 + wing_y, 14, 20, fill="#e6f6ff", stroke="#6f8db0", sw=3,
                     extra=f'fill-opacity="0.85" transform="rotate(-25 -8 {-16 + wing_y})"')
        b += ellipse(8, -18 + wing_y, 12, 18, fill="#e6f6ff", stroke="#6f8db0", sw=3,
                     extra=f'fill-opacity="0.85" transform="rotate(20 8 {-18 + wing_y})"')
        b += ellipse(-4, 4, 20, 14, fill="#5b6b8c", sw=4)
        b += path("M -16 0 L -16 12 M -8 -4 L -8 16", stroke="#8898b8", sw=3)
        b += circle(18, -2, 12, fill="#6d7ea0", sw=4)
        if dizzy:
            for ex in (15, 25):
                b += path(f"M {ex - 4} -8 L {ex + 4} 0 M {ex + 4} -8 L {ex - 4} 0", stroke="#ffffff", sw=3)
            for sx, sy in ((-6, -36), (12, -42), (30, -34)):
                b += path(star_points(sx, sy, 6, 2.6), fill="#fff27a", stroke=INK, sw=1.5)
        else:
            b += circle(22, -6, 7, fill="#ffffff", sw=2)
            b += circle(24, -6, 3.5, fill=INK, stroke=None)
            b += path("M 16 4 Q 22 9 28 4", stroke="#ffffff", sw=2.5)
        return b
    live = write_art("tools/fly.svg", (-30, -48, 66, 78), body(False))
    off = write_art("tools/fly_off.svg", (-30, -50, 66, 80), body(True))
    return live, off


def rotate_about(theta):
    t = math.radians(theta)
    px, py = PIVOT
    x = px + (-px) * math.cos(t) - (-py) * math.sin(t)
    y = py + (-px) * math.sin(t) + (-py) * math.cos(t)
    return round(x, 2), round(y, 2)


def main():
    syms = {}
    syms["Sponge"] = {"class": "Sponge", "layers": [one(sponge())]}

    head, spray = shower()
    syms["ShowerHead"] = {"layers": [one(head)]}
    syms["ShowerSpray"] = {"layers": [one(spray)]}
    syms["Shower"] = {"class": "Shower", "layers": [
        [{"frame": 1, "name": "maskRect", "shape": {"rect": [-100, 8, 200, 204], "fill": "#000000"},
          "visible": False}],
        [{"frame": 1, "symbol": "ShowerSpray", "name": "b"}],
        [{"frame": 1, "symbol": "ShowerHead", "name": "a"}]]}

    tart, tinner = towel()
    syms["TowelInnerCircle"] = {"layers": [one(tinner)]}
    squash = [(1, 1, 1, 0), (6, 1.08, 0.92, -6), (12, 0.94, 1.06, 5), (17, 1.05, 0.95, -3), (22, 1, 1, 0)]
    syms["Towel"] = {"class": "Towel", "frames": 22, "layers": [
        [{"frame": f, "art": tart, "scaleX": sx, "scaleY": sy, "rotation": r, "tween": f < 22}
         for f, sx, sy, r in squash],
        [{"frame": 1, "to": 22, "symbol": "TowelInnerCircle", "name": "innerCircle"}]]}

    dart, dzone = dryer()
    syms["DryerCircle"] = {"layers": [one(dzone)]}
    syms["Dryer"] = {"class": "Dryer", "layers": [
        [{"frame": 1, "symbol": "DryerCircle", "name": "circle"}],
        one(dart)]}

    syms["Brush"] = {"class": "Brush", "layers": [one(brush())]}
    syms["ToothBrush"] = {"class": "ToothBrush", "layers": [one(toothbrush())]}

    handle, shead, burst = swatter()
    syms["BeatHead"] = {"layers": [one(shead)]}
    angles = [0, 14, 26, 34, 18, 0, -7, -3, 0, 0]
    hl, gl = [], []
    for i, a in enumerate(angles):
        x, y = rotate_about(a)
        hl.append({"frame": i + 1, "art": handle, "x": x, "y": y, "rotation": a})
        gl.append({"frame": i + 1, "symbol": "BeatHead", "name": "gr", "x": x, "y": y, "rotation": a})
    burst_layer = [{"frame": 6, "to": 7, "art": burst, "scaleX": 0.8, "scaleY": 0.8},
                   {"frame": 8, "empty": True}]
    # idle on frame 1; a swing ends on the last frame (the same pose), so a swat in mid-swing can
    # jump back to frame 1 and swing again
    syms["Beat"] = {"class": "Beat", "frames": len(angles), "labels": {"hit": 6},
                    "stops": [len(angles)], "autoPlay": False,
                    "layers": [burst_layer, hl, gl]}

    live, off = fly()
    syms["HouseFly"] = {"class": "HouseFly", "frames": 2, "autoPlay": False, "layers": [
        [{"frame": 1, "art": live}, {"frame": 2, "art": off}]]}

    write_manifest("tools", syms, "Grooming tools: each hangs on the pointer by its origin.")


if __name__ == "__main__":
    main()
