// The entities of drawings as ezdxf writes them (MTEXT, HATCH, SPLINE, ELLIPSE, attributes, widths,
// LEADER, 3DFACE, XLINE and RAY, mirrored parts, and a mechanical drawing mixing them): exact checks where
// they are cheap, and a comparison of each drawing as we draw it with ezdxf's own rendering of it.
// The fixtures and ezdxf's pictures of them are made at build time (make_entity_fixtures.py,
// ezdxf_render_png.py).
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "outside/dxf/dxf_curves.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "outside/dxf/dxf_test_text.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace qndxf {
namespace {

using test::entities_file;
using test::groups;

const std::filesystem::path fixtures = QN_BINARY_DIR "/tests/outside/dxf/entity_fixtures";

dxf_drawing read_fixture(const std::string& name) {
  dxf_drawing drawing;
  const dxf_read_result result = read_dxf_file(fixtures / (name + ".dxf"), drawing);
  EXPECT_TRUE(result.ok) << name << ": " << result.error;
  return drawing;
}

constexpr auto read_text = &test::read_drawing;
using test::font;

// Records the device calls in order, so they can be counted, measured and painted.
class recording_device final : public dxf_device {
 public:
  struct path {
    std::vector<dxf_vec> points;
    bool filled = false;
  };
  std::vector<path> paths;

  void color(int) override {}
  void move_to(dxf_vec p) override { paths.push_back({{p}, false}); }
  void line_to(dxf_vec p) override { paths.back().points.push_back(p); }
  void polygon(std::span<const dxf_vec> corners) override { paths.push_back({{corners.begin(), corners.end()}, true}); }

  std::size_t filled() const {
    return static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), [](const path& p) { return p.filled; }));
  }
  dxf_box box() const {
    dxf_box b;
    for (const path& p : paths)
      for (dxf_vec v : p.points) b.add(v);
    return b;
  }
  // Black ink on white, one device unit a pixel, y downwards.
  void paint(cairo_t* cairo) const {
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_set_line_width(cairo, 1);
    for (const path& p : paths) {
      cairo_move_to(cairo, p.points[0].x, p.points[0].y);
      for (dxf_vec v : p.points) cairo_line_to(cairo, v.x + (p.points.size() == 1 ? 0.5 : 0), v.y);
      if (p.filled) {
        cairo_close_path(cairo);
        cairo_fill(cairo);
      } else {
        cairo_stroke(cairo);
      }
    }
  }
};

recording_device draw(const dxf_drawing& drawing, const dxf_matrix& transform = {}, double chord_error = 0.01) {
  recording_device device;
  dxf_render_options options;
  options.font = &font();
  options.transform = transform;
  options.chord_error = chord_error;
  render_dxf(drawing, device, options);
  return device;
}

// ---------------------------------------------------------------------------------------------------
// Exact checks

TEST(DxfEntities, HatchBoundariesKeepTheirLoopsAndEdges) {
  const dxf_drawing drawing = read_fixture("hatch");
  const auto& hatches = drawing.entities.hatches;
  ASSERT_EQ(hatches.size(), 3u);
  // A solid rectangle with a round island.
  EXPECT_TRUE(hatches[0].solid);
  ASSERT_EQ(hatches[0].loops.size(), 2u);
  EXPECT_EQ(hatches[0].loops[0].vertices.size(), 4u);
  ASSERT_EQ(hatches[0].loops[1].edges.size(), 1u);
  EXPECT_EQ(hatches[0].loops[1].edges[0].type, dxf_hatch_edge::arc);
  // ANSI31 bounded by a line, an arc, a line, an elliptic arc and a spline.
  EXPECT_EQ(hatches[1].pattern, "ANSI31");
  ASSERT_EQ(hatches[1].loops.size(), 1u);
  std::vector<int> kinds;
  for (const dxf_hatch_edge& edge : hatches[1].loops[0].edges) kinds.push_back(edge.type);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 1, 3, 4}));
  EXPECT_EQ(hatches[1].loops[0].edges[4].curve.control_points.size(), 4u);
  // ANSI37 at scale 2 and 30 degrees, in a polyline with a bulge.
  EXPECT_EQ(hatches[2].pattern, "ANSI37");
  EXPECT_DOUBLE_EQ(hatches[2].pattern_scale, 2);
  EXPECT_DOUBLE_EQ(hatches[2].pattern_angle, 30);
  ASSERT_EQ(hatches[2].loops.size(), 1u);
  EXPECT_DOUBLE_EQ(hatches[2].loops[0].vertices.at(1).bulge, 0.5);
  EXPECT_TRUE(drawing.skipped.empty());
}

TEST(DxfEntities, ASolidHatchLeavesItsIslandOpen) {
  const dxf_drawing drawing = read_fixture("hatch");
  dxf_drawing solid_only = drawing;
  solid_only.entities.hatches = {drawing.entities.hatches.front()};
  const recording_device device = draw(solid_only);
  ASSERT_GT(device.filled(), 0u);
  double area = 0;
  for (const auto& p : device.paths) {
    for (std::size_t i = 0; i < p.points.size(); ++i) {
      const dxf_vec a = p.points[i];
      const dxf_vec b = p.points[(i + 1) % p.points.size()];
      area += (a.x * b.y - b.x * a.y) / 2;
    }
  }
  // A 40 x 30 rectangle less a circle of radius 8.
  EXPECT_NEAR(area, 40 * 30 - std::numbers::pi * 64, 1.0);
  // The island's centre is not covered.
  for (const auto& p : device.paths) {
    const dxf_vec c{20, 15};
    bool inside = false;
    for (std::size_t i = 0, j = p.points.size() - 1; i < p.points.size(); j = i++) {
      const dxf_vec a = p.points[i];
      const dxf_vec b = p.points[j];
      if ((a.y > c.y) != (b.y > c.y) && c.x < (b.x - a.x) * (c.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    EXPECT_FALSE(inside);
  }
}

TEST(DxfEntities, PatternLinesStayInsideTheBoundaryAtTheirSpacing) {
  // ANSI31 (45 degrees, 3.175 apart) over a 20 x 20 square, at scale 2 and scale 1 turned by 45 degrees.
  struct pattern_case {
    double scale;
    double angle;
    double spacing;
    double direction;  // degrees
  } cases[] = {{1, 0, 3.175, 45}, {2, 0, 6.35, 45}, {1, 45, 3.175, 90}};
  for (const pattern_case& c : cases) {
    const std::string hatch = groups({{0, "HATCH"},
                                      {8, "0"},
                                      {10, "0"},
                                      {20, "0"},
                                      {30, "0"},
                                      {2, "ANSI31"},
                                      {70, "0"},
                                      {71, "0"},
                                      {91, "1"},
                                      {92, "3"},
                                      {72, "0"},
                                      {73, "1"},
                                      {93, "4"},
                                      {10, "0"},
                                      {20, "0"},
                                      {10, "20"},
                                      {20, "0"},
                                      {10, "20"},
                                      {20, "20"},
                                      {10, "0"},
                                      {20, "20"},
                                      {97, "0"},
                                      {75, "0"},
                                      {76, "1"},
                                      {52, std::to_string(c.angle)},
                                      {41, std::to_string(c.scale)},
                                      {77, "0"},
                                      {78, "0"},
                                      {98, "0"}});
    const recording_device device = draw(read_text(entities_file(hatch)));
    ASSERT_GT(device.paths.size(), 3u) << c.scale;
    std::vector<double> offsets;
    const double r = c.direction * std::numbers::pi / 180;
    for (const auto& p : device.paths) {
      ASSERT_EQ(p.points.size(), 2u);
      for (dxf_vec v : p.points) {
        EXPECT_GE(v.x, -1e-9);
        EXPECT_LE(v.x, 20 + 1e-9);
        EXPECT_GE(v.y, -1e-9);
        EXPECT_LE(v.y, 20 + 1e-9);
      }
      const dxf_vec d{p.points[1].x - p.points[0].x, p.points[1].y - p.points[0].y};
      EXPECT_NEAR(std::abs(d.x * std::sin(r) - d.y * std::cos(r)), 0, 1e-6) << "direction at scale " << c.scale;
      offsets.push_back(-p.points[0].x * std::sin(r) + p.points[0].y * std::cos(r));
    }
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i] - offsets[i - 1], c.spacing, 1e-6);
  }
}

TEST(DxfEntities, SplinesEndWhereTheirDefinitionSays) {
  dxf_drawing drawing = read_fixture("spline");
  const dxf_drawing closed_drawing = read_fixture("spline_closed");
  ASSERT_EQ(closed_drawing.entities.splines.size(), 1u);
  drawing.entities.splines.push_back(closed_drawing.entities.splines[0]);
  const auto& splines = drawing.entities.splines;
  ASSERT_EQ(splines.size(), 3u);
  // A clamped spline starts and ends on its end control points.
  const std::vector<dxf_vec> open = flatten_spline(splines[0], {}, 0.001);
  ASSERT_GT(open.size(), 10u);
  EXPECT_NEAR(open.front().x, 0, 1e-9);
  EXPECT_NEAR(open.front().y, 0, 1e-9);
  EXPECT_NEAR(open.back().x, 50, 1e-9);
  EXPECT_NEAR(open.back().y, 0, 1e-9);
  // A spline by fit points runs through every one of them.
  const std::vector<dxf_vec> fit = flatten_spline(splines[1], {}, 0.001);
  for (const dxf_point& p : splines[1].fit_points) {
    double nearest = 1e9;
    for (dxf_vec v : fit) nearest = std::min(nearest, std::hypot(v.x - p.x, v.y - p.y));
    EXPECT_LT(nearest, 0.01) << p.x << "," << p.y;
  }
  // A closed spline comes back to where it started.
  const std::vector<dxf_vec> closed = flatten_spline(splines[2], {}, 0.001);
  ASSERT_GT(closed.size(), 10u);
  EXPECT_NEAR(closed.front().x, closed.back().x, 1e-6);
  EXPECT_NEAR(closed.front().y, closed.back().y, 1e-6);
  // Weights pull a rational curve: the middle point of a quadratic with weights 1, 3, 1 over (0,0),
  // (20,20), (40,0) lies at 3/4 of the apex height (the plain one at 1/2).
  dxf_spline rational;
  rational.degree = 2;
  rational.control_points = {{0, 0, 0}, {20, 20, 0}, {40, 0, 0}};
  rational.knots = {0, 0, 0, 1, 1, 1};
  rational.weights = {1, 3, 1};
  double top = 0;
  for (dxf_vec v : flatten_spline(rational, {}, 0.0001)) top = std::max(top, v.y);
  EXPECT_NEAR(top, 15, 0.01);
  // The file's own knots shape the curve: a quadratic over (0,0), (0,100), (100,100), (100,0) with its
  // inner knot at 0.1 passes through (10,100), nine tenths of the way from the third point to the second;
  // uniform knots would put that point at (50,100) and keep the curve below (10,100).
  dxf_spline uneven;
  uneven.degree = 2;
  uneven.control_points = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
  uneven.knots = {0, 0, 0, 0.1, 1, 1, 1};
  double nearest = 1e9;
  for (dxf_vec v : flatten_spline(uneven, {}, 0.001)) nearest = std::min(nearest, std::hypot(v.x - 10, v.y - 100));
  EXPECT_LT(nearest, 0.05);
  // Chords stay within the error on the device.
  const std::vector<dxf_vec> coarse = flatten_spline(splines[0], dxf_matrix::scale(10, 10), 0.5);
  const std::vector<dxf_vec> fine = flatten_spline(splines[0], dxf_matrix::scale(10, 10), 0.05);
  EXPECT_LT(coarse.size(), fine.size());
}

TEST(DxfEntities, EllipsesCoverTheirExtents) {
  const dxf_drawing drawing = read_fixture("ellipse");
  ASSERT_EQ(drawing.entities.ellipses.size(), 3u);
  struct extents_case {
    std::size_t index;
    dxf_box expected;
  };
  // Full, axis-parallel: 20 by 10 about the origin.
  // Turned 45 degrees, major half axis 10 sqrt 2 and ratio 0.3: half extents sqrt(100 + 0.09 * 100) along
  // both axes.
  // Three quarters from the top of an upright one (major along +y, 15; minor 9 towards -x).
  const double turned = std::sqrt(100 + 0.09 * 100);
  const extents_case cases[] = {
      {0, {{-20, -10}, {20, 10}}},
      {1, {{50 - turned, -turned}, {50 + turned, turned}}},
      {2, {{-9, 25}, {9, 55}}},
  };
  for (const extents_case& c : cases) {
    dxf_drawing one = drawing;
    one.entities.ellipses = {drawing.entities.ellipses[c.index]};
    const dxf_box box = draw(one, {}, 0.0005).box();
    EXPECT_NEAR(box.min.x, c.expected.min.x, 0.01) << c.index;
    EXPECT_NEAR(box.min.y, c.expected.min.y, 0.01) << c.index;
    EXPECT_NEAR(box.max.x, c.expected.max.x, 0.01) << c.index;
    EXPECT_NEAR(box.max.y, c.expected.max.y, 0.01) << c.index;
  }
}

TEST(DxfEntities, MirroredPartsLandMirrored) {
  // Each mirrored copy has the extrusion (0, 0, -1): its object x axis runs along world -x.
  const dxf_drawing drawing = read_fixture("mirrored");
  const dxf_entities& e = drawing.entities;
  ASSERT_EQ(e.arcs.size(), 2u);
  EXPECT_DOUBLE_EQ(e.arcs[1].extrusion.z, -1);
  auto box_of = [&](auto member, std::size_t i) {
    dxf_drawing one;
    one.blocks = drawing.blocks;
    one.layers = drawing.layers;
    (one.entities.*member).push_back((drawing.entities.*member).at(i));
    return draw(one, {}, 0.001).box();
  };
  auto expect_mirrored = [](const dxf_box& original, const dxf_box& mirror, const char* name) {
    EXPECT_NEAR(mirror.min.x, -original.max.x, 0.05) << name;
    EXPECT_NEAR(mirror.max.x, -original.min.x, 0.05) << name;
    EXPECT_NEAR(mirror.min.y, original.min.y, 0.05) << name;
    EXPECT_NEAR(mirror.max.y, original.max.y, 0.05) << name;
  };
  expect_mirrored(box_of(&dxf_entities::arcs, 0), box_of(&dxf_entities::arcs, 1), "arc");
  expect_mirrored(box_of(&dxf_entities::circles, 0), box_of(&dxf_entities::circles, 1), "circle");
  expect_mirrored(box_of(&dxf_entities::polylines, 0), box_of(&dxf_entities::polylines, 1), "bulged polyline");
  expect_mirrored(box_of(&dxf_entities::texts, 0), box_of(&dxf_entities::texts, 1), "text");
  expect_mirrored(box_of(&dxf_entities::inserts, 0), box_of(&dxf_entities::inserts, 1), "insert");
  expect_mirrored(box_of(&dxf_entities::solids, 0), box_of(&dxf_entities::solids, 1), "solid");
  expect_mirrored(box_of(&dxf_entities::ellipses, 0), box_of(&dxf_entities::ellipses, 1), "half ellipse");
  expect_mirrored(box_of(&dxf_entities::hatches, 0), box_of(&dxf_entities::hatches, 1), "hatch");
}

TEST(DxfEntities, AttributesAreDrawnAtTheirPlaceUnlessInvisible) {
  const dxf_drawing drawing = read_fixture("attrib");
  std::vector<std::string> texts;
  for (const dxf_text& text : drawing.entities.texts) texts.push_back(text.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Shaft", "A-1001"}));
  EXPECT_NEAR(drawing.entities.texts[0].position.x, 12, 1e-9);  // the definition's (2, 13) at the insert's (10, 10)
  EXPECT_NEAR(drawing.entities.texts[0].position.y, 23, 1e-9);
  // The definitions in the block are not drawn: the block holds its outline only.
  const dxf_block* title = drawing.find_block("TITLE");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->entities.texts.empty());
  EXPECT_TRUE(drawing.skipped.empty());
}

TEST(DxfEntities, WidePolylinesAreFilledOutlines) {
  const dxf_drawing drawing = read_fixture("widths");
  const auto& p = drawing.entities.polylines;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_DOUBLE_EQ(p[0].vertices[0].start_width, 2);
  EXPECT_DOUBLE_EQ(p[1].vertices[1].start_width, 4);  // per vertex
  EXPECT_DOUBLE_EQ(p[1].vertices[1].end_width, 0);
  EXPECT_DOUBLE_EQ(p[2].vertices[1].end_width, 1.5);  // the polyline's default
  struct width_case {
    std::size_t index;
    dxf_box expected;
  } cases[] = {
      {0, {{0, -1}, {31, 20}}},  // 2 wide along (0,0)-(30,0)-(30,20)
      {1, {{0, 38}, {40, 42}}},  // the arrow head is 4 wide at x = 30
      {2, {{50, -0.75}, {80.75, 30}}},
  };
  for (const width_case& c : cases) {
    dxf_drawing one = drawing;
    one.entities.polylines = {p[c.index]};
    const recording_device device = draw(one);
    EXPECT_EQ(device.filled(), device.paths.size()) << c.index;
    const dxf_box box = device.box();
    EXPECT_NEAR(box.min.x, c.expected.min.x, 1e-6) << c.index;
    EXPECT_NEAR(box.min.y, c.expected.min.y, 1e-6) << c.index;
    EXPECT_NEAR(box.max.x, c.expected.max.x, 1e-6) << c.index;
    EXPECT_NEAR(box.max.y, c.expected.max.y, 1e-6) << c.index;
  }
}

TEST(DxfEntities, LeadersFacesAndEndlessLines) {
  // The leader's path and one filled arrow head pointing at its first vertex.
  const recording_device leader = draw(read_fixture("leader"));
  EXPECT_EQ(leader.filled(), 1u);
  // Of the four-cornered face, the edge flagged invisible is left out; the triangle has three edges.
  const recording_device face = draw(read_fixture("face"));
  EXPECT_EQ(face.paths.size(), 3u + 3u);
  // XLINE and RAY reach the edges of what the rectangle covers, and no further.
  const dxf_drawing xline = read_fixture("xline");
  ASSERT_EQ(xline.entities.xlines.size(), 2u);
  dxf_render_options options;
  const dxf_box extents = dxf_extents(xline, options);
  EXPECT_NEAR(extents.min.x, 0, 1e-9);
  EXPECT_NEAR(extents.max.x, 40, 1e-9);
  EXPECT_NEAR(extents.max.y, 30, 1e-9);
  const recording_device device = draw(xline);
  ASSERT_EQ(device.paths.size(), 3u);
  // The XLINE through (20, 15) at 45 degrees runs from (5, 0) to (35, 30); the RAY from (20, 15) to x = 40.
  const auto& through = device.paths[1].points;
  EXPECT_NEAR(std::min(through[0].x, through[1].x), 5, 1e-9);
  EXPECT_NEAR(std::max(through[0].y, through[1].y), 30, 1e-9);
  const auto& ray = device.paths[2].points;
  EXPECT_NEAR(ray[0].x, 20, 1e-9);
  EXPECT_NEAR(ray[1].x, 40, 1e-9);
  EXPECT_NEAR(ray[1].y, 11, 1e-9);
}

// ---------------------------------------------------------------------------------------------------
// Against ezdxf's rendering

// Where an image has ink (anything clearly darker than its white background), on a square grid that
// its ink's box fills along the longer side.
struct ink_grid {
  static constexpr int size = 200;
  std::vector<unsigned char> cells = std::vector<unsigned char>(size * size, 0);
  std::size_t count = 0;
};

ink_grid ink_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  auto inked = [&](int x, int y) {
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    const int r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
    return std::min({r, g, b}) < 140;
  };
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inked(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  ink_grid grid;
  if (x1 < 0) return grid;
  const double scale = (ink_grid::size - 1) / static_cast<double>(std::max({x1 - x0, y1 - y0, 1}));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (inked(x, y)) {
        unsigned char& cell = grid.cells[static_cast<std::size_t>(std::lround((y - y0) * scale)) * ink_grid::size +
                                         static_cast<std::size_t>(std::lround((x - x0) * scale))];
        grid.count += cell == 0;
        cell = 1;
      }
  return grid;
}

// The share of a's ink that lies within `reach` cells of b's ink.
double near_share(const ink_grid& a, const ink_grid& b, int reach) {
  std::size_t near = 0;
  const int n = ink_grid::size;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (a.cells[static_cast<std::size_t>(y * n + x)] == 0) continue;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < n && v < n && b.cells[static_cast<std::size_t>(v * n + u)] != 0;
        }
      near += found;
    }
  return a.count == 0 ? 0 : static_cast<double>(near) / static_cast<double>(a.count);
}

TEST(DxfEntities, DrawingsMatchEzdxfsRendering) {
  // Lines, arcs, circles, TEXT and blocks, drawn alike for long, reach 0.98 and more each way; so do the
  // new entities. Where ezdxf draws a detail its own way (polyline widths it does not taper, MTEXT codes
  // it sets differently, a proportional font for every text) the share drops to 0.7 to 0.85.
  struct compare_case {
    const char* name;
    double ours_near_theirs;
    double theirs_near_ours;
  } cases[] = {
      {"basic", 0.9, 0.9},   {"mechanical", 0.9, 0.9}, {"hatch", 0.9, 0.9},    {"spline", 0.9, 0.9},
      {"ellipse", 0.9, 0.9}, {"attrib", 0.9, 0.9},     {"widths", 0.75, 0.75}, {"leader", 0.9, 0.9},
      {"face", 0.9, 0.9},    {"mirrored", 0.9, 0.9},   {"mtext", 0.6, 0.6},
  };
  qn_test::scoped_tmpdir tmp;
  for (const compare_case& c : cases) {
    const dxf_drawing drawing = read_fixture(c.name);
    dxf_render_options options;
    options.font = &font();
    const dxf_box box = dxf_extents(drawing, options);
    constexpr int width = 800, height = 500;
    const dxf_box target{{10, 10}, {width - 10.0, height - 10.0}};
    const dxf_matrix flip = dxf_matrix::translate(0, height) * dxf_matrix::scale(1, -1);
    const recording_device device = draw(drawing, flip * dxf_matrix::fit(box, target), 0.3);
    cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(ours);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    device.paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_write_to_png(ours, (tmp.path() / (std::string(c.name) + ".png")).c_str());
    cairo_surface_t* theirs = cairo_image_surface_create_from_png((fixtures / (std::string(c.name) + ".png")).c_str());
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS) << c.name;
    const ink_grid a = ink_of(ours);
    const ink_grid b = ink_of(theirs);
    cairo_surface_destroy(ours);
    cairo_surface_destroy(theirs);
    const double ours_near = near_share(a, b, 3);
    const double theirs_near = near_share(b, a, 3);
    EXPECT_GE(ours_near, c.ours_near_theirs) << c.name;
    EXPECT_GE(theirs_near, c.theirs_near_ours) << c.name;
    std::printf("%-10s ours near theirs %.3f, theirs near ours %.3f\n", c.name, ours_near, theirs_near);
  }
}

}  // namespace
}  // namespace qndxf
