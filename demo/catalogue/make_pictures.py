#!/usr/bin/python3
"""Writes the demo catalogue's generated pictures: the article list's fallback pictures (empty*.png for
articles and product groups) and the flange's information picture as a Windows metafile (F-3050.wmf).

Standard library only (struct, zlib); run it from anywhere: ./make_pictures.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ARTICLE = os.path.join(HERE, "Previews", "Article")
GROUP = os.path.join(HERE, "Previews", "PG")


def png(path, width, height, pixel):
    """An RGB PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def empty_picture(width, height):
    """A grey frame with a diagonal cross on white: "no picture"."""
    def pixel(x, y):
        edge = x in (0, width - 1) or y in (0, height - 1)
        cross = abs(x * (height - 1) - y * (width - 1)) < width or abs(x * (height - 1) - (height - 1 - y) * (width - 1)) < width
        if edge or cross:
            return (160, 160, 160)
        return (255, 255, 255)
    return pixel


class Wmf:
    """Records of a Windows metafile: 16-bit words, each record led by its size in words and its function."""

    def __init__(self):
        self.records = []
        self.objects = 0

    def record(self, function, *words, data=b""):
        body = b"".join(struct.pack("<h", w) if w < 0 else struct.pack("<H", w) for w in words) + data
        if len(body) % 2:
            body += b"\0"
        self.records.append(struct.pack("<IH", 3 + len(body) // 2, function) + body)

    def create(self, function, *words, data=b""):
        self.record(function, *words, data=data)
        self.objects += 1
        return self.objects - 1

    def bytes(self, bounds, units_per_inch):
        self.record(0x0000)  # end of file
        body = b"".join(self.records)
        largest = max(len(r) for r in self.records) // 2
        header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(body) // 2, self.objects, largest, 0)
        left, top, right, bottom = bounds
        placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, units_per_inch, 0)
        checksum = 0
        for (word,) in struct.iter_unpack("<H", placeable[:20]):
            checksum ^= word
        return placeable + struct.pack("<H", checksum) + header + body


def flange_wmf():
    """A front view of the weld-neck flange: plate, neck, four bolt holes and a caption."""
    w = Wmf()
    w.record(0x020B, 0, 0)  # SetWindowOrg(y, x)
    w.record(0x020C, 960, 1440)  # SetWindowExt(y, x)
    w.record(0x0102, 1)  # SetBkMode transparent
    pen = w.create(0x02FA, 0, 12, 0, data=struct.pack("<BBBB", 40, 40, 90, 0))  # CreatePenIndirect
    plate = w.create(0x02FC, 0, data=struct.pack("<BBBBH", 200, 210, 225, 0, 0))  # CreateBrushIndirect
    hole = w.create(0x02FC, 0, data=struct.pack("<BBBBH", 255, 255, 255, 0, 0))
    face = b"Arial".ljust(32, b"\0")
    font = w.create(0x02FB, -90, 0, 0, 0, 700, data=struct.pack("<BBBBBBBB", 0, 0, 0, 0, 0, 0, 0, 0) + face)
    w.record(0x012D, pen)  # SelectObject
    w.record(0x012D, plate)
    w.record(0x0418, 840, 1020, 60, 240)  # Ellipse(bottom, right, top, left): the plate
    w.record(0x012D, hole)
    w.record(0x0418, 600, 780, 300, 480)  # the bore
    for cx, cy in ((630, 150), (630, 750), (330, 450), (930, 450)):
        w.record(0x0418, cy + 45, cx + 45, cy - 45, cx - 45)
    w.record(0x0214, 450, 200)  # MoveTo(y, x)
    w.record(0x0213, 450, 1060)  # LineTo: the centre lines
    w.record(0x0214, 110, 630)
    w.record(0x0213, 790, 630)
    w.record(0x012D, plate)
    w.record(0x041B, 900, 1400, 700, 1100)  # Rectangle: the neck seen from the side
    w.record(0x012D, font)
    w.record(0x0209, 20 | 20 << 8, 120)  # SetTextColor: dark blue (red and green, then blue)
    text = b"DN 50"
    w.record(0x0521, len(text), data=text + (b"\0" if len(text) % 2 else b"") + struct.pack("<hh", 60, 1110))
    return w.bytes((0, 0, 1440, 960), 1440)


def main():
    png(os.path.join(ARTICLE, "empty.png"), 120, 90, empty_picture(120, 90))
    png(os.path.join(ARTICLE, "empty_sm.png"), 120, 90, empty_picture(120, 90))
    png(os.path.join(ARTICLE, "empty_vsm.png"), 43, 32, empty_picture(43, 32))
    png(os.path.join(GROUP, "empty.png"), 120, 90, empty_picture(120, 90))
    with open(os.path.join(ARTICLE, "F-3050.wmf"), "wb") as out:
        out.write(flange_wmf())


if __name__ == "__main__":
    main()
