#!/usr/bin/python3
"""Writes seed files for the DXF reader target with ezdxf: every entity the reader collects (POINT,
SOLID, TRACE, LINE, ARC, CIRCLE, TEXT with its details, LWPOLYLINE and POLYLINE with bulges, INSERT
arrays, a rendered DIMENSION) in R12 and R2000, and some it names as skipped. Run from this folder."""
import ezdxf


def fill(doc):
    msp = doc.modelspace()
    doc.linetypes.add("DASHED2", pattern=[7.5, 5.0, -2.5])
    doc.layers.add("EDGES", color=5, linetype="DASHED2")
    blk = doc.blocks.new("NUT", base_point=(1, 1))
    blk.add_circle((1, 1), 2, dxfattribs={"color": 0})
    blk.add_line((0, 0), (2, 2), dxfattribs={"layer": "0"})
    msp.add_point((1, 2))
    msp.add_solid([(0, 0), (4, 0), (0, 4), (4, 4)])
    msp.add_trace([(5, 0), (9, 0), (5, 1), (9, 1)])
    msp.add_line((0, 0), (50, 20), dxfattribs={"layer": "EDGES"})
    msp.add_arc((10, 10), 5, 30, 300)
    msp.add_circle((20, 20), 7, dxfattribs={"color": 3})
    t = msp.add_text("Text %%c20 %%d", dxfattribs={"height": 2.5, "rotation": 30, "width": 0.8, "oblique": 12})
    t.set_pos((5, 5), (30, 5), align="FIT")
    msp.add_text("middle", dxfattribs={"height": 2}).set_pos((40, 40), align="MIDDLE_CENTER")
    msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1)], format="xyseb", close=True)
    msp.add_blockref("NUT", (30, 30), dxfattribs={"color": 4, "rotation": 15, "xscale": 2, "yscale": 2})
    ins = msp.add_blockref("NUT", (60, 0))
    ins.dxf.column_count = 3
    ins.dxf.row_count = 2
    ins.dxf.column_spacing = 5
    ins.dxf.row_spacing = 6
    if doc.dxfversion != "AC1009":
        msp.add_lwpolyline([(0, 0, 0.3), (5, 5, 0), (9, 2, 1)], format="xyb")
        msp.add_mtext("skipped")
        msp.add_ellipse((0, 0), (5, 0), 0.5)
    msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(50, 0)).render()


for version in ("R12", "R2000"):
    doc = ezdxf.new(version, setup=True)
    fill(doc)
    doc.saveas("corpus/ezdxf_every_entity_%s.dxf" % version.lower())
