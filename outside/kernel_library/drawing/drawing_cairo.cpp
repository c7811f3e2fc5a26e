// Cairo output of drawings. Drawing y runs up, device y down, so points and arc angles are mirrored
// here rather than through a cairo matrix: line widths and dashes then stay in device units.
#include "outside/kernel_library/drawing/drawing_cairo.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/drawing_output.h"
#include "outside/kernel_library/drawing/drawing_style.h"

namespace qnlab::drawing {
namespace {

constexpr double points_per_mm = 72.0 / 25.4;
constexpr int max_picture_side = 8192;
constexpr int max_page_mm = 5000;

std::string utf8(const std::u16string& text) {
  std::unique_ptr<char[]> narrow = qn_wide_to_utf8(text.c_str());
  return narrow ? std::string(narrow.get()) : std::string();
}

void set_look(cairo_t* cr, const std::u16string& layer, std::int32_t style, double unit_mm, double finest) {
  const layer_look look = look_of_layer(utf8(layer));
  cairo_set_source_rgb(cr, ((look.rgb >> 16) & 0xFF) / 255.0, ((look.rgb >> 8) & 0xFF) / 255.0,
                       (look.rgb & 0xFF) / 255.0);
  double width = look.width_mm;
  if (style == 1 || style == 5 || style == 6) width = 0.5;
  if (style == 2 || style == 3 || style == 4) width = 0.25;
  cairo_set_line_width(cr, std::max(width * unit_mm, finest));
  const std::vector<double>& pattern = dashes_of_line_type(style != 0 ? line_type_of_style(style) : look.line_type);
  std::vector<double> dashes;
  for (double d : pattern) dashes.push_back(std::max(std::fabs(d) * unit_mm, finest));
  cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
}

struct device_box {
  double x0, y0, x1, y1;
  bool meets(const device_box& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};

struct device_circle {
  double x, y, radius;
};

// The box a text shown at the current point of the context covers, turned by its angle.
device_box text_box(cairo_t* cr, const std::string& text, double at_x, double at_y, double angle) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  const double c = std::cos(angle), s = std::sin(angle);
  device_box box{1e300, 1e300, -1e300, -1e300};
  for (double u : {extents.x_bearing, extents.x_bearing + extents.width})
    for (double v : {extents.y_bearing, extents.y_bearing + extents.height}) {
      const double px = at_x + u * c + v * s, py = at_y - u * s + v * c;
      box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px), std::max(box.y1, py)};
    }
  return box;
}

bool covers_circle(const device_box& box, const device_circle& circle) {
  const double nx = std::clamp(circle.x, box.x0, box.x1), ny = std::clamp(circle.y, box.y0, box.y1);
  return std::hypot(nx - circle.x, ny - circle.y) < circle.radius;
}

// Where the text goes: where it stands, else the nearest of a few places around it that is clear of the
// texts placed before and of small circles.
std::pair<double, double> clear_place(cairo_t* cr, const std::string& text, double at_x, double at_y, double angle,
                                      double step, const std::vector<device_box>& placed,
                                      const std::vector<device_circle>& holes) {
  const auto clear = [&](double px, double py) {
    const device_box box = text_box(cr, text, px, py, angle);
    return std::none_of(placed.begin(), placed.end(), [&](const device_box& other) { return box.meets(other); }) &&
           std::none_of(holes.begin(), holes.end(),
                        [&](const device_circle& hole) { return covers_circle(box, hole); });
  };
  if (clear(at_x, at_y)) return {at_x, at_y};
  for (int k = 1; k <= 6; ++k)
    for (const auto& [dx, dy] : {std::pair{0.0, -1.0}, {0.0, 1.0}, {1.0, 0.0}, {-1.0, 0.0}, {1.0, -1.0}, {-1.0, 1.0}}) {
      const double px = at_x + dx * k * step, py = at_y + dy * k * step;
      if (clear(px, py)) return {px, py};
    }
  return {at_x, at_y};
}

}  // namespace

void paint_drawings(cairo_t* cr, const std::vector<part_drawing>& drawings, double x, double y, double width,
                    double height, double unit_mm, const paint_sizes& sizes) {
  const bounds2d box = drawing_bounds(drawings);
  if (box.empty) return;
  const double margin = 0.05;
  const double scale = std::min(width * (1 - 2 * margin) / std::max(box.width(), 1e-9),
                                height * (1 - 2 * margin) / std::max(box.height(), 1e-9));
  const double mid_x = (box.min_x + box.max_x) / 2, mid_y = (box.min_y + box.max_y) / 2;
  auto dx = [&](double px) { return x + width / 2 + (px - mid_x) * scale; };
  auto dy = [&](double py) { return y + height / 2 - (py - mid_y) * scale; };
  const double degrees = std::numbers::pi / 180;

  // Texts placed so far, and the circles of a radius up to three of the smallest text heights (holes), in
  // device units.
  std::vector<device_box> placed;
  std::vector<device_circle> holes;
  if (sizes.keep_texts_apart) {
    for (const part_drawing& drawing : drawings)
      for (const qnGeomEntry2D* entry : drawing.entries) {
        const double largest = 3 * sizes.least_text;
        const qnGeomSceneEntriesList& curves = entry->curves();
        for (std::int32_t i = 0; i < curves.size(); ++i)
          if (auto* circle = geom_cast<qnGeomCircle>(curves.get_item(i)); circle && circle->radius * scale <= largest)
            holes.push_back({dx(circle->center.x), dy(circle->center.y), circle->radius * scale});
      }
  }

  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const part_drawing& drawing : drawings) {
    for (const qnGeomEntry2D* entry : drawing.entries) {
      const qnGeomSceneEntriesList& curves = entry->curves();
      for (std::int32_t i = 0; i < curves.size(); ++i) {
        const qnGeomBase* item = curves.get_item(i);
        auto* curve = geom_cast<qnGeomCurve2D>(item);
        if (curve == nullptr) continue;
        set_look(cr, curve->layer, curve->line_style, unit_mm, sizes.finest);
        cairo_new_path(cr);
        if (auto* line = geom_cast<qnGeomLine>(item)) {
          cairo_move_to(cr, dx(line->start.x), dy(line->start.y));
          cairo_line_to(cr, dx(line->end.x), dy(line->end.y));
        } else if (auto* circle = geom_cast<qnGeomCircle>(item)) {
          cairo_arc(cr, dx(circle->center.x), dy(circle->center.y), circle->radius * scale, 0, 2 * std::numbers::pi);
        } else if (auto* arc = geom_cast<qnGeomArc>(item)) {
          cairo_arc_negative(cr, dx(arc->center.x), dy(arc->center.y), arc->radius * scale, -arc->start_angle * degrees,
                             -arc->end_angle * degrees);
        } else {
          continue;
        }
        cairo_stroke(cr);
      }
      for (const qnGeomText2D& text : entry->texts) {
        set_look(cr, text.layer, 0, unit_mm, sizes.finest);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        const double size = std::max(text.height * scale, sizes.least_text);
        cairo_set_font_size(cr, size);
        const std::string shown = utf8(text.text);
        double at_x = dx(text.position.x), at_y = dy(text.position.y);
        if (sizes.keep_texts_apart) {
          std::tie(at_x, at_y) = clear_place(cr, shown, at_x, at_y, text.angle * degrees, size * 1.2, placed, holes);
          placed.push_back(text_box(cr, shown, at_x, at_y, text.angle * degrees));
        }
        cairo_save(cr);
        cairo_move_to(cr, at_x, at_y);
        cairo_rotate(cr, -text.angle * degrees);
        cairo_show_text(cr, shown.c_str());
        cairo_restore(cr);
      }
    }
  }
  cairo_restore(cr);
}

bool write_drawing_png(const qnGeomScene& scene, const export_option_map& options,
                       const std::filesystem::path& target) {
  const int width = option_int(options, "WIDTH", 512, 1, max_picture_side);
  const int height = option_int(options, "HEIGHT", 512, 1, max_picture_side);
  const std::uint32_t background = option_color(options, "BACKGROUNDCOLOR", 0xFFFFFF);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                       (background & 0xFF) / 255.0);
  cairo_paint(cr);
  // About two pixels per millimetre of line width, whatever the drawing's scale.
  paint_drawings(cr, collect_drawings(scene), 0, 0, width, height, 2.0);
  std::string bytes;
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
                     cairo_surface_write_to_png_stream(surface, append_to_string, &bytes) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return drawn && write_file_atomically(target, bytes);
}

bool write_drawing_pdf(const qnGeomScene& scene, const export_option_map& options,
                       const std::filesystem::path& target) {
  const double width = option_int(options, "WIDTH", 210, 1, max_page_mm) * points_per_mm;
  const double height = option_int(options, "HEIGHT", 297, 1, max_page_mm) * points_per_mm;
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &bytes, width, height);
  cairo_t* cr = cairo_create(surface);
  paint_drawings(cr, collect_drawings(scene), 0, 0, width, height, points_per_mm);
  cairo_show_page(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished && write_file_atomically(target, bytes);
}

}  // namespace qnlab::drawing
