// 2D scenes through cairo: the "PNG" picture of a drawing and the "Pdf" page. Both fit the drawing into
// the page with a margin, keep its proportions and draw each layer in its colour and dashes.
#pragma once

#include <filesystem>
#include <vector>

#include "outside/kernel_library/drawing/export_option_map.h"

typedef struct _cairo cairo_t;

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::drawing {

struct part_drawing;

// Sizes for drawings on a page read at print size, in device units: the thinnest line and dash, the
// smallest text; and whether texts move off each other and off small circles (holes), where a drawing
// shrunk onto the page would put them on top of each other.
struct paint_sizes {
  double finest = 1.0;
  double least_text = 1.0;
  bool keep_texts_apart = false;
};

// Draws the drawings into the rectangle (device units) of the cairo context; unit_mm is the size of one
// millimetre in device units, for line widths and dashes.
void paint_drawings(cairo_t* cr, const std::vector<part_drawing>& drawings, double x, double y, double width,
                    double height, double unit_mm, const paint_sizes& sizes = {});

// "PNG" of a 2D scene: WIDTH x HEIGHT pixels (default 512), BACKGROUNDCOLOR (default white).
bool write_drawing_png(const qnGeomScene& scene, const export_option_map& options, const std::filesystem::path& target);
// "Pdf": one page of WIDTH x HEIGHT millimetres (default 210 x 297).
bool write_drawing_pdf(const qnGeomScene& scene, const export_option_map& options, const std::filesystem::path& target);

}  // namespace qnlab::drawing
