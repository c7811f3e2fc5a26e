#!/usr/bin/python3
"""Checks the demo drawings as a CAD program that verifies structure meets them: every drawing of the
folder and of its list opens in ezdxf without recovery; the views are in millimetres and each dimension
reads its measured length at a readable height; every hidden edge lies inside the outline of its part;
one drawing shows a hatched section and an MTEXT note.
   check_drawings.py <demo/drawings folder>"""
import pathlib
import sys

import ezdxf
from ezdxf import path

MIN_TEXT_HEIGHT = 2.5  # mm on a 1:1 sheet
failures = []


def fail(text):
    failures.append(text)


def dimension_texts(doc, dimension):
    block = doc.blocks.get(dimension.dxf.geometry)
    if block is None:
        return []
    found = []
    for entity in block:
        if entity.dxftype() == "MTEXT":
            found.append((entity.plain_text(), entity.dxf.char_height))
        elif entity.dxftype() == "TEXT":
            found.append((entity.dxf.text, entity.dxf.height))
    return found


def drawn_path(entity):
    """The entity's path, arcs and bulges included; None for an entity that is no curve."""
    try:
        return path.make_path(entity)
    except TypeError:
        return None


def corners(drawn):
    return [(point.x, point.y) for point in drawn.flattening(0.05)]


def inside(point, outline):
    x, y = point
    crossed = False
    for (x1, y1), (x2, y2) in zip(outline, outline[1:] + outline[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossed = not crossed
    return crossed


def check_hidden_edges(name, doc):
    # An edge is hidden behind the part's own faces, so it never reaches past the outline of its view: a bulge
    # on the wrong side of a polyline draws a hidden arc across the part and its dimensions.
    outlines = [corners(drawn) for drawn in map(drawn_path, doc.modelspace().query('LWPOLYLINE[layer=="VISIBLE"]'))
                if drawn.is_closed]
    for entity in doc.modelspace().query('*[layer=="HIDDEN"]'):
        drawn = drawn_path(entity)
        if drawn is None:
            continue
        points = corners(drawn)
        if not any(all(inside(point, outline) for point in points) for outline in outlines):
            xs, ys = [x for x, _ in points], [y for _, y in points]
            fail(f"{name}: a hidden {entity.dxftype()} spanning x {min(xs):g} to {max(xs):g}, y {min(ys):g} to "
                 f"{max(ys):g} reaches outside its part's outline")


def check_views(name, doc):
    if doc.header.get("$INSUNITS") != 4:
        fail(f"{name}: drawing units are not millimetres ($INSUNITS {doc.header.get('$INSUNITS')})")
    for dimension in doc.modelspace().query("DIMENSION"):
        measured = dimension.get_measurement()
        texts = dimension_texts(doc, dimension)
        if not texts:
            fail(f"{name}: a dimension of {measured:g} has no text")
            continue
        for text, height in texts:
            if text.strip() != f"{measured:g}":
                fail(f"{name}: a dimension of {measured:g} reads {text!r}")
            if height < MIN_TEXT_HEIGHT:
                fail(f"{name}: a dimension text of {measured:g} is {height:g} high")
    check_hidden_edges(name, doc)


def main(folder):
    folder = pathlib.Path(folder)
    drawings = sorted(folder.glob("*.dxf"))
    listed = [line.split(";", 1)[0] for line in (folder / "drawings.txt").read_text().splitlines() if line.strip()]
    for name in listed:
        if not (folder / name).is_file():
            fail(f"drawings.txt names {name}, which is missing")
    kinds = set()
    for path in drawings:
        try:
            doc = ezdxf.readfile(path)
        except (ezdxf.DXFStructureError, IOError) as error:
            fail(f"{path.name}: ezdxf refuses it: {error}")
            continue
        kinds.update(entity.dxftype() for entity in doc.modelspace())
        if doc.dxfversion > "AC1009":  # the views written by make_views.py
            check_views(path.name, doc)
    for kind in ("HATCH", "MTEXT", "DIMENSION"):
        if kind not in kinds:
            fail(f"no demo drawing holds a {kind}")
    for text in failures:
        print(text)
    print(f"{len(drawings)} drawings checked, {len(failures)} faults")
    return 1 if failures or not drawings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
