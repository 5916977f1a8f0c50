#!/usr/bin/env python3
"""Build sg/hershey_tables.cpp, the stroke-font tables of the Hershey text node,
from the public-domain Hershey glyphs of Debian's hershey-fonts-data package.

    tools/hershey_tables.py [font dir] > sg/hershey_tables.cpp

Layout of the tables (read by sg/hershey.cpp):
- hs: 210 entries, two sets of 105 slots; entry = 1-based word index in hx/hy.
- hx, hy: parallel words of five 6-bit values (value j at bits 6j..6j+5); a
  stored value is coordinate + 32.  The first value of a glyph in hx is its
  left bound; points follow.  x = 63 lifts the pen; x = 63 with y = 63 ends
  the glyph.  y runs downwards, baseline at +9, capitals' top at -12.

Glyphs the package does not hold (greater-or-equal, the filled star and the
four arrows) are built here from the package's own strokes or drawn on the
same grid.
"""
import os
import sys

FONT_DIR = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hershey-fonts"


def parse(name):
    """Glyphs of a .jhf file in file order (the order is ASCII from the blank)."""
    glyphs = []
    cur = None
    with open(os.path.join(FONT_DIR, name), encoding="latin-1") as f:
        for line in f.read().split("\n"):
            line = line.rstrip("\r")
            if not line:
                continue
            if cur is not None and len(cur[1]) < cur[0] * 2:
                cur[1] += line
                continue
            cur = [int(line[5:8]), line[8:]]
            glyphs.append(cur)
    out = []
    for count, s in glyphs:
        left = ord(s[0]) - ord("R")
        polys = [[]]
        for i in range(2, len(s), 2):
            if s[i:i + 2] == " R":
                polys.append([])
                continue
            polys[-1].append((ord(s[i]) - ord("R"), ord(s[i + 1]) - ord("R")))
        out.append((left, [p for p in polys if p]))
    return out


FONTS = {}


def glyph(font, ch):
    if font not in FONTS:
        FONTS[font] = parse(font)
    return FONTS[font][ord(ch) - 32]


def rot90(g, turns):
    """Turn a glyph by quarter turns (counter-clockwise on screen), about (0, 0)."""
    left, polys = g
    out = []
    for p in polys:
        q = []
        for x, y in p:
            for _ in range(turns):
                x, y = y, -x
            q.append((x, y))
        out.append(q)
    xs = [x for p in out for x, _ in p]
    return (min(xs) - 3, out)


def scan_fill(outline, left):
    """Outline polygon plus horizontal strokes on every integer row inside it."""
    pts = outline
    ys = [y for _, y in pts]
    strokes = [list(pts)]
    for y in range(min(ys) + 1, max(ys)):
        xs = []
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if (y0 <= y < y1) or (y1 <= y < y0):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            a, b = int(round(a)), int(round(b))
            if b > a:
                strokes.append([(a, y), (b, y)])
    return (left, strokes)


def greater_equal():
    left, polys = glyph("rowmans.jhf", ">")
    # the sign raised by three units with a bar under it
    up = [[(x, y - 3) for x, y in p] for p in polys]
    xs = [x for p in up for x, _ in p]
    ys = [y for p in up for _, y in p]
    return (left, up + [[(min(xs), max(ys) + 3), (max(xs), max(ys) + 3)]])


def arrow_right():
    # shaft and open head, drawn on the simplex grid
    return (-9, [[(-8, 0), (8, 0)], [(3, -5), (8, 0), (3, 5)]])


ROMAN = "rowmans.jhf"
GREEK = "greeks.jhf"
GREEK_ORDER = "ABGDEZHQIKLMNXOPRSTUFCYW"  # alpha .. omega, as greeks.jhf keys them


def greek_letter(i, lower):
    # greeks.jhf keys alpha..omega on A..X (and a..x) in alphabetical order
    ch = chr((ord("a") if lower else ord("A")) + i)
    return glyph(GREEK, ch)


def special(slot):
    star = glyph("markers.jhf", "E")
    table = {
        61: glyph("mathlow.jhf", "!"),       # plus-minus
        62: glyph(ROMAN, "|"),
        63: glyph("markers.jhf", "F"),       # outlined thick cross
        64: glyph(ROMAN, "$"),
        65: glyph(ROMAN, "!"),
        66: glyph(ROMAN, "#"),
        67: glyph(ROMAN, ">"),
        68: glyph(ROMAN, "?"),
        69: glyph("mathlow.jhf", "p"),       # integral
        70: glyph(ROMAN, ":"),
        71: glyph(ROMAN, ";"),
        72: glyph(ROMAN, "<"),
        73: glyph(ROMAN, "["),
        74: glyph(ROMAN, "]"),
        75: greater_equal(),
        76: glyph(ROMAN, "{"),
        77: glyph(ROMAN, "}"),
        78: glyph("mathlow.jhf", "o"),       # square-root check
        79: glyph("symbolic.jhf", "m"),      # spade
        80: glyph("symbolic.jhf", "n"),      # heart
        81: glyph("symbolic.jhf", "o"),      # diamond
        82: glyph("symbolic.jhf", "h"),      # club
        83: glyph(ROMAN, "&"),
        84: glyph("mathlow.jhf", "#"),       # multiplication cross
        85: glyph(ROMAN, "%"),
        86: glyph("mathlow.jhf", "_"),       # infinity
        87: glyph("markers.jhf", "J"),       # filled circle
        88: glyph("markers.jhf", "K"),       # filled square
        89: glyph("markers.jhf", "L"),       # filled triangle up
        90: glyph("markers.jhf", "N"),       # filled triangle down
        91: scan_fill(star[1][0], star[0]),  # filled star
        92: arrow_right(),
        93: rot90(arrow_right(), 1),         # up (y runs downwards)
        94: rot90(arrow_right(), 2),
        95: rot90(arrow_right(), 3),
        96: glyph(ROMAN, "'"),               # raised comma
    }
    return table[slot]


def slot_glyph(s, slot):
    lower = s == 2
    if 1 <= slot <= 10:
        return glyph(ROMAN, chr(ord("0") + slot - 1))
    if 11 <= slot <= 36:
        return glyph(ROMAN, chr((ord("a") if lower else ord("A")) + slot - 11))
    if 37 <= slot <= 60:
        return greek_letter(slot - 37, lower)
    if 61 <= slot <= 96:
        return special(slot)
    return glyph(ROMAN, ".,/()-+=*"[slot - 97])


class Packer:
    def __init__(self):
        self.hx = []
        self.hy = []
        self.vx = []
        self.vy = []

    def flush(self):
        while len(self.vx) % 5:
            self.vx.append(0)
            self.vy.append(0)
        for i in range(0, len(self.vx), 5):
            self.hx.append(sum(v << (6 * j) for j, v in enumerate(self.vx[i:i + 5])))
            self.hy.append(sum(v << (6 * j) for j, v in enumerate(self.vy[i:i + 5])))
        self.vx, self.vy = [], []

    def add(self, g):
        start = len(self.hx) + 1
        left, polys = g
        vals = [(left, 0)]
        for k, p in enumerate(polys):
            if k:
                vals.append((31, -32))  # pen up: stored x 63, y 0
            vals.extend(p)
        vals.append((31, 31))  # end: stored 63, 63
        for x, y in vals:
            sx, sy = x + 32, y + 32
            assert 0 <= sx <= 63 and 0 <= sy <= 63, (x, y)
            assert (sx != 63 or (x, y) in ((31, -32), (31, 31))), (x, y)
            self.vx.append(sx)
            self.vy.append(sy)
        self.flush()
        return start, sum(len(p) for p in polys), len(polys)


def main():
    pk = Packer()
    hs = []
    most_points = most_polylines = 0
    shared = {}
    for s in (1, 2):
        for slot in range(1, 106):
            if s == 2 and not (11 <= slot <= 60):
                hs.append(shared[slot])  # set 2 reads only letters: share set 1's
                continue
            start, npts, npoly = pk.add(slot_glyph(s, slot))
            most_points = max(most_points, npts)
            most_polylines = max(most_polylines, npoly)
            if s == 1:
                shared[slot] = start
            hs.append(start)

    def table(name, vals):
        lines = []
        for i in range(0, len(vals), 8):
            lines.append("    " + ", ".join("%d" % v for v in vals[i:i + 8]) + ",")
        return ("const int* %s() {\n  static const int t[%d] = {\n%s\n  };\n  return t;\n}\n"
                % (name, len(vals), "\n".join(lines)))

    # the room that callers of kolm::hershey::extract provide (sg/hershey.hpp)
    assert most_points <= 160 and most_polylines <= 32
    out = sys.stdout
    out.write("// Generated by tools/hershey_tables.py from the public-domain Hershey glyphs\n")
    out.write("// of Debian's hershey-fonts-data; do not edit.\n")
    out.write("// Most points in a glyph: %d; most polylines: %d.\n\n" % (most_points, most_polylines))
    out.write('#include "sg/hershey.hpp"\n\nnamespace kolm {\nnamespace hershey {\n\n')
    out.write("unsigned hs_size() { return %d; }\n" % len(hs))
    out.write("unsigned hxy_size() { return %d; }\n\n" % len(pk.hx))
    out.write(table("hs", hs) + "\n")
    out.write(table("hx", pk.hx) + "\n")
    out.write(table("hy", pk.hy) + "\n")
    out.write("}  // namespace hershey\n}  // namespace kolm\n")


if __name__ == "__main__":
    main()
