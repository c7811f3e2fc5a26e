// Drawing a read DXF drawing (dxf_reader.h) through a small device interface. Arcs, circles and polyline
// bulges are flattened into chords within an error given in device units; TEXT is stroked with a Hershey
// font (height, rotation, width factor, oblique angle, alignment, mirroring); INSERT (with its column and
// row array) and DIMENSION draw their blocks; SOLID and TRACE are filled polygons; POINT is a dot (a
// line_to onto the point of its move_to); line-type dashes are applied; colours reach the device as ACI
// numbers with BYLAYER and BYBLOCK resolved. Entities on layers that are off or frozen are left out.
//
// Use:
//   qndxf::dxf_stroke_font font;                      // without a font, texts are left out
//   font.load(qndxf::dxf_stroke_font::system_file());
//   qndxf::dxf_render_options options;
//   options.font = &font;
//   const qndxf::dxf_box box = qndxf::dxf_extents(drawing, options);   // drawing units
//   options.transform = qndxf::dxf_matrix::fit(box, target);           // drawing units -> device units
//   options.chord_error = 0.1;                                          // device units
//   qndxf::dxf_render_stats stats = qndxf::render_dxf(drawing, device, options);
//
// The device's y axis grows upwards like the drawing's; a device with y downwards puts the flip into
// the transform (dxf_matrix::scale(1, -1) and a translation).
//
// Hostile drawings stay bounded: block nesting is limited and a block inserted into itself is left out,
// block instances and line pieces are capped per call, and entities with non-finite numbers (or that
// become non-finite on the way to the device) are left out. All the work of a call (entities visited,
// block cells, points of flattened curves and boundaries, fill and pattern steps, text items and
// characters) counts against one budget, so that no repetition of cheap-looking parts outlasts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "outside/dxf/dxf_drawing.h"
#include "outside/dxf/dxf_geometry.h"
#include "outside/dxf/dxf_stroke_font.h"

namespace qndxf {

// Where the drawing goes, in device units. Calls come in the drawing's order per kind of entity:
// filled shapes first, then lines, arcs, circles, polylines, points, texts, inserts and dimensions.
class dxf_device {
 public:
  virtual ~dxf_device() = default;
  // The ACI colour (1 to 255) of what follows; sent when it changes. 7 is the foreground (white on
  // black, black on white).
  virtual void color(int aci) = 0;
  virtual void move_to(dxf_vec p) = 0;
  virtual void line_to(dxf_vec p) = 0;
  // A filled polygon (3 or 4 corners for SOLID and TRACE), closed implicitly.
  virtual void polygon(std::span<const dxf_vec> corners) = 0;
};

struct dxf_render_options {
  dxf_matrix transform;       // drawing units to device units
  double chord_error = 0.25;  // device units; curves stay within this distance of their chords
  const dxf_stroke_font* font = nullptr;
  bool line_types = true;  // apply dash patterns; off draws every line solid
  // Device units: the capital height below which the glyphs of a text could not be told apart, so that
  // the text is drawn as one stroke along the middle of its run instead.
  double legible_text_height = 2;
  int max_block_depth = 16;
  std::size_t max_block_instances = 100000;  // INSERT and DIMENSION blocks drawn, arrays counted singly
  std::size_t max_segments = 4000000;        // line pieces and polygons handed to the device
  std::size_t max_work = 16000000;           // the work of the whole call, in steps (see above)
};

struct dxf_render_stats {
  std::size_t segments = 0;
  std::size_t block_instances = 0;
  std::size_t work = 0;
  std::size_t left_out = 0;  // entities with non-finite numbers, self-inserts, too deep nesting
  bool capped = false;       // a cap ended the drawing early
};

dxf_render_stats render_dxf(const dxf_drawing& drawing, dxf_device& device, const dxf_render_options& options);

// What render_dxf would cover, in drawing units (the options' transform is not applied; the chord error
// counts in drawing units). Empty for a drawing without visible entities.
dxf_box dxf_extents(const dxf_drawing& drawing, const dxf_render_options& options);

// The ACI palette as RGB (0xRRGGBB): 0 black, 1 to 255 the standard colours; numbers outside 0 to 255
// give 7's white.
std::uint32_t aci_rgb(int index);

}  // namespace qndxf
