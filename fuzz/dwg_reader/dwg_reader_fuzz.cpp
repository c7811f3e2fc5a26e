// Fuzzes the DWG reader: arbitrary bytes read as a DWG drawing through GDAL into DXF records, then
// measured as the print program's kit measures a page (the drawing of the records is the DXF target's).
#include <cstddef>
#include <cstdint>
#include <span>

#include "outside/dwg_reader/dwg_reader.h"
#include "outside/dxf/dxf_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qndxf::dxf_drawing drawing;
  if (!qndwg::read_dwg(std::span<const unsigned char>(data, size), drawing).ok) return 0;
  qndxf::dxf_render_options options;
  options.max_segments = 200000;
  options.chord_error = 1e300;
  const qndxf::dxf_box coarse = qndxf::dxf_extents(drawing, options);
  options.chord_error = (coarse.width() + coarse.height()) * 1e-4;
  if (options.chord_error > 0) qndxf::dxf_extents(drawing, options);
  return 0;
}
