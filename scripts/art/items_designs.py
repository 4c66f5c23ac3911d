"""The 72 dress items, drawn in the dress-up pet's own coordinates (head centre (0, -150),
eyes at (+-35, -160), nose (0, -120), top of head y -235, neck y -75, chest y -70..120,
about 260 wide). Each design returns (svg body, bounding box x, y, w, h)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tools_svgkit import INK, rect, circle, ellipse, path, group, star_points, heart_path, num

# ---- hats: they sit on the top of the head, brims around y -218 -----------------------


def pompom(x, y, r, c):
    return circle(x, y, r, fill=c, sw=4) + circle(x - r * 0.3, y - r * 0.3, r * 0.3, fill="#ffffff", stroke=None)


def cap(c, c2):
    b = path("M -70 -215 Q -70 -290 0 -292 Q 70 -290 70 -215 Z", fill=c, sw=5)
    b += path("M 20 -222 Q 90 -232 118 -214 Q 110 -202 60 -206 L 20 -210 Z", fill=c2, sw=5)
    b += path("M 0 -290 L 0 -218", stroke=c2, sw=4) + circle(0, -292, 7, fill=c2, sw=4)
    b += path("M -46 -262 Q -40 -280 -20 -284", stroke="#ffffff", sw=5)
    return b, (-76, -304, 200, 100)


def crown(c, gem):
    b = path("M -62 -212 L -70 -290 L -36 -252 L 0 -304 L 36 -252 L 70 -290 L 62 -212 Z", fill=c, sw=5)
    b += rect(-64, -232, 128, 20, 6, fill="#ffd54a", sw=4)
    for x, g in ((-36, gem[0]), (0, gem[1]), (36, gem[2])):
        b += circle(x, -222, 7, fill=g, sw=3)
    for x, y in ((-70, -290), (0, -304), (70, -290)):
        b += circle(x, y, 7, fill="#ffffff", sw=3)
    return b, (-80, -314, 160, 108)


def party(c, c2):
    b = path("M -52 -214 L 0 -330 L 52 -214 Q 0 -200 -52 -214 Z", fill=c, sw=5)
    for i in range(3):
        y = -240 - i * 30
        w = 44 - i * 13
        b += path(f"M {-w} {y} L {w} {y - 12}", stroke=c2, sw=9)
    b += pompom(0, -334, 14, "#fff27a")
    return b, (-58, -352, 116, 146)


def beanie(c, c2):
    b = path("M -72 -218 Q -74 -310 0 -312 Q 74 -310 72 -218 Z", fill=c, sw=5)
    b += rect(-78, -236, 156, 28, 12, fill=c2, sw=5)
    for x in range(-64, 70, 16):
        b += path(f"M {x} -232 L {x} -214", stroke=c, sw=4)
    b += pompom(0, -318, 20, c2)
    return b, (-82, -342, 164, 136)


def sombrero():
    b = ellipse(0, -216, 130, 26, fill="#f5c86a", sw=5)
    b += path("M -50 -220 Q -44 -300 0 -304 Q 44 -300 50 -220 Z", fill="#f5c86a", sw=5)
    b += path("M -48 -236 Q 0 -226 48 -236", stroke="#ff5a6e", sw=10)
    b += path("M -100 -214 Q 0 -196 100 -214", stroke="#3fc48a", sw=6)
    for x in (-80, -40, 40, 80):
        b += circle(x, -208, 5, fill="#ff5a6e", stroke=None)
    return b, (-134, -310, 268, 124)


def tophat():
    b = ellipse(0, -218, 88, 16, fill="#3b3550", sw=5)
    b += path("M -54 -222 L -50 -324 Q 0 -334 50 -324 L 54 -222 Z", fill="#3b3550", sw=5)
    b += rect(-53, -252, 106, 20, 3, fill="#ff6f9e", sw=4)
    b += path("M -36 -310 L -36 -270", stroke="#6a6288", sw=6)
    return b, (-92, -336, 184, 136)


def wreath():
    b = path("M -84 -214 Q 0 -262 84 -214", stroke="#4fbf6a", sw=10)
    cols = ("#ff8fbf", "#fff27a", "#b39dff", "#ff9a6e", "#7ec8ff", "#ff8fbf", "#fff27a")
    for i, c in enumerate(cols):
        t = i / (len(cols) - 1)
        x = -84 + 168 * t
        y = -214 - 48 * 4 * t * (1 - t) * 0.5 - 2
        for k in range(5):
            a = math.radians(k * 72)
            b += circle(x + 10 * math.cos(a), y + 10 * math.sin(a), 8, fill=c, sw=2.5)
        b += circle(x, y, 6, fill="#ffd54a", sw=2.5)
    return b, (-104, -264, 208, 70)


def bow_top(c, dots):
    b = path("M 0 -238 Q -60 -290 -74 -250 Q -84 -206 0 -232 Z", fill=c, sw=5)
    b += path("M 0 -238 Q 60 -290 74 -250 Q 84 -206 0 -232 Z", fill=c, sw=5)
    b += path("M -8 -232 L -26 -196 L -10 -200 M 8 -232 L 26 -196 L 10 -200", stroke=INK, sw=4, fill=c)
    for x, y in ((-50, -252), (-36, -236), (50, -252), (36, -236), (-58, -236), (58, -236)):
        b += circle(x, y, 4, fill=dots, stroke=None)
    b += ellipse(0, -236, 14, 16, fill=c, sw=5)
    return b, (-86, -290, 172, 100)


def cowboy():
    b = path("M -120 -226 Q -130 -250 -110 -244 Q -60 -214 0 -214 Q 60 -214 110 -244 Q 130 -250 120 -226"
             " Q 80 -196 0 -198 Q -80 -196 -120 -226 Z", fill="#c98a52", sw=5)
    b += path("M -56 -222 Q -62 -290 -30 -292 Q 0 -276 30 -292 Q 62 -290 56 -222 Q 0 -210 -56 -222 Z",
              fill="#c98a52", sw=5)
    b += path("M -56 -232 Q 0 -218 56 -232", stroke="#7a4a2a", sw=9)
    b += path(star_points(0, -226, 9, 4), fill="#ffd54a", stroke=INK, sw=2)
    return b, (-130, -300, 260, 110)


def chef():
    b = rect(-50, -262, 100, 48, 8, fill="#ffffff", sw=5)
    for cx, cy, r in ((-44, -290, 30), (0, -306, 34), (44, -290, 30)):
        b += circle(cx, cy, r, fill="#ffffff", sw=5)
    b += path("M -46 -262 L 46 -262", fill="#ffffff", stroke="#ffffff", sw=12)
    b += path("M -20 -254 L -20 -222 M 0 -254 L 0 -222 M 20 -254 L 20 -222", stroke="#d6dbe8", sw=4)
    return b, (-78, -344, 156, 134)


def witch():
    b = ellipse(0, -218, 100, 18, fill="#8a5cd6", sw=5)
    b += path("M -54 -222 Q -20 -300 10 -330 Q 40 -344 56 -330 Q 30 -322 28 -300 L 54 -222 Z", fill="#8a5cd6", sw=5)
    b += path("M -52 -236 Q 0 -226 52 -236", stroke="#ffb347", sw=9)
    b += path(star_points(0, -264, 14, 6), fill="#fff27a", stroke=INK, sw=2.5)
    return b, (-104, -346, 208, 150)


def tricorn():
    b = path("M -104 -232 Q -80 -300 0 -300 Q 80 -300 104 -232 Q 60 -250 0 -212 Q -60 -250 -104 -232 Z",
             fill="#3b4a78", sw=5)
    b += path("M -96 -238 Q -60 -252 0 -218 Q 60 -252 96 -238", stroke="#ffd54a", sw=5)
    b += path(star_points(0, -262, 16, 7), fill="#ffffff", stroke=INK, sw=2.5)
    return b, (-110, -306, 220, 98)


def propeller():
    b, box = cap("#7ec8ff", "#ff6f6f")
    b += path("M 0 -292 L 0 -312", stroke=INK, sw=5)
    b += ellipse(-30, -314, 30, 8, fill="#fff27a", sw=4) + ellipse(30, -314, 30, 8, fill="#8fe3a0", sw=4)
    b += circle(0, -314, 6, fill="#ff6f6f", sw=3)
    return b, (-76, -326, 200, 122)


def bunny():
    b = path("M -70 -222 Q 0 -262 70 -222", stroke=INK, sw=12) + path("M -70 -222 Q 0 -262 70 -222", stroke="#ff9ec4", sw=6)
    for s in (-1, 1):
        b += ellipse(s * 34, -300, 20, 56, fill="#ffffff", sw=5, extra=f'transform="rotate({s * 12} {s * 34} -300)"')
        b += ellipse(s * 34, -296, 9, 38, fill="#ffc2dc", stroke=None, extra=f'transform="rotate({s * 12} {s * 34} -296)"')
    return b, (-78, -362, 156, 150)


def tiara():
    b = path("M -56 -216 Q 0 -250 56 -216", stroke="#c0c8dc", sw=10)
    b += path("M -40 -226 L -30 -252 L -14 -236 L 0 -270 L 14 -236 L 30 -252 L 40 -226", fill="#e6ecf8", sw=4)
    b += circle(0, -248, 8, fill="#ff8fbf", sw=3)
    for x, y in ((-30, -242), (30, -242)):
        b += circle(x, y, 5, fill="#7ec8ff", sw=2.5)
    return b, (-64, -276, 128, 66)


def sailor_cap():
    b = path("M -70 -220 Q -72 -262 0 -266 Q 72 -262 70 -220 Z", fill="#ffffff", sw=5)
    b += rect(-72, -232, 144, 18, 8, fill="#3b6fd6", sw=5)
    b += path("M 56 -232 Q 84 -220 80 -196 M 64 -228 Q 96 -222 96 -200", stroke="#3b6fd6", sw=5)
    b += path("M -8 -250 L 8 -250 M 0 -258 L 0 -242", stroke="#3b6fd6", sw=5)
    return b, (-76, -272, 178, 80)


def beret(c):
    b = path("M -84 -226 Q -80 -290 10 -292 Q 96 -286 88 -234 Q 40 -212 -84 -226 Z", fill=c, sw=5)
    b += path("M 10 -292 L 14 -306", stroke=INK, sw=6)
    b += path("M -50 -262 Q -40 -278 -14 -282", stroke="#ffffff", sw=5, extra='opacity="0.7"')
    return b, (-90, -312, 184, 94)


def viking():
    b = ""
    for s in (-1, 1):
        b += path(f"M {s * 56} -250 Q {s * 100} -260 {s * 104} -310 Q {s * 80} -280 {s * 50} -276 Z",
                  fill="#fff6e0", sw=4)
    b += path("M -64 -216 Q -66 -292 0 -294 Q 66 -292 64 -216 Z", fill="#b8c2d8", sw=5)
    b += rect(-68, -230, 136, 18, 6, fill="#ffd54a", sw=4)
    b += path("M 0 -292 L 0 -232", stroke="#ffd54a", sw=8)
    for x in (-44, -22, 22, 44):
        b += circle(x, -221, 3.5, fill=INK, stroke=None)
    return b, (-110, -316, 220, 104)


def bucket(c):
    b = path("M -92 -212 Q -84 -236 -60 -240 L -50 -286 Q 0 -298 50 -286 L 60 -240 Q 84 -236 92 -212"
             " Q 0 -196 -92 -212 Z", fill=c, sw=5)
    b += path("M -60 -240 Q 0 -228 60 -240", stroke=INK, sw=4)
    for x, y in ((-26, -266), (14, -276), (30, -256)):
        b += circle(x, y, 6, fill="#ffffff", stroke=None)
    return b, (-98, -300, 196, 104)


def santa():
    b = path("M -70 -222 Q -40 -310 30 -312 Q 80 -300 96 -250 L 80 -246 Q 60 -286 40 -286 L 64 -222 Z",
             fill="#ff4a5a", sw=5)
    b += rect(-78, -236, 156, 28, 14, fill="#ffffff", sw=5)
    b += pompom(92, -244, 18, "#ffffff")
    return b, (-82, -318, 196, 112)


def unicorn():
    b = path("M -70 -222 Q 0 -262 70 -222", stroke=INK, sw=12) + path("M -70 -222 Q 0 -262 70 -222", stroke="#b39dff", sw=6)
    b += path("M -18 -240 L 0 -330 L 18 -240 Z", fill="#ffe082", sw=5)
    for i, y in enumerate((-258, -278, -298)):
        w = 14 - i * 4
        b += path(f"M {-w} {y + 6} L {w} {y - 4}", stroke="#ff9ec4", sw=4)
    for x, c in ((-40, "#ff8fbf"), (40, "#7ec8ff")):
        for k in range(5):
            a = math.radians(k * 72)
            b += circle(x + 8 * math.cos(a), -244 + 8 * math.sin(a), 7, fill=c, sw=2.5)
        b += circle(x, -244, 5, fill="#fff27a", sw=2)
    return b, (-78, -336, 156, 120)


def straw():
    b = ellipse(0, -218, 116, 24, fill="#f7d98a", sw=5)
    b += path("M -52 -222 Q -48 -284 0 -286 Q 48 -284 52 -222 Z", fill="#f7d98a", sw=5)
    b += path("M -52 -236 Q 0 -226 52 -236", stroke="#ff8fbf", sw=10)
    for k in range(5):
        a = math.radians(k * 72)
        b += circle(44 + 11 * math.cos(a), -240 + 11 * math.sin(a), 9, fill="#ffffff", sw=2.5)
    b += circle(44, -240, 7, fill="#ffd54a", sw=2.5)
    return b, (-120, -292, 240, 100)


def grad_cap():
    b = path("M -56 -216 L -52 -254 Q 0 -266 52 -254 L 56 -216 Q 0 -206 -56 -216 Z", fill="#3b3550", sw=5)
    b += path("M -100 -262 L 0 -296 L 100 -262 L 0 -232 Z", fill="#3b3550", sw=5)
    b += path("M 0 -264 Q 60 -262 76 -230 L 76 -206", stroke="#ffd54a", sw=4)
    b += rect(70, -214, 12, 22, 4, fill="#ffd54a", sw=3)
    return b, (-104, -300, 208, 114)


def bee():
    b = path("M -70 -222 Q 0 -262 70 -222", stroke=INK, sw=12) + path("M -70 -222 Q 0 -262 70 -222", stroke="#ffd54a", sw=6)
    for s in (-1, 1):
        b += path(f"M {s * 24} -244 Q {s * 34} -290 {s * 56} -304", stroke=INK, sw=5)
        b += circle(s * 58, -306, 13, fill="#ffd54a", sw=4)
        b += path(f"M {s * 52} -306 L {s * 64} -306", stroke=INK, sw=4)
    return b, (-76, -324, 152, 110)


HATS = [
    lambda: cap("#ff6f6f", "#ffd54a"), lambda: crown("#ffd54a", ("#ff5a6e", "#7ec8ff", "#8fe3a0")),
    lambda: party("#b39dff", "#fff27a"), lambda: beanie("#7ec8ff", "#ffffff"), sombrero, tophat, wreath,
    lambda: bow_top("#ff8fbf", "#ffffff"), cowboy, chef, witch, tricorn, propeller, bunny, tiara,
    sailor_cap, lambda: beret("#ff5a6e"), viking, lambda: bucket("#ffe082"), santa, unicorn, straw,
    grad_cap, bee,
]

# ---- face items: at the eye line (y -160, eyes at x +-35) -----------------------------


def bridge(c, y=-162):
    return path(f"M -14 {y} Q 0 {y - 10} 14 {y}", stroke=c, sw=6)


def arms(c, y=-166, x=58):
    return path(f"M {-x} {y} L {-x - 22} {y - 8} M {x} {y} L {x + 22} {y - 8}", stroke=c, sw=6)


def lens(shape, cx, cy, r, fill, frame, sw=6, op=0.85):
    e = f'fill-opacity="{op}"'
    if shape == "circle":
        return circle(cx, cy, r, fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "heart":
        return path(heart_path(cx, cy + 2, r * 1.05), fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "star":
        return path(star_points(cx, cy + 2, r * 1.3, r * 0.65), fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "square":
        return rect(cx - r, cy - r * 0.8, 2 * r, 1.6 * r, 6, fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "cat":
        s = 1 if cx > 0 else -1
        return path(f"M {cx - r * s} {cy - r * 0.5} L {cx + r * 1.15 * s} {cy - r * 0.95} Q {cx + r * s} {cy + r * 0.9} "
                    f"{cx} {cy + r * 0.8} Q {cx - r * s} {cy + r * 0.7} {cx - r * s} {cy - r * 0.5} Z",
                    fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "tear":
        s = 1 if cx > 0 else -1
        return path(f"M {cx - r * s} {cy - r * 0.7} L {cx + r * s} {cy - r * 0.7} Q {cx + r * 1.1 * s} {cy + r} "
                    f"{cx} {cy + r * 0.9} Q {cx - r * 1.1 * s} {cy + r * 0.5} {cx - r * s} {cy - r * 0.7} Z",
                    fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "oval":
        return ellipse(cx, cy, r * 1.15, r * 0.75, fill=fill, stroke=frame, sw=sw, extra=e)
    if shape == "flower":
        b = ""
        for k in range(6):
            a = math.radians(k * 60)
            b += circle(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.48, fill=frame, stroke=INK, sw=3)
        return b + circle(cx, cy, r * 0.62, fill=fill, stroke=INK, sw=3, extra=e)
    raise ValueError(shape)


def glasses(shape, frame, fill, r=24, op=0.85, shine=True):
    b = arms(frame) + bridge(frame)
    for cx in (-35, 35):
        b += lens(shape, cx, -160, r, fill, frame, op=op)
        if shape != "flower":
            b += lens(shape, cx, -160, r, fill="none", frame=INK, sw=2)
        if shine:
            b += path(f"M {cx - r * 0.5} {-160 - r * 0.2} Q {cx - r * 0.4} {-160 - r * 0.5} {cx - r * 0.1} {-160 - r * 0.55}",
                      stroke="#ffffff", sw=3.5)
    return b, (-86, -196, 172, 72)


def monocle():
    b = circle(35, -160, 24, fill="#e8f6ff", stroke="#ffd54a", sw=7, extra='fill-opacity="0.7"')
    b += circle(35, -160, 24, stroke=INK, sw=2)
    b += path("M 35 -136 Q 40 -100 70 -80", stroke="#ffd54a", sw=3, extra='stroke-dasharray="4 4"')
    b += path("M 22 -168 Q 24 -176 32 -178", stroke="#ffffff", sw=3.5)
    return b, (6, -190, 70, 114)


def masquerade():
    b = path("M -82 -172 Q -60 -196 -20 -178 Q 0 -170 20 -178 Q 60 -196 82 -172 Q 76 -130 40 -136 Q 14 -140 0 -150"
             " Q -14 -140 -40 -136 Q -76 -130 -82 -172 Z", fill="#8a5cd6", sw=5)
    for cx in (-38, 38):
        b += ellipse(cx, -160, 16, 10, fill=INK, stroke=None)
    b += path("M 70 -178 Q 90 -230 74 -254 Q 96 -226 84 -176", fill="#ff8fbf", sw=4)
    b += path("M 78 -180 Q 110 -216 112 -242 Q 116 -208 88 -176", fill="#fff27a", sw=4)
    for x, y in ((-60, -176), (-20, -176), (20, -176), (60, -176)):
        b += circle(x, y, 3.5, fill="#ffd54a", stroke=None)
    return b, (-88, -258, 206, 128)


def hero_mask():
    b = path("M -96 -176 Q 0 -196 96 -176 L 96 -146 Q 0 -140 -96 -146 Z", fill="#ff4a5a", sw=5)
    for cx in (-36, 36):
        b += ellipse(cx, -162, 17, 11, fill="#ffffff", sw=4)
        b += circle(cx, -162, 5, fill=INK, stroke=None)
    b += path("M 96 -170 L 118 -190 M 96 -158 L 122 -150", stroke="#ff4a5a", sw=8)
    return b, (-100, -196, 226, 58)


def ear_bow(c, dots):
    b = group(bow_top(c, dots)[0], "translate(64 -214) rotate(18) scale(0.62) translate(0 236)")
    return b, (4, -256, 120, 76)


def clown_nose():
    b = circle(0, -122, 20, fill="#ff3b4a", sw=5)
    b += circle(-7, -129, 6, fill="#ffffff", stroke=None)
    return b, (-24, -146, 48, 48)


def moustache():
    b = path("M 0 -108 Q -22 -124 -44 -110 Q -56 -100 -66 -112 Q -62 -86 -34 -92 Q -12 -96 0 -104"
             " Q 12 -96 34 -92 Q 62 -86 66 -112 Q 56 -100 44 -110 Q 22 -124 0 -108 Z", fill="#6b4430", sw=4)
    return b, (-70, -122, 140, 36)


def goggles(c, band, lensc):
    b = path("M -94 -164 L 94 -164", stroke=band, sw=12)
    for cx in (-35, 35):
        b += ellipse(cx, -160, 28, 22, fill=c, sw=5)
        b += ellipse(cx, -160, 19, 14, fill=lensc, stroke=INK, sw=3, extra='fill-opacity="0.85"')
        b += path(f"M {cx - 12} -164 Q {cx - 8} -170 {cx - 2} -171", stroke="#ffffff", sw=3)
    b += rect(-10, -166, 20, 10, 4, fill=c, sw=3)
    return b, (-100, -186, 200, 52)


def ski():
    b = path("M -96 -164 L 96 -164", stroke="#3b3550", sw=12)
    b += path("M -74 -176 Q 0 -196 74 -176 Q 84 -146 58 -138 Q 30 -132 10 -146 Q 0 -152 -10 -146"
              " Q -30 -132 -58 -138 Q -84 -146 -74 -176 Z", fill="url(#skig)", sw=5)
    b += path("M -56 -174 Q -30 -184 -8 -182", stroke="#ffffff", sw=4)
    return b, (-100, -194, 200, 64)


def shutter():
    b = arms("#ff5a6e") + path("M -62 -184 L 62 -184 L 58 -140 Q 0 -132 -58 -140 Z", fill="#ffffff", sw=5)
    for i, c in enumerate(("#ff5a6e", "#ffb347", "#fff27a", "#8fe3a0", "#7ec8ff")):
        y = -178 + i * 8
        b += path(f"M -56 {y} L 56 {y}", stroke=c, sw=5)
    b += path("M -6 -142 Q 0 -152 6 -142", fill="#ffffff", stroke=INK, sw=4)
    return b, (-86, -192, 172, 62)


def glasses3d():
    b = arms("#ffffff") + rect(-70, -184, 140, 46, 8, fill="#ffffff", sw=5)
    b += rect(-60, -176, 46, 30, 5, fill="#ff4a5a", sw=3, extra='fill-opacity="0.85"')
    b += rect(14, -176, 46, 30, 5, fill="#4aa3f0", sw=3, extra='fill-opacity="0.85"')
    return b, (-96, -190, 192, 56)


def eyepatch():
    b = path("M -90 -196 L 96 -126", stroke=INK, sw=5)
    b += path("M 10 -184 Q 36 -190 58 -180 Q 62 -150 36 -138 Q 12 -146 10 -184 Z", fill="#3b3550", sw=4)
    b += path(star_points(36, -162, 8, 3.5), fill="#ffd54a", stroke=None)
    return b, (-94, -200, 194, 78)


def cheeks():
    b = ""
    for cx in (-52, 52):
        b += path(heart_path(cx, -126, 13), fill="#ff8fbf", sw=3.5, extra='fill-opacity="0.9"')
    b += path(star_points(-30, -138, 6, 2.5), fill="#fff27a", stroke=INK, sw=1.5)
    b += path(star_points(66, -144, 6, 2.5), fill="#fff27a", stroke=INK, sw=1.5)
    return b, (-68, -150, 140, 40)


def butterfly():
    b = ""
    for s in (-1, 1):
        b += path(f"M 0 -160 Q {s * 30} -206 {s * 80} -192 Q {s * 94} -160 {s * 62} -150 Q {s * 86} -130 {s * 60} -118"
                  f" Q {s * 26} -118 0 -150 Z", fill="#7ec8ff" if s < 0 else "#ff8fbf", sw=4)
        b += ellipse(s * 38, -163, 14, 10, fill=INK, stroke=None)
        b += circle(s * 66, -130, 6, fill="#fff27a", stroke=None)
    b += ellipse(0, -152, 6, 20, fill="#3b3550", stroke=None)
    return b, (-98, -210, 196, 96)


def hair_flower():
    b = ""
    for k in range(5):
        a = math.radians(k * 72 - 90)
        b += ellipse(62 + 16 * math.cos(a), -208 + 16 * math.sin(a), 13, 13, fill="#ff9ec4", sw=3.5)
    b += circle(62, -208, 10, fill="#ffd54a", sw=3.5)
    b += path("M 40 -196 Q 28 -190 22 -176 Q 36 -178 44 -190 Z", fill="#6fd08a", sw=3)
    return b, (18, -242, 82, 70)


FACE = [
    lambda: glasses("circle", "#3b3550", "#e8f6ff", op=0.45),
    lambda: glasses("heart", "#ff4a8a", "#ff9ec4"),
    lambda: glasses("star", "#ffb300", "#fff27a"),
    lambda: glasses("oval", "#3b3550", "#3b3550", op=0.9),
    lambda: glasses("tear", "#ffc44d", "#5b6b8c", op=0.85),
    lambda: glasses("square", "#3b6fd6", "#e8f6ff", op=0.45),
    lambda: glasses("cat", "#8a5cd6", "#f0e8ff", op=0.5),
    monocle, masquerade, hero_mask,
    lambda: ear_bow("#ff8fbf", "#ffffff"), lambda: ear_bow("#7ec8ff", "#fff27a"),
    clown_nose, moustache,
    lambda: goggles("#3fd0c8", "#3fd0c8", "#bff4ff"), ski,
    lambda: glasses("flower", "#ff8fbf", "#fff6e0", r=26, op=0.6, shine=False),
    shutter, glasses3d, eyepatch, cheeks, butterfly, hair_flower,
    lambda: glasses("circle", "#3fc48a", "#8ff0b0", op=0.8),
]
FACE_DEFS = {15: ("skig", [(0, "#ffb347"), (0.5, "#ff6fa8"), (1, "#b39dff")])}

# ---- clothes: on the neck and chest (y -78 to about +100) --------------------------------


def tee_path(hem=92, sleeves=True, neck="round"):
    n = {"round": "M -34 -80 Q 0 -56 34 -80", "v": "M -34 -80 L 0 -30 L 34 -80",
         "high": "M -30 -84 Q 0 -74 30 -84"}[neck]
    if sleeves:
        side = "L 80 -72 L 138 -36 L 118 0 L 104 -12 L 112 {h} Q 0 {h2} -112 {h} L -104 -12 L -118 0 L -138 -36 L -80 -72 Z"
    else:
        side = "L 74 -72 Q 100 -46 104 -14 L 112 {h} Q 0 {h2} -112 {h} L -104 -14 Q -100 -46 -74 -72 Z"
    return n + " " + side.format(h=hem, h2=hem + 16)


CLOTH_BOX = (-142, -90, 284, 200)


def tee(c, deco=""):
    return path(tee_path(), fill=c, sw=5) + deco, CLOTH_BOX


def star_tee():
    return tee("#ff6f6f", path(star_points(0, 10, 34, 15), fill="#fff27a", sw=4))


def sailor():
    b = path(tee_path(), fill="#ffffff", sw=5)
    for y in (-20, 10, 40, 70):
        b += path(f"M -106 {y} L 106 {y}", stroke="#4a7ee0", sw=9)
    b += path("M -34 -80 L -70 -74 L -40 -20 L 0 -34 L 40 -20 L 70 -74 L 34 -80 Q 0 -56 -34 -80 Z", fill="#3b6fd6", sw=4)
    b += path("M -8 -34 L 0 -16 L 8 -34 Z", fill="#ff4a5a", sw=3)
    return b + path(tee_path(), sw=5), CLOTH_BOX


def cape():
    b = ""
    for s in (-1, 1):
        b += path(f"M {s * 40} -80 Q {s * 150} -40 {s * 160} 150 Q {s * 140} 140 {s * 120} 156 Q {s * 110} 20 {s * 60} -60 Z",
                  fill="#ff4a5a", sw=5)
    b += path("M -46 -84 Q 0 -60 46 -84 L 40 -70 Q 0 -50 -40 -70 Z", fill="#c92c40", sw=4)
    b += circle(0, -62, 12, fill="#ffd54a", sw=4)
    b += path(star_points(0, -62, 7, 3), fill="#ff4a5a", stroke=None)
    return b, (-166, -92, 332, 252)


def collar(c, tag):
    b = path("M -64 -88 Q 0 -56 64 -88 L 66 -70 Q 0 -38 -66 -70 Z", fill=c, sw=5)
    for x in (-44, -22, 22, 44):
        b += circle(x, -68 + abs(x) * -0.18, 3.5, fill="#ffffff", stroke=None)
    b += path("M 0 -54 L 0 -44", stroke=INK, sw=4)
    b += path(heart_path(0, -28, 14), fill=tag, sw=4) if tag != "bone" else ""
    return b, (-72, -94, 144, 86)


def scarf(c1, c2):
    b = path("M -70 -90 Q 0 -52 70 -90 L 74 -62 Q 0 -22 -74 -62 Z", fill=c1, sw=5)
    b += path("M 24 -52 L 54 60 L 20 66 L 4 -46 Z", fill=c1, sw=5)
    for y in (-20, 10, 40):
        b += path(f"M {14 + (y + 52) * 0.3} {y} L {46 + (y + 52) * 0.06} {y - 4}", stroke=c2, sw=8)
    for x in (24, 34, 44, 52):
        b += path(f"M {x} 64 L {x + 2} 80", stroke=c1, sw=5)
    b += path("M -40 -72 L -40 -56 M -10 -62 L -10 -44 M 40 -72 L 40 -56", stroke=c2, sw=8)
    return b, (-78, -96, 156, 180)


def vest(c):
    b = path("M -34 -80 L -74 -72 Q -100 -46 -104 -14 L -110 92 Q -56 104 -6 96 L -6 -10 Z", fill=c, sw=5)
    b += path("M 34 -80 L 74 -72 Q 100 -46 104 -14 L 110 92 Q 56 104 6 96 L 6 -10 Z", fill=c, sw=5)
    for y in (10, 40, 70):
        b += circle(-18, y, 6, fill="#ffd54a", sw=3)
    b += path("M -86 30 L -46 30", stroke=INK, sw=4)
    return b, (-114, -86, 228, 194)


def shirt_collar():
    return path("M -34 -82 L -50 -52 L -8 -56 L 0 -76 L 8 -56 L 50 -52 L 34 -82 Q 0 -70 -34 -82 Z", fill="#ffffff", sw=4)


def necktie(c):
    b = shirt_collar()
    b += path("M -10 -62 L 10 -62 L 14 -46 L -14 -46 Z", fill=c, sw=4)
    b += path("M -12 -46 L 12 -46 L 22 50 L 0 72 L -22 50 Z", fill=c, sw=4)
    for y in (-20, 10, 40):
        b += path(f"M -14 {y + 10} L 14 {y - 4}", stroke="#ffffff", sw=4, extra='opacity="0.8"')
    return b, (-56, -88, 112, 166)


def bowtie(c):
    b = shirt_collar()
    b += path("M 0 -56 L -40 -76 Q -48 -56 -40 -34 Z", fill=c, sw=4) + path("M 0 -56 L 40 -76 Q 48 -56 40 -34 Z", fill=c, sw=4)
    b += ellipse(0, -55, 10, 12, fill=c, sw=4)
    for x, y in ((-28, -62), (-30, -46), (28, -62), (30, -46)):
        b += circle(x, y, 3.5, fill="#ffffff", stroke=None)
    return b, (-56, -88, 112, 62)


def tutu(c):
    b = rect(-104, 40, 208, 20, 8, fill="#ffffff", sw=4)
    for i in range(9):
        x = -120 + i * 30
        b += path(f"M {x} 56 Q {x + 15} 118 {x + 30} 56", fill=c, sw=4)
    for i in range(8):
        x = -105 + i * 30
        b += path(f"M {x} 58 Q {x + 15} 104 {x + 30} 58", fill="#ffd6ea", sw=3)
    return b, (-126, 36, 252, 84)


def hoodie(c):
    b = path("M -50 -92 Q -80 -60 -60 -40 L -20 -50 L 0 -36 L 20 -50 L 60 -40 Q 80 -60 50 -92 Z", fill=c, sw=4)
    b += path(tee_path(hem=96), fill=c, sw=5)
    b += path("M -50 40 L 50 40 L 56 82 L -56 82 Z", fill=c, sw=4)
    b += path("M -10 -56 L -14 -16 M 10 -56 L 14 -16", stroke="#ffffff", sw=4)
    b += circle(-14, -14, 4, fill="#ffffff", sw=2) + circle(14, -14, 4, fill="#ffffff", sw=2)
    return b, (-142, -96, 284, 210)


def dungarees():
    b = path("M -80 20 L 80 20 L 104 96 Q 0 112 -104 96 Z", fill="#4a7ee0", sw=5)
    b += rect(-50, -30, 100, 56, 8, fill="#4a7ee0", sw=5)
    b += path("M -44 -28 L -64 -78 M 44 -28 L 64 -78", stroke=INK, sw=14) + path("M -44 -28 L -64 -78 M 44 -28 L 64 -78", stroke="#4a7ee0", sw=8)
    b += circle(-40, -22, 6, fill="#ffd54a", sw=3) + circle(40, -22, 6, fill="#ffd54a", sw=3)
    b += rect(-22, -14, 44, 28, 5, fill="#6b98ee", sw=3)
    b += path(heart_path(0, 0, 8), fill="#ff8fbf", stroke=None)
    return b, (-108, -86, 216, 200)


def dress():
    b = path("M -34 -80 Q 0 -56 34 -80 L 70 -72 Q 92 -40 86 10 L -86 10 Q -92 -40 -70 -72 Z", fill="#c7b2ff", sw=5)
    b += path("M -90 6 L 90 6 L 130 110 Q 0 130 -130 110 Z", fill="#b39dff", sw=5)
    b += path("M -86 8 Q 0 24 86 8", stroke="#ff8fbf", sw=9)
    for x, y in ((-60, 60), (0, 80), (60, 60), (-30, 40), (30, 40)):
        b += path(star_points(x, y, 7, 3), fill="#fff27a", stroke=None)
    return b, (-134, -86, 268, 224)


def bandana(c):
    b = path("M -64 -86 Q 0 -60 64 -86 L 0 30 Z", fill=c, sw=5)
    for x, y in ((-30, -64), (0, -40), (30, -64), (0, -8), (-14, -54), (14, -54)):
        b += circle(x, y, 4.5, fill="#ffffff", stroke=None)
    b += path("M -64 -86 Q -84 -84 -86 -70 M 64 -86 Q 84 -84 86 -70", stroke=c, sw=7)
    return b, (-90, -92, 180, 126)


def sweater(c):
    b = path(tee_path(neck="high"), fill=c, sw=5)
    b += rect(-112, 78, 224, 18, 6, fill=c, sw=4)
    for y in (-40, 60):
        b += path(f"M -100 {y} L 100 {y}", stroke="#ffffff", sw=4, extra='stroke-dasharray="8 8"')
    b += path(heart_path(0, 14, 26), fill="#ff4a8a", sw=4)
    return b, (-142, -90, 284, 200)


def tuxedo():
    b = path(tee_path(neck="v"), fill="#3b3550", sw=5)
    b += path("M -30 -72 L 0 -30 L 30 -72 L 22 96 L -22 96 Z", fill="#ffffff", sw=4)
    b += path("M 0 -52 L -22 -64 L -22 -40 Z M 0 -52 L 22 -64 L 22 -40 Z", fill="#ff4a5a", sw=3)
    for y in (-10, 20, 50):
        b += circle(0, y, 4, fill=INK, stroke=None)
    b += path("M -30 -72 L -44 20 M 30 -72 L 44 20", stroke="#6a6288", sw=4)
    return b, CLOTH_BOX


def pearls():
    b = ""
    for i in range(15):
        t = i / 14
        x = -64 + 128 * t
        y = -80 + 44 * 4 * t * (1 - t)
        b += circle(x, y, 8, fill="#fffaf0", stroke=INK, sw=2.5)
        b += circle(x - 2.5, y - 2.5, 2.2, fill="#ffffff", stroke=None)
    b += circle(0, -26, 12, fill="#ffc2dc", sw=3)
    return b, (-74, -90, 148, 80)


def hawaii():
    b = path(tee_path(neck="v"), fill="#3fd0c8", sw=5)
    for x, y in ((-70, -40), (-30, 30), (60, -20), (80, 60), (-80, 60), (20, 70)):
        for k in range(5):
            a = math.radians(k * 72)
            b += circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 7, fill="#ff8fbf", stroke=None)
        b += circle(x, y, 4, fill="#fff27a", stroke=None)
    b += path("M 0 -30 L 0 96", stroke=INK, sw=3)
    return b, CLOTH_BOX


def jersey():
    b = path(tee_path(sleeves=False, neck="v"), fill="#3fc48a", sw=5)
    b += path("M -104 -14 L 104 -14", stroke="#ffffff", sw=0)
    b += path("M -34 -80 L 0 -30 L 34 -80", stroke="#ffffff", sw=6)
    b += '<text x="0" y="58" font-family="Comfortaa, Noto Sans, sans-serif" font-size="74" font-weight="bold" ' \
         f'text-anchor="middle" fill="#ffffff" stroke="{INK}" stroke-width="4" paint-order="stroke">7</text>\n'
    return b, (-116, -86, 232, 196)


def lei():
    b = ""
    cols = ("#ff8fbf", "#fff27a", "#ff9a6e", "#b39dff", "#7ec8ff")
    for i in range(13):
        t = i / 12
        x = -70 + 140 * t
        y = -82 + 60 * 4 * t * (1 - t)
        c = cols[i % len(cols)]
        for k in range(5):
            a = math.radians(k * 72 + i * 20)
            b += circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 7, fill=c, stroke=INK, sw=2)
        b += circle(x, y, 4, fill="#ffffff", stroke=None)
    return b, (-86, -98, 172, 100)


def rainbow_top():
    b = path(tee_path(sleeves=False), fill="#ffffff", sw=5)
    for i, c in enumerate(("#ff5a6e", "#ffb347", "#fff27a", "#8fe3a0", "#7ec8ff")):
        r = 56 - i * 10
        b += path(f"M {-r} 50 A {r} {r} 0 0 1 {r} 50", stroke=c, sw=10)
    b += ellipse(-56, 54, 16, 10, fill="#ffffff", sw=3) + ellipse(56, 54, 16, 10, fill="#ffffff", sw=3)
    return b + path(tee_path(sleeves=False), sw=5), (-116, -86, 232, 196)


def medal():
    b = path("M -40 -84 L 0 10 L 40 -84", stroke=INK, sw=18) + path("M -40 -84 L 0 10 L 40 -84", stroke="#4a7ee0", sw=11)
    b += path("M -34 -84 L 0 0", stroke="#ff5a6e", sw=3)
    b += circle(0, 30, 28, fill="#ffd54a", sw=5)
    b += path(star_points(0, 30, 16, 7), fill="#ffb300", stroke=INK, sw=2.5)
    return b, (-52, -94, 104, 156)


def xmas():
    b = path(tee_path(neck="high"), fill="#3fa86a", sw=5)
    b += path("M 0 -40 L 36 20 L 16 20 L 44 64 L -44 64 L -16 20 L -36 20 Z", fill="#1f7a48", sw=4)
    b += path(star_points(0, -44, 12, 5), fill="#ffd54a", stroke=INK, sw=2.5)
    for x, y, c in ((-14, 6, "#ff4a5a"), (16, 34, "#7ec8ff"), (-24, 50, "#fff27a"), (26, 56, "#ff8fbf")):
        b += circle(x, y, 5, fill=c, stroke=None)
    b += path("M -100 84 L 100 84", stroke="#ffffff", sw=6, extra='stroke-dasharray="10 8"')
    return b, (-142, -90, 284, 200)


def ruff():
    b = ""
    for i in range(13):
        a = math.radians(-15 + i * 17.5)
        x, y = 84 * math.cos(a), -76 + 28 * math.sin(a)
        b += circle(x, y, 17, fill="#ffffff" if i % 2 else "#ffc2dc", sw=3.5)
    for i in range(3):
        b += circle(0, -16 + i * 28, 9, fill=("#ff4a5a", "#7ec8ff", "#fff27a")[i], sw=3.5)
    return b, (-104, -100, 208, 150)


def wings():
    b = ""
    for s in (-1, 1):
        b += path(f"M {s * 70} -50 Q {s * 160} -140 {s * 200} -60 Q {s * 190} -10 {s * 100} -10 Z",
                  fill="#d9f3ff", stroke="#7ec8ff", sw=4, extra='fill-opacity="0.9"')
        b += path(f"M {s * 80} -10 Q {s * 170} 0 {s * 170} 60 Q {s * 130} 90 {s * 90} 20 Z",
                  fill="#ffe1f0", stroke="#ff8fbf", sw=4, extra='fill-opacity="0.9"')
        b += circle(s * 150, -70, 8, fill="#ffffff", stroke=None)
    b += path("M -80 -40 Q 0 0 80 -40", stroke="#ffd54a", sw=6)
    return b, (-206, -122, 412, 200)


CLOTHES = [
    star_tee, sailor, cape, lambda: collar("#ff4a5a", "#ffd54a"), lambda: scarf("#ff6f6f", "#ffffff"),
    lambda: vest("#3fc48a"), lambda: necktie("#4a7ee0"), lambda: bowtie("#ff4a5a"), lambda: tutu("#ff9ec4"),
    lambda: hoodie("#ffd54a"), dungarees, dress, lambda: bandana("#ff5a6e"), lambda: sweater("#ffb3d1"),
    tuxedo, pearls, hawaii, jersey, lei, rainbow_top, medal, xmas, ruff, wings,
]

CATEGORIES = {1: ("hat", HATS), 2: ("face", FACE), 3: ("clothes", CLOTHES)}
assert all(len(v[1]) == 24 for v in CATEGORIES.values())
