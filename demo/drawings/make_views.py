#!/usr/bin/python3
"""Writes the DXF views of three demo articles (shaft, flange, bracket) with ezdxf: front and side
views with centre lines, hidden edges, dimensions and a title text, as the drawing generator hands
them to the print program; the flange's side view is a hatched section with an MTEXT note beside it.
Drawings are in millimetres, dimensioned in a millimetre style whose texts read the measured length
at a height that stays readable on an A4 page. Run from this folder: /usr/bin/python3 make_views.py"""
import math

import ezdxf

# Text and arrow sizes in drawing units (mm) of the dimension style every view uses.
DIMENSION_STYLE = "MM"
TEXT_HEIGHT = 3.5


def new_drawing():
    # Line types and text styles only: ezdxf's own dimension styles are made for metres.
    doc = ezdxf.new("R2000", setup=["linetypes", "styles"], units=4)
    doc.header["$MEASUREMENT"] = 1
    doc.header["$LUNITS"] = 2
    doc.dimstyles.new(DIMENSION_STYLE, dxfattribs={
        "dimtxsty": "Standard", "dimtxt": TEXT_HEIGHT, "dimasz": 3.0, "dimexe": 2.0, "dimexo": 1.0,
        "dimgap": 1.0, "dimlfac": 1.0, "dimscale": 1.0, "dimdec": 0, "dimzin": 8, "dimtad": 1,
        "dimtih": 0, "dimtoh": 0, "dimclrd": 3, "dimclre": 3, "dimclrt": 7})
    doc.header["$DIMSTYLE"] = DIMENSION_STYLE
    doc.layers.add("VISIBLE", color=7)
    doc.layers.add("HIDDEN", color=8, linetype="DASHED")
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    doc.layers.add("DIM", color=3)
    doc.layers.add("TEXT", color=7)
    doc.layers.add("SECTION", color=4)
    return doc


def dim(msp, p1, p2, base, angle=0):
    msp.add_linear_dim(base=base, p1=p1, p2=p2, angle=angle, dimstyle=DIMENSION_STYLE,
                       dxfattribs={"layer": "DIM"}).render()


def shaft():
    doc = new_drawing()
    msp = doc.modelspace()
    # front view: stepped shaft 0..160 along x, diameters 40 / 30 / 25
    steps = [(0, 20), (60, 20), (60, 15), (130, 15), (130, 12.5), (160, 12.5)]
    top = [(x, y) for x, y in steps]
    bottom = [(x, -y) for x, y in reversed(steps)]
    msp.add_lwpolyline(top + bottom + [(0, 20)], dxfattribs={"layer": "VISIBLE"})
    for x, y in [(60, 15), (130, 12.5)]:
        msp.add_line((x, -y), (x, y), dxfattribs={"layer": "VISIBLE"})
    msp.add_line((-8, 0), (168, 0), dxfattribs={"layer": "CENTER"})
    # keyway, hidden
    msp.add_lwpolyline([(80, 4), (115, 4), (115, -4), (80, -4)], close=True, dxfattribs={"layer": "HIDDEN"})
    # side view
    for r in (20, 15):
        msp.add_circle((230, 0), r, dxfattribs={"layer": "VISIBLE"})
    msp.add_line((205, 0), (255, 0), dxfattribs={"layer": "CENTER"})
    msp.add_line((230, -25), (230, 25), dxfattribs={"layer": "CENTER"})
    dim(msp, (0, 20), (160, 20), (0, 40))
    dim(msp, (0, 20), (60, 20), (0, 30))
    dim(msp, (0, -20), (0, 20), (-20, 0), angle=90)
    msp.add_text("SHAFT QS-40", dxfattribs={"layer": "TEXT", "height": 5}).set_pos((0, -45))
    doc.saveas("shaft.dxf")


def flange():
    doc = new_drawing()
    msp = doc.modelspace()
    # front view: disc with hub and six holes
    msp.add_circle((0, 0), 60, dxfattribs={"layer": "VISIBLE"})
    msp.add_circle((0, 0), 25, dxfattribs={"layer": "VISIBLE"})
    msp.add_circle((0, 0), 45, dxfattribs={"layer": "CENTER"})
    for i in range(6):
        a = math.radians(60 * i + 30)
        msp.add_circle((45 * math.cos(a), 45 * math.sin(a)), 6, dxfattribs={"layer": "VISIBLE"})
    msp.add_line((-68, 0), (68, 0), dxfattribs={"layer": "CENTER"})
    msp.add_line((0, -68), (0, 68), dxfattribs={"layer": "CENTER"})
    # section A-A: plate 16 thick, hub 30 long, bore 50; the cut faces above and below the bore hatched
    for side in (1, -1):
        half = [(100, 25 * side), (130, 25 * side), (130, 40 * side), (116, 40 * side), (116, 60 * side),
                (100, 60 * side)]
        msp.add_lwpolyline(half, close=True, dxfattribs={"layer": "VISIBLE"})
        hatch = msp.add_hatch(color=4, dxfattribs={"layer": "SECTION"})
        hatch.set_pattern_fill("ANSI31", scale=1.0)
        hatch.paths.add_polyline_path(half, is_closed=True)
    msp.add_line((92, 0), (138, 0), dxfattribs={"layer": "CENTER"})
    msp.add_text("A-A", dxfattribs={"layer": "TEXT", "height": 5}).set_pos((106, 66))
    msp.add_arc((45, 45), 5, 0, 90, dxfattribs={"layer": "VISIBLE"})
    dim(msp, (100, 60), (130, 60), (100, 75))
    dim(msp, (-60, 0), (60, 0), (0, -75))
    dim(msp, (130, -25), (130, 25), (145, 0), angle=90)
    msp.add_mtext("Notes:\\P1. Section A-A through two bolt holes\\P2. Sealing face raised, Ra 3.2\\P"
                  "3. Edges not dimensioned broken 0.5 x 45\u00b0",
                  dxfattribs={"layer": "TEXT", "char_height": TEXT_HEIGHT, "width": 95,
                              "style": "Standard"}).set_location((160, 60), attachment_point=1)
    msp.add_text("FLANGE DN 50 PN 16", dxfattribs={"layer": "TEXT", "height": 5}).set_pos((-60, -95))
    doc.saveas("flange.dxf")


def bracket():
    doc = new_drawing()
    msp = doc.modelspace()
    # L-bracket with a rounded inner corner: a quarter circle of radius 10 about (20, 20), turning clockwise
    # (negative bulge) from the foot's top edge into the upright's inner edge
    msp.add_lwpolyline([(0, 0, 0), (120, 0, 0), (120, 10, 0), (20, 10, -0.4142), (10, 20, 0), (10, 90, 0), (0, 90, 0)],
                       format="xyb", close=True, dxfattribs={"layer": "VISIBLE"})
    # slot 40 long and 4 wide in the foot: two straight long sides joined by semicircular ends (bulge 1 on the
    # short sides, counter-clockwise, so each end bows outwards)
    msp.add_lwpolyline([(42, 3, 0), (78, 3, 1), (78, 7, 0), (42, 7, 1)], format="xyb", close=True,
                       dxfattribs={"layer": "HIDDEN"})
    for y in (40, 70):
        msp.add_circle((5, y), 3, dxfattribs={"layer": "VISIBLE"})
    msp.add_solid([(150, 0), (170, 0), (150, 10), (170, 10)], dxfattribs={"layer": "VISIBLE", "color": 5})
    dim(msp, (0, 0), (120, 0), (0, -20))
    dim(msp, (0, 0), (0, 90), (-20, 0), angle=90)
    msp.add_text("BRACKET WB-90", dxfattribs={"layer": "TEXT", "height": 5}).set_pos((40, 60))
    doc.saveas("bracket.dxf")


if __name__ == "__main__":
    shaft()
    flange()
    bracket()
