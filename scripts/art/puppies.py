"""The eleven puppies: their traits and the one drawing function used for every view of them.

Every view is drawn in the puppy's own coordinates (origin at the middle of the body, paws on
y = +200, head centre (0, -150), eye line -160, nose -120, top of head -235), so a puppy is the
same drawing wherever it appears and every dress item fits every puppy.
"""
from svgkit import (OUTLINE, LINE, circle, ellipse, ellipse_path, fmt, group, mix, path, radial,
                    rect, scallop, stroke)

# Puppies 1-6 are small breeds, 7-11 big ones (bulkier body, bigger paws).
PUPPIES = [
    dict(name="Biscuit", coat="#f2c46d", light="#fff3da", ears="floppy", ear="#d9953f",
         pattern="none", tail="curly", fluffy=False, eyes="#5b3a29", big=False),
    dict(name="Domino", coat="#ffffff", light="#ffffff", ears="floppy", ear="#3f3a4f",
         pattern="spots", spot="#3f3a4f", tail="long", fluffy=False, eyes="#3b2a20", big=False),
    dict(name="Bubblegum", coat="#f9c3d3", light="#fde4ec", ears="round", ear="#f3a6bf",
         pattern="none", tail="pom", fluffy=True, eyes="#6a3c55", big=False),
    dict(name="Cocoa", coat="#b37a50", light="#f1d6b8", ears="pointy", ear="#8a5534",
         pattern="patch", spot="#6f4128", tail="short", fluffy=False, eyes="#3b2a20", big=False),
    dict(name="Pepper", coat="#b8bfd0", light="#eef0f6", ears="pointy", ear="#8f97ab",
         pattern="beard", tail="short", fluffy=True, eyes="#3b3050", big=False),
    dict(name="Pip", coat="#4c4150", light="#e9b06a", ears="bat", ear="#4c4150",
         pattern="tan", spot="#e9b06a", tail="long", fluffy=False, eyes="#5a3a20", big=False),
    dict(name="Frost", coat="#8e9bb3", light="#ffffff", ears="pointy", ear="#6f7b94",
         pattern="mask", tail="fluffy", fluffy=True, eyes="#59a8e8", big=True),
    dict(name="Bernie", coat="#ffffff", light="#ffffff", ears="floppy", ear="#c0653a",
         pattern="saint", spot="#c0653a", tail="fluffy", fluffy=False, eyes="#4a2e20", big=True),
    dict(name="Sunny", coat="#f0a04b", light="#ffd9a3", ears="long", ear="#d98432",
         pattern="none", tail="fluffy", fluffy=True, eyes="#4a2e20", big=True),
    dict(name="Snowball", coat="#fff8ec", light="#ffffff", ears="pointy", ear="#f6e6cf",
         pattern="none", tail="curly", fluffy=True, eyes="#3b3050", big=True),
    dict(name="Bear", coat="#3f3a48", light="#ffffff", ears="floppy", ear="#3f3a48",
         pattern="tri", spot="#d9894a", tail="fluffy", fluffy=False, eyes="#5a3a20", big=True),
]

S = stroke()
THIN = stroke(width=3)
PINK = "#ff9fb5"
NOSE = "#3a2a36"


def _ids(n, view):
    return f"p{n}{view}"


def defs(n):
    t = PUPPIES[n - 1]
    p = _ids(n, "")
    return (radial(p + "coat", mix(t["coat"], "#ffffff", 0.45), t["coat"]) +
            radial(p + "light", "#ffffff", t["light"]) +
            radial(p + "ear", mix(t["ear"], "#ffffff", 0.25), t["ear"], cx="50%", cy="30%"))


def _fill(n, which):
    return f"url(#p{n}{which})"


# ---------------------------------------------------------------- body parts

def tail(n, wet=False):
    """The tail in its own coordinates: the base at (0, 0), reaching right and up."""
    t = PUPPIES[n - 1]
    c = _fill(n, "coat")
    kind = t["tail"]
    if kind == "curly":
        d = "M -6 8 C 40 10 70 -30 60 -70 C 52 -100 20 -95 24 -70 C 28 -50 45 -55 44 -68 " \
            "C 58 -40 30 -10 -6 -10 Z"
        return path(d, c, S)
    if kind == "long":
        d = "M -6 10 C 50 10 90 -40 96 -100 C 98 -112 84 -114 82 -102 C 74 -50 40 -14 -6 -12 Z"
        body = path(d, c, S)
        if t["pattern"] in ("spots", "tan"):
            body += circle(90, -100, 8, t.get("spot", t["light"]), S)
        return body
    if kind == "pom":
        return (path("M -6 8 C 30 6 50 -20 56 -50 L 44 -52 C 40 -28 20 -8 -6 -8 Z", c, S) +
                path(scallop(56, -74, 30, 28, 9, 8), c, S))
    if kind == "short":
        return path("M -6 10 C 20 12 44 -10 50 -40 C 52 -54 36 -58 32 -44 "
                    "C 26 -20 12 -10 -6 -10 Z", c, S)
    # fluffy plume
    d = scallop(0, 0, 1, 1, 3, 0)  # placeholder so the variable exists
    d = ("M -6 14 C 30 30 80 0 92 -60 C 96 -84 86 -110 70 -120 C 74 -96 64 -90 58 -96 "
         "C 60 -70 50 -66 44 -74 C 40 -40 20 -24 -6 -16 Z")
    tip = t["light"] if t["pattern"] in ("tri", "saint", "mask") else mix(t["coat"], "#ffffff", 0.3)
    return path(d, c, S) + path("M 70 -120 C 88 -108 96 -84 92 -60 C 80 -70 72 -90 70 -120 Z",
                                tip, THIN)


TAIL_BASE = (95, 105)  # where the tail joins the body, in pet coordinates


def body(n):
    """Haunches, torso and legs (no head, no tail)."""
    t = PUPPIES[n - 1]
    big = t["big"]
    c, lt = _fill(n, "coat"), _fill(n, "light")
    hw = 68 if big else 60
    tw = 132 if big else 118
    lw = 30 if big else 24
    pw = 42 if big else 34
    out = []
    for s in (-1, 1):  # haunches and back paws
        out.append(ellipse(s * 98, 140, hw, 52, c, S))
        out.append(ellipse(s * 122, 190, pw + 6, 17, c, S))
    if t["fluffy"]:
        out.append(path(scallop(0, 50, tw, 116, 16, 10), c, S))
    else:
        out.append(ellipse(0, 50, tw, 118, c, S))
    # chest and belly
    chest = lt
    if t["pattern"] == "tan":
        chest = f'{t["spot"]}'
    out.append(ellipse(0, 62, tw * 0.55, 86, chest))
    if t["pattern"] == "spots":
        for (x, y, r) in ((-70, 0, 14), (60, -20, 10), (80, 60, 16), (-40, 100, 11),
                          (20, 20, 9), (-90, 70, 10), (40, 120, 8)):
            out.append(circle(x, y, r, t["spot"]))
    if t["pattern"] == "saint":
        out.append(path("M -118 30 C -110 -40 -60 -70 -30 -66 L -50 40 Z", t["spot"]))
        out.append(path("M 118 30 C 110 -40 60 -70 30 -66 L 50 40 Z", t["spot"]))
    if t["pattern"] == "tri":
        out.append(ellipse(0, 40, tw * 0.45, 96, "#ffffff"))
    for s in (-1, 1):  # front legs
        x = s * 50
        out.append(rect(x - lw, 60, 2 * lw, 130, c, rx=lw, extra=S))
        sock = t["spot"] if t["pattern"] in ("tan", "tri") else (t["light"] if t["pattern"] in ("saint", "mask") else None)
        if sock:
            out.append(rect(x - lw + 3, 150, 2 * lw - 6, 36, sock, rx=lw - 4))
        out.append(ellipse(x, 190, pw, 19, sock or c, S))
        for dx in (-pw * 0.35, pw * 0.35):
            out.append(path(f"M {fmt(x + dx)} 178 L {fmt(x + dx)} 192", "none", THIN))
    return "".join(out)


# ---------------------------------------------------------------- the head

def _ear(n, s):
    """One ear; s = -1 left, +1 right."""
    t = PUPPIES[n - 1]
    e = _fill(n, "ear")
    k = t["ears"]
    if k == "floppy":
        return path(f"M {s*48} -214 C {s*96} -232 {s*122} -190 {s*116} -130 "
                    f"C {s*112} -100 {s*86} -96 {s*80} -124 C {s*74} -160 {s*66} -190 {s*48} -214 Z", e, S)
    if k == "long":
        return path(f"M {s*50} -212 C {s*100} -230 {s*124} -170 {s*118} -80 "
                    f"C {s*114} -50 {s*80} -48 {s*78} -86 C {s*74} -140 {s*66} -190 {s*50} -212 Z", e, S)
    if k == "pointy":
        inner = mix(t["ear"], PINK, 0.5)
        return (path(f"M {s*30} -206 L {s*78} -270 C {s*90} -250 {s*94} -210 {s*86} -180 Z", e, S) +
                path(f"M {s*44} -206 L {s*76} -250 C {s*82} -236 {s*84} -212 {s*78} -192 Z", inner))
    if k == "bat":
        inner = mix(PINK, "#ffffff", 0.2)
        return (path(f"M {s*26} -200 L {s*102} -272 C {s*118} -230 {s*110} -180 {s*82} -160 Z", e, S) +
                path(f"M {s*44} -198 L {s*98} -252 C {s*106} -222 {s*100} -190 {s*82} -176 Z", inner))
    # round poodle pom ears
    return path(scallop(s * 92, -150, 34, 50, 10, 8), e, S)


# Where each kind of ear hangs from the head: the pivot of an ear twitch (right ear; mirror for left).
EAR_ROOT = {"floppy": (52, -212), "long": (54, -210), "pointy": (50, -206), "bat": (46, -198), "round": (82, -192)}


def ear_root(n, s):
    x, y = EAR_ROOT.get(PUPPIES[n - 1]["ears"], EAR_ROOT["round"])
    return (s * x, y)


def ears_in_front(n):
    return PUPPIES[n - 1]["ears"] in ("floppy", "long")


def ear(n, s):
    """One ear alone, as drawn on the head (for the clips that twitch it)."""
    return _ear(n, s)


def head(n, mouth_open=False, ears=True):
    """The head around (0, -150): ears, face, eyes, muzzle; ears=False leaves the ears off."""
    t = PUPPIES[n - 1]
    c, lt = _fill(n, "coat"), _fill(n, "light")
    out = []
    front_ears = t["ears"] in ("floppy", "long")
    if not front_ears and ears:
        out += [_ear(n, -1), _ear(n, 1)]
    if t["fluffy"]:
        out.append(path(scallop(0, -150, 86, 76, 14, 9), c, S))
    else:
        out.append(ellipse(0, -150, 88, 78, c, S))
    p = t["pattern"]
    clip = f'<clipPath id="p{n}hc"><ellipse cx="0" cy="-150" rx="86" ry="76"/></clipPath>'
    marks = []
    if p == "spots":
        marks += [circle(-50, -200, 12, t["spot"]), circle(58, -190, 9, t["spot"]),
                  circle(70, -130, 7, t["spot"])]
    if p == "patch":
        marks.append(ellipse(36, -166, 34, 30, t["spot"]))
    if p == "mask":
        marks.append(path("M -90 -150 C -70 -230 70 -230 90 -150 C 60 -175 30 -150 0 -118 "
                          "C -30 -150 -60 -175 -90 -150 Z", mix(t["coat"], "#3a4050", 0.35)))
        marks.append(path("M 0 -190 C -10 -170 -10 -140 0 -118 C 10 -140 10 -170 0 -190 Z", "#ffffff"))
    if p == "saint":
        marks += [ellipse(-38, -166, 30, 28, t["spot"]), ellipse(38, -166, 30, 28, t["spot"]),
                  path("M -14 -230 L 14 -230 L 8 -150 L -8 -150 Z", "#ffffff")]
    if p == "tri":
        marks += [path("M -12 -230 C -16 -190 -20 -150 -40 -110 L 40 -110 C 20 -150 16 -190 12 -230 Z", "#ffffff"),
                  circle(-36, -190, 8, t["spot"]), circle(36, -190, 8, t["spot"])]
    if p == "tan":
        marks += [circle(-34, -192, 8, t["spot"]), circle(34, -192, 8, t["spot"])]
    if marks:
        out.append(f'<g clip-path="url(#p{n}hc)">{"".join(marks)}</g>')
    # cheeks
    for s in (-1, 1):
        out.append(ellipse(s * 58, -124, 14, 9, PINK, 'opacity="0.55"'))
    # muzzle
    my, mry = (-110, 40) if mouth_open else (-117, 32)
    if p == "beard":
        out.append(path(scallop(0, my + 6, 50, mry + 8, 10, 7, 0.3), lt, S))
    else:
        out.append(ellipse(0, my, 46, mry, lt, S))
    # eyes
    for s in (-1, 1):
        x = s * 34
        out.append(ellipse(x, -162, 19, 22, "#ffffff", THIN))
        out.append(circle(x + s * 1, -159, 14, t["eyes"]))
        out.append(circle(x + s * 1, -158, 8, "#1e1620"))
        out.append(circle(x + s * 1 + 5, -166, 5.5, "#ffffff"))
        out.append(circle(x + s * 1 - 4, -152, 2.5, "#ffffff"))
        out.append(path(f"M {x - 14} -190 Q {x} -198 {x + 14} -190", "none",
                        stroke(width=3.5)))  # brows
    if front_ears and ears:
        out += [_ear(n, -1), _ear(n, 1)]
    # nose and mouth
    ny = -134 if mouth_open else -128
    out.append(path(f"M -16 {ny - 6} Q 0 {ny - 12} 16 {ny - 6} Q 18 {ny + 2} 0 {ny + 10} "
                    f"Q -18 {ny + 2} -16 {ny - 6} Z", NOSE, THIN))
    out.append(ellipse(-5, ny - 5, 5, 2.5, "#ffffff", 'opacity="0.7"'))
    if mouth_open:
        out.append(path("M -38 -112 Q 0 -120 38 -112 Q 36 -70 0 -68 Q -36 -70 -38 -112 Z", "#7a2f45", S))
        out.append(path("M -22 -80 Q 0 -92 22 -80 Q 18 -70 0 -69 Q -18 -70 -22 -80 Z", "#ff7f9c"))
        teeth = ""
        for i in range(6):  # upper row
            x = -30 + i * 10
            teeth += rect(x, -113, 10, 11, "#ffffff", rx=3, extra=stroke(width=1.5))
        for i in range(4):  # lower row
            x = -20 + i * 10
            teeth += rect(x, -84, 10, 9, "#ffffff", rx=3, extra=stroke(width=1.5))
        out.append(teeth)
    else:
        out.append(path(f"M 0 {ny + 10} L 0 -108 M -18 -104 Q -9 -96 0 -106 Q 9 -96 18 -104",
                        "none", stroke(width=4)))
        out.append(path("M -7 -103 Q 0 -88 7 -103 Z", "#ff7f9c", stroke(width=2.5)))
    return "".join(out) + f"<defs>{clip}</defs>"


def full(n, with_tail=True):
    """The whole sitting puppy in pet coordinates."""
    tx, ty = TAIL_BASE
    t = group(tail(n), f"translate({tx} {ty})") if with_tail else ""
    return t + body(n) + head(n)


# ---------------------------------------------------------------- the paw close-up

# The paw seen from below, toes spread sideways so the clippers reach them from the sides.
# Each of the four nail frames uses its own toe layout: list of (x, y, r, nail angle).
PAW_LAYOUTS = {
    1: [(-96, -60, 38, 200), (-114, 12, 36, 180), (96, -60, 38, -20), (114, 12, 36, 0)],
    2: [(-100, -70, 38, 205), (-112, 0, 36, 180), (100, -70, 38, -25), (112, 0, 36, 0),
        (-104, 70, 28, 165)],
    3: [(-92, -50, 36, 195), (-108, 20, 34, 175), (92, -50, 36, -15), (108, 20, 34, 5)],
    4: [(-98, -66, 36, 200), (-116, 6, 34, 180), (98, -66, 36, -20), (116, 6, 34, 0),
        (104, 74, 28, 15)],
}


def paw(n, layout):
    t = PUPPIES[n - 1]
    c = _fill(n, "coat")
    big_pad = mix(PINK, "#c86a86", 0.25)
    out = [rect(-74, 40, 148, 300, c, rx=40, extra=S)]
    for (x, y, r, _a) in PAW_LAYOUTS[layout]:
        out.append(circle(x, y, r, c, S))
    out.append(ellipse(0, 0, 108, 94, c, S))
    if t["pattern"] == "spots":
        out.append(circle(-40, 120, 16, t["spot"]) + circle(30, 200, 12, t["spot"]))
    for (x, y, r, _a) in PAW_LAYOUTS[layout]:
        out.append(circle(x * 0.98, y, r * 0.55, PINK, THIN))
    out.append(path("M -56 -10 C -60 -56 -20 -60 0 -40 C 20 -60 60 -56 56 -10 "
                    "C 52 40 20 50 0 40 C -20 50 -52 40 -56 -10 Z", big_pad, S))
    out.append(ellipse(-18, -30, 12, 7, "#ffffff", 'opacity="0.5"'))
    return "".join(out)


def nail_positions(layout):
    """Where each nail's root sits and which way it points (degrees, 0 = +x)."""
    res = []
    for (x, y, r, a) in PAW_LAYOUTS[layout]:
        import math
        rad = math.radians(a)
        res.append((round(x + (r - 6) * math.cos(rad)), round(y + (r - 6) * math.sin(rad)), a))
    return res


def portrait(n):
    """Head and shoulders for the choice buttons and pictures, in a round badge of radius 100."""
    return group(body(n) + head(n), "translate(0 84) scale(0.62) translate(0 20)")
