// Fuzzes the DXF reader and its drawing: arbitrary bytes read as a DXF drawing, then measured and drawn
// once into a recording device as the print program's kit draws a page.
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
  // Smaller caps than a page's keep each input fast; the caps themselves are what is exercised.
  options.max_segments = 200000;
  options.max_block_instances = 5000;
  options.chord_error = 1e300;
  const qndxf::dxf_box box = qndxf::dxf_extents(drawing, options);
  options.transform = qndxf::dxf_matrix::fit(box, {{0, 0}, {3000, 2000}});
  options.chord_error = 0.1;
  counting_device device;
  qndxf::render_dxf(drawing, device, options);
  return 0;
}
