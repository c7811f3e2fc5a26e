#!/usr/bin/python3
"""Checks the demo drawings as a CAD program that verifies structure meets them: every drawing of the
folder and of its list opens in ezdxf without recovery; the views are in millimetres and each dimension
reads its measured length at a readable height; one drawing shows a hatched section and an MTEXT note.
   check_drawings.py <demo/drawings folder>"""
import pathlib
import sys

import ezdxf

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
