// The DXF drawing walk: entity by entity through the block tree into device strokes.
#include "outside/dxf/dxf_render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/dxf/dxf_text_run.h"
#include "outside/dxf/dxf_text_setter.h"

namespace qndxf {
namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool finite(const dxf_matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.e) &&
         std::isfinite(m.f);
}

dxf_vec plane(const dxf_point& p) { return {p.x, p.y}; }

struct point_list final : dxf_point_sink {
  std::vector<dxf_vec> points;
  void point(dxf_vec p) override { points.push_back(p); }
};

// Blocks, layers and line types by upper-case name, built once per call.
template <typename T>
std::unordered_map<std::string, const T*> index_by_name(const std::vector<T>& items) {
  std::unordered_map<std::string, const T*> index;
  for (const T& item : items) index.emplace(upper(item.name), &item);
  return index;
}

class walker {
 public:
  walker(const dxf_drawing& drawing, dxf_device& device, const dxf_render_options& options)
      : drawing_(drawing),
        device_(device),
        options_(options),
        layers_(index_by_name(drawing.layers)),
        line_types_(index_by_name(drawing.line_types)),
        blocks_(index_by_name(drawing.blocks)),
        styles_(index_by_name(drawing.styles)) {}

  dxf_render_stats run() {
    context top;
    top.to_device = options_.transform;
    if (finite(top.to_device)) draw_entities(drawing_.entities, top);
    return stats_;
  }

 private:
  // What the entities of a block inherit from the INSERT that draws them.
  struct context {
    dxf_matrix to_device;
    int depth = 0;
    int block_color = 7;
    std::string block_line_type = "CONTINUOUS";
    const dxf_layer* insert_layer = nullptr;  // for the block's entities on layer "0"
  };

  // The entity's layer as it counts here: inside a block, layer "0" stands for the INSERT's layer. Names
  // of one drawing are one pointer each, so a name is looked up once per walk, not once per entity.
  const dxf_layer* layer_of(const dxf_common& entity, const context& ctx) const {
    if (ctx.depth > 0 && entity.layer == "0") return ctx.insert_layer;
    auto known = layer_by_name_.find(entity.layer.identity());
    if (known == layer_by_name_.end()) {
      auto it = layers_.find(upper(entity.layer));
      known = layer_by_name_.emplace(entity.layer.identity(), it == layers_.end() ? nullptr : it->second).first;
    }
    return known->second;
  }
  static bool visible(const dxf_layer* layer) { return layer == nullptr || (!layer->off && (layer->flags & 1) == 0); }

  static int valid_color(int color) { return color >= 1 && color <= 255 ? color : 7; }
  int color_of(const dxf_common& entity, const dxf_layer* layer, const context& ctx) const {
    if (entity.color == 256) return layer != nullptr ? valid_color(layer->color) : 7;
    if (entity.color == 0) return ctx.block_color;
    return valid_color(std::abs(entity.color));
  }
  std::string line_type_of(const dxf_common& entity, const dxf_layer* layer, const context& ctx) const {
    const std::string name = upper(entity.line_type);
    if (name.empty() || name == "BYLAYER") return layer != nullptr ? upper(layer->line_type) : "CONTINUOUS";
    if (name == "BYBLOCK") return ctx.block_line_type;
    return name;
  }

  // The line type an entity is drawn with; null for none with dashes. The names an entity gives are
  // resolved once per walk (BYLAYER through the layer's own, once per layer).
  const dxf_line_type* line_type_by_name(std::string_view name) const {
    auto it = line_types_.find(upper(name));
    return it == line_types_.end() || it->second->pattern.empty() ? nullptr : it->second;
  }
  const dxf_line_type* dashed_type_of(const dxf_common& entity, const dxf_layer* layer, const context& ctx) const {
    auto named = type_by_name_.find(entity.line_type.identity());
    if (named == type_by_name_.end()) {
      const std::string name = upper(entity.line_type);
      named_type type;
      type.by_layer = name.empty() || name == "BYLAYER";
      type.by_block = name == "BYBLOCK";
      if (!type.by_layer && !type.by_block) type.type = line_type_by_name(name);
      named = type_by_name_.emplace(entity.line_type.identity(), type).first;
    }
    if (named->second.by_block) return line_type_by_name(ctx.block_line_type);
    if (!named->second.by_layer) return named->second.type;
    if (layer == nullptr) return line_type_by_name("CONTINUOUS");
    auto of_layer = type_of_layer_.find(layer);
    if (of_layer == type_of_layer_.end())
      of_layer = type_of_layer_.emplace(layer, line_type_by_name(layer->line_type)).first;
    return of_layer->second;
  }

  // The dash pattern in device units, or empty for a solid line (also when the pattern is too fine to
  // show on the device, which would only multiply the strokes).
  std::vector<double> pattern_of(const dxf_common& entity, const dxf_layer* layer, const context& ctx) const {
    if (!options_.line_types) return {};
    const dxf_line_type* type = dashed_type_of(entity, layer, ctx);
    if (type == nullptr) return {};
    const double scale = drawing_.line_type_scale * entity.line_type_scale * ctx.to_device.mean_stretch();
    std::vector<double> pattern;
    double period = 0;
    bool has_gap = false;
    for (double length : type->pattern) {
      if (!std::isfinite(length)) return {};
      pattern.push_back(length * scale);
      period += std::abs(length * scale);
      has_gap = has_gap || length < 0;
    }
    if (!has_gap || !(period >= 1) || !std::isfinite(period)) return {};
    return pattern;
  }

  bool spend(std::size_t pieces) {
    if (stats_.capped || stats_.segments + pieces > options_.max_segments) {
      stats_.capped = true;
      return false;
    }
    stats_.segments += pieces;
    return true;
  }

  void set_color(int aci) {
    if (aci == current_color_) return;
    current_color_ = aci;
    device_.color(aci);
  }

  // Maps drawing points to the device; false (the entity is left out) when one is not finite.
  bool to_device(std::vector<dxf_vec>& points, const dxf_matrix& m) {
    for (dxf_vec& p : points) {
      p = m.apply(p);
      if (!is_finite(p)) {
        ++stats_.left_out;
        return false;
      }
    }
    return true;
  }

  void dot(dxf_vec p) {
    if (!spend(1)) return;
    device_.move_to(p);
    device_.line_to(p);
  }

  void stroke(const std::vector<dxf_vec>& points, const std::vector<double>& pattern) {
    if (points.empty()) return;
    if (points.size() == 1) return dot(points.front());
    if (!pattern.empty()) return stroke_dashed(points, pattern);
    if (!spend(points.size() - 1)) return;
    device_.move_to(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) device_.line_to(points[i]);
  }

  // Dashes run on across the corners of one entity and start afresh with the next entity.
  void stroke_dashed(const std::vector<dxf_vec>& points, const std::vector<double>& pattern) {
    std::size_t index = 0;
    double remaining = std::abs(pattern[0]);
    bool pen_down = false;
    for (std::size_t i = 1; i < points.size() && !stats_.capped; ++i) {
      const dxf_vec a = points[i - 1];
      const dxf_vec b = points[i];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      auto at = [&](double t) {
        return length > 0 ? dxf_vec{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length} : a;
      };
      double position = 0;
      while (position < length && !stats_.capped) {
        if (pattern[index] == 0) {
          dot(at(position));
        } else {
          const double step = std::min(remaining, length - position);
          if (pattern[index] > 0 && spend(1)) {
            if (!pen_down) device_.move_to(at(position));
            device_.line_to(at(position + step));
            pen_down = true;
          }
          position += step;
          remaining -= step;
          if (remaining > 0) continue;
        }
        index = (index + 1) % pattern.size();
        remaining = std::abs(pattern[index]);
        pen_down = false;
      }
    }
  }

  // The common start of every entity: visible, colour set, pattern found; false to leave it out.
  bool begin(const dxf_common& entity, const context& ctx, std::vector<double>* pattern) {
    if (stats_.capped || !count_visit()) return false;
    const dxf_layer* layer = layer_of(entity, ctx);
    if (!visible(layer)) return false;
    set_color(color_of(entity, layer, ctx));
    if (pattern != nullptr) *pattern = pattern_of(entity, layer, ctx);
    return true;
  }

  // Entity visits are bounded too, so that arrays of blocks full of hidden entities end.
  bool count_visit() {
    if (++visits_ > options_.max_segments * 4) stats_.capped = true;
    return !stats_.capped;
  }

  void draw_path(std::vector<dxf_vec> points, const dxf_matrix& m, const std::vector<double>& pattern) {
    if (to_device(points, m)) stroke(points, pattern);
  }

  void draw_arc(const dxf_common& entity, dxf_vec center, double radius, double start, double sweep,
                const context& ctx) {
    std::vector<double> pattern;
    if (!begin(entity, ctx, &pattern)) return;
    if (!is_finite(center) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(sweep)) {
      ++stats_.left_out;
      return;
    }
    point_list list;
    flatten_arc(center, std::abs(radius), start, sweep, ctx.to_device, options_.chord_error, list);
    draw_path(std::move(list.points), ctx.to_device, pattern);
  }

  void draw_polyline(const dxf_polyline& polyline, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(polyline, ctx, &pattern) || polyline.vertices.empty()) return;
    point_list list;
    const auto& v = polyline.vertices;
    list.point(plane(v[0].point));
    const std::size_t pieces = polyline.closed && v.size() > 1 ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < pieces; ++i) {
      const dxf_vec from = plane(v[i].point);
      const dxf_vec to = plane(v[(i + 1) % v.size()].point);
      flatten_bulge(from, to, v[i].bulge, ctx.to_device, options_.chord_error, list);
    }
    draw_path(std::move(list.points), ctx.to_device, pattern);
  }

  void draw_solid(const dxf_solid& solid, const context& ctx) {
    if (!begin(solid, ctx, nullptr)) return;
    // Corners come as 1, 2, 4, 3 around the outline; a triangle repeats the third as the fourth.
    std::vector<dxf_vec> corners{plane(solid.corners[0]), plane(solid.corners[1]), plane(solid.corners[3]),
                                 plane(solid.corners[2])};
    if (corners[2].x == corners[3].x && corners[2].y == corners[3].y) corners.erase(corners.begin() + 2);
    if (!to_device(corners, ctx.to_device) || !spend(1)) return;
    device_.polygon(corners);
  }

  // Whether texts can be drawn at all (without a font they are left out).
  bool can_draw_text() const { return options_.font != nullptr && options_.font->loaded(); }

  // The TrueType font a run is set in: the one its MTEXT font code or its style's font file names, when
  // fontconfig knows it; null for the stroke font (".shx" fonts, unknown fonts, no style).
  const dxf_truetype_font* truetype_of(const dxf_text_run& run) const {
    std::string_view name = run.font;
    if (name.empty()) {
      auto style = styles_.find(upper(run.style));
      if (style == styles_.end()) return nullptr;
      name = style->second->font_file;
    }
    auto known = truetype_by_name_.find(std::string(name));
    if (known == truetype_by_name_.end())
      known = truetype_by_name_.emplace(std::string(name), dxf_truetype_font::find(name)).first;
    return known->second.get();
  }

  dxf_text_setter setter_of(const dxf_text_run& run) const {
    dxf_text_size size;
    size.height = run.height;
    size.width_factor = run.width_factor > 0 && std::isfinite(run.width_factor) ? run.width_factor : 1;
    size.oblique = run.oblique;
    size.tracking = run.tracking > 0 && std::isfinite(run.tracking) ? run.tracking : 1;
    return dxf_text_setter(*options_.font, truetype_of(run), fallback_font_.get(), size);
  }

  // The advance of a run along its baseline, in drawing units.
  double text_run_width(const dxf_text_run& run) const {
    if (!can_draw_text()) return 0;
    return setter_of(run).width(run.text);
  }

  // Draws one run of text in colour `run.color` with the start of its baseline at the origin of `frame`,
  // which maps drawing units (x along the baseline, y up) to the device and carries the run's position,
  // rotation and mirroring. Every text (TEXT, ATTRIB, the lines of MTEXT) is drawn through here: in the
  // TrueType font its style names, as filled glyphs, or stroked (dxf_text_setter.h).
  void draw_text_run(const dxf_text_run& run, const dxf_matrix& frame) {
    if (!can_draw_text() || run.text.empty() || stats_.capped) return;
    if (!(run.height > 0) || !std::isfinite(run.height)) return;
    if (!finite(frame)) {
      ++stats_.left_out;
      return;
    }
    set_color(run.color);
    struct sink final : dxf_glyph_sink {
      walker& w;
      explicit sink(walker& owner) : w(owner) {}
      void stroke(std::vector<dxf_vec> points, const dxf_matrix& to_device) override {
        if (finite(to_device)) w.draw_path(std::move(points), to_device, {});
      }
      void fill(std::span<const dxf_vec> corners) override {
        for (dxf_vec p : corners)
          if (!is_finite(p)) return;
        if (w.spend(1)) w.device_.polygon(corners);
      }
      bool full() const override { return w.stats_.capped; }
    } glyphs(*this);
    setter_of(run).draw(run.text, frame, options_.chord_error, glyphs);
  }

  void draw_text(const dxf_text& text, const context& ctx) {
    if (!can_draw_text() || !begin(text, ctx, nullptr)) return;
    const std::u32string characters = decode_dxf_text(text.text);
    dxf_text_run run;
    run.style = text.style;
    run.text = characters;
    run.height = std::abs(text.height);
    run.width_factor = text.x_scale > 0 && std::isfinite(text.x_scale) ? text.x_scale : 1;
    run.oblique = text.oblique;
    run.color = current_color_;
    if (characters.empty() || !(run.height > 0) || !std::isfinite(run.height) || !std::isfinite(text.angle)) return;
    const double width = text_run_width(run);
    dxf_vec reference = plane(text.position);
    double angle = text.angle;
    double dx = 0;  // where the reference point lies along the text, in drawing units from its start
    double dy = 0;
    const bool by_alignment = text.horizontal != 0 || text.vertical != 0;
    if (text.horizontal == 3 || text.horizontal == 5) {
      // Aligned and fit: the text runs from the first point to the second; aligned keeps its shape.
      const dxf_vec end = plane(text.alignment);
      const double length = std::hypot(end.x - reference.x, end.y - reference.y);
      if (length > 0 && width > 0) {
        angle = std::atan2(end.y - reference.y, end.x - reference.x) * 180 / std::numbers::pi;
        const double factor = length / width;
        if (text.horizontal == 3) {
          run.height *= factor;
        } else {
          run.width_factor *= factor;
        }
      }
    } else if (by_alignment) {
      reference = plane(text.alignment);
      if (text.horizontal == 1 || text.horizontal == 4) dx = width / 2;
      if (text.horizontal == 2) dx = width;
      if (text.horizontal == 4 || text.vertical == 2) dy = run.height / 2;
      if (text.vertical == 1) dy = -run.height * dxf_stroke_font::descent / dxf_stroke_font::cap_height;
      if (text.vertical == 3) dy = run.height;
    }
    const dxf_matrix mirror = dxf_matrix::scale((text.generation & 2) ? -1 : 1, (text.generation & 4) ? -1 : 1);
    draw_text_run(run, ctx.to_device * dxf_matrix::translate(reference.x, reference.y) * dxf_matrix::rotate(angle) *
                           mirror * dxf_matrix::translate(-dx, -dy));
  }

  // The block of an INSERT or DIMENSION, drawn with `placement` (block units to the parent's units).
  void draw_block(const std::string& name, const dxf_common& reference, const dxf_matrix& placement,
                  const context& ctx) {
    auto it = blocks_.find(upper(name));
    if (it == blocks_.end()) return;
    const dxf_block* block = it->second;
    if (ctx.depth + 1 > options_.max_block_depth || std::find(stack_.begin(), stack_.end(), block) != stack_.end()) {
      ++stats_.left_out;
      return;
    }
    if (stats_.block_instances >= options_.max_block_instances) {
      stats_.capped = true;
      return;
    }
    ++stats_.block_instances;
    const dxf_matrix to_device = ctx.to_device * placement;
    if (!finite(to_device)) {
      ++stats_.left_out;
      return;
    }
    const dxf_layer* layer = layer_of(reference, ctx);
    context inner;
    inner.to_device = to_device * dxf_matrix::translate(-block->base.x, -block->base.y);
    inner.depth = ctx.depth + 1;
    inner.block_color = color_of(reference, layer, ctx);
    inner.block_line_type = line_type_of(reference, layer, ctx);
    inner.insert_layer = layer;
    stack_.push_back(block);
    draw_entities(block->entities, inner);
    stack_.pop_back();
  }

  void draw_insert(const dxf_insert& insert, const context& ctx) {
    if (stats_.capped || !visible(layer_of(insert, ctx))) return;
    const long long columns = std::max(1, insert.columns);
    const long long rows = std::max(1, insert.rows);
    const dxf_matrix rotation = dxf_matrix::rotate(insert.angle);
    for (long long row = 0; row < rows && !stats_.capped; ++row) {
      for (long long column = 0; column < columns && !stats_.capped; ++column) {
        // Array spacings run along the INSERT's rotated axes and are not scaled.
        const dxf_vec offset = rotation.apply(
            {insert.column_spacing * static_cast<double>(column), insert.row_spacing * static_cast<double>(row)});
        const dxf_matrix placement = dxf_matrix::translate(insert.position.x + offset.x, insert.position.y + offset.y) *
                                     rotation * dxf_matrix::scale(insert.scale.x, insert.scale.y);
        draw_block(insert.block, insert, placement, ctx);
      }
    }
  }

  void draw_entities(const dxf_entities& e, const context& ctx) {
    for (const dxf_solid& solid : e.solids) draw_solid(solid, ctx);
    std::vector<double> pattern;
    std::vector<dxf_vec> points;  // one allocation for all the lines, not one per line
    for (const dxf_line& line : e.lines) {
      if (!begin(line, ctx, &pattern)) continue;
      points.assign({plane(line.start), plane(line.end)});
      if (to_device(points, ctx.to_device)) stroke(points, pattern);
    }
    for (const dxf_arc& arc : e.arcs) {
      double sweep = std::fmod(arc.end_angle - arc.start_angle, 360.0);
      if (sweep <= 0) sweep += 360;
      draw_arc(arc, plane(arc.center), arc.radius, arc.start_angle * std::numbers::pi / 180,
               sweep * std::numbers::pi / 180, ctx);
    }
    for (const dxf_circle& circle : e.circles)
      draw_arc(circle, plane(circle.center), circle.radius, 0, 2 * std::numbers::pi, ctx);
    for (const dxf_polyline& polyline : e.polylines) draw_polyline(polyline, ctx);
    for (const dxf_point_entity& point : e.points)
      if (begin(point, ctx, nullptr)) draw_path({plane(point.position)}, ctx.to_device, {});
    for (const dxf_text& text : e.texts) draw_text(text, ctx);
    for (const dxf_insert& insert : e.inserts) draw_insert(insert, ctx);
    // A dimension's block already holds its lines, arrows and text where they belong.
    for (const dxf_dimension& dimension : e.dimensions)
      if (!stats_.capped && visible(layer_of(dimension, ctx))) draw_block(dimension.block, dimension, {}, ctx);
  }

  const dxf_drawing& drawing_;
  dxf_device& device_;
  const dxf_render_options& options_;
  std::unordered_map<std::string, const dxf_layer*> layers_;
  std::unordered_map<std::string, const dxf_line_type*> line_types_;
  std::unordered_map<std::string, const dxf_block*> blocks_;
  std::vector<const dxf_block*> stack_;
  struct named_type {
    bool by_layer = false;
    bool by_block = false;
    const dxf_line_type* type = nullptr;
  };
  std::unordered_map<std::string, const dxf_text_style*> styles_;
  std::shared_ptr<const dxf_truetype_font> fallback_font_ = dxf_truetype_font::fallback();
  mutable std::unordered_map<std::string, std::shared_ptr<const dxf_truetype_font>> truetype_by_name_;
  mutable std::unordered_map<const void*, const dxf_layer*> layer_by_name_;
  mutable std::unordered_map<const void*, named_type> type_by_name_;
  mutable std::unordered_map<const dxf_layer*, const dxf_line_type*> type_of_layer_;
  dxf_render_stats stats_;
  std::size_t visits_ = 0;
  int current_color_ = -1;
};

class box_device final : public dxf_device {
 public:
  dxf_box box;
  void color(int) override {}
  void move_to(dxf_vec p) override { box.add(p); }
  void line_to(dxf_vec p) override { box.add(p); }
  void polygon(std::span<const dxf_vec> corners) override {
    for (dxf_vec p : corners) box.add(p);
  }
};

// HSV with full saturation: the fully coloured hue at brightness v.
void hue_rgb(double hue, double v, double rgb[3]) {
  const double h = hue / 60;
  const double x = v * (1 - std::abs(std::fmod(h, 2) - 1));
  const int sector = static_cast<int>(h) % 6;
  const double table[6][3] = {{v, x, 0}, {x, v, 0}, {0, v, x}, {0, x, v}, {x, 0, v}, {v, 0, x}};
  for (int i = 0; i < 3; ++i) rgb[i] = table[sector][i];
}

}  // namespace

dxf_render_stats render_dxf(const dxf_drawing& drawing, dxf_device& device, const dxf_render_options& options) {
  return walker(drawing, device, options).run();
}

dxf_box dxf_extents(const dxf_drawing& drawing, const dxf_render_options& options) {
  dxf_render_options measure = options;
  measure.transform = {};
  measure.line_types = false;
  box_device device;
  render_dxf(drawing, device, measure);
  return device.box;
}

std::uint32_t aci_rgb(int index) {
  auto pack = [](double r, double g, double b) {
    auto byte = [](double value) {
      return static_cast<std::uint32_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
    };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
  };
  static const std::uint32_t first[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                          0x0000FF, 0xFF00FF, 0xFFFFFF, 0x989898, 0xC0C0C0};
  static const double greys[6] = {84, 118, 152, 187, 221, 255};
  static const double brightness[5] = {255, 166, 128, 76, 38};
  if (index < 0 || index >= 256) return first[7];
  if (index < 10) return first[index];
  if (index >= 250) return pack(greys[index - 250], greys[index - 250], greys[index - 250]);
  const int group = (index - 10) / 10;
  const int offset = (index - 10) % 10;
  const double v = brightness[offset / 2];
  double rgb[3];
  hue_rgb(15.0 * group, v, rgb);
  // Odd offsets are the paler tone: every component halfway towards the brightness.
  if (offset % 2 == 1)
    for (double& component : rgb) component = (component + v) / 2;
  return pack(rgb[0], rgb[1], rgb[2]);
}

}  // namespace qndxf
