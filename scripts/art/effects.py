#!/usr/bin/env python3
"""Draws the marks and effects (water spots, drips, foam, hairs, the heart) and writes
assets/library/effects.yaml. Every mark is centred on its origin, which is where the
scenes place it or test it."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tools_svgkit import (INK, write_art, write_manifest, lin, rad, circle, ellipse, path, heart_path,
                          star_points, one)


def bubble(cx, cy, r, tint="#f4ecff"):
    b = circle(cx, cy, r, fill=tint, stroke="#9a8fd0", sw=2.5, extra='fill-opacity="0.92"')
    b += path(f"M {cx - r * 0.55} {cy - r * 0.1} Q {cx - r * 0.5} {cy - r * 0.55} {cx - r * 0.1} {cy - r * 0.6}",
              stroke="#ffffff", sw=max(2, r * 0.18))
    return b


FOAM = [
    [(0, 0, 26), (-24, 10, 14), (22, 12, 12)],
    [(-16, 4, 18), (14, -8, 20), (10, 18, 12), (-6, -20, 10)],
    [(-28, 6, 14), (-8, -6, 20), (16, 2, 18), (32, 12, 10), (0, 16, 14)],
    [(0, -4, 16), (-20, 14, 10), (20, 16, 9), (-14, -20, 7), (18, -18, 6), (2, 22, 6)],
]


def main():
    syms = {}
    # water spot: "a" holds the shimmer animation also named "a"
    spot = path("M -30 -6 Q -32 -22 -12 -22 Q 0 -30 14 -22 Q 34 -22 32 -4 Q 38 12 22 18 Q 6 28 -10 20"
                " Q -34 20 -30 -6 Z", fill="#9fdcff", stroke="#6dbbe8", sw=1.5,
                extra='fill-opacity="0.45" stroke-opacity="0.6"')
    # a wet patch lets the coat show through; only the glints are bright
    spot += ellipse(-12, -10, 7, 4, fill="#ffffff", stroke=None, extra='fill-opacity="0.8"')
    spot += circle(8, -14, 2.5, fill="#ffffff", stroke=None, extra='fill-opacity="0.8"')
    spot_art = write_art("effects/waterstain.svg", (-36, -30, 74, 58), spot)
    twinkle = write_art("effects/twinkle.svg", (-10, -10, 20, 20),
                        path(star_points(0, 0, 9, 3, 4), fill="#ffffff", stroke="#4aa8e0", sw=1.5))
    # waits until the shower reaches the spot, twinkles once and rests
    syms["WaterstainShine"] = {"frames": 16, "stops": [16], "autoPlay": False, "layers": [
        [{"frame": 1, "to": 16, "art": spot_art}],
        [{"frame": 1, "art": twinkle, "x": 16, "y": -10, "scaleX": 0.2, "scaleY": 0.2, "tween": True},
         {"frame": 8, "art": twinkle, "x": 16, "y": -10, "scaleX": 1.1, "scaleY": 1.1, "tween": True},
         {"frame": 16, "art": twinkle, "x": 16, "y": -10, "scaleX": 0.2, "scaleY": 0.2}]]}
    syms["WaterstainBody"] = {"layers": [[{"frame": 1, "symbol": "WaterstainShine", "name": "a"}]]}
    syms["Waterstain"] = {"class": "Waterstain", "layers": [[{"frame": 1, "symbol": "WaterstainBody", "name": "a"}]]}

    drop = path("M 0 -16 Q 12 2 10 8 Q 8 18 0 18 Q -8 18 -10 8 Q -12 2 0 -16 Z",
                fill="#8fd3ff", stroke="#4aa8e0", sw=3, extra='fill-opacity="0.85"')
    drop += ellipse(-4, 6, 3, 5, fill="#ffffff", stroke=None)
    drop_art = write_art("effects/drip.svg", (-14, -20, 28, 42), drop)
    syms["Drip"] = {"class": "Drip", "frames": 24, "stops": [24], "autoPlay": False, "layers": [[
        {"frame": 1, "art": drop_art, "scaleX": 0.5, "scaleY": 0.5, "tween": True},
        {"frame": 8, "art": drop_art, "scaleX": 1, "scaleY": 1, "tween": True},
        {"frame": 18, "art": drop_art, "y": 34, "scaleX": 0.9, "scaleY": 1.25, "tween": True},
        {"frame": 24, "art": drop_art, "y": 40, "scaleX": 0.8, "scaleY": 1.1, "alpha": 0.6}]]}

    content = []
    for i, shape in enumerate(FOAM):
        body = "".join(bubble(x, y, r) for x, y, r in shape)
        content.append({"frame": i + 1, "art": write_art(f"effects/foam{i + 1}.svg", (-46, -40, 92, 80), body)})
    syms["BubbleContent"] = {"frames": 4, "autoPlay": False, "layers": [content]}
    syms["Bubble"] = {"class": "Bubble", "layers": [[{"frame": 1, "symbol": "BubbleContent", "name": "content"}]]}

    puff = "".join(bubble(x, y, r, "#ffffff") for x, y, r in [(-10, 4, 12), (10, 2, 14), (0, -10, 11)])
    puff += circle(4, 8, 4, fill="#b8f0e0", stroke=None) + circle(-8, -6, 3, fill="#b8f0e0", stroke=None)
    syms["FoamPuff"] = {"layers": [one(write_art("effects/toothfoam.svg", (-26, -26, 52, 46), puff))]}
    syms["FoamBubble"] = {"class": "FoamBubble", "layers": [[{"frame": 1, "symbol": "FoamPuff", "name": "a"}]]}

    hair = path("M -16 10 C -10 -6 -2 8 4 -6 C 8 -16 14 -10 18 -16", stroke=INK, sw=6)
    hair += path("M -16 10 C -10 -6 -2 8 4 -6 C 8 -16 14 -10 18 -16", stroke="#d8a36c", sw=3.5)
    hair += path("M -12 14 C -4 4 2 12 10 2", stroke=INK, sw=5)
    hair += path("M -12 14 C -4 4 2 12 10 2", stroke="#e9c093", sw=2.5)
    syms["PetHairStrand"] = {"layers": [one(write_art("effects/pethair.svg", (-20, -20, 42, 38), hair))]}
    syms["PetHair"] = {"class": "PetHair", "layers": [[{"frame": 1, "symbol": "PetHairStrand", "name": "a"}]]}

    defs = rad("hg", [(0, "#ffd0e2"), (0.6, "#ff7fb0"), (1, "#f2558f")], 0.35, 0.3, 0.8)
    h = path(heart_path(0, 0, 34), fill="url(#hg)", sw=5)
    h += path("M -22 -14 Q -20 -26 -8 -24", stroke="#ffffff", sw=5)
    heart = write_art("effects/heart.svg", (-40, -40, 80, 76), h, defs)
    sparkle = write_art("effects/sparkle.svg", (-12, -12, 24, 24),
                        path(star_points(0, 0, 11, 4, 4), fill="#fff27a", stroke=INK, sw=2))
    rise = [{"frame": 1, "art": heart, "scaleX": 0.2, "scaleY": 0.2, "tween": True},
            {"frame": 8, "art": heart, "y": -8, "scaleX": 1.25, "scaleY": 1.25, "tween": True},
            {"frame": 14, "art": heart, "y": -16, "scaleX": 1, "scaleY": 1, "tween": True},
            {"frame": 30, "art": heart, "x": 10, "y": -60, "tween": True},
            {"frame": 46, "art": heart, "x": -10, "y": -110, "tween": True},
            {"frame": 62, "art": heart, "x": 8, "y": -160, "alpha": 0.7, "tween": True},
            {"frame": 80, "art": heart, "y": -210, "scaleX": 0.8, "scaleY": 0.8, "alpha": 0}]
    spark = [{"frame": 6, "art": sparkle, "x": -38, "y": -30, "scaleX": 0.3, "scaleY": 0.3, "tween": True},
             {"frame": 18, "art": sparkle, "x": -52, "y": -60, "scaleX": 1, "scaleY": 1, "tween": True},
             {"frame": 30, "art": sparkle, "x": -58, "y": -84, "alpha": 0},
             {"frame": 31, "empty": True}]
    spark2 = [{"frame": 8, "art": sparkle, "x": 36, "y": -36, "scaleX": 0.3, "scaleY": 0.3, "tween": True},
              {"frame": 22, "art": sparkle, "x": 50, "y": -70, "scaleX": 0.8, "scaleY": 0.8, "tween": True},
              {"frame": 34, "art": sparkle, "x": 56, "y": -96, "alpha": 0},
              {"frame": 35, "empty": True}]
    syms["Heart"] = {"class": "Heart", "frames": 80, "stops": [80], "layers": [spark, spark2, rise]}

    # the area one scrub of the tooth brush cleans: only its box matters, so it draws nothing visible
    syms["ToothBrushBox"] = {"layers": [[{"frame": 1, "shape": {"rect": [-24, -24, 48, 48], "fill": "#ffffff",
                                                                 "fillAlpha": 0}}]]}
    write_manifest("effects", syms, "Marks and effects that tools leave on the pet.")


if __name__ == "__main__":
    main()
