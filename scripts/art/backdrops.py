"""The backdrops of the scenes, drawn in the main clip's coordinates (stage 512, 300 is 0, 0)."""
from svgkit import (FONT, OUTLINE, circle, ellipse, fmt, group, linear, mix, path, radial, rect,
                    scallop, stroke, svg, text)
import puppies

VIEW = (-512, -300, 1024, 768)
S = stroke()
THIN = stroke(width=3)


def _sky(gid, top, bottom):
    return linear(gid, [(0, top), (1, bottom)]), rect(-512, -300, 1024, 768, f"url(#{gid})")


def _bubbles(seed, n, color="#ffffff", area=(-500, -290, 1000, 500)):
    out = ""
    x0, y0, w, h = area
    v = seed
    for _ in range(n):
        v = (v * 1103515245 + 12345) % 2147483648
        x = x0 + v % w
        v = (v * 1103515245 + 12345) % 2147483648
        y = y0 + v % h
        r = 8 + v % 22
        out += circle(x, y, r, color, f'opacity="0.55" {stroke("#ffffff", 3)}')
        out += circle(x - r * 0.35, y - r * 0.35, r * 0.25, "#ffffff", 'opacity="0.9"')
    return out


def _paw_print(x, y, s, color):
    b = ellipse(0, 12, 16, 13, color)
    for (dx, dy) in ((-16, -8), (-6, -18), (6, -18), (16, -8)):
        b += ellipse(dx, dy, 6, 7, color)
    return group(b, f"translate({x} {y}) scale({s}) rotate({(x * 7 + y * 3) % 40 - 20})")


def _tiles(color, line):
    out = rect(-512, -300, 1024, 560, color)
    for x in range(-512, 513, 64):
        out += path(f"M {x} -300 L {x} 260", "none", stroke(line, 2))
    for y in range(-300, 261, 64):
        out += path(f"M -512 {y} L 512 {y}", "none", stroke(line, 2))
    return out


def title():
    d, sky = _sky("tsky", "#ffd6e8", "#d9ccff")
    hills = (path("M -512 300 C -300 180 -150 240 0 250 C 200 260 320 170 512 220 L 512 468 L -512 468 Z",
                  "#bdf0c8", S) +
             path("M -512 360 C -250 300 0 350 200 330 C 350 315 420 290 512 300 L 512 468 L -512 468 Z",
                  "#9fe3b0", S))
    sun = circle(380, -200, 70, "#fff2a8", stroke("#ffe27a", 10))
    cloud = lambda x, y, s: group(path(scallop(0, 0, 80, 30, 9, 18), "#ffffff", stroke("#ffffff", 2)),
                                  f"translate({x} {y}) scale({s})")
    body = sky + sun + cloud(-330, -190, 1) + cloud(120, -240, 0.7) + hills + _bubbles(7, 18)
    for (x, y) in ((-420, 380), (-300, 420), (320, 400), (440, 370)):
        body += _paw_print(x, y, 1.2, "#7fcf95")
    return svg(VIEW, body, d)


def title_logo():
    """The game's name on a soft ribbon; origin at the centre of the lettering."""
    d = linear("lg", [(0, "#ff8fb8"), (1, "#ff6f9f")])
    body = path("M -330 -70 Q 0 -120 330 -70 L 350 60 Q 0 10 -350 60 Z", "url(#lg)", S)
    body += text(0, 12, "Puppy Salon", 92, "#ffffff",
                 f'stroke="{OUTLINE}" stroke-width="10" stroke-linejoin="round" paint-order="stroke"')
    for x, y, r in ((-360, -80, 16), (370, -60, 12), (-300, 80, 10), (320, 85, 14)):
        body += path(f"M {x} {y - r} L {x + r * 0.3} {y - r * 0.3} L {x + r} {y} L {x + r * 0.3} {y + r * 0.3} "
                     f"L {x} {y + r} L {x - r * 0.3} {y + r * 0.3} L {x - r} {y} L {x - r * 0.3} {y - r * 0.3} Z",
                     "#fff27a", THIN)
    return svg((-400, -130, 800, 240), body, d)


def title_puppies():
    """Three puppies peeking over the hills of the title."""
    body, defs = "", ""
    for n, x, s in ((1, -300, 0.75), (9, 0, 0.85), (6, 300, 0.75)):
        defs += puppies.defs(n)
        body += group(puppies.full(n), f"translate({x} 0) scale({s})")
    return svg((-420, -240, 840, 420), body, defs)


def choice():
    d, sky = _sky("csky", "#d8f6ec", "#fff1d6")
    body = sky
    for i in range(24):
        body += _paw_print(-480 + (i * 173) % 980, -260 + (i * 97) % 700, 1.4, "#bfe9da")
    # left of centre: the volume controls sit at the top right
    body += path("M -430 -285 Q -100 -300 230 -285 L 240 -205 Q -100 -225 -440 -205 Z", "#ffb3c9", S)
    body += text(-100, -232, "Choose your puppy!", 44, "#ffffff",
                 f'stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round" paint-order="stroke"')
    return svg(VIEW, body, d)


def bath():
    d = linear("bfl", [(0, "#b7e3f5"), (1, "#8fd0ec")]) + linear("tub", [(0, "#ffffff"), (1, "#dcecff")])
    body = _tiles("#dff4ff", "#bfe4f6")
    body += rect(-512, 260, 1024, 208, "url(#bfl)")
    # shower curtain on the left, shelf with a duck on the right
    body += path("M -512 -300 L -380 -300 C -400 -100 -360 60 -420 200 L -512 200 Z", "#ffc2d6", S)
    for x in (-480, -440, -400):
        body += path(f"M {x} -300 C {x - 10} -100 {x + 10} 60 {x - 20} 200", "none", stroke("#ff9fbd", 4))
    body += rect(300, -40, 200, 20, "#ffe0a8", rx=8, extra=S)
    body += ellipse(380, -62, 28, 22, "#ffe14d", S) + circle(400, -92, 16, "#ffe14d", S)
    body += path("M 412 -94 L 432 -88 L 412 -82 Z", "#ff9a3c", stroke(width=3)) + circle(404, -96, 3, OUTLINE)
    # the tub the puppy sits in front of
    body += path("M -300 140 L 300 140 C 300 300 230 360 150 370 L -150 370 C -230 360 -300 300 -300 140 Z",
                 "url(#tub)", S)
    body += rect(-320, 120, 640, 36, "#ffffff", rx=18, extra=S)
    body += _bubbles(3, 10, area=(-300, 60, 600, 80))
    body += _bubbles(11, 8, area=(-500, -280, 1000, 300))
    return svg(VIEW, body, d)


def drying():
    d = linear("dwall", [(0, "#ffe6cc"), (1, "#ffd2b0")])
    body = rect(-512, -300, 1024, 560, "url(#dwall)")
    for x in range(-500, 512, 80):
        body += rect(x, -300, 40, 560, "#fff0de", extra='opacity="0.6"')
    body += rect(-512, 260, 1024, 208, "#e8b48c")
    body += ellipse(0, 400, 330, 60, "#b6e3ff", S) + ellipse(0, 400, 270, 40, "#d8f1ff")
    # window with a sunny sky
    body += rect(-440, -240, 200, 170, "#bde8ff", rx=14, extra=S)
    body += path("M -340 -240 L -340 -70 M -440 -155 L -240 -155", "none", S)
    body += circle(-290, -200, 22, "#fff27a")
    # towel rack with two towels
    body += rect(230, -180, 240, 14, "#c98b5e", rx=7, extra=S)
    body += path("M 250 -173 L 250 -40 Q 290 -20 330 -40 L 330 -173 Z", "#9ee0c0", S)
    body += path("M 360 -173 L 360 -60 Q 400 -40 440 -60 L 440 -173 Z", "#ffb3c9", S)
    for x in (262, 372):
        body += path(f"M {x} -70 L {x + 56} -70", "none", stroke("#ffffff", 4))
    return svg(VIEW, body, d)


def grooming():
    d = linear("gwall", [(0, "#ece0ff"), (1, "#d9c8ff")]) + linear("gtab", [(0, "#ffc9de"), (1, "#f6a2c2")])
    body = rect(-512, -300, 1024, 560, "url(#gwall)")
    for i in range(12):
        x, y = -470 + (i * 211) % 940, -270 + (i * 131) % 420
        body += circle(x, y, 10, "#f5efff")
    body += rect(-512, 260, 1024, 208, "#c7b2f0")
    # mirror and shelf
    body += ellipse(-360, -140, 90, 110, "#e9f8ff", stroke(width=8)) + \
        path("M -400 -200 L -350 -240 M -390 -160 L -330 -210", "none", stroke("#ffffff", 6))
    body += rect(250, -120, 230, 18, "#c98b5e", rx=8, extra=S)
    for i, col in enumerate(("#9ee0c0", "#ffd27a", "#ff9fbd")):
        x = 280 + i * 70
        body += rect(x, -200, 40, 80, col, rx=12, extra=S) + rect(x + 12, -216, 16, 18, "#ffffff", rx=4, extra=S)
    # the grooming table top the puppy sits on
    body += rect(-360, 410, 720, 40, "url(#gtab)", rx=20, extra=S)
    body += rect(-300, 450, 40, 40, "#b98bd8", extra=S) + rect(260, 450, 40, 40, "#b98bd8", extra=S)
    return svg(VIEW, body, d)


def dressing():
    d = linear("dwall2", [(0, "#ffe0f0"), (1, "#ffd0e4")]) + radial("spot", "#fffbe0", "#ffe0f0", "50%", "50%", "50%")
    body = rect(-512, -300, 1024, 768, "url(#dwall2)")
    body += ellipse(-120, 120, 380, 340, "url(#spot)")
    for i in range(14):
        x, y = -480 + (i * 263) % 960, -280 + (i * 151) % 460
        r = 10 + i % 3 * 4
        body += path(f"M {x} {y - r} L {x + r * 0.3} {y - r * 0.3} L {x + r} {y} L {x + r * 0.3} {y + r * 0.3} "
                     f"L {x} {y + r} L {x - r * 0.3} {y + r * 0.3} L {x - r} {y} L {x - r * 0.3} {y - r * 0.3} Z",
                     "#fff6a8", 'opacity="0.8"')
    # curtains at both sides and a little round stage
    body += path("M -512 -300 L -420 -300 C -430 -100 -400 100 -470 468 L -512 468 Z", "#ff8fb8", S)
    body += path("M 512 -300 L 420 -300 C 430 -100 400 100 470 468 L 512 468 Z", "#ff8fb8", S)
    body += rect(-512, -300, 1024, 40, "#ff6f9f", extra=S)
    body += ellipse(-120, 430, 300, 50, "#ffb3d1", S) + ellipse(-120, 420, 270, 36, "#ffd0e4")
    return svg(VIEW, body, d)


def preloader():
    """The start-up picture behind the preloader bar, in stage coordinates."""
    d = linear("psky", [(0, "#ffd6e8"), (1, "#d9ccff")])
    body = rect(0, 0, 1024, 768, "url(#psky)") + _bubbles(5, 16, area=(20, 20, 980, 720))
    for i in range(10):
        body += _paw_print(80 + i * 96, 700 - (i % 2) * 40, 1.1, "#f0b8d8")
    body += text(512, 300, "Puppy Salon", 88, "#ffffff",
                 f'stroke="{OUTLINE}" stroke-width="10" stroke-linejoin="round" paint-order="stroke"')
    return svg((0, 0, 1024, 768), body, d)
