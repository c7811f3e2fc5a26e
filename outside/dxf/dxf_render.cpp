// The DXF drawing walk: entity by entity through the block tree into device strokes.
#include "outside/dxf/dxf_render.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/dxf/dxf_curves.h"
#include "outside/dxf/dxf_hatch_fill.h"
#include "outside/dxf/dxf_mtext_layout.h"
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

struct vec3 {
  double x, y, z;
};
vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit normal of an extrusion direction, or +z when it has no usable length.
vec3 unit_normal(const dxf_point& extrusion) {
  const vec3 n{extrusion.x, extrusion.y, extrusion.z};
  const double l = length(n);
  if (!(l > 1e-12) || !std::isfinite(l)) return {0, 0, 1};
  return {n.x / l, n.y / l, n.z / l};
}

// Object coordinates (x, y at height `elevation` along the normal) to world x and y, by the arbitrary-axis
// rule: the object's x axis is the world's y axis (or z axis, for a normal off the z axis) crossed with
// the normal. Identity for the usual normal +z.
dxf_matrix ocs(const dxf_point& extrusion, double elevation = 0) {
  const vec3 n = unit_normal(extrusion);
  if (n.x == 0 && n.y == 0 && n.z > 0) return {};
  constexpr double near_z = 1.0 / 64;
  vec3 ax = std::abs(n.x) < near_z && std::abs(n.y) < near_z ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  const double l = length(ax);
  ax = {ax.x / l, ax.y / l, ax.z / l};
  const vec3 ay = cross(n, ax);
  const double z = std::isfinite(elevation) ? elevation : 0;
  return {ax.x, ax.y, ay.x, ay.y, z * n.x, z * n.y};
}

// The world x/y of the direction that is `v` turned a quarter counter-clockwise about the normal.
dxf_vec turned_about(const dxf_point& extrusion, dxf_vec v) {
  const vec3 n = unit_normal(extrusion);
  const vec3 t = cross(n, {v.x, v.y, 0});
  return {t.x, t.y};
}

void append(std::vector<dxf_vec>& to, const std::vector<dxf_vec>& points) {
  if (!to.empty() && !points.empty() && to.back().x == points.front().x && to.back().y == points.front().y)
    to.insert(to.end(), points.begin() + 1, points.end());
  else
    to.insert(to.end(), points.begin(), points.end());
}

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
    // Entities one after the other mostly stand on one layer.
    if (last_layer_.known && last_layer_.name == entity.layer.identity()) return last_layer_.layer;
    auto known = layer_by_name_.find(entity.layer.identity());
    if (known == layer_by_name_.end()) {
      auto it = layers_.find(upper(entity.layer));
      known = layer_by_name_.emplace(entity.layer.identity(), it == layers_.end() ? nullptr : it->second).first;
    }
    last_layer_ = {true, entity.layer.identity(), known->second};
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
    if (!last_named_.known || last_named_.name != entity.line_type.identity()) {
      auto named = type_by_name_.find(entity.line_type.identity());
      if (named == type_by_name_.end()) {
        const std::string name = upper(entity.line_type);
        named_type type;
        type.by_layer = name.empty() || name == "BYLAYER";
        type.by_block = name == "BYBLOCK";
        if (!type.by_layer && !type.by_block) type.type = line_type_by_name(name);
        named = type_by_name_.emplace(entity.line_type.identity(), type).first;
      }
      last_named_ = {true, entity.line_type.identity(), named->second};
    }
    const named_type& named = last_named_.type;
    if (named.by_block) return line_type_by_name(ctx.block_line_type);
    if (!named.by_layer) return named.type;
    // Entities one after the other mostly take the line type of one layer.
    if (last_layer_type_.known && last_layer_type_.layer == layer) return last_layer_type_.type;
    const dxf_line_type* type = nullptr;
    if (layer == nullptr) {
      type = line_type_by_name("CONTINUOUS");
    } else {
      auto of_layer = type_of_layer_.find(layer);
      if (of_layer == type_of_layer_.end())
        of_layer = type_of_layer_.emplace(layer, line_type_by_name(layer->line_type)).first;
      type = of_layer->second;
    }
    last_layer_type_ = {true, layer, type};
    return type;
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

  // Takes `amount` from a budget of `limit` of which `spent` is used up; false, and the call capped, when
  // it does not fit.
  bool take(std::size_t amount, std::size_t& spent, std::size_t limit) {
    if (stats_.capped || amount > limit - std::min(limit, spent)) {
      stats_.capped = true;
      return false;
    }
    spent += amount;
    return true;
  }
  bool spend(std::size_t pieces) { return take(pieces, stats_.segments, options_.max_segments); }

  void set_color(int aci) {
    if (aci == current_color_) return;
    current_color_ = aci;
    device_.color(aci);
  }

  // Maps drawing points to the device; false (the entity is left out) when one is not finite or the
  // budget has no room for them.
  bool to_device(std::vector<dxf_vec>& points, const dxf_matrix& m) {
    if (!spend_work(points.size())) return false;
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

  // Entity visits count as work too, so that arrays of blocks full of hidden entities end.
  bool count_visit() { return spend_work(1); }

  // Every step of drawing work (see dxf_render.h) comes out of the one budget of the call.
  bool spend_work(std::size_t steps) { return take(steps, stats_.work, options_.max_work); }
  std::size_t work_left() const { return options_.max_work - std::min(options_.max_work, stats_.work); }

  void draw_path(std::vector<dxf_vec> points, const dxf_matrix& m, const std::vector<double>& pattern) {
    if (to_device(points, m)) stroke(points, pattern);
  }

  // draw_path of the straight piece from `a` to `b`, in one list kept for all of them (hatch dashes
  // and text strokes come by the hundred thousand).
  void draw_segment(dxf_vec a, dxf_vec b, const dxf_matrix& m, const std::vector<double>& pattern) {
    segment_.assign({a, b});
    if (to_device(segment_, m)) stroke(segment_, pattern);
  }

  void draw_arc(const dxf_common& entity, dxf_vec center, double radius, double start, double sweep,
                const dxf_matrix& m, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(entity, ctx, &pattern)) return;
    if (!is_finite(center) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(sweep)) {
      ++stats_.left_out;
      return;
    }
    // One list for the points of every arc and circle.
    arc_points_.points.clear();
    flatten_arc(center, std::abs(radius), start, sweep, m, options_.chord_error, arc_points_);
    if (to_device(arc_points_.points, m)) stroke(arc_points_.points, pattern);
  }

  // The outline of a polyline (object or world x/y), arcs of bulges flattened for `m`.
  std::vector<dxf_vec> polyline_points(const std::vector<dxf_vertex>& v, bool closed, const dxf_matrix& m) const {
    point_list list;
    if (v.empty()) return {};
    list.point(plane(v[0].point));
    const std::size_t pieces = closed && v.size() > 1 ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < pieces; ++i)
      flatten_bulge(plane(v[i].point), plane(v[(i + 1) % v.size()].point), v[i].bulge, m, options_.chord_error, list);
    return std::move(list.points);
  }

  void draw_polyline(const dxf_polyline& polyline, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(polyline, ctx, &pattern) || polyline.vertices.empty()) return;
    const auto& v = polyline.vertices;
    const dxf_matrix m = polyline.world ? ctx.to_device : ctx.to_device * ocs(polyline.extrusion, v[0].point.z);
    const bool wide = !polyline.world && std::any_of(v.begin(), v.end(), [](const dxf_vertex& vertex) {
      return vertex.start_width != 0 || vertex.end_width != 0;
    });
    if (wide) return draw_wide_polyline(polyline, m, pattern);
    draw_path(polyline_points(v, polyline.closed, m), m, pattern);
  }

  // A polyline with widths: each piece with a width a filled outline whose width runs from the start
  // width to the end width; pieces without width stay lines.
  void draw_wide_polyline(const dxf_polyline& polyline, const dxf_matrix& m, const std::vector<double>& pattern) {
    const auto& v = polyline.vertices;
    const std::size_t pieces = polyline.closed && v.size() > 1 ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < pieces && !stats_.capped; ++i) {
      const dxf_vertex& from = v[i];
      const dxf_vertex& to = v[(i + 1) % v.size()];
      point_list list;
      list.point(plane(from.point));
      flatten_bulge(plane(from.point), plane(to.point), from.bulge, m, options_.chord_error, list);
      std::vector<dxf_vec>& p = list.points;
      const double w0 = std::abs(from.start_width);
      const double w1 = std::abs(from.end_width);
      if (!(w0 > 0 || w1 > 0) || !std::isfinite(w0) || !std::isfinite(w1)) {
        draw_path(std::move(p), m, pattern);
        continue;
      }
      double total = 0;
      for (std::size_t j = 1; j < p.size(); ++j) total += std::hypot(p[j].x - p[j - 1].x, p[j].y - p[j - 1].y);
      if (!(total > 0)) continue;
      // Each corner is offset along the mean of the normals of its two chords, so the outline of an arc
      // stays closed.
      std::vector<dxf_vec> left, right;
      double run = 0;
      for (std::size_t j = 0; j < p.size(); ++j) {
        if (j > 0) run += std::hypot(p[j].x - p[j - 1].x, p[j].y - p[j - 1].y);
        const dxf_vec a = p[j == 0 ? 0 : j - 1];
        const dxf_vec b = p[j + 1 < p.size() ? j + 1 : j];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double l = std::hypot(dx, dy);
        const dxf_vec normal = l > 0 ? dxf_vec{-dy / l, dx / l} : dxf_vec{0, 0};
        const double half = (w0 + (w1 - w0) * run / total) / 2;
        left.push_back({p[j].x + normal.x * half, p[j].y + normal.y * half});
        right.push_back({p[j].x - normal.x * half, p[j].y - normal.y * half});
      }
      for (std::size_t j = 1; j < p.size() && !stats_.capped; ++j)
        fill({left[j - 1], left[j], right[j], right[j - 1]}, m);
    }
  }

  // A filled polygon given in the units `m` maps to the device.
  void fill(std::vector<dxf_vec> corners, const dxf_matrix& m) {
    if (!to_device(corners, m) || !spend(1)) return;
    device_.polygon(corners);
  }

  void draw_solid(const dxf_solid& solid, const context& ctx) {
    if (!begin(solid, ctx, nullptr)) return;
    // Corners come as 1, 2, 4, 3 around the outline; a triangle repeats the third as the fourth.
    std::vector<dxf_vec> corners{plane(solid.corners[0]), plane(solid.corners[1]), plane(solid.corners[3]),
                                 plane(solid.corners[2])};
    if (corners[2].x == corners[3].x && corners[2].y == corners[3].y) corners.erase(corners.begin() + 2);
    fill(std::move(corners), ctx.to_device * ocs(solid.extrusion, solid.corners[0].z));
  }

  void draw_ellipse(const dxf_ellipse& ellipse, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(ellipse, ctx, &pattern)) return;
    const dxf_vec major = plane(ellipse.major);
    const dxf_vec minor_direction = turned_about(ellipse.extrusion, major);
    const double ratio = std::abs(ellipse.ratio);
    const dxf_vec minor{minor_direction.x * ratio, minor_direction.y * ratio};
    double sweep = std::fmod(ellipse.end - ellipse.start, 2 * std::numbers::pi);
    if (!(sweep > 1e-12)) sweep += 2 * std::numbers::pi;
    if (!is_finite(major) || !is_finite(minor) || !std::isfinite(ellipse.start) || !std::isfinite(sweep)) {
      ++stats_.left_out;
      return;
    }
    draw_path(
        flatten_ellipse(plane(ellipse.center), major, minor, ellipse.start, sweep, ctx.to_device, options_.chord_error),
        ctx.to_device, pattern);
  }

  void draw_spline(const dxf_spline& spline, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(spline, ctx, &pattern)) return;
    draw_path(flatten_spline(spline, ctx.to_device, options_.chord_error), ctx.to_device, pattern);
  }

  // The loops of a hatch boundary in object coordinates, curves flattened for `m`; every point counts
  // against the budget (empty when it runs out). The cells of a block array differ only in where they
  // stand, which does not change the flattening: a boundary of a block flattened once is taken again for
  // the same hatch drawn at the same size and turn, still counted point by point.
  std::vector<dxf_loop> hatch_loops(const dxf_hatch& hatch, const dxf_matrix& m, bool in_block) {
    const std::array<double, 4> linear{m.a, m.b, m.c, m.d};
    auto cached = flattened_hatches_.find(&hatch);
    if (cached != flattened_hatches_.end() && cached->second.linear == linear) {
      if (!spend_work(cached->second.points)) return {};
      return cached->second.loops;
    }
    std::vector<dxf_loop> loops;
    std::size_t points_total = 0;
    for (const dxf_hatch_loop& loop : hatch.loops) {
      dxf_loop points;
      if ((loop.flags & 2) != 0) {
        points = polyline_points(loop.vertices, true, m);
        if (points.size() > 1) points.pop_back();  // closed implicitly
      }
      if (!spend_work(points.size())) return {};
      for (const dxf_hatch_edge& edge : loop.edges) {
        const std::vector<dxf_vec> edge_run = edge_points(edge, m);
        if (!spend_work(edge_run.size() + 1)) return {};
        append(points, edge_run);
      }
      points_total += points.size();
      if (points.size() >= 3) loops.push_back(std::move(points));
    }
    if (in_block && cached_hatch_points_ + points_total <= max_cached_hatch_points) {
      cached_hatch_points_ += points_total;
      flattened_hatches_[&hatch] = {linear, points_total, loops};
    }
    return loops;
  }

  std::vector<dxf_vec> edge_points(const dxf_hatch_edge& edge, const dxf_matrix& m) const {
    constexpr double degree = std::numbers::pi / 180;
    // A clockwise edge stores the angles of its mirror image: it runs clockwise from -start to -end.
    double sweep = std::fmod(edge.end_angle - edge.start_angle, 360.0);
    if (!(sweep > 1e-9)) sweep += 360;
    const double start = (edge.counter_clockwise ? edge.start_angle : -edge.start_angle) * degree;
    const double signed_sweep = (edge.counter_clockwise ? sweep : -sweep) * degree;
    switch (edge.type) {
      case dxf_hatch_edge::line:
        return {plane(edge.start), plane(edge.end)};
      case dxf_hatch_edge::arc: {
        point_list list;
        if (std::isfinite(start) && std::isfinite(signed_sweep))
          flatten_arc(plane(edge.start), std::abs(edge.radius), start, signed_sweep, m, options_.chord_error, list);
        return std::move(list.points);
      }
      case dxf_hatch_edge::elliptic_arc: {
        const dxf_vec major = plane(edge.end);
        const dxf_vec minor{-major.y * edge.radius, major.x * edge.radius};
        // Elliptic edges give angles, not parameters: the parameter of angle a is atan2(sin a / ratio, cos a).
        auto parameter = [&](double a) {
          return edge.radius != 0 ? std::atan2(std::sin(a) / edge.radius, std::cos(a)) : a;
        };
        const double t0 = parameter(start);
        double t_sweep = parameter(start + signed_sweep) - t0;
        if (signed_sweep > 0 && t_sweep <= 1e-12) t_sweep += 2 * std::numbers::pi;
        if (signed_sweep < 0 && t_sweep >= -1e-12) t_sweep -= 2 * std::numbers::pi;
        if (!std::isfinite(t0) || !std::isfinite(t_sweep) || !is_finite(major)) return {};
        return flatten_ellipse(plane(edge.start), major, minor, t0, t_sweep, m, options_.chord_error);
      }
      case dxf_hatch_edge::spline:
        return flatten_spline(edge.curve, m, options_.chord_error);
    }
    return {};
  }

  // Solid fills as filled polygons (the region inside an odd number of loops, so islands stay open);
  // pattern fills as their lines clipped to that region.
  void draw_hatch(const dxf_hatch& hatch, const context& ctx) {
    if (!begin(hatch, ctx, nullptr)) return;
    const dxf_matrix m = ctx.to_device * ocs(hatch.extrusion, hatch.elevation);
    const std::vector<dxf_loop> loops = hatch_loops(hatch, m, ctx.depth > 0);
    if (loops.empty()) return;
    if (hatch.solid || hatch.pattern == "SOLID") {
      std::size_t work = work_left();
      const std::vector<std::array<dxf_vec, 4>> trapezoids = even_odd_trapezoids(loops, work);
      if (!spend_work(work)) return;
      for (const auto& trapezoid : trapezoids) {
        if (stats_.capped) return;
        fill({trapezoid.begin(), trapezoid.end()}, m);
      }
      return;
    }
    std::vector<dxf_pattern_line> pattern;
    const double scale = hatch.pattern_scale > 0 && std::isfinite(hatch.pattern_scale) ? hatch.pattern_scale : 1;
    const double angle = std::isfinite(hatch.pattern_angle) ? hatch.pattern_angle : 0;
    if (const std::vector<dxf_pattern_line>* known = standard_pattern(hatch.pattern))
      pattern = place_pattern(*known, angle, scale);
    else if (!hatch.pattern_lines.empty())
      pattern = hatch.pattern_lines;  // a pattern of the file's own, as it states it
    else
      pattern = place_pattern(*standard_pattern("ANSI31"), angle, scale);
    // A pattern too dense for the budget left (a hostile scale) leaves this hatch out, not the drawing.
    const std::size_t budget = options_.max_segments - std::min(options_.max_segments, stats_.segments);
    std::vector<dxf_dash>& dashes = dashes_;
    std::size_t work = work_left();
    const bool walked = pattern_dashes(loops, pattern, budget, work, dashes);
    if (!spend_work(work)) return;
    if (!walked) {
      ++stats_.left_out;
      return;
    }
    const std::vector<double> solid;
    for (const dxf_dash& dash : dashes) {
      if (stats_.capped) return;
      draw_segment(dash.a, dash.b, m, solid);
    }
  }

  // A path through the vertices and a filled arrow head on the first one, pointing at it.
  void draw_leader(const dxf_leader& leader, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(leader, ctx, &pattern) || leader.vertices.size() < 2) return;
    std::vector<dxf_vec> path;
    for (const dxf_point& p : leader.vertices) path.push_back(plane(p));
    const dxf_vec tip = path[0];
    const dxf_vec next = path[1];
    draw_path(path, ctx.to_device, pattern);
    const double dx = next.x - tip.x;
    const double dy = next.y - tip.y;
    const double l = std::hypot(dx, dy);
    const double size = drawing_.arrow_size;
    if (!leader.arrow || !(l > 0) || !(size > 0)) return;
    const dxf_vec along{dx / l * size, dy / l * size};
    const dxf_vec across{-along.y / 6, along.x / 6};  // a closed arrow of width a third of its length
    fill({tip,
          {tip.x + along.x + across.x, tip.y + along.y + across.y},
          {tip.x + along.x - across.x, tip.y + along.y - across.y}},
         ctx.to_device);
  }

  // The edges of a 3D face seen from above, without the ones flagged invisible.
  void draw_face(const dxf_face& face, const context& ctx) {
    std::vector<double> pattern;
    if (!begin(face, ctx, &pattern)) return;
    const dxf_vec c[4] = {plane(face.corners[0]), plane(face.corners[1]), plane(face.corners[2]),
                          plane(face.corners[3])};
    for (int i = 0; i < 4 && !stats_.capped; ++i) {
      const dxf_vec a = c[i];
      const dxf_vec b = c[(i + 1) % 4];
      if ((face.invisible_edges & (1 << i)) != 0 || (a.x == b.x && a.y == b.y)) continue;
      draw_segment(a, b, ctx.to_device, pattern);
    }
  }

  // XLINE and RAY run to the edge of what the other entities cover (on the device) and no further.
  void draw_xline(const dxf_xline& xline, const context& ctx) {
    std::vector<double> pattern;
    if (measuring_ || !begin(xline, ctx, &pattern)) return;
    const dxf_box& box = others_box();
    const dxf_vec a = ctx.to_device.apply(plane(xline.start));
    const dxf_vec d = ctx.to_device.apply({xline.start.x + xline.direction.x, xline.start.y + xline.direction.y});
    const dxf_vec direction{d.x - a.x, d.y - a.y};
    if (box.empty() || !is_finite(a) || !is_finite(direction) || (direction.x == 0 && direction.y == 0)) return;
    // Liang-Barsky: the parameter range of the line inside the box.
    double t0 = xline.ray ? 0 : -std::numeric_limits<double>::infinity();
    double t1 = std::numeric_limits<double>::infinity();
    const double p[4] = {-direction.x, direction.x, -direction.y, direction.y};
    const double q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
    if (!(t0 < t1)) return;
    stroke({{a.x + direction.x * t0, a.y + direction.y * t0}, {a.x + direction.x * t1, a.y + direction.y * t1}},
           pattern);
  }

  // The device box of everything but XLINE and RAY, measured once when the first of them is drawn.
  const dxf_box& others_box() {
    if (!others_box_) {
      dxf_render_options measure = options_;
      measure.line_types = false;
      box_device box;
      walker inner(drawing_, box, measure);
      inner.measuring_ = true;
      inner.run();
      others_box_ = box.box;
    }
    return *others_box_;
  }

  // Whether texts can be drawn at all (without a font they are left out).
  bool can_draw_text() const { return options_.font != nullptr && options_.font->loaded(); }

  // The TrueType font a run is set in: the one its MTEXT font code or its style's font file names, when
  // fontconfig knows it; null for the stroke font (".shx" fonts, unknown fonts, no style).
  const dxf_truetype_font* truetype_of(const dxf_text_run& run) const {
    // The texts of a drawing mostly name the same style and font one after the other.
    if (last_truetype_.known && run.font == last_truetype_.font && run.style == last_truetype_.style)
      return last_truetype_.found;
    last_truetype_.known = true;
    last_truetype_.font.assign(run.font);
    last_truetype_.style.assign(run.style);
    last_truetype_.found = nullptr;
    std::string_view name = run.font;
    if (name.empty()) {
      auto style = styles_.find(upper(run.style));
      if (style == styles_.end()) return nullptr;
      name = style->second->font_file;
    }
    auto known = truetype_by_name_.find(std::string(name));
    if (known == truetype_by_name_.end())
      known = truetype_by_name_.emplace(std::string(name), dxf_truetype_font::find(name)).first;
    return last_truetype_.found = known->second.get();
  }

  dxf_text_setter setter_of(const dxf_text_run& run) const {
    dxf_text_size size;
    size.height = run.height;
    size.width_factor = run.width_factor > 0 && std::isfinite(run.width_factor) ? run.width_factor : 1;
    size.oblique = run.oblique;
    size.tracking = run.tracking > 0 && std::isfinite(run.tracking) ? run.tracking : 1;
    // The fallback font is looked up at the first text: a drawing without texts never needs the fonts.
    if (!fallback_font_) fallback_font_ = dxf_truetype_font::fallback();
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
  // `width`, when given, is the run's text_run_width, already known to the caller.
  void draw_text_run(const dxf_text_run& run, const dxf_matrix& frame, std::optional<double> width = {}) {
    if (!can_draw_text() || run.text.empty() || !spend_work(run.text.size() + 1)) return;
    if (!(run.height > 0) || !std::isfinite(run.height)) return;
    if (!finite(frame)) {
      ++stats_.left_out;
      return;
    }
    set_color(run.color);
    // Text too small to be read on the device is drawn as a stroke where it stands, not as glyphs.
    if (!(run.height * frame.max_stretch() >= options_.legible_text_height)) {
      const double advance = width ? *width : text_run_width(run);
      if (advance > 0) draw_segment({0, run.height / 2}, {advance, run.height / 2}, frame, no_dashes_);
      return;
    }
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
    bool resized = false;  // the run no longer has the width above
    if (text.horizontal == 3 || text.horizontal == 5) {
      // Aligned and fit: the text runs from the first point to the second; aligned keeps its shape.
      const dxf_vec end = plane(text.alignment);
      const double length = std::hypot(end.x - reference.x, end.y - reference.y);
      if (length > 0 && width > 0) {
        angle = std::atan2(end.y - reference.y, end.x - reference.x) * 180 / std::numbers::pi;
        const double factor = length / width;
        resized = true;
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
    draw_text_run(run,
                  ctx.to_device * ocs(text.extrusion, text.position.z) *
                      dxf_matrix::translate(reference.x, reference.y) * dxf_matrix::rotate(angle) * mirror *
                      dxf_matrix::translate(-dx, -dy),
                  resized ? std::nullopt : std::optional<double>(width));
  }

  // The colour of a run whose MTEXT code gives `aci` (-1 none): by block, by layer or its own.
  int mtext_color(int aci, const dxf_mtext& mtext, const context& ctx) const {
    if (aci < 0) return current_color_;
    dxf_common as_given;
    as_given.layer = mtext.layer;
    as_given.color = aci;
    return color_of(as_given, layer_of(mtext, ctx), ctx);
  }

  // The lines of an MTEXT, in drawing units; null when the budget runs out. Every character read and
  // every item laid out, measured and drawn is work. The layout does not depend on where the text
  // stands, so the cells of a block array take the lines laid out for the first one (texts of blocks, up
  // to a bound on the items kept), still counted item by item.
  const std::vector<dxf_mtext_line>* mtext_lines(const dxf_mtext& mtext, double height, bool in_block) {
    auto cached = laid_out_texts_.find(&mtext);
    const std::vector<dxf_mtext_line>* lines = nullptr;
    std::vector<dxf_mtext_line> fresh;
    if (cached != laid_out_texts_.end()) {
      lines = &cached->second;
    } else {
      if (!spend_work(mtext.text.size())) return nullptr;
      auto measure = [&](const dxf_mtext_format& format, std::u32string_view text) {
        dxf_text_run run;
        run.style = mtext.style;
        run.font = format.font;
        run.text = text;
        run.height = format.height;
        run.width_factor = format.width_factor;
        run.tracking = format.tracking;
        return text_run_width(run);
      };
      const double wrap = mtext.width > 0 && std::isfinite(mtext.width) ? mtext.width : 0;
      fresh = layout_mtext(mtext.text, height, wrap, measure, work_left());
      lines = &fresh;
    }
    std::size_t items = 0;
    for (const dxf_mtext_line& line : *lines) items += line.items.size() + 1;
    if (!spend_work(items)) return nullptr;
    if (cached != laid_out_texts_.end()) return lines;
    if (!in_block || cached_text_items_ + items > max_cached_text_items) {
      last_text_ = std::move(fresh);
      return &last_text_;
    }
    cached_text_items_ += items;
    return &(laid_out_texts_[&mtext] = std::move(fresh));
  }

  // MTEXT: lines laid out from the inline codes and wrapped at the reference width, placed by the
  // attachment point (rows top, middle, bottom; columns left, centre, right) along its direction.
  void draw_mtext(const dxf_mtext& mtext, const context& ctx) {
    if (!can_draw_text() || !begin(mtext, ctx, nullptr)) return;
    const double height = std::abs(mtext.height);
    if (!(height > 0) || !std::isfinite(height)) return;
    const std::vector<dxf_mtext_line>* laid_out = mtext_lines(mtext, height, ctx.depth > 0);
    if (laid_out == nullptr) return;
    const std::vector<dxf_mtext_line>& lines = *laid_out;
    // The x axis: the direction vector, else the rotation in the object's plane.
    dxf_vec x_axis = plane(mtext.direction);
    const double x_length = std::hypot(x_axis.x, x_axis.y);
    if (x_length > 0 && std::isfinite(x_length)) {
      x_axis = {x_axis.x / x_length, x_axis.y / x_length};
    } else {
      const double angle = std::isfinite(mtext.angle) ? mtext.angle * std::numbers::pi / 180 : 0;
      const dxf_matrix plane_of_text = ocs(mtext.extrusion);
      const dxf_vec origin = plane_of_text.apply({0, 0});
      const dxf_vec tip = plane_of_text.apply({std::cos(angle), std::sin(angle)});
      x_axis = {tip.x - origin.x, tip.y - origin.y};
    }
    const dxf_vec y_axis = turned_about(mtext.extrusion, x_axis);
    const dxf_matrix frame =
        ctx.to_device * dxf_matrix{x_axis.x, x_axis.y, y_axis.x, y_axis.y, mtext.position.x, mtext.position.y};
    // Baselines lie 5/3 of the line's height apart, times the spacing factor.
    const double spacing = mtext.line_spacing > 0 && std::isfinite(mtext.line_spacing) ? mtext.line_spacing : 1;
    std::vector<double> baselines;
    double y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      y -= i == 0 ? lines[i].height : lines[i].height * 5.0 / 3.0 * spacing;
      baselines.push_back(y);
    }
    const double block_height = lines.empty() ? 0 : -baselines.back();
    const int attachment = mtext.attachment >= 1 && mtext.attachment <= 9 ? mtext.attachment : 1;
    const int row = (attachment - 1) / 3;
    const int column = (attachment - 1) % 3;
    const double shift_y = row == 0 ? 0 : row == 1 ? block_height / 2 : block_height;
    const std::vector<double> solid;
    for (std::size_t i = 0; i < lines.size() && !stats_.capped; ++i) {
      const dxf_mtext_line& line = lines[i];
      const double shift_x = column == 0 ? 0 : column == 1 ? -line.width / 2 : -line.width;
      for (const dxf_mtext_item& item : line.items) {
        const dxf_matrix at = frame * dxf_matrix::translate(shift_x + item.x, baselines[i] + shift_y);
        const int color = mtext_color(item.format.color, mtext, ctx);
        dxf_text_run run;
        run.style = mtext.style;
        run.font = item.format.font;
        run.height = item.format.height;
        run.width_factor = item.format.width_factor;
        run.oblique = item.format.oblique;
        run.tracking = item.format.tracking;
        run.color = color;
        const double h = item.format.height;
        if (item.stacked) {
          run.height = h * mtext_stack_scale;
          run.text = item.text;
          draw_text_run(run, at * dxf_matrix::translate(0, h * 0.6));
          run.text = item.lower;
          draw_text_run(run, at * dxf_matrix::translate(0, -h * 0.3));
          if (item.stack_kind == U'/') draw_segment({0, h * 0.45}, {item.width, h * 0.45}, at, solid);
          if (item.stack_kind == U'#') draw_segment({0, -h * 0.3}, {item.width, h * 1.1}, at, solid);
        } else {
          // The layout measured the item as this run.
          run.text = item.text;
          draw_text_run(run, at, item.width);
        }
        set_color(color);
        if (item.format.underline) draw_segment({0, -h * 0.2}, {item.width, -h * 0.2}, at, solid);
        if (item.format.overline) draw_segment({0, h * 1.2}, {item.width, h * 1.2}, at, solid);
      }
    }
  }

  // The block an INSERT or DIMENSION names, or null when it is left out: undefined, nested too deep or
  // inserted into itself.
  const dxf_block* block_to_draw(const std::string& name, const context& ctx) {
    auto it = blocks_.find(upper(name));
    if (it == blocks_.end()) return nullptr;
    const dxf_block* block = it->second;
    if (ctx.depth + 1 > options_.max_block_depth || std::find(stack_.begin(), stack_.end(), block) != stack_.end()) {
      ++stats_.left_out;
      return nullptr;
    }
    return block;
  }

  // Every block cell, drawn or refused, counts against the one budget of the drawing, so that no array
  // of any size outlasts it.
  bool count_instance() {
    if (stats_.block_instances >= options_.max_block_instances) {
      stats_.capped = true;
      return false;
    }
    if (!spend_work(1)) return false;
    ++stats_.block_instances;
    return true;
  }

  // One cell of a block, drawn with `placement` (block units to the parent's units).
  void draw_block(const dxf_block& block, const dxf_common& reference, const dxf_matrix& placement,
                  const context& ctx) {
    const dxf_matrix to_device = ctx.to_device * placement;
    if (!finite(to_device)) {
      ++stats_.left_out;
      return;
    }
    const dxf_layer* layer = layer_of(reference, ctx);
    context inner;
    inner.to_device = to_device * dxf_matrix::translate(-block.base.x, -block.base.y);
    inner.depth = ctx.depth + 1;
    inner.block_color = color_of(reference, layer, ctx);
    inner.block_line_type = line_type_of(reference, layer, ctx);
    inner.insert_layer = layer;
    stack_.push_back(&block);
    draw_entities(block.entities, inner);
    stack_.pop_back();
  }

  void draw_insert(const dxf_insert& insert, const context& ctx) {
    if (stats_.capped || !visible(layer_of(insert, ctx))) return;
    // A refused block is refused for every cell of its array: the array is skipped whole.
    const dxf_block* block = block_to_draw(insert.block, ctx);
    if (block == nullptr) {
      count_instance();
      return;
    }
    const long long columns = std::max(1, insert.columns);
    const long long rows = std::max(1, insert.rows);
    const dxf_matrix rotation = dxf_matrix::rotate(insert.angle);
    const dxf_matrix plane_of_insert = ocs(insert.extrusion, insert.position.z);
    for (long long row = 0; row < rows; ++row) {
      for (long long column = 0; column < columns; ++column) {
        if (stats_.capped || !count_instance()) return;
        // Array spacings run along the INSERT's rotated axes and are not scaled.
        const dxf_vec offset = rotation.apply(
            {insert.column_spacing * static_cast<double>(column), insert.row_spacing * static_cast<double>(row)});
        const dxf_matrix placement = plane_of_insert *
                                     dxf_matrix::translate(insert.position.x + offset.x, insert.position.y + offset.y) *
                                     rotation * dxf_matrix::scale(insert.scale.x, insert.scale.y);
        draw_block(*block, insert, placement, ctx);
      }
    }
  }

  void draw_dimension(const dxf_dimension& dimension, const context& ctx) {
    if (stats_.capped || !visible(layer_of(dimension, ctx))) return;
    const dxf_block* block = block_to_draw(dimension.block, ctx);
    if (count_instance() && block != nullptr) draw_block(*block, dimension, {}, ctx);
  }

  void draw_entities(const dxf_entities& e, const context& ctx) {
    for (const dxf_solid& solid : e.solids) draw_solid(solid, ctx);
    for (const dxf_hatch& hatch : e.hatches) draw_hatch(hatch, ctx);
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
               sweep * std::numbers::pi / 180, ctx.to_device * ocs(arc.extrusion, arc.center.z), ctx);
    }
    for (const dxf_circle& circle : e.circles)
      draw_arc(circle, plane(circle.center), circle.radius, 0, 2 * std::numbers::pi,
               ctx.to_device * ocs(circle.extrusion, circle.center.z), ctx);
    for (const dxf_polyline& polyline : e.polylines) draw_polyline(polyline, ctx);
    for (const dxf_ellipse& ellipse : e.ellipses) draw_ellipse(ellipse, ctx);
    for (const dxf_spline& spline : e.splines) draw_spline(spline, ctx);
    for (const dxf_leader& leader : e.leaders) draw_leader(leader, ctx);
    for (const dxf_face& face : e.faces) draw_face(face, ctx);
    for (const dxf_xline& xline : e.xlines) draw_xline(xline, ctx);
    for (const dxf_point_entity& point : e.points)
      if (begin(point, ctx, nullptr)) draw_path({plane(point.position)}, ctx.to_device, {});
    for (const dxf_text& text : e.texts) draw_text(text, ctx);
    for (const dxf_mtext& mtext : e.mtexts) draw_mtext(mtext, ctx);
    for (const dxf_insert& insert : e.inserts) draw_insert(insert, ctx);
    // A dimension's block already holds its lines, arrows and text where they belong.
    for (const dxf_dimension& dimension : e.dimensions) draw_dimension(dimension, ctx);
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
  mutable std::shared_ptr<const dxf_truetype_font> fallback_font_;
  mutable std::unordered_map<std::string, std::shared_ptr<const dxf_truetype_font>> truetype_by_name_;
  // The last answer of truetype_of, with the font and style names it was for.
  mutable struct {
    bool known = false;
    std::string font;
    std::string style;
    const dxf_truetype_font* found = nullptr;
  } last_truetype_;
  mutable std::unordered_map<const void*, const dxf_layer*> layer_by_name_;
  mutable struct {
    bool known = false;
    const void* name = nullptr;  // the identity of the layer name last looked up
    const dxf_layer* layer = nullptr;
  } last_layer_;
  mutable std::unordered_map<const void*, named_type> type_by_name_;
  mutable std::unordered_map<const dxf_layer*, const dxf_line_type*> type_of_layer_;
  mutable struct {
    bool known = false;
    const void* name = nullptr;  // the identity of the line type name last looked up
    named_type type;
  } last_named_;
  mutable struct {
    bool known = false;
    const dxf_layer* layer = nullptr;  // the layer of the last BYLAYER line type looked up
    const dxf_line_type* type = nullptr;
  } last_layer_type_;
  struct flattened_hatch {
    std::array<double, 4> linear;  // the turn and size it was flattened for
    std::size_t points = 0;
    std::vector<dxf_loop> loops;
  };
  // Boundaries kept for the cells of block arrays, up to a bound on their points.
  static constexpr std::size_t max_cached_hatch_points = 1000000;
  std::unordered_map<const dxf_hatch*, flattened_hatch> flattened_hatches_;
  std::size_t cached_hatch_points_ = 0;
  // MTEXT lines kept for the cells of block arrays, up to a bound on their items.
  static constexpr std::size_t max_cached_text_items = 100000;
  std::unordered_map<const dxf_mtext*, std::vector<dxf_mtext_line>> laid_out_texts_;
  std::size_t cached_text_items_ = 0;
  std::vector<dxf_mtext_line> last_text_;  // the lines of a text that was not kept
  std::vector<dxf_vec> segment_;           // the list of draw_segment
  point_list arc_points_;                  // the list of draw_arc
  std::vector<dxf_dash> dashes_;           // a pattern hatch's dashes, one list for all hatches
  const std::vector<double> no_dashes_;
  dxf_render_stats stats_;
  int current_color_ = -1;
  bool measuring_ = false;  // measuring the extents that XLINE and RAY run to
  std::optional<dxf_box> others_box_;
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
