#!/usr/bin/python3
"""Writes the seed metafiles of the fuzz corpus: every record kind the player knows, once each."""
import struct
import sys
from pathlib import Path


def record(function, *words):
    return struct.pack('<IH', len(words) + 3, function) + b''.join(struct.pack('<H', w & 0xFFFF) for w in words)


def metafile(records, objects=4, placeable=None):
    body = b''.join(records) + record(0)
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(body) // 2, objects, 0, 0)
    head = b''
    if placeable:
        head = struct.pack('<IHhhhhHIH', 0x9AC6CDD7, 0, *placeable, 0, 0)
    return head + header + body


def text(data):
    data = data + b'\0' * (len(data) % 2)
    return struct.unpack('<%dH' % (len(data) // 2), data)


def dib():
    info = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, 0, 0, 0, 0, 0)
    return text(info + bytes([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0]))


shapes = metafile([
    record(0x020B, 0, 0), record(0x020C, 500, 1000), record(0x0103, 8),
    record(0x02FA, 0, 20, 0, 255, 0), record(0x02FC, 0, 0xFF00, 0, 0),
    record(0x012D, 0), record(0x012D, 1),
    record(0x041B, 400, 300, 100, 100), record(0x0418, 500, 1000, 0, 0),
    record(0x061C, 50, 50, 450, 950, 50, 50), record(0x0817, 0, 0, 500, 1000, 500, 1000, 0, 0),
    record(0x081A, 0, 0, 500, 1000, 500, 1000, 0, 0), record(0x0830, 0, 0, 500, 1000, 500, 1000, 0, 0),
    record(0x0324, 3, 0, 0, 100, 0, 50, 80), record(0x0325, 2, 0, 0, 999, 499),
    record(0x0538, 2, 3, 3, 0, 0, 10, 0, 5, 5, 20, 20, 30, 20, 25, 25),
    record(0x0214, 0, 0), record(0x0213, 100, 100), record(0x001E), record(0x0416, 300, 300, 0, 0),
    record(0x0127, 0xFFFF), record(0x01F0, 0),
], placeable=(0, 0, 1000, 500, 1440))
texts = metafile([
    record(0x02FB, 0xFF9C, 0, 0, 0, 400, 0, 0, 0, 0, *text(b'Arial\0')), record(0x012D, 0),
    record(0x0209, 0, 0), record(0x012E, 24), record(0x0102, 1),
    record(0x0521, 5, *text(b'Gr\xfc\xdfe'), 100, 100),
    record(0x0A32, 200, 100, 4, 6, 0, 0, 300, 300, *text(b'Text')),
])
bitmaps = metafile([
    record(0x0F43, 0x20, 0xCC, 0, 2, 2, 0, 0, 100, 100, 0, 0, *dib()),
    record(0x0B41, 0x20, 0xCC, 2, 2, 0, 0, 50, 50, 10, 10, *dib()),
    record(0x0940, 0x20, 0xCC, 0, 0, 2, 2, 0, 0, *dib()),
    record(0x0940, 0x20, 0xCC, 0, 0, 0, 2, 2, 0, 0),
    record(0x00F7, 0x300, 0), record(0x06FF, 0, 0),
])

folder = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / 'corpus')
folder.mkdir(exist_ok=True)
for name, data in (('shapes.wmf', shapes), ('texts.wmf', texts), ('bitmaps.wmf', bitmaps)):
    (folder / name).write_bytes(data)
