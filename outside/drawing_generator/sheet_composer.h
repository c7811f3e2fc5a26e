// The drawing generator stand-in: reads a layout file with the configurator's layout reader and writes
// each output of each layout operation as one A3 landscape sheet: the frame (the frame DXF fitted into
// the sheet, else a border), the grids' cells with their DXF views (fitted into the cell, or at the
// view's scale with natural scaling) and text blocks, and the text parameters in a title block.
// DXF views and texts are drawn by outside/dxf's renderer; PDF and PNG through cairo.
#pragma once

#include <ostream>
#include <string>

#include "formats/layout/tarvik_lite_interface.h"

namespace tarvik_mini {

enum exit_code {
  exit_done = 0,          // every output written, every view drawn
  exit_usage = 1,         // wrong command line
  exit_layout = 2,        // the layout file cannot be read or has no layout operation
  exit_output = 3,        // an output could not be written, or its type is not one we write
  exit_missing_view = 4,  // outputs written, but a view's DXF file could not be read
  // An output the system refused to write: this number plus the errno of the first such write.
  exit_write_refused = CTarvikLiteInterface::kExitWriteRefused
};

// Sheet size in millimetres.
inline constexpr double sheet_width = 420;
inline constexpr double sheet_height = 297;

// Writes every output; messages about what failed go to `errors`.
int run(const std::string& layout_file, std::ostream& errors);

}  // namespace tarvik_mini
