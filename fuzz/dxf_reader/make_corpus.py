#!/usr/bin/python3
"""Writes seed files for the DXF reader target with ezdxf: every entity the reader collects (POINT,
SOLID, TRACE, LINE, ARC, CIRCLE, TEXT with its details, LWPOLYLINE and POLYLINE with bulges, INSERT
arrays, a rendered DIMENSION) in R12 and R2000; MTEXT with its codes, HATCH boundaries and patterns,
SPLINE, ELLIPSE, attributes, widths, LEADER, 3DFACE, XLINE, RAY and mirrored parts; and a block that
inserts itself as a large array. Run from this folder."""
import ezdxf
from ezdxf.math import Matrix44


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
        msp.add_mtext("still drawn")
        msp.add_ellipse((0, 0), (5, 0), 0.5)
    msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(50, 0)).render()


def new_entities(doc):
    msp = doc.modelspace()
    msp.add_mtext("a\\P{\\H2x;\\C1;\\fArial|b1;b} \\S1/2; \\S1^2; \\S1#2; %%c \\U+00C4 \\L\\Ou\\o\\l \\T2;\\Q9;\\W2;w",
                  dxfattribs={"char_height": 2, "width": 10, "attachment_point": 5, "text_direction": (1, 1, 0)})
    solid = msp.add_hatch()
    solid.paths.add_polyline_path([(0, 0), (9, 0, 0.4), (9, 9), (0, 9)], is_closed=True, flags=1)
    solid.paths.add_edge_path(flags=16).add_arc((4, 4), 2, 0, 360)
    pattern = msp.add_hatch()
    pattern.set_pattern_fill("ANSI37", scale=0.5, angle=15)
    edges = pattern.paths.add_edge_path(flags=1)
    edges.add_line((20, 0), (30, 0))
    edges.add_arc((30, 5), 5, -90, 90, ccw=False)
    edges.add_ellipse((25, 10), (5, 0), 0.5, 0, 180)
    edges.add_spline(control_points=[(20, 10), (18, 5), (20, 0)], degree=2, knot_values=[0, 0, 0, 1, 1, 1])
    msp.add_open_spline([(0, 0), (5, 9), (9, 0), (12, 5)])
    msp.add_spline(fit_points=[(0, 20), (5, 25), (10, 20)])
    msp.add_rational_spline([(0, 30), (5, 35), (10, 30)], weights=[1, 2, 1], degree=2)
    msp.add_ellipse((40, 0), major_axis=(5, 5), ratio=0.3, start_param=1, end_param=4)
    block = doc.blocks.new("TAG")
    block.add_attdef("A", (0, 0), dxfattribs={"height": 1})
    ref = msp.add_blockref("TAG", (50, 0))
    ref.add_auto_attribs({"A": "value"})
    msp.add_lwpolyline([(0, 40, 1, 0), (9, 40, 2, 0.5)], format="xyse", dxfattribs={"const_width": 0.5})
    msp.add_leader([(0, 50), (5, 55), (9, 55)])
    msp.add_3dface([(0, 60, 0), (9, 60, 1), (9, 69, 2), (0, 69, 0)]).dxf.invisible = 5
    msp.add_xline((0, 0), (1, 2, 0))
    msp.add_ray((0, 0), (-1, 1, 0))
    arc = msp.add_arc((60, 10), 4, 10, 200)
    msp.add_entity(arc.copy())
    msp[-1].transform(Matrix44.scale(-1, 1, 1))


def self_inserting_array():
    """A block holding a LINE and an INSERT of itself as a 100000 x 100000 array."""
    line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
    insert = "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n70\n100000\n71\n100000\n44\n1\n45\n1\n"
    text = ("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + line + insert +
            "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line +
            "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n")
    with open("corpus/block_inserting_itself_array.dxf", "w", newline="\n") as out:
        out.write(text)


for version in ("R12", "R2000"):
    doc = ezdxf.new(version, setup=True)
    fill(doc)
    doc.saveas("corpus/ezdxf_every_entity_%s.dxf" % version.lower())
doc = ezdxf.new("R2010")
new_entities(doc)
doc.saveas("corpus/ezdxf_new_entities_r2010.dxf")
self_inserting_array()
