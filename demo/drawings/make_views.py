#!/usr/bin/python3
"""Writes the DXF views of three demo articles (shaft, flange, bracket) with ezdxf: front and side
views with centre lines, hidden edges, dimensions and a title text, as the drawing generator hands
them to the print program. Run from this folder: /usr/bin/python3 make_views.py"""
import ezdxf


def new_drawing():
    doc = ezdxf.new("R2000", setup=True)
    doc.layers.add("VISIBLE", color=7)
    doc.layers.add("HIDDEN", color=8, linetype="DASHED")
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    doc.layers.add("DIM", color=3)
    doc.layers.add("TEXT", color=7)
    return doc


def dim(msp, p1, p2, base, angle=0):
    msp.add_linear_dim(base=base, p1=p1, p2=p2, angle=angle, dxfattribs={"layer": "DIM"}).render()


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
    import math
    for i in range(6):
        a = math.radians(60 * i + 30)
        msp.add_circle((45 * math.cos(a), 45 * math.sin(a)), 6, dxfattribs={"layer": "VISIBLE"})
    msp.add_line((-68, 0), (68, 0), dxfattribs={"layer": "CENTER"})
    msp.add_line((0, -68), (0, 68), dxfattribs={"layer": "CENTER"})
    # section: plate 16 thick, hub 30 long
    msp.add_lwpolyline([(100, -60), (116, -60), (116, -40), (130, -40), (130, 40), (116, 40), (116, 60), (100, 60)],
                       close=True, dxfattribs={"layer": "VISIBLE"})
    msp.add_lwpolyline([(100, -25), (130, -25), (130, 25), (100, 25)], close=True, dxfattribs={"layer": "HIDDEN"})
    msp.add_arc((45, 45), 5, 0, 90, dxfattribs={"layer": "VISIBLE"})
    dim(msp, (100, 60), (130, 60), (100, 75))
    dim(msp, (-60, 0), (60, 0), (0, -75))
    msp.add_text("FLANGE DN 50 PN 16", dxfattribs={"layer": "TEXT", "height": 5}).set_pos((-60, -95))
    doc.saveas("flange.dxf")


def bracket():
    doc = new_drawing()
    msp = doc.modelspace()
    # L-bracket with a slot and rounded corner (bulge)
    msp.add_lwpolyline([(0, 0, 0), (120, 0, 0), (120, 10, 0), (20, 10, 0.4142), (10, 20, 0), (10, 90, 0), (0, 90, 0)],
                       format="xyb", close=True, dxfattribs={"layer": "VISIBLE"})
    msp.add_lwpolyline([(40, 3, 1), (80, 3, 0), (80, 7, 1), (40, 7, 0)], format="xyb", close=True,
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
