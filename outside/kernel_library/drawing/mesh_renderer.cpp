// Z-buffer renderer. Triangles are rasterised with edge functions at pixel centres of a supersampled
// buffer; edges are drawn afterwards against the depth buffer with a small bias so that edges lying on
// visible faces win over those faces but hidden edges stay hidden.
#include "outside/kernel_library/drawing/mesh_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/band_pool.h"
#include "outside/kernel_library/drawing/drawing_output.h"

namespace qnlab::drawing {
namespace {

constexpr int max_picture_side = 8192;

struct vec3 {
  double x, y, z;
};
vec3 sub(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec3 unit(vec3 a) {
  const double l = std::sqrt(dot(a, a));
  return l > 0 ? vec3{a.x / l, a.y / l, a.z / l} : vec3{0, 0, 0};
}

std::uint32_t rgb_of(const qnGeomColor& c) {
  return (static_cast<std::uint32_t>(c.get_red()) << 16) | (static_cast<std::uint32_t>(c.get_green()) << 8) |
         static_cast<std::uint32_t>(c.get_blue());
}

std::uint32_t scale_rgb(std::uint32_t rgb, double f) {
  auto channel = [&](int shift) {
    return static_cast<std::uint32_t>(std::clamp(((rgb >> shift) & 0xFF) * f, 0.0, 255.0)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

std::uint32_t mix_rgb(std::uint32_t a, std::uint32_t b, double t) {
  auto channel = [&](int shift) {
    const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(va + (vb - va) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

std::vector<std::pair<point3, point3>> mesh_feature_edges(const shaded_mesh& mesh) {
  const std::size_t vertex_count = mesh.vertices.size() / 3;
  auto vertex = [&](std::int32_t i) {
    return vec3{mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]};
  };
  std::map<std::array<long long, 3>, std::int32_t> welded;
  std::vector<std::int32_t> id(vertex_count);
  for (std::size_t i = 0; i < vertex_count; ++i) {
    const vec3 p = vertex(static_cast<std::int32_t>(i));
    const std::array<long long, 3> key{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
    id[i] = welded.emplace(key, static_cast<std::int32_t>(i)).first->second;
  }
  struct edge_faces {
    vec3 first_normal{};
    int faces = 0;
    bool crease = false;
  };
  std::map<std::pair<std::int32_t, std::int32_t>, edge_faces> edges;
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    std::int32_t v[3];
    for (int k = 0; k < 3; ++k) v[k] = id[mesh.triangles[t + k]];
    const vec3 normal = unit(cross(sub(vertex(v[1]), vertex(v[0])), sub(vertex(v[2]), vertex(v[0]))));
    for (int k = 0; k < 3; ++k) {
      auto key = std::minmax(v[k], v[(k + 1) % 3]);
      if (key.first == key.second) continue;
      edge_faces& e = edges[key];
      if (e.faces == 0)
        e.first_normal = normal;
      else if (dot(e.first_normal, normal) < 0.9)
        e.crease = true;
      ++e.faces;
    }
  }
  std::vector<std::pair<point3, point3>> result;
  for (const auto& [key, e] : edges) {
    if (e.faces != 1 && !e.crease) continue;
    const vec3 a = vertex(key.first), b = vertex(key.second);
    result.emplace_back(point3{a.x, a.y, a.z}, point3{b.x, b.y, b.z});
  }
  return result;
}

namespace {

// A triangle or an edge placed on the buffer, with the rows it may touch.
// Without rows (y0 > y1) when nothing of it is drawn.
struct screen_triangle {
  vec3 a{}, b{}, c{};
  double area = 0;  // twice the signed area
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  std::uint32_t rgb = 0;
  double opacity = 1;
};
struct screen_line {
  vec3 a{}, b{};
  double steps = 0;
  int y0 = 0, y1 = -1;
  std::uint32_t rgb = 0;
};

// The pixel range [first, last] of a bounding box from start to end, clipped to 0 .. size - 1; empty when
// first > last. Worked out in doubles so that coordinates beyond the range of int clip as well.
std::pair<int, int> clipped_range(double start, double end, int size) {
  return {static_cast<int>(std::clamp(std::floor(start), 0.0, static_cast<double>(size))),
          static_cast<int>(std::clamp(std::ceil(end), -1.0, static_cast<double>(size - 1)))};
}

bool finite(vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Where along each row of a triangle's box its pixels can lie: for each side, where the side's edge function
// can come out non-negative once rounded, as a bound on the pixel offset from the box's first column that moves
// linearly from row to row (from a side that leans one way, up to a side that leans the other, whole rows for a
// level side). The bounds are widened by far more than the rounding of the per-pixel test and of the bounds
// themselves, so that the exact per-pixel test still decides every pixel it would fill; they are worked out
// without branches, since most rows of a model's triangles hold only a pixel or two.
class triangle_span {
 public:
  triangle_span(vec3 a, vec3 b, vec3 c, double sign, double px0, double py0, int columns, int rows) {
    const vec3 corners[3] = {a, b, c};
    for (int side = 0; side < 3; ++side) {
      from_[side] = {0, 0}, upto_[side] = {static_cast<double>(columns), 0}, level_[side] = {0, 0};
      const vec3 p = corners[(side + 1) % 3], q = corners[(side + 2) % 3];
      const double w = sign * ((p.x - px0) * (q.y - py0) - (p.y - py0) * (q.x - px0));
      const double per_column = sign * (p.y - q.y), per_row = sign * (q.x - p.x);
      const double error = 1e-12 * ((std::fabs(p.x - px0) + std::fabs(q.x - px0) + columns) *
                                        (std::fabs(p.y - py0) + std::fabs(q.y - py0) + rows) +
                                    1);
      line bound;
      if (per_column != 0) {
        const double at = -w / per_column, step = -per_row / per_column;
        const double margin = error / std::fabs(per_column) + 1e-12 * (std::fabs(at) + rows * std::fabs(step));
        bound = per_column > 0 ? line{at - margin, step} : line{at + margin, step};
      } else {
        bound = {w + 2 * error + 1e-12 * (std::fabs(w) + rows * std::fabs(per_row)), per_row};
      }
      // A bound that does not come out finite narrows nothing.
      if (!std::isfinite(bound.at) || !std::isfinite(bound.step)) continue;
      (per_column > 0 ? from_ : per_column < 0 ? upto_ : level_)[side] = bound;
    }
  }

  // The pixel offsets [first, last] of the row (an offset from the box's first row) that may be filled; false when
  // there are none.
  bool row(int row, int& first, int& last) const {
    const double lo = std::max(
        {from_[0].at + row * from_[0].step, from_[1].at + row * from_[1].step, from_[2].at + row * from_[2].step, 0.0});
    const double hi = std::min(
        {upto_[0].at + row * upto_[0].step, upto_[1].at + row * upto_[1].step, upto_[2].at + row * upto_[2].step});
    const double level = std::min({level_[0].at + row * level_[0].step, level_[1].at + row * level_[1].step,
                                   level_[2].at + row * level_[2].step});
    if (!(lo <= hi) || level < 0) return false;
    first = static_cast<int>(lo);
    first += first < lo;
    last = static_cast<int>(hi);
    return first <= last;
  }

 private:
  struct line {
    double at, step;
  };
  // Per side: the least offset, the greatest offset, and what must not be negative for the row to hold pixels.
  line from_[3], upto_[3], level_[3];
};

// Colour and depth buffers. The depth buffer is kept per thread between pictures: the previews draw a
// frame per mouse move, and fresh megabytes each time cost more in page faults than the drawing. Without
// supersampling the colours go straight into the finished picture. The picture is drawn in horizontal bands
// that own their rows of both buffers, so bands can be drawn at once on several threads without locking;
// within a band, every pixel sees the same triangles and edges in the same order as in one pass.
class rasterizer {
 public:
  rasterizer(int width, int height, int factor) : width_(width), height_(height), factor_(factor) {
    const std::size_t size = static_cast<std::size_t>(width) * height;
    if (factor == 1) {
      out_.width = width, out_.height = height;
      out_.argb.resize(size);
    } else {
      scratch_colour().resize(size);
    }
    color_ = factor == 1 ? out_.argb.data() : scratch_colour().data();
    std::vector<float>& depth = scratch_depth();
    depth.resize(size);
    depth_ = depth.data();
  }

  int width() const { return width_; }
  int height() const { return height_; }

  // Rows [row_begin, row_end): the background and a cleared depth buffer.
  void clear(int row_begin, int row_end, std::uint32_t top, std::uint32_t bottom) {
    for (int y = row_begin; y < row_end; ++y) {
      const std::uint32_t c = mix_rgb(top, bottom, height_ > 1 ? double(y) / (height_ - 1) : 0);
      std::fill_n(color_ + static_cast<std::ptrdiff_t>(y) * width_, width_, c);
    }
    std::fill(depth_ + static_cast<std::ptrdiff_t>(row_begin) * width_,
              depth_ + static_cast<std::ptrdiff_t>(row_end) * width_, -std::numeric_limits<float>::infinity());
  }

  // Null when the triangle covers no pixel centre.
  std::optional<screen_triangle> place(vec3 a, vec3 b, vec3 c, std::uint32_t rgb, double opacity) const {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!finite(a) || !finite(b) || !finite(c) || std::fabs(area) < 1e-12) return std::nullopt;
    const auto [x0, x1] = clipped_range(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), width_);
    const auto [y0, y1] = clipped_range(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), height_);
    if (x0 > x1 || y0 > y1) return std::nullopt;
    return screen_triangle{a, b, c, area, x0, x1, y0, y1, rgb, opacity};
  }

  // Rows [row_begin, row_end) of the triangle: the pixels whose centres lie inside or on its sides.
  void triangle(const screen_triangle& t, int row_begin, int row_end) {
    const vec3 a = t.a, b = t.b, c = t.c;
    const double area = t.area, s = std::fabs(area), sign = area < 0 ? -1 : 1;
    const double px0 = t.x0 + 0.5, py0 = t.y0 + 0.5;
    const int columns = t.x1 - t.x0, rows = t.y1 - t.y0;
    const triangle_span span(a, b, c, sign, px0, py0, columns, rows);
    for (int y = std::max(t.y0, row_begin); y <= std::min(t.y1, row_end - 1); ++y) {
      const double py = y + 0.5;
      int first, last;
      if (!span.row(y - t.y0, first, last)) continue;
      const std::size_t row = static_cast<std::size_t>(y) * width_;
      for (int x = t.x0 + first; x <= t.x0 + last; ++x) {
        const double px = x + 0.5;
        double w0 = (b.x - px) * (c.y - py) - (b.y - py) * (c.x - px);
        double w1 = (c.x - px) * (a.y - py) - (c.y - py) * (a.x - px);
        double w2 = (a.x - px) * (b.y - py) - (a.y - py) * (b.x - px);
        if (area < 0) w0 = -w0, w1 = -w1, w2 = -w2;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = static_cast<float>((w0 * a.z + w1 * b.z + w2 * c.z) / s);
        const std::size_t i = row + x;
        if (z <= depth_[i]) continue;
        if (t.opacity >= 1) {
          depth_[i] = z;
          color_[i] = t.rgb;
        } else {
          color_[i] = mix_rgb(color_[i], t.rgb, t.opacity);
        }
      }
    }
  }

  // Null when the edge is too long to step along or reaches no row.
  std::optional<screen_line> place(vec3 a, vec3 b, std::uint32_t rgb) const {
    const double steps = std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
    if (!finite(a) || !finite(b) || !std::isfinite(steps) || steps > 1e6) return std::nullopt;
    // One row more each way: a step's rounding may land just past an end.
    const auto [y0, y1] = clipped_range(std::min(a.y, b.y) - 1, std::max(a.y, b.y) + 1, height_);
    if (y0 > y1) return std::nullopt;
    return screen_line{a, b, steps, y0, y1, rgb};
  }

  // Rows [row_begin, row_end) of the edge: its pixels not behind a face by more than the bias.
  void line(const screen_line& l, float bias, int row_begin, int row_end) {
    const vec3 a = l.a, b = l.b;
    const double steps = l.steps;
    for (int s = 0; s <= static_cast<int>(steps); ++s) {
      const double t = s / steps;
      const double fx = std::floor(a.x + (b.x - a.x) * t), fy = std::floor(a.y + (b.y - a.y) * t);
      if (fx < 0 || fy < row_begin || fx >= width_ || fy >= row_end) continue;
      const std::size_t i = static_cast<std::size_t>(fy) * width_ + static_cast<std::size_t>(fx);
      const float z = static_cast<float>(a.z + (b.z - a.z) * t);
      if (z + bias >= depth_[i]) color_[i] = l.rgb;
    }
  }

  // Rows [row_begin, row_end) of the finished picture (times the supersampling factor in the buffers).
  void finish_rows(int row_begin, int row_end) {
    if (factor_ == 1) {
      for (std::uint32_t* c = color_ + static_cast<std::ptrdiff_t>(row_begin) * width_;
           c != color_ + static_cast<std::ptrdiff_t>(row_end) * width_; ++c)
        *c |= 0xFF000000u;
      return;
    }
    const int factor = factor_, n = factor * factor, out_width = width_ / factor;
    for (int y = row_begin; y < row_end; ++y) {
      for (int x = 0; x < out_width; ++x) {
        std::uint32_t r = 0, g = 0, b = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx) {
            const std::uint32_t c = color_[static_cast<std::size_t>(y * factor + dy) * width_ + x * factor + dx];
            r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF;
          }
        }
        out_.argb[static_cast<std::size_t>(y) * out_width + x] =
            0xFF000000u | ((r / n) << 16) | ((g / n) << 8) | (b / n);
      }
    }
  }

  // Sizes the finished picture; its rows are then filled by finish_rows.
  void prepare_finish() {
    if (factor_ == 1) return;
    out_.width = width_ / factor_;
    out_.height = height_ / factor_;
    out_.argb.resize(static_cast<std::size_t>(out_.width) * out_.height);
  }

  picture take() { return std::move(out_); }

 private:
  static std::vector<std::uint32_t>& scratch_colour() {
    thread_local std::vector<std::uint32_t> buffer;
    return buffer;
  }
  static std::vector<float>& scratch_depth() {
    thread_local std::vector<float> buffer;
    return buffer;
  }

  int width_, height_, factor_;
  picture out_;
  std::uint32_t* color_ = nullptr;
  float* depth_ = nullptr;
};

// Items (triangles or edges) listed per band in their drawing order: the band's slice of `items` runs from
// start[band] to start[band + 1].
struct band_lists {
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> items;

  // rows(i) gives item i's first and last row; band b holds rows [b * band_rows, (b + 1) * band_rows).
  template <typename Rows>
  void fill(std::size_t count, int bands, int band_rows, Rows rows) {
    start.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const auto [y0, y1] = rows(i);
      if (y0 <= y1)
        for (int b = y0 / band_rows; b <= y1 / band_rows; ++b) ++start[b + 1];
    }
    for (int b = 0; b < bands; ++b) start[b + 1] += start[b];
    items.resize(start[bands]);
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
      const auto [y0, y1] = rows(i);
      if (y0 <= y1)
        for (int b = y0 / band_rows; b <= y1 / band_rows; ++b) items[next[b]++] = static_cast<std::uint32_t>(i);
    }
  }
};

// Runs job(0) .. job(count - 1) on up to `threads` threads. The threads are started with the first picture
// that wants more than one.
void run_jobs(int count, int threads, const std::function<void(int)>& job) {
  if (threads <= 1 || count <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  band_pool::shared().run(count, threads, job);
}

// Runs place(list, k, slot) for item k of each list, where list m's items take the slots from first[m] on
// (first has one entry more than there are lists), in chunks over the threads.
template <typename Place>
void place_in_chunks(int threads, const std::vector<std::size_t>& first, Place place) {
  const std::size_t total = first.back();
  const int chunks = threads <= 1 || total < 1024 ? 1 : 4 * threads;
  run_jobs(chunks, threads, [&](int chunk) {
    const std::size_t begin = total * chunk / chunks, end = total * (chunk + 1) / chunks;
    std::size_t list =
        static_cast<std::size_t>(std::upper_bound(first.begin(), first.end(), begin) - first.begin()) - 1;
    for (std::size_t slot = begin; slot < end; ++slot) {
      while (slot >= first[list + 1]) ++list;
      place(list, slot - first[list], slot);
    }
  });
}

}  // namespace

std::vector<shaded_mesh> scene_meshes(const qnGeomScene& scene) {
  std::vector<shaded_mesh> meshes;
  for_each_part(scene, [&](qnGeomPart& part) {
    std::uint32_t rgb = 0x828296;
    double transparency = 0;
    if (const qnGeomMaterial* material = part.get_material()) {
      rgb = rgb_of(material->get_diffuse());
      transparency = std::clamp(static_cast<double>(material->get_transparency()), 0.0, 1.0);
    }
    qnGeomSceneEntriesList& geometry = part.get_geometry();
    for (std::int32_t k = 0; k < geometry.size(); ++k) {
      auto* entry = geom_cast<qnGeomEntry3D>(geometry.get_item(k));
      if (entry == nullptr || entry->triangles.empty()) continue;
      const qnGeomFeature& feature = entry->get_feature();
      if (feature.kind == qnGeomFeatureKind::none) {
        meshes.push_back({entry->vertices, entry->triangles, rgb, transparency, {}});
        continue;
      }
      // A feature's own colour (r + 256 g + 65536 b) and transparency win over the part's material.
      const std::uint32_t c = static_cast<std::uint32_t>(feature.color);
      meshes.push_back({entry->vertices,
                        entry->triangles,
                        ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF),
                        feature.transparency,
                        {}});
    }
  });
  return meshes;
}

void cache_feature_edges(std::vector<shaded_mesh>& meshes) {
  for (shaded_mesh& mesh : meshes) mesh.edges = mesh_feature_edges(mesh);
}

picture render_meshes(const std::vector<shaded_mesh>& meshes, const render_settings& settings) {
  const int factor = std::clamp(settings.supersample, 1, 4);
  const int width = std::clamp(settings.width, 1, max_picture_side) * factor;
  const int height = std::clamp(settings.height, 1, max_picture_side) * factor;
  rasterizer raster(width, height, factor);

  // Fit the projected extent into the picture with a margin.
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300, min_z = 1e300, max_z = -1e300;
  for (const shaded_mesh& mesh : meshes) {
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      const view_point p = apply(settings.rotation, mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
      min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
    }
  }
  const bool small = static_cast<long long>(width) * height < 256 * 256;
  const int threads = settings.threads > 0 ? settings.threads : small ? 1 : band_pool::shared().threads();

  // The faces and edges on the buffer, in drawing order, kept per thread between pictures like the buffers.
  // (References, so that the jobs on other threads see this thread's lists.)
  thread_local std::vector<screen_triangle> kept_triangles;
  thread_local std::vector<screen_line> kept_lines;
  thread_local band_lists kept_triangle_bands, kept_line_bands;
  std::vector<screen_triangle>& triangles = kept_triangles;
  std::vector<screen_line>& lines = kept_lines;
  band_lists &triangle_bands = kept_triangle_bands, &line_bands = kept_line_bands;
  triangles.clear();
  lines.clear();
  float bias = 0;
  if (min_x <= max_x) {
    const double margin = 0.06;
    const double scale = std::min(width * (1 - 2 * margin) / std::max(max_x - min_x, 1e-9),
                                  height * (1 - 2 * margin) / std::max(max_y - min_y, 1e-9)) *
                         std::clamp(settings.zoom, 1e-3, 1e3);
    const double cx = (min_x + max_x) / 2, cy = (min_y + max_y) / 2;
    const double mid_x = width / 2.0 + settings.pan_x * factor, mid_y = height / 2.0 + settings.pan_y * factor;
    auto to_screen = [&](const double* v) {
      const view_point p = apply(settings.rotation, v[0], v[1], v[2]);
      return vec3{mid_x + (p.x - cx) * scale, mid_y - (p.y - cy) * scale, p.z * scale};
    };
    std::vector<std::size_t> first(meshes.size() + 1, 0);
    for (std::size_t m = 0; m < meshes.size(); ++m) first[m + 1] = first[m] + meshes[m].triangles.size() / 3;
    triangles.resize(first.back());
    place_in_chunks(threads, first, [&](std::size_t m, std::size_t k, std::size_t slot) {
      const shaded_mesh& mesh = meshes[m];
      const std::size_t vertex_count = mesh.vertices.size() / 3;
      const std::int32_t i0 = mesh.triangles[3 * k], i1 = mesh.triangles[3 * k + 1], i2 = mesh.triangles[3 * k + 2];
      triangles[slot] = {};
      if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(std::max({i0, i1, i2})) >= vertex_count) return;
      const vec3 a = to_screen(&mesh.vertices[3 * i0]);
      const vec3 b = to_screen(&mesh.vertices[3 * i1]);
      const vec3 c = to_screen(&mesh.vertices[3 * i2]);
      // Flat shading: the headlight looks along the view axis, so light is |normal.z|.
      const vec3 normal = unit(cross(sub(b, a), sub(c, a)));
      const double light = 0.35 + 0.65 * std::fabs(normal.z);
      const double opacity = 1 - std::clamp(mesh.transparency, 0.0, 0.95);
      if (auto placed = raster.place(a, b, c, scale_rgb(mesh.rgb, light), opacity)) triangles[slot] = *placed;
    });
    if (settings.edges) {
      bias = static_cast<float>(std::max(max_z - min_z, 1e-6) * scale * 0.004 + 1.5);
      // Meshes without edges found beforehand get theirs now.
      std::vector<std::vector<std::pair<point3, point3>>> found(meshes.size());
      std::vector<const std::vector<std::pair<point3, point3>>*> edges(meshes.size());
      std::vector<std::uint32_t> edge_rgb(meshes.size());
      for (std::size_t m = 0; m < meshes.size(); ++m) {
        edge_rgb[m] = scale_rgb(meshes[m].rgb, 0.3);
        if (meshes[m].edges.empty()) found[m] = mesh_feature_edges(meshes[m]);
        edges[m] = meshes[m].edges.empty() ? &found[m] : &meshes[m].edges;
        first[m + 1] = first[m] + edges[m]->size();
      }
      lines.resize(first.back());
      place_in_chunks(threads, first, [&](std::size_t m, std::size_t k, std::size_t slot) {
        const auto& [p, q] = (*edges[m])[k];
        const double pa[3] = {p.x, p.y, p.z}, qa[3] = {q.x, q.y, q.z};
        const auto placed = raster.place(to_screen(pa), to_screen(qa), edge_rgb[m]);
        lines[slot] = placed ? *placed : screen_line{};
      });
    }
  }

  // Bands of whole rows of the finished picture; a few per thread, since the model rarely spreads evenly.
  const int out_height = height / factor;
  const int wanted_bands = threads <= 1 ? 1 : std::min(out_height, 4 * threads);
  const int band_rows = factor * ((out_height + wanted_bands - 1) / wanted_bands);
  const int bands = (height + band_rows - 1) / band_rows;
  triangle_bands.fill(triangles.size(), bands, band_rows, [&](std::size_t i) {
    return std::pair{triangles[i].y0, triangles[i].y1};
  });
  line_bands.fill(lines.size(), bands, band_rows, [&](std::size_t i) { return std::pair{lines[i].y0, lines[i].y1}; });
  raster.prepare_finish();
  const std::function<void(int)> draw_band = [&](int band) {
    const int row_begin = band * band_rows, row_end = std::min(height, row_begin + band_rows);
    raster.clear(row_begin, row_end, settings.background_top, settings.background_bottom);
    for (std::uint32_t k = triangle_bands.start[band]; k < triangle_bands.start[band + 1]; ++k)
      raster.triangle(triangles[triangle_bands.items[k]], row_begin, row_end);
    // Edges after all faces of the band, so that they are tested against the finished depth.
    for (std::uint32_t k = line_bands.start[band]; k < line_bands.start[band + 1]; ++k)
      raster.line(lines[line_bands.items[k]], bias, row_begin, row_end);
    raster.finish_rows(row_begin / factor, row_end / factor);
  };
  run_jobs(bands, threads, draw_band);
  return raster.take();
}

std::string png_bytes(const picture& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  std::string bytes;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.argb.data() + static_cast<std::size_t>(y) * image.width, image.width,
                  reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    cairo_surface_mark_dirty(surface);
    if (cairo_surface_write_to_png_stream(surface, append_to_string, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
  }
  cairo_surface_destroy(surface);
  return bytes;
}

bool write_scene_png(const qnGeomScene& scene, const export_option_map& options, const std::filesystem::path& target) {
  render_settings settings;
  settings.width = option_int(options, "WIDTH", 512, 1, max_picture_side);
  settings.height = option_int(options, "HEIGHT", 512, 1, max_picture_side);
  settings.background_top = settings.background_bottom = option_color(options, "BACKGROUNDCOLOR", 0xFFFFFF);
  settings.rotation = *standard_view_rotation(option_view(options, 7));
  const std::string bytes = png_bytes(render_meshes(scene_meshes(scene), settings));
  return !bytes.empty() && write_file_atomically(target, bytes);
}

}  // namespace qnlab::drawing
