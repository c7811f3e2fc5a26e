#!/usr/bin/python3
"""Renders DXF drawings to PNG with ezdxf's drawing add-on and matplotlib: black and coloured ink on white.

Usage: ezdxf_render_png.py SIZE_PIXELS DRAWING.dxf OUTPUT.png [DRAWING.dxf OUTPUT.png ...]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402


def render(source, target, pixels):
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    figure = plt.figure(figsize=(1, 1), dpi=pixels)
    axes = figure.add_axes([0, 0, 1, 1])
    context = RenderContext(doc)
    context.set_current_layout(msp)
    properties = LayoutProperties.from_layout(msp)
    properties.set_colors("#ffffff")
    Frontend(context, MatplotlibBackend(axes)).draw_layout(msp, finalize=True, layout_properties=properties)
    figure.savefig(target, dpi=pixels, facecolor="#ffffff")
    plt.close(figure)


def main():
    if len(sys.argv) < 4 or len(sys.argv) % 2 != 0:
        sys.exit(__doc__)
    pixels = int(sys.argv[1])
    for i in range(2, len(sys.argv), 2):
        render(sys.argv[i], sys.argv[i + 1], pixels)


main()
