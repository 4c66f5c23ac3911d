#!/usr/bin/env python3
"""Draws the 72 dress items and writes assets/library/items.yaml: the dragged item
symbols Item1..Item3 (frame n = item n, origin at its grab point: a hat's brim, else its centre),
the worn part clips DressPart1..DressPart3 (frame n = item n in the dress-up pet's own
coordinates), the panel buttons and the dress panel DressController."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tools_svgkit import write_art, write_manifest, lin, rad, rect, circle, path, num
import items_designs as designs

TILE = 72          # panel button size
ICON = 58          # icon fits in this square on a button
COLS, ROWS, PITCH = 4, 6, 84
PAGE_TINT = {1: ("#fff2c8", "#ffc44d"), 2: ("#ece6ff", "#9a86f0"), 3: ("#dcf7e6", "#46c88a")}


def item_art():
    """category -> list of (index, art path, centre x, centre y, w, h)."""
    out = {}
    for cat, (stem, funcs) in designs.CATEGORIES.items():
        rows = []
        for i, f in enumerate(funcs):
            index = i + 2
            body, (x, y, w, h) = f()
            defs = ""
            if cat == 2 and i in designs.FACE_DEFS:
                gid, stops = designs.FACE_DEFS[i]
                defs = lin(gid, stops, 0, 0, 1, 0)
            pad = 6
            rel = write_art(f"items/{stem}_{index:02d}.svg", (x - pad, y - pad, w + 2 * pad, h + 2 * pad), body, defs)
            # a hat is held by its brim: where it sits is where it is dropped, on the head
            grab_y = y + h * 0.9 if cat == 1 else y + h / 2
            rows.append((index, rel, x + w / 2, y + h / 2, w, h, grab_y))
        out[cat] = rows
    return out


def main():
    arts = item_art()
    syms = {}
    tile = rect(-TILE / 2, -TILE / 2 + 4, TILE, TILE, 18, fill="#00000018", stroke=None)
    tile += rect(-TILE / 2, -TILE / 2, TILE, TILE, 18, fill="url(#tileg)", sw=4)
    tile_art = write_art("items/button_tile.svg", (-TILE / 2 - 3, -TILE / 2 - 3, TILE + 6, TILE + 10), tile,
                         rad("tileg", [(0, "#ffffff"), (1, "#fff0f6")], 0.4, 0.3, 0.9))
    for cat, rows in arts.items():
        item_frames = [{"frame": 1, "empty": True}]
        part_frames = [{"frame": 1, "empty": True}]
        for index, rel, cx, cy, w, h, grab_y in rows:
            item_frames.append({"frame": index, "art": rel, "x": round(-cx, 2), "y": round(-grab_y, 2)})
            part_frames.append({"frame": index, "art": rel})
            s = min(ICON / w, ICON / h)
            syms[f"DressBtn{cat}_{index}"] = {"layers": [
                [{"frame": 1, "art": tile_art}],
                [{"frame": 1, "art": rel, "x": round(-cx * s, 2), "y": round(-cy * s, 2),
                  "scaleX": round(s, 4), "scaleY": round(s, 4)}]]}
        syms[f"Item{cat}"] = {"frames": 25, "autoPlay": False, "layers": [item_frames]}
        syms[f"DressPart{cat}"] = {"frames": 25, "autoPlay": False, "layers": [part_frames]}

    # the panel: one page per category, 4 x 6 buttons, origin at the panel's centre
    w = COLS * PITCH + 28
    h = ROWS * PITCH + 28
    boards = []
    for cat, (c1, c2) in PAGE_TINT.items():
        b = rect(-w / 2, -h / 2 + 6, w, h, 30, fill="#00000020", stroke=None)
        b += rect(-w / 2, -h / 2, w, h, 30, fill=c1, stroke=c2, sw=0)
        b += rect(-w / 2, -h / 2, w, h, 30, fill="none", sw=6)
        b += rect(-w / 2 + 10, -h / 2 + 10, w - 20, h - 20, 22, fill="none", stroke=c2, sw=3,
                  extra='stroke-dasharray="10 8"')
        boards.append({"frame": cat, "art": write_art(f"items/panel_{cat}.svg", (-w / 2 - 4, -h / 2 - 4, w + 8, h + 14), b)})
    layers = [boards]
    x0 = -(COLS - 1) * PITCH / 2
    y0 = -(ROWS - 1) * PITCH / 2
    for slot in range(COLS * ROWS):
        col, row = slot % COLS, slot // COLS
        index = slot + 2
        layers.append([{"frame": cat, "symbol": f"DressBtn{cat}_{index}", "name": f"p{cat}_{index}",
                        "x": x0 + col * PITCH, "y": y0 + row * PITCH} for cat in (1, 2, 3)])
    syms["DressController"] = {"class": "DressControllerPanel", "frames": 3, "autoPlay": False, "layers": layers}
    write_manifest("items", syms, "Dress items: dragged items, worn part clips, the panel and its buttons.")


if __name__ == "__main__":
    main()
