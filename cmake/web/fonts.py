#!/usr/bin/python3
"""The page's fonts: the faces fonts.conf names, cut down to the characters the game and the
promotion client can show (every text of the game's files, the development server's, the sources'
literals, and all of Latin), in two folders: the faces every page needs, and the large ones
(CJK, Arabic, Indic, Thai, Hebrew) that only a language written with them loads.

  fonts.py SOURCE_TREE CORE_DIR EXTRA_DIR
"""
import logging
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

SYSTEM = pathlib.Path("/usr/share/fonts")
CORE = [
    "truetype/comfortaa/Comfortaa-Regular.ttf", "truetype/comfortaa/Comfortaa-Bold.ttf",
    "truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSans-Bold.ttf",
    "truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf",
]
EXTRA = [f"truetype/noto/NotoSans{script}-{weight}.ttf"
         for script in ("Arabic", "Hebrew", "Thai", "Devanagari", "Bengali") for weight in ("Regular", "Bold")]
# The collection's faces fonts.conf falls back to, by index: JP, KR, SC, TC.
CJK = {f"opentype/noto/NotoSansCJK-{weight}.ttc": range(4) for weight in ("Regular", "Bold")}
TEXT_SUFFIXES = {".yaml", ".yml", ".json", ".txt", ".svg", ".xml", ".html", ".cpp", ".h"}


def characters(tree):
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x250)) | {0x2026, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022}
    for folder in ("assets", "config", "server/data", "src"):
        for path in (tree / folder).rglob("*"):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars |= {ord(c) for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x20}
    return chars


def cut(font, chars, out):
    options = subset.Options()
    options.name_IDs = ["*"]          # fontconfig finds faces by their names
    options.name_languages = ["*"]
    options.layout_features = ["*"]   # Arabic joining, Indic shaping
    options.notdef_outline = True
    options.hinting = False           # fonts.conf turns hinting off
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=chars & set(font.getBestCmap() or {}))
    subsetter.subset(font)
    font.save(out)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops (FFTM) are no loss
    tree, core_dir, extra_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    chars = characters(tree)
    for folder in (core_dir, extra_dir):
        folder.mkdir(parents=True, exist_ok=True)
    for name in CORE:
        cut(TTFont(SYSTEM / name), chars, core_dir / pathlib.Path(name).name)
    for name in EXTRA:
        cut(TTFont(SYSTEM / name), chars, extra_dir / pathlib.Path(name).name)
    for name, faces in CJK.items():
        collection = TTCollection(SYSTEM / name)
        for index in faces:
            face = collection.fonts[index]
            family = face["name"].getDebugName(1).replace(" ", "")
            cut(face, chars, extra_dir / f"{family}-{pathlib.Path(name).stem.split('-')[1]}.otf")


if __name__ == "__main__":
    main()
