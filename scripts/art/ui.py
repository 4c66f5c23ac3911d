#!/usr/bin/env python3
"""Draws the interface pieces (preloader bar, volume slider, music button, next and
progress bars, the title/finale/dress-up buttons, the hand) and writes
assets/library/ui.yaml. Buttons are centred on their origin so that their grow
effects scale them in place."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tools_svgkit import (INK, write_art, write_manifest, lin, rad, rect, circle, ellipse, path, group,
                          heart_path, star_points, num, one, button)


def round_button(name, r, c1, c2, icon, defs_extra=""):
    gid = name.replace("/", "_")
    defs = rad(gid, [(0, c1), (1, c2)], 0.4, 0.3, 0.8) + defs_extra
    b = circle(0, 6, r, fill="#00000022", stroke=None)
    b += circle(0, 0, r, fill=f"url(#{gid})", sw=6)
    b += path(f"M {num(-r * 0.62)} {num(-r * 0.3)} Q {num(-r * 0.5)} {num(-r * 0.66)} {num(-r * 0.12)} {num(-r * 0.74)}",
              stroke="#ffffff", sw=max(4, r * 0.09), extra='opacity="0.8"')
    b += icon
    return write_art(f"ui/{name}.svg", (-r - 6, -r - 6, 2 * r + 12, 2 * r + 16), b, defs)


def paw(cx, cy, s, fill):
    b = ellipse(cx, cy + 4 * s, 9 * s, 7.5 * s, fill=fill, stroke=None)
    for dx, dy in ((-9, -6), (-3.5, -11), (3.5, -11), (9, -6)):
        b += ellipse(cx + dx * s, cy + dy * s, 3.2 * s, 4 * s, fill=fill, stroke=None)
    return b


def preloader(syms):
    defs = lin("pbf", [(0, "#ffe082"), (0.5, "#ff9ec4"), (1, "#b39dff")], 0, 0, 1, 0)
    frame = rect(-222, -22, 444, 44, 22, fill="#fff6ee", sw=6)
    for x in (-250, 250):
        frame += paw(x, 0, 1.3, "#ff9ec4")
    back = write_art("ui/preloader_frame.svg", (-270, -30, 540, 60), frame)
    fill = rect(0, -14, 420, 28, 14, fill="url(#pbf)", stroke=None)
    fill += rect(10, -10, 400, 7, 4, fill="#ffffff", stroke=None, extra='fill-opacity="0.55"')
    bar = write_art("ui/preloader_fill.svg", (0, -14, 420, 28), fill, defs)
    syms["PreloaderFill"] = {"layers": [one(bar)]}
    syms["PreloaderLoadbar"] = {"layers": [[{"frame": 1, "symbol": "PreloaderFill", "name": "bar"}]]}
    syms["PreloaderBar"] = {"layers": [
        one(back),
        [{"frame": 1, "symbol": "PreloaderLoadbar", "name": "loadbar", "x": -210}],
        [{"frame": 1, "name": "Loader_txt", "text": {"text": "0%", "font": "Comfortaa", "size": 30,
                                                       "color": "#7a4a63", "bold": True, "align": "center",
                                                       "x": -100, "y": -72, "width": 200, "height": 40}}]]}


def slider(syms):
    t = rect(2, -8, 156, 16, 8, fill="#ffe4ef", sw=4)
    t += rect(10, -4, 140, 4, 2, fill="#ffffff", stroke=None)
    track = write_art("ui/slider_track.svg", (0, -10, 160, 20), t)
    th = circle(0, 0, 17, fill="#ff8fbf", sw=4) + paw(0, 1, 0.85, "#ffffff")
    thumb = write_art("ui/slider_thumb.svg", (-20, -20, 40, 40), th)
    sp = path("M -46 -6 L -38 -6 L -28 -15 L -28 15 L -38 6 L -46 6 Z", fill="#ffffff", sw=4)
    sp += path("M -20 -8 Q -14 0 -20 8", stroke=INK, sw=4)
    speaker = write_art("ui/slider_speaker.svg", (-50, -18, 36, 36), sp)
    syms["VolumeTrack"] = {"layers": [one(track)]}
    syms["VolumeThumb"] = {"layers": [one(thumb)]}
    syms["VolumeSlider"] = {"class": "Slider", "layers": [
        one(speaker),
        [{"frame": 1, "symbol": "VolumeTrack", "name": "track"}],
        [{"frame": 1, "symbol": "VolumeThumb", "name": "thumb", "x": 80}]]}


def note(off):
    c = "#ffffff"
    b = path("M -8 14 L -8 -16 L 16 -22 L 16 8", stroke=INK, sw=11)
    b += path("M -8 14 L -8 -16 L 16 -22 L 16 8", stroke=c, sw=5)
    b += ellipse(-14, 15, 9, 7, fill=c, sw=4) + ellipse(10, 9, 9, 7, fill=c, sw=4)
    if off:
        b += path("M -24 -24 L 24 24", stroke=INK, sw=11) + path("M -24 -24 L 24 24", stroke="#ff6f6f", sw=6)
    return b


def music_button(syms):
    on = round_button("music_on", 30, "#b9f5d0", "#3fc48a", note(False))
    off = round_button("music_off", 30, "#e4e4ee", "#a3a3b8", note(True))
    syms["MusicButton"] = {"class": "MusicButton", "frames": 2, "autoPlay": False, "layers": [
        [{"frame": 1, "art": on}, {"frame": 2, "art": off}]]}


def arrow():
    return path("M -20 -12 L 4 -12 L 4 -28 L 32 0 L 4 28 L 4 12 L -20 12 Z", fill="#ffffff", sw=5)


def next_and_progress(syms):
    art = round_button("next", 46, "#b9f5d0", "#32b878", arrow())
    pop = [(1, 0.1), (4, 1.2), (6, 0.92), (8, 1.0)]
    syms["BtnNext"] = {"frames": 8, "stops": [8], "layers": [
        [{"frame": f, "art": art, "scaleX": s, "scaleY": s, "tween": f < 8} for f, s in pop]]}
    defs = lin("pgf", [(0, "#8ff0b0"), (1, "#34c47c")], 0, 0, 0, 1)
    trough = rect(-150, -20, 300, 40, 20, fill="#fff6ee", sw=6)
    trough_art = write_art("ui/progress_trough.svg", (-154, -24, 308, 48), trough)
    fill = rect(0, -12, 284, 24, 12, fill="url(#pgf)", stroke=None)
    fill += rect(8, -8, 268, 6, 3, fill="#ffffff", stroke=None, extra='fill-opacity="0.6"')
    fill_art = write_art("ui/progress_fill.svg", (0, -12, 284, 24), fill, defs)
    hdefs = rad("pgh", [(0, "#ffd0e2"), (1, "#f2558f")], 0.35, 0.3, 0.8)
    heart = path(heart_path(0, 0, 22), fill="url(#pgh)", sw=5)
    heart_art = write_art("ui/progress_heart.svg", (-28, -28, 56, 54), heart, hdefs)
    syms["ProgressFill"] = {"layers": [one(fill_art)]}
    syms["ProgressBar"] = {"class": "ProgressBar", "layers": [
        one(trough_art),
        [{"frame": 1, "symbol": "ProgressFill", "name": "mcMask", "x": -142}],
        one(heart_art, x=-152, y=-2)]}


def buttons(syms):
    play = round_button("play", 80, "#ffe49a", "#ffab3d",
                        path("M -22 -36 L 40 0 L -22 36 Z", fill="#ffffff", sw=7))
    syms["BtnPlay"] = button(play, hit_circle=(0, 0, 84))
    replay_icon = path("M 24 -18 A 30 30 0 1 0 30 8", stroke=INK, sw=16)
    replay_icon += path("M 24 -18 A 30 30 0 1 0 30 8", stroke="#ffffff", sw=9)
    replay_icon += path("M 10 -30 L 36 -32 L 32 -6 Z", fill="#ffffff", sw=4)
    replay = round_button("replay", 56, "#c8e6ff", "#4aa3f0", replay_icon)
    syms["BtnReplay"] = button(replay, hit_circle=(0, 0, 60))
    more_icon = ""
    for i, (x, y) in enumerate(((-16, -16), (16, -16), (-16, 16), (16, 16))):
        c = ("#ff8fbf", "#ffe082", "#8fe3a0", "#b39dff")[i]
        more_icon += rect(x - 12, y - 12, 24, 24, 7, fill=c, sw=4)
    more = round_button("moregames", 56, "#fff2c8", "#ffc44d", more_icon)
    # a clip with its own class: the class asks for the more-games panel on a click
    syms["BtnMoreGame"] = {"class": "BtnMoreGame", "layers": [one(more)]}
    show_icon = path(star_points(0, 2, 34, 15), fill="#fff27a", sw=5)
    show_icon += circle(-9, -2, 3.5, fill=INK, stroke=None) + circle(9, -2, 3.5, fill=INK, stroke=None)
    show_icon += path("M -8 8 Q 0 14 8 8", stroke=INK, sw=3)
    show = round_button("show", 50, "#ffc8e0", "#ff6fa8", show_icon)
    syms["BtnShow"] = button(show, hit_circle=(0, 0, 54))

    hat = path("M -26 8 Q -22 -26 0 -28 Q 22 -26 26 8 Z", fill="#ff6f6f", sw=4)
    hat += path("M -36 10 Q 0 2 36 10 Q 38 18 30 18 L -30 18 Q -38 18 -36 10 Z", fill="#ff6f6f", sw=4)
    hat += rect(-25, -4, 50, 8, 3, fill="#fff27a", stroke=None)
    glasses = circle(-15, 0, 13, fill="#dff4ff", sw=4) + circle(15, 0, 13, fill="#dff4ff", sw=4)
    glasses += path("M -2 -2 Q 0 -6 2 -2", stroke=INK, sw=4) + path("M -28 -4 L -36 -8 M 28 -4 L 36 -8", stroke=INK, sw=4)
    shirt = path("M -12 -24 L -34 -14 L -38 2 L -24 4 L -24 26 L 24 26 L 24 4 L 38 2 L 34 -14 L 12 -24"
                 " Q 0 -14 -12 -24 Z", fill="#7ec8ff", sw=4)
    shirt += path("M -6 -10 L 6 -10", stroke="#ffffff", sw=4)
    for n, (icon, c1, c2) in enumerate(((hat, "#fff2c8", "#ffc44d"), (glasses, "#e4dcff", "#9a86f0"),
                                        (shirt, "#d2f7e0", "#46c88a")), 1):
        art = round_button(f"category{n}", 40, c1, c2, icon)
        syms[f"BtnCategory{n}"] = button(art, hit_circle=(0, 0, 44))


def hand(syms):
    skin, shade = "#ffd9bf", "#f3b894"
    b = ""
    fingers = [(-26, -38, -14), (-9, -50, -4), (9, -50, 4), (25, -40, 14)]
    for fx, fy, rot in fingers:
        b += ellipse(fx, fy, 10, 24, fill=skin, sw=4, extra=f'transform="rotate({rot} {fx} {fy})"')
    b += ellipse(-40, 4, 10, 22, fill=skin, sw=4, extra='transform="rotate(-50 -40 4)"')
    b += path("M -34 -22 Q -38 10 -24 28 Q -8 44 12 40 Q 36 34 36 8 L 36 -28 Q 0 -36 -34 -22 Z", fill=skin, sw=4)
    b += path("M -34 -24 Q 0 -30 36 -26", fill=skin, stroke=None)
    b += path("M -10 10 Q 2 18 16 10", stroke=shade, sw=4)
    b += ellipse(0, 38, 26, 10, fill="#ff9ec4", sw=4)
    b += path(heart_path(0, -4, 8), fill="#ff9ec4", stroke=None, extra='opacity="0.8"')
    art = write_art("ui/hand.svg", (-56, -80, 106, 132), b)
    syms["Hand"] = {"layers": [one(art)]}


def main():
    syms = {}
    preloader(syms)
    slider(syms)
    music_button(syms)
    next_and_progress(syms)
    buttons(syms)
    hand(syms)
    write_manifest("ui", syms, "Interface pieces: preloader, sound controls, buttons, progress bar, hand.")


if __name__ == "__main__":
    main()
