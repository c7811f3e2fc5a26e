// Z-buffer renderer. Triangles are rasterised with edge functions at pixel centres of a supersampled
// buffer; edges are drawn afterwards against the depth buffer with a small bias so that edges lying on
// visible faces win over those faces but hidden edges stay hidden.
#include "outside/kernel_library/drawing/mesh_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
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

// Colour and depth buffers. The depth buffer is kept per thread between pictures: the previews draw a
// frame per mouse move, and fresh megabytes each time cost more in page faults than the drawing. Without
// supersampling the colours go straight into the finished picture.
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
    depth.assign(size, -std::numeric_limits<float>::infinity());
    depth_ = depth.data();
  }

  void background(std::uint32_t top, std::uint32_t bottom) {
    for (int y = 0; y < height_; ++y) {
      const std::uint32_t c = mix_rgb(top, bottom, height_ > 1 ? double(y) / (height_ - 1) : 0);
      std::fill_n(color_ + static_cast<std::ptrdiff_t>(y) * width_, width_, c);
    }
  }

  void triangle(vec3 a, vec3 b, vec3 c, std::uint32_t rgb, double opacity) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-12) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      const double py = y + 0.5;
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5;
        double w0 = (b.x - px) * (c.y - py) - (b.y - py) * (c.x - px);
        double w1 = (c.x - px) * (a.y - py) - (c.y - py) * (a.x - px);
        double w2 = (a.x - px) * (b.y - py) - (a.y - py) * (b.x - px);
        if (area < 0) w0 = -w0, w1 = -w1, w2 = -w2;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const double s = std::fabs(area);
        const float z = static_cast<float>((w0 * a.z + w1 * b.z + w2 * c.z) / s);
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        if (z <= depth_[i]) continue;
        if (opacity >= 1) {
          depth_[i] = z;
          color_[i] = rgb;
        } else {
          color_[i] = mix_rgb(color_[i], rgb, opacity);
        }
      }
    }
  }

  void line(vec3 a, vec3 b, std::uint32_t rgb, float bias) {
    const double steps = std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
    if (!std::isfinite(steps) || steps > 1e6) return;
    for (int s = 0; s <= static_cast<int>(steps); ++s) {
      const double t = s / steps;
      const int x = static_cast<int>(std::floor(a.x + (b.x - a.x) * t));
      const int y = static_cast<int>(std::floor(a.y + (b.y - a.y) * t));
      if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      const float z = static_cast<float>(a.z + (b.z - a.z) * t);
      if (z + bias >= depth_[i]) color_[i] = rgb;
    }
  }

  picture finish() {
    if (factor_ == 1) {
      for (std::uint32_t& c : out_.argb) c |= 0xFF000000u;
      return std::move(out_);
    }
    const int factor = factor_;
    picture out;
    out.width = width_ / factor;
    out.height = height_ / factor;
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        std::uint32_t r = 0, g = 0, b = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx) {
            const std::uint32_t c = color_[static_cast<std::size_t>(y * factor + dy) * width_ + x * factor + dx];
            r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF;
          }
        }
        out.argb[static_cast<std::size_t>(y) * out.width + x] =
            0xFF000000u | ((r / n) << 16) | ((g / n) << 8) | (b / n);
      }
    }
    return out;
  }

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
  raster.background(settings.background_top, settings.background_bottom);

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
  if (min_x > max_x) return raster.finish();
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

  for (const shaded_mesh& mesh : meshes) {
    const std::size_t vertex_count = mesh.vertices.size() / 3;
    const double opacity = 1 - std::clamp(mesh.transparency, 0.0, 0.95);
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
      const std::int32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
      if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(std::max({i0, i1, i2})) >= vertex_count) continue;
      const vec3 a = to_screen(&mesh.vertices[3 * i0]);
      const vec3 b = to_screen(&mesh.vertices[3 * i1]);
      const vec3 c = to_screen(&mesh.vertices[3 * i2]);
      // Flat shading: the headlight looks along the view axis, so light is |normal.z|.
      const vec3 normal = unit(cross(sub(b, a), sub(c, a)));
      const double light = 0.35 + 0.65 * std::fabs(normal.z);
      raster.triangle(a, b, c, scale_rgb(mesh.rgb, light), opacity);
    }
  }
  if (settings.edges) {
    const float bias = static_cast<float>(std::max(max_z - min_z, 1e-6) * scale * 0.004 + 1.5);
    for (const shaded_mesh& mesh : meshes) {
      const std::uint32_t edge_rgb = scale_rgb(mesh.rgb, 0.3);
      const auto edges = mesh.edges.empty() ? mesh_feature_edges(mesh) : std::vector<std::pair<point3, point3>>();
      for (const auto& [p, q] : mesh.edges.empty() ? edges : mesh.edges) {
        const double pa[3] = {p.x, p.y, p.z}, qa[3] = {q.x, q.y, q.z};
        raster.line(to_screen(pa), to_screen(qa), edge_rgb, bias);
      }
    }
  }
  return raster.finish();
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
