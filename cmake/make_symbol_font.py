#!/usr/bin/python3
"""Makes the font of the symbols the views draw, so that they look the same on every machine.

Every symbol character (Unicode's S categories, beyond Latin-1) that the given sources hold is
taken from the first of the given fonts that has it; the subsets are merged into one font of a
family of its own, with the source fonts' copyright and licence notices. A symbol of the Basic
Multilingual Plane that none of the fonts has fails the build, so that a view cannot draw a new
symbol as a box. The pictographs beyond it that none has are colour emoji: they are left to the
system's emoji font and listed.

make_symbol_font.py --family NAME --output FONT --list LIST --fonts FONT... --sources FILE...
LIST gets one line per symbol the font holds: its code point in hex, a space and the symbol.
"""

import argparse
import os
import sys
import tempfile
import unicodedata

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

# The name table's records that name the family and the font.
FAMILY, STYLE, UNIQUE, FULL_NAME, POSTSCRIPT_NAME = 1, 2, 3, 4, 6
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_STYLE = 16, 17
COPYRIGHT = 0


def symbols_in(paths):
    """The symbols of the files, each with the first file it was found in."""
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for character in source.read():
                code = ord(character)
                if code > 0xFF and unicodedata.category(character).startswith("S"):
                    found.setdefault(code, path)
    return found


def subset_of(path, codes, directory):
    options = subset.Options()
    # The licence's records (13, 14) stay with the glyphs.
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    out = os.path.join(directory, os.path.basename(path))
    font.save(out)
    return out


def rename(font, family, copyrights):
    postscript = family.replace(" ", "") + "-Regular"
    names = {
        FAMILY: family,
        STYLE: "Regular",
        UNIQUE: postscript,
        FULL_NAME: family,
        POSTSCRIPT_NAME: postscript,
        TYPOGRAPHIC_FAMILY: family,
        TYPOGRAPHIC_STYLE: "Regular",
        COPYRIGHT: " ".join(copyrights),
    }
    table = font["name"]
    table.names = [record for record in table.names if record.nameID not in names]
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--family", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--fonts", nargs="+", required=True)
    parser.add_argument("--sources", nargs="+", required=True)
    arguments = parser.parse_args()

    symbols = symbols_in(arguments.sources)
    maps = [TTFont(path, lazy=True).getBestCmap() for path in arguments.fonts]
    chosen = {path: [] for path in arguments.fonts}
    emoji = []
    missing = []
    for code in sorted(symbols):
        holder = next((path for path, cmap in zip(arguments.fonts, maps) if code in cmap), None)
        if holder:
            chosen[holder].append(code)
        elif code > 0xFFFF:
            emoji.append(code)
        else:
            missing.append(code)
    if missing:
        for code in missing:
            print(f"{symbols[code]}: U+{code:04X} {chr(code)} is in none of the fonts "
                  f"{', '.join(arguments.fonts)}", file=sys.stderr)
        return 1

    used = [path for path in arguments.fonts if chosen[path]]
    with tempfile.TemporaryDirectory() as directory:
        subsets = [subset_of(path, chosen[path], directory) for path in used]
        merged = Merger().merge(subsets)
    rename(merged, arguments.family, [TTFont(path, lazy=True)["name"].getDebugName(COPYRIGHT)
                                      for path in used])
    # The sources' date, not the build's: the same sources make the same file.
    merged.recalcTimestamp = False
    merged.save(arguments.output)

    with open(arguments.list, "w", encoding="utf-8") as listed:
        for code in sorted(code for codes in chosen.values() for code in codes):
            listed.write(f"{code:04X} {chr(code)}\n")
    if emoji:
        print("Left to the system's emoji font: " +
              " ".join(f"U+{code:04X} {chr(code)}" for code in emoji))
    return 0


if __name__ == "__main__":
    sys.exit(main())
