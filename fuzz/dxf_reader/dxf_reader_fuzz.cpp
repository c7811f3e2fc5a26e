// Fuzzes the DXF reader and its drawing: arbitrary bytes read as a DXF drawing, then measured and drawn
// once into a recording device as the print program's kit draws a page.
//
// Built as fuzz_dxf_reader the drawing runs with caps far below a page's, so that each input is fast and
// the caps themselves are exercised. Built as fuzz_dxf_page (QN_FUZZ_PAGE_BUDGET) it runs with the print
// program's own budget and chord errors: work that escapes the budget shows as a timeout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"

namespace {

class counting_device : public qndxf::dxf_device {
 public:
  std::size_t calls = 0;
  void color(int) override { ++calls; }
  void move_to(qndxf::dxf_vec) override { ++calls; }
  void line_to(qndxf::dxf_vec) override { ++calls; }
  void polygon(std::span<const qndxf::dxf_vec>) override { ++calls; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qndxf::dxf_stroke_font font = [] {
    qndxf::dxf_stroke_font f;
    f.load(qndxf::dxf_stroke_font::system_file());
    return f;
  }();
  qndxf::dxf_drawing drawing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!qndxf::read_dxf_text(text, drawing).ok) return 0;
  qndxf::dxf_render_options options;
  options.font = &font;
  options.chord_error = 1e300;
#ifdef QN_FUZZ_PAGE_BUDGET
  // As the kit measures a drawing: a coarse pass sizes the chord error of the exact one.
  const qndxf::dxf_box coarse = qndxf::dxf_extents(drawing, options);
  options.chord_error = std::max(coarse.width(), coarse.height()) * 1e-4;
  const qndxf::dxf_box box = options.chord_error > 0 ? qndxf::dxf_extents(drawing, options) : coarse;
  // An A4 page at 300 dots an inch, chords within a tenth of a dot (the kit's generation parameter 10).
  options.transform = qndxf::dxf_matrix::fit(box, {{0, 0}, {3508, 2480}});
  options.chord_error = 0.1;
#else
  // Smaller caps than a page's keep each input fast; the caps themselves are what is exercised.
  options.max_segments = 200000;
  options.max_block_instances = 5000;
  options.max_work = 800000;
  const qndxf::dxf_box box = qndxf::dxf_extents(drawing, options);
  options.transform = qndxf::dxf_matrix::fit(box, {{0, 0}, {3000, 2000}});
  options.chord_error = 0.1;
#endif
  counting_device device;
  qndxf::render_dxf(drawing, device, options);
  return 0;
}
