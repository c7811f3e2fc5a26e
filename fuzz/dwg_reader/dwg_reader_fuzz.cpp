// Fuzzes the DWG reader: arbitrary bytes read as a DWG drawing through GDAL into DXF records, then
// measured as the print program's kit measures a page (the drawing of the records is the DXF target's).
// The reading runs as the print program runs it, in a child process under limits: GDAL loops for ever on
// some damaged drawings, which would stop the fuzzer, and a crash inside GDAL (not instrumented) is the
// child's. What is instrumented and fuzzed here is ours around it: the measure of what the drawing's objects
// hold, the stream the child hands back and the records made of it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "outside/dwg_reader/dwg_reader.h"
#include "outside/dxf/dxf_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  // What the drawing's objects hold, which sets the program's limits, is never more than the file.
  if (qndwg::dwg_object_bytes(bytes) > size) __builtin_trap();
  qndxf::dxf_drawing drawing;
  // Tighter than the program's limits: a drawing of a fuzzer's size reads in milliseconds.
  const qndwg::dwg_read_limits limits{2, 10, std::size_t{512} << 20};
  if (!qndwg::read_dwg_bounded(bytes, drawing, limits).ok) return 0;
  qndxf::dxf_render_options options;
  options.max_segments = 200000;
  options.chord_error = 1e300;
  const qndxf::dxf_box coarse = qndxf::dxf_extents(drawing, options);
  options.chord_error = (coarse.width() + coarse.height()) * 1e-4;
  if (options.chord_error > 0) qndxf::dxf_extents(drawing, options);
  return 0;
}
