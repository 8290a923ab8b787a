#!/usr/bin/env python3
"""Makes the two text tables that the program carries as resources.

Unicode_Blocks_5_1_0.txt
    The blocks of Unicode 5.1.0, one per line: first code point, tab, last
    code point, tab, block name (hexadecimal without prefix). Made from
    Debian's unicode-data: Blocks.txt gives today's blocks, DerivedAge.txt
    the version in which each code point was assigned. Block names and ranges
    never change once published, so the blocks of 5.1.0 are exactly today's
    blocks that hold at least one code point assigned in 5.1 or earlier.

SYMBOL.txt
    The symbol character set's codes to Unicode, one per line: code, tab,
    code point, tab, comment (both with a 0x prefix), as in the published
    vendor mapping tables. Made from the URW symbol font of Debian's
    fonts-urw-base35: its AFM gives each code's glyph name, and FreeType's
    Unicode charmap of the same font (which FreeType builds from the glyph
    names with the Adobe Glyph List) gives the code points of each glyph.
    Where a glyph has several (Omega: U+03A9 and U+2126), the code itself is
    taken when it is one of them, then a Greek letter, then one outside the
    private use area, then the lowest. A code whose glyph has no code point
    is left out.

Run it from anywhere; it writes next to itself. Needs python3 and
libfreetype (through ctypes); the outputs are committed.
"""
import ctypes
import ctypes.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
UNICODE_DIR = "/usr/share/unicode"
URW_DIR = "/usr/share/fonts/type1/urw-base35"
VERSION = (5, 1)


def read_ranges(path):
    """Yields (first, last, value) from a UCD file of 'X..Y ; value' lines."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            span, value = (part.strip() for part in line.split(";", 1))
            first, _, last = span.partition("..")
            yield int(first, 16), int(last or first, 16), value


def make_blocks():
    assigned = []  # ranges assigned in VERSION or earlier
    for first, last, age in read_ranges(os.path.join(UNICODE_DIR, "DerivedAge.txt")):
        if tuple(int(n) for n in age.split(".")) <= VERSION:
            assigned.append((first, last))

    def has_old_code_point(first, last):
        return any(a <= last and b >= first for a, b in assigned)

    lines = []
    for first, last, name in read_ranges(os.path.join(UNICODE_DIR, "Blocks.txt")):
        if has_old_code_point(first, last):
            lines.append("%04X\t%04X\t%s\n" % (first, last, name))
    with open(os.path.join(HERE, "Unicode_Blocks_5_1_0.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)
    return len(lines)


class FreeType:
    def __init__(self):
        lib = ctypes.util.find_library("freetype")
        if not lib:
            sys.exit("make-tables: libfreetype not found")
        self.ft = ctypes.CDLL(lib)
        self.library = ctypes.c_void_p()
        if self.ft.FT_Init_FreeType(ctypes.byref(self.library)):
            sys.exit("make-tables: FreeType does not start")
        self.ft.FT_Get_First_Char.restype = ctypes.c_ulong
        self.ft.FT_Get_Next_Char.restype = ctypes.c_ulong
        self.ft.FT_Get_Next_Char.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_uint)]
        self.ft.FT_Get_Glyph_Name.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_char_p, ctypes.c_uint]
        self.ft.FT_Select_Charmap.argtypes = [ctypes.c_void_p, ctypes.c_uint]

    def unicodes_by_glyph_name(self, path):
        face = ctypes.c_void_p()
        if self.ft.FT_New_Face(self.library, path.encode(), 0, ctypes.byref(face)):
            sys.exit("make-tables: FreeType cannot open " + path)
        unic = (ord("u") << 24) | (ord("n") << 16) | (ord("i") << 8) | ord("c")
        if self.ft.FT_Select_Charmap(face, unic):
            sys.exit("make-tables: no Unicode charmap in " + path)
        result = {}
        gindex = ctypes.c_uint()
        code = self.ft.FT_Get_First_Char(face, ctypes.byref(gindex))
        name = ctypes.create_string_buffer(128)
        while gindex.value:
            self.ft.FT_Get_Glyph_Name(face, gindex.value, name, 128)
            result.setdefault(name.value.decode("ascii"), []).append(code)
            code = self.ft.FT_Get_Next_Char(face, code, ctypes.byref(gindex))
        return result


def choose(code, candidates):
    if code in candidates:
        return code
    greek = [u for u in candidates if 0x0370 <= u <= 0x03FF]
    if greek:
        return min(greek)
    public = [u for u in candidates if not 0xE000 <= u <= 0xF8FF]
    return min(public or candidates)


def make_symbol():
    afm = os.path.join(URW_DIR, "StandardSymbolsPS.afm")
    unicodes = FreeType().unicodes_by_glyph_name(os.path.join(URW_DIR, "StandardSymbolsPS.t1"))
    lines = [
        "# Symbol character set to Unicode, from the AFM of URW StandardSymbolsPS\n",
        "# and FreeType's Unicode charmap of that font (resources/text/make-tables.py)\n",
        "# Format: code, tab, Unicode code point, tab, glyph name\n",
    ]
    count = 0
    with open(afm, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"C\s+(-?\d+)\s*;.*?\bN\s+(\S+)\s*;", line)
            if not m or int(m.group(1)) < 0:
                continue
            code, glyph = int(m.group(1)), m.group(2)
            if glyph not in unicodes:
                print("make-tables: code 0x%02X (%s) has no Unicode value; left out" % (code, glyph))
                continue
            lines.append("0x%02X\t0x%04X\t# %s\n" % (code, choose(code, unicodes[glyph]), glyph))
            count += 1
    with open(os.path.join(HERE, "SYMBOL.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)
    return count


if __name__ == "__main__":
    print("Unicode_Blocks_5_1_0.txt: %d blocks" % make_blocks())
    print("SYMBOL.txt: %d codes" % make_symbol())
