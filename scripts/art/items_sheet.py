#!/usr/bin/env python3
"""Contact sheets of the dress items into build/contact/: per category the panel icons,
and every item worn by a stand-in puppy drawn on the shared anchors (head centre
(0, -150), eyes y -160, top of head y -235, neck y -75, paws on y +200)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import tools_svgkit as kit
import items

OUT = os.path.join(kit.ROOT, "build", "contact")


def mannequin():
    c, d = "#f3d2a8", "#d9a877"
    b = kit.ellipse(-50, 190, 30, 14, fill=c) + kit.ellipse(50, 190, 30, 14, fill=c)
    b += kit.rect(-72, 80, 40, 110, 18, fill=c) + kit.rect(32, 80, 40, 110, 18, fill=c)
    b += kit.ellipse(0, 20, 130, 100, fill=c)
    b += kit.ellipse(-86, -168, 28, 56, fill=d) + kit.ellipse(86, -168, 28, 56, fill=d)
    b += kit.circle(0, -150, 85, fill=c)
    b += kit.circle(-35, -160, 9, fill=kit.INK, stroke=None) + kit.circle(35, -160, 9, fill=kit.INK, stroke=None)
    b += kit.ellipse(0, -120, 14, 10, fill=kit.INK, stroke=None)
    b += kit.path("M -16 -100 Q 0 -90 16 -100", sw=4)
    return b


def collect():
    syms = {}
    items.write_manifest = lambda g, s, h: syms.update(s)
    items.main()
    return syms


def main():
    syms = collect()
    os.makedirs(OUT, exist_ok=True)
    pet = mannequin()
    written = []
    for cat in (1, 2, 3):
        icons = [(f"p{cat}_{n}", kit.compose(syms, f"DressBtn{cat}_{n}"), (60, 52)) for n in range(2, 26)]
        written.append(kit.render_sheet(icons, os.path.join(OUT, f"items{cat}_icons.png"), cols=8, cw=120, ch=120))
        worn = [(f"Item{cat} frame {n}", pet + kit.compose(syms, f"DressPart{cat}", n), (130, 230))
                for n in range(2, 26)]
        written.append(kit.render_sheet(worn, os.path.join(OUT, f"items{cat}_worn.png"), cols=8, cw=260, ch=300,
                                        scale=0.55))
    panel = [(f"DressController page {p}", kit.compose(syms, "DressController", p), (200, 290)) for p in (1, 2, 3)]
    written.append(kit.render_sheet(panel, os.path.join(OUT, "dress_panel.png"), cols=3, cw=400, ch=580))
    for w in written:
        print(w)


if __name__ == "__main__":
    main()
