#!/usr/bin/python3
"""Writes small DXF drawings, one per kind of entity, and a mechanical drawing mixing them, with ezdxf.

Usage: make_entity_fixtures.py OUTPUT_FOLDER [ENTITY_COUNT]
With ENTITY_COUNT the mechanical drawing is repeated on a grid until it holds about that many entities
(mechanical_<count>.dxf) and its twin of plain lines (mechanical_<count>_lines.dxf) is written too.
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import Matrix44


def new():
    doc = ezdxf.new("R2010", setup=True)
    return doc, doc.modelspace()


def mtext(folder):
    doc, msp = new()
    msp.add_mtext("First line\\Psecond {\\H2x;big} line\\P{\\C1;red} %%c25 %%d %%p0.1 \\U+00C4",
                  dxfattribs={"char_height": 2.5, "insert": (0, 40), "attachment_point": 1})
    msp.add_mtext("Wrapped words in a narrow column of text that goes on",
                  dxfattribs={"char_height": 2, "insert": (60, 40), "width": 25, "attachment_point": 5})
    msp.add_mtext("\\LUnder\\l \\OOver\\o \\S1/2; \\W2;wide \\Q15;slant",
                  dxfattribs={"char_height": 3, "insert": (0, 10), "attachment_point": 7})
    msp.add_mtext("Turned", dxfattribs={"char_height": 3, "insert": (100, 0), "text_direction": (0, 1, 0)})
    doc.saveas(os.path.join(folder, "mtext.dxf"))


def hatch(folder):
    doc, msp = new()
    solid = msp.add_hatch(color=7)
    solid.paths.add_polyline_path([(0, 0), (40, 0), (40, 30), (0, 30)], is_closed=True, flags=1)
    island = solid.paths.add_edge_path(flags=16)
    island.add_arc((20, 15), 8, 0, 360)
    pattern = msp.add_hatch(color=7)
    pattern.set_pattern_fill("ANSI31", scale=1, angle=0)
    edges = pattern.paths.add_edge_path(flags=1)
    edges.add_line((60, 0), (100, 0))
    edges.add_arc((100, 15), 15, -90, 90)
    edges.add_line((100, 30), (80, 30))
    edges.add_ellipse((70, 30), (10, 0), 0.5, 0, 180)
    edges.add_spline(control_points=[(60, 30), (55, 20), (65, 10), (60, 0)], degree=3,
                     knot_values=[0, 0, 0, 0, 1, 1, 1, 1])
    cross = msp.add_hatch(color=7)
    cross.set_pattern_fill("ANSI37", scale=2, angle=30)
    cross.paths.add_polyline_path([(0, 40), (40, 40, 0.5), (40, 70), (0, 70)], is_closed=True, flags=1)
    doc.saveas(os.path.join(folder, "hatch.dxf"))


def spline(folder):
    doc, msp = new()
    msp.add_open_spline([(0, 0), (10, 20), (30, -10), (40, 10), (50, 0)], degree=3)
    msp.add_spline(fit_points=[(0, 30), (15, 45), (30, 30), (45, 45)])
    doc.saveas(os.path.join(folder, "spline.dxf"))
    # ezdxf's own drawing of a closed (periodic) spline runs off its knot range, so this one is checked
    # exactly only.
    doc, msp = new()
    msp.add_spline().set_closed([(60, 0, 0), (80, 0, 0), (80, 20, 0), (60, 20, 0)], degree=3)
    doc.saveas(os.path.join(folder, "spline_closed.dxf"))


def basic(folder):
    """Entities drawn before MTEXT and the rest came: lines, arcs, circles, TEXT, a block."""
    doc, msp = new()
    block = doc.blocks.new("BOLT")
    block.add_circle((0, 0), 3)
    block.add_line((-3, 0), (3, 0))
    msp.add_line((0, 0), (60, 0))
    msp.add_line((60, 0), (60, 40))
    msp.add_arc((30, 20), 15, 20, 250)
    msp.add_circle((10, 30), 6)
    msp.add_text("BASIC 42", dxfattribs={"height": 4, "insert": (5, 5)})
    msp.add_blockref("BOLT", (45, 30))
    doc.saveas(os.path.join(folder, "basic.dxf"))


def ellipse(folder):
    doc, msp = new()
    msp.add_ellipse((0, 0), major_axis=(20, 0), ratio=0.5)
    msp.add_ellipse((50, 0), major_axis=(10, 10), ratio=0.3)
    msp.add_ellipse((0, 40), major_axis=(0, 15), ratio=0.6, start_param=0, end_param=math.pi * 1.5)
    doc.saveas(os.path.join(folder, "ellipse.dxf"))


def title_block(doc):
    block = doc.blocks.new("TITLE")
    block.add_lwpolyline([(0, 0), (80, 0), (80, 20), (0, 20)], close=True)
    block.add_line((0, 10), (80, 10))
    block.add_attdef("NAME", (2, 13), dxfattribs={"height": 3.5})
    block.add_attdef("NUMBER", (2, 3), dxfattribs={"height": 3.5})
    block.add_attdef("SECRET", (40, 3), dxfattribs={"height": 3.5})
    return block


def attributes(folder):
    doc, msp = new()
    title_block(doc)
    insert = msp.add_blockref("TITLE", (10, 10))
    insert.add_auto_attribs({"NAME": "Shaft", "NUMBER": "A-1001", "SECRET": "hidden"})
    for attrib in insert.attribs:
        if attrib.dxf.tag == "SECRET":
            attrib.is_invisible = True
    doc.saveas(os.path.join(folder, "attrib.dxf"))


def widths(folder):
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (30, 0), (30, 20)], dxfattribs={"const_width": 2})
    # An arrow: wide to narrow on the last piece.
    msp.add_lwpolyline([(0, 40, 1, 1), (30, 40, 4, 0), (40, 40, 0, 0)], format="xyse")
    msp.add_polyline2d([(50, 0), (80, 0), (80, 30)], dxfattribs={"default_start_width": 1.5,
                                                                  "default_end_width": 1.5})
    doc.saveas(os.path.join(folder, "widths.dxf"))


def leader(folder):
    doc, msp = new()
    msp.add_leader([(0, 0), (20, 20), (40, 20)])
    msp.add_line((-5, -5), (5, 5))
    doc.saveas(os.path.join(folder, "leader.dxf"))


def face(folder):
    doc, msp = new()
    f = msp.add_3dface([(0, 0, 0), (30, 0, 0), (30, 20, 5), (0, 20, 5)])
    f.dxf.invisible = 2  # the second edge, from corner 2 to corner 3
    msp.add_3dface([(40, 0, 0), (60, 0, 0), (50, 20, 0)])
    doc.saveas(os.path.join(folder, "face.dxf"))


def xline(folder):
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (40, 0), (40, 30), (0, 30)], close=True)
    msp.add_xline((20, 15), (1, 1, 0))
    msp.add_ray((20, 15), (1, -0.2, 0))
    doc.saveas(os.path.join(folder, "xline.dxf"))


def mirrored(folder):
    """A part and its mirror image: ezdxf stores the mirrored planar entities with extrusion (0, 0, -1)."""
    doc, msp = new()
    block = doc.blocks.new("PIN")
    block.add_circle((0, 0), 2)
    block.add_line((0, 0), (4, 0))
    part = [
        msp.add_arc((20, 10), 8, 0, 120),
        msp.add_circle((30, 20), 3),
        msp.add_lwpolyline([(10, 0), (25, 0, 0.5), (35, 5)], format="xyb"),
        msp.add_text("PART", dxfattribs={"height": 3, "insert": (10, 25)}),
        msp.add_blockref("PIN", (15, 15)),
        msp.add_solid([(20, 30), (26, 30), (20, 34)]),
        msp.add_ellipse((40, 10), major_axis=(6, 2), ratio=0.5, start_param=0, end_param=math.pi),
    ]
    filled = msp.add_hatch(color=7)
    filled.paths.add_polyline_path([(40, 25), (48, 25), (44, 33)], is_closed=True)
    part.append(filled)
    mirror = Matrix44.scale(-1, 1, 1)
    for entity in part:
        copy = entity.copy()
        msp.add_entity(copy)
        copy.transform(mirror)
    doc.saveas(os.path.join(folder, "mirrored.dxf"))


def mechanical_part(msp, dx=0.0, dy=0.0, with_title=True):
    """A flanged shaft: outline, hidden and centre lines, a hatched section, notes and a title block."""
    def p(x, y):
        return (x + dx, y + dy)
    msp.add_lwpolyline([p(0, 0), p(60, 0), p(60, 10), p(80, 10), p(80, 30), p(60, 30), p(60, 40), p(0, 40)],
                       close=True, dxfattribs={"layer": "OUTLINE"})
    msp.add_line(p(20, 0), p(20, 40), dxfattribs={"layer": "HIDDEN"})
    msp.add_line(p(40, 0), p(40, 40), dxfattribs={"layer": "HIDDEN"})
    msp.add_line(p(-5, 20), p(85, 20), dxfattribs={"layer": "CENTER"})
    section = msp.add_hatch(color=7, dxfattribs={"layer": "SECTION"})
    section.set_pattern_fill("ANSI31", scale=1)
    section.paths.add_polyline_path([p(100, 0), p(140, 0), p(140, 40), p(100, 40)], is_closed=True, flags=1)
    bore = section.paths.add_edge_path(flags=16)
    bore.add_arc(p(120, 20), 8, 0, 360)
    msp.add_circle(p(120, 20), 8, dxfattribs={"layer": "OUTLINE"})
    msp.add_lwpolyline([p(100, 0), p(140, 0), p(140, 40), p(100, 40)], close=True, dxfattribs={"layer": "OUTLINE"})
    msp.add_spline([p(0, 50), p(20, 60), p(40, 45), p(60, 55), p(80, 50)], dxfattribs={"layer": "OUTLINE"})
    msp.add_ellipse(p(120, 55), major_axis=(12, 0), ratio=0.4, dxfattribs={"layer": "OUTLINE"})
    msp.add_mtext("NOTES:\\P1. Break sharp edges.\\P2. %%c20 H7 bore.",
                  dxfattribs={"char_height": 2.5, "insert": p(0, -10), "width": 70, "layer": "TEXT"})
    if with_title:
        insert = msp.add_blockref("TITLE", p(90, -30))
        insert.add_auto_attribs({"NAME": "Flanged shaft", "NUMBER": "M-42", "SECRET": ""})


def setup_mechanical(doc):
    doc.layers.add("OUTLINE", color=7)
    doc.layers.add("HIDDEN", color=7, linetype="HIDDEN")
    doc.layers.add("CENTER", color=7, linetype="CENTER")
    doc.layers.add("SECTION", color=7)
    doc.layers.add("TEXT", color=7)
    title_block(doc)


def mechanical(folder):
    doc, msp = new()
    setup_mechanical(doc)
    mechanical_part(msp)
    doc.saveas(os.path.join(folder, "mechanical.dxf"))


def mechanical_scaled(folder, count):
    """The mechanical part on a grid, and the same entities as plain lines (each entity one LINE)."""
    doc, msp = new()
    setup_mechanical(doc)
    lines_doc, lines_msp = new()
    per_part = 12
    parts = max(1, count // per_part)
    side = int(math.ceil(math.sqrt(parts)))
    for i in range(parts):
        dx, dy = (i % side) * 160.0, (i // side) * 120.0
        mechanical_part(msp, dx, dy)
        for k in range(per_part):
            lines_msp.add_line((dx, dy + k * 3), (dx + 140, dy + k * 3))
    doc.saveas(os.path.join(folder, "mechanical_%d.dxf" % count))
    lines_doc.saveas(os.path.join(folder, "mechanical_%d_lines.dxf" % count))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if len(sys.argv) == 3:
        mechanical_scaled(folder, int(sys.argv[2]))
        return
    for make in (basic, mtext, hatch, spline, ellipse, attributes, widths, leader, face, xline, mirrored, mechanical):
        make(folder)


main()
