#!/usr/bin/python3
"""Writes the hand-made seeds of the page-budget target: hatches far from the origin or from their
pattern's base point, a block array of a hatch with a spline boundary, MTEXT with runs of blanks and
with its codes, in a block array. Small enough to replay in a moment; the fuzzer grows them. Run from
this folder."""


def groups(pairs):
    return "".join(f"{code}\n{value}\n" for code, value in pairs)


def drawing(entities, blocks=""):
    head = groups([(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (0, "ENDSEC")])
    if blocks:
        head += groups([(0, "SECTION"), (2, "BLOCKS")]) + blocks + groups([(0, "ENDSEC")])
    return head + groups([(0, "SECTION"), (2, "ENTITIES")]) + entities + groups([(0, "ENDSEC"), (0, "EOF")])


def block(name, body):
    return groups([(0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0), (3, name)]) + body + \
        groups([(0, "ENDBLK"), (8, "0")])


def insert(name, rows, spacing):
    return groups([(0, "INSERT"), (8, "0"), (2, name), (10, 0), (20, 0), (30, 0), (70, rows), (71, rows),
                   (44, spacing), (45, spacing)])


def square_hatch(x, side, pattern, own=()):
    corners = [(x, x), (x + side, x), (x + side, x + side), (x, x + side)]
    g = [(0, "HATCH"), (8, "0"), (10, 0), (20, 0), (30, 0), (2, pattern), (70, 0), (71, 0), (91, 1), (92, 2),
         (72, 0), (73, 1), (93, 4)]
    for cx, cy in corners:
        g += [(10, repr(cx)), (20, repr(cy))]
    g += [(97, 0), (75, 0), (76, 2 if own else 1), (52, 0), (41, 1), (77, 0), (78, 1 if own else 0)] + list(own)
    return groups(g + [(98, 0)])


def spline_hatch(points, spacing):
    g = [(0, "HATCH"), (8, "0"), (10, 0), (20, 0), (30, 0), (2, "CUSTOM"), (70, 0), (71, 0), (91, 1), (92, 1),
         (93, 1), (72, 4), (94, 1), (73, 0), (74, 0), (95, points + 2), (96, points), (40, 0)]
    g += [(40, i) for i in range(points)] + [(40, points - 1)]
    for i in range(points):
        g += [(10, i * 0.01), (20, (i % 2) * 10.0)]
    g += [(97, 0), (75, 0), (76, 2), (52, 0), (41, 1), (77, 0), (78, 1), (53, 45), (43, 0), (44, 0), (45, 0),
          (46, spacing), (79, 2), (49, 0.5), (49, -0.25), (98, 0)]
    return groups(g)


def mtext(text):
    chunks = [text[i:i + 250] for i in range(0, len(text), 250)] or [""]
    g = [(0, "MTEXT"), (8, "0"), (10, 0), (20, 0), (30, 0), (40, 2.5), (41, 100), (71, 1), (7, "STANDARD")]
    return groups(g + [(3, c) for c in chunks[:-1]] + [(1, chunks[-1])])


line = groups([(0, "LINE"), (8, "0"), (10, 0), (20, 0), (11, 100), (21, 100)])
dashed = [(53, 0), (43, 1e17), (44, 0), (45, 0), (46, 10), (79, 2), (49, 1), (49, -1)]
seeds = {
    "far_hatch.dxf": drawing(square_hatch(1e17, 16, "ANSI33") + line),
    "far_pattern_base.dxf": drawing(square_hatch(0, 100, "OWN", dashed) + line),
    "hatch_array.dxf": drawing(insert("H", 4, 5) + line, block("H", spline_hatch(60, 1))),
    "mtext_blanks_array.dxf": drawing(insert("M", 3, 100) + line, block("M", mtext(" " * 600 + "x  y"))),
    "mtext_codes.dxf": drawing(mtext("{\\H2x;\\C1;big}\\Pnext \\S1/2; \\S3^4; \\S5#6; \\L under\\l \\O over\\o "
                                     "\\W0.5;narrow\\T2; tracked \\Q15;slanted^Jtab^I\\fArial|b1;arial \\~nb "
                                     "\\U+00B0 %%d%%c%%p   blanks") + line),
}
for name, text in seeds.items():
    with open("corpus/" + name, "w") as out:
        out.write(text)
