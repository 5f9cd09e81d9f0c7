#!/usr/bin/python3
"""Makes the game's shipped font, assets/fonts/WyrmpathSans-Regular.ttf, from Debian's Noto Sans
CJK SC (fonts-noto-cjk, SIL Open Font License 1.1): only the glyphs of the texts the game can show.

The texts are the string literals of the code that builds and fills the screens (content/, game/,
toolkit/, engine/ui/), every printable ASCII character (numbers, formats, names typed in) and a
few symbols. The subset is renamed: the licence lets a modified font ship but not under the
original's name. Run it after adding or changing a label; tests/content/FontCoverageTest checks that
every text on every screen has its glyphs.

    tools/fonts/subset_fonts.py            # writes assets/fonts/
    tools/fonts/subset_fonts.py --check    # fails if the shipped font lacks a character
"""
import argparse
import pathlib
import re
import sys

try:
    from fontTools import subset
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTCollection, TTFont, newTable
except ImportError:
    sys.exit("subset_fonts.py needs Debian's fonttools: apt-get install fonttools")

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
SOURCE_FACE = "Noto Sans CJK SC"
LICENCE_SOURCE = pathlib.Path("/usr/share/doc/fonts-noto-cjk/copyright")
OUT = ROOT / "assets" / "fonts" / "WyrmpathSans-Regular.ttf"
LICENCE = ROOT / "assets" / "fonts" / "LICENSE.txt"
FAMILY = "Wyrmpath Sans"

CODE_FOLDERS = ["content", "game", "toolkit", "engine/ui"]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Beyond the literals: the typographic marks that numbers and labels may use.
EXTRA = "×÷−–—…·•’‘“”€¥￥，。！？：；、（）《》【】「」％＋－"


def game_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update(EXTRA)
    for folder in CODE_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".hpp"):
                continue
            for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
                chars.update(literal)
    for path in sorted((ROOT / "assets" / "config").glob("*.json")):
        for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
            chars.update(literal)
    return sorted(c for c in chars if c.isprintable() or c == " ")


def source_face():
    if not SOURCE.exists():
        sys.exit(f"no {SOURCE}: apt-get install fonts-noto-cjk")
    collection = TTCollection(str(SOURCE))
    for font in collection.fonts:
        if font["name"].getDebugName(1) == SOURCE_FACE:
            return font
    sys.exit(f"{SOURCE}: no face named {SOURCE_FACE}")


def rename(font):
    names = font["name"]
    old = names.getDebugName(1)
    # The designers' credits stay with the original; copyright and licence records stay here.
    names.names = [r for r in names.names if r.nameID not in (9,)]
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (3, 4):
            record.string = FAMILY + " Regular"
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "") + "-Regular"
        elif record.nameID == 5:
            record.string = str(record).split(";")[0]
        elif record.nameID in (17,):
            record.string = "Regular"
    names.setName(f"Subset of {old} for the game's texts", 10, 3, 1, 0x409)
    if "CFF " in font:  # renamed inside the outlines too, for as long as they are CFF
        cff = font["CFF "].cff
        cff.fontNames = [FAMILY.replace(" ", "") + "-Regular"]
        top = cff.topDictIndex[0]
        top.FamilyName = FAMILY
        top.FullName = FAMILY + " Regular"


def to_truetype(font):
    """Quadratic TrueType outlines in place of the CFF ones: stb_truetype reads those fully
    (its reading of CID-keyed CFF misplaces strokes)."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    for table in ("VORG",):
        if table in font:
            del font[table]
    glyf.compile(font)
    for name in order:
        width, _ = font["hmtx"][name]
        glyph = glyphs[name]
        font["hmtx"][name] = (width, getattr(glyph, "xMin", 0))
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0
    maxp.numGlyphs = len(order)
    font["maxp"] = maxp
    maxp.recalc(font)
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font["head"].glyphDataFormat = 0
    font["head"].indexToLocFormat = 0
    font.sfntVersion = "\000\001\000\000"


def write_licence():
    text = LICENCE_SOURCE.read_text(encoding="utf-8")
    start = text.index("\nLicense: SIL-1.1\n -") + 1
    body = text[start:].split("\n\nLicense:")[0].splitlines()[1:]
    body = "\n".join("" if line.strip() == "." else line[1:] for line in body)
    LICENCE.write_text(
        f"{OUT.name} is a subset of {SOURCE_FACE} (Noto Sans CJK, Debian package fonts-noto-cjk),\n"
        "renamed to " + FAMILY + ", made by tools/fonts/subset_fonts.py.\n\n"
        "Copyright 2010-2012 Google Corporation; 2014-2021 Adobe.\n\n" + body.strip() + "\n",
        encoding="utf-8")


def check(chars):
    font = TTFont(str(OUT))
    cmap = font.getBestCmap()
    missing = [c for c in chars if ord(c) not in cmap and c != " "]
    if missing:
        sys.exit(f"{OUT}: lacks {''.join(missing)!r}; run {pathlib.Path(__file__).relative_to(ROOT)}")
    print(f"{OUT.relative_to(ROOT)}: all {len(chars)} characters present")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    chars = game_characters()
    if args.check:
        check(chars)
        return
    font = source_face()
    options = subset.Options()
    options.layout_features = ["kern", "liga", "locl", "palt", "vert"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    # stb_truetype misreads the per-dictionary subroutines of CID-keyed outlines: none are kept.
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(chars))
    subsetter.subset(font)
    rename(font)
    to_truetype(font)
    # The same texts give the same file: no save time inside.
    font.recalcTimestamp = False
    font["head"].modified = font["head"].created
    OUT.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(OUT))
    write_licence()
    print(f"{OUT.relative_to(ROOT)}: {len(chars)} characters, {OUT.stat().st_size} bytes")


if __name__ == "__main__":
    main()
