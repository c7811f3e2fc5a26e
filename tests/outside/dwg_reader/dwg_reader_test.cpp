// The DWG reader: every sample drawing read with the entities and extents its table gives, colours and
// layers kept, arcs placed at their true angles although the driver garbles them, and other DWG releases
// refused by name before GDAL sees them.
#include "outside/dwg_reader/dwg_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "outside/dxf/dxf_render.h"
#include "qn_test_paths.h"

namespace qndwg {
namespace {

std::vector<unsigned char> sample(const std::string& name) {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

qndxf::dxf_box extents(const qndxf::dxf_drawing& drawing) {
  qndxf::dxf_render_options options;
  options.chord_error = 1e-6;
  return qndxf::dxf_extents(drawing, options);
}

TEST(DwgReader, ReadsEverySampleWithTheEntitiesAndExtentsOfItsTable) {
  struct expected {
    const char* file;
    std::size_t features, lines, arcs, circles, polylines, solids, without_geometry;
    std::size_t vertices;  // of each polyline
    double min_x, min_y, max_x, max_y;
  } cases[] = {
      {"1arc.dwg", 1, 0, 1, 0, 0, 0, 0, 0, 50, 50, 100, 75},
      {"triple_circles.dwg", 3, 0, 0, 3, 0, 0, 0, 0, -24.5, -16.6, 20, 20},
      {"24127_circles_128_lines.dwg", 24255, 128, 0, 24127, 0, 0, 0, 0, -133.485756962048, -237.164341678864,
       1451.7328214923, 1790.65671506225},
      {"256_lwpolylines_7vertexes.dwg", 256, 0, 0, 0, 256, 0, 0, 7, 3.92911852331046, 2.92080334391894,
       193.863136660457, 100.509515219693},
      {"six_3dpolylines.dwg", 6, 0, 0, 0, 6, 0, 0, 0, 2.29565804515879, 2.92689642541325, 47.0127130723649,
       17.6352555020292},
      {"4solids.dwg", 4, 0, 0, 0, 0, 4, 0, 0, 11.1159254330097, 0.805840485222845, 29.9029535014399, 20.554881402772},
      {"5rays_3xlines.dwg", 8, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0},
  };
  for (const expected& c : cases) {
    SCOPED_TRACE(c.file);
    qndxf::dxf_drawing drawing;
    const dwg_read_result result = read_dwg(sample(c.file), drawing);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(drawing.version, "AC1015");
    EXPECT_EQ(result.features, c.features);
    EXPECT_EQ(result.unreadable, 0u);
    EXPECT_EQ(result.arcs_as_handed, 0u);
    EXPECT_EQ(result.without_geometry, c.without_geometry);
    const qndxf::dxf_entities& e = drawing.entities;
    EXPECT_EQ(e.count() + result.without_geometry, c.features);
    EXPECT_EQ(e.lines.size(), c.lines);
    EXPECT_EQ(e.arcs.size(), c.arcs);
    EXPECT_EQ(e.circles.size(), c.circles);
    EXPECT_EQ(e.polylines.size(), c.polylines);
    EXPECT_EQ(e.solids.size(), c.solids);
    if (c.vertices != 0) {
      for (const qndxf::dxf_polyline& p : e.polylines) EXPECT_EQ(p.vertices.size(), c.vertices);
    }
    ASSERT_NE(drawing.find_layer("0"), nullptr);
    for (const qndxf::dxf_line& line : e.lines) EXPECT_EQ(line.layer, "0");
    const qndxf::dxf_box box = extents(drawing);
    if (c.without_geometry == c.features) {
      EXPECT_TRUE(box.empty());
      EXPECT_FALSE(drawing.skipped.empty());  // named, so the program can say what it left out
      continue;
    }
    const double tolerance = 1e-6 * std::max(c.max_x - c.min_x, c.max_y - c.min_y);
    EXPECT_NEAR(box.min.x, c.min_x, tolerance);
    EXPECT_NEAR(box.min.y, c.min_y, tolerance);
    EXPECT_NEAR(box.max.x, c.max_x, tolerance);
    EXPECT_NEAR(box.max.y, c.max_y, tolerance);
  }
}

TEST(DwgReader, KeepsTheArcAndTheColoursOfItsEntities) {
  qndxf::dxf_drawing arc_drawing;
  ASSERT_TRUE(read_dwg(sample("1arc.dwg"), arc_drawing).ok);
  ASSERT_EQ(arc_drawing.entities.arcs.size(), 1u);
  const qndxf::dxf_arc& arc = arc_drawing.entities.arcs[0];
  EXPECT_NEAR(arc.center.x, 75, 1e-9);
  EXPECT_NEAR(arc.center.y, 50, 1e-9);
  EXPECT_NEAR(arc.radius, 25, 1e-9);
  EXPECT_DOUBLE_EQ(arc.start_angle, 0);
  EXPECT_DOUBLE_EQ(arc.end_angle, 180);
  EXPECT_EQ(arc.color, 7);  // white in the file: the foreground

  // Magenta, red, cyan and yellow solids.
  qndxf::dxf_drawing solids;
  ASSERT_TRUE(read_dwg(sample("4solids.dwg"), solids).ok);
  std::vector<int> colors;
  for (const qndxf::dxf_solid& s : solids.entities.solids) colors.push_back(s.color);
  EXPECT_EQ(colors, (std::vector<int>{6, 1, 4, 2}));
  // A triangle repeats a corner; the corners stay in the file's order.
  EXPECT_NEAR(solids.entities.solids[0].corners[0].x, 11.1159254330097, 1e-12);
  EXPECT_NEAR(solids.entities.solids[0].corners[3].x, 21.3012299050493, 1e-12);
}

TEST(DwgReader, RecoversArcAnglesTheDriverTookForRadians) {
  struct arc_case {
    double cx, cy, r, start, end;
    bool recovered;
  } cases[] = {
      {75, 50, 25, 0, 180, true},
      {0, 0, 1, 90, 270, true},
      {10, -5, 3, 350, 10, true},
      {1000, 2000, 0.5, 12.34, 56.78, true},
      {0, 0, 5, 359.99, 0.01, true},
      {0, 0, 5, 57.2957795130823, 100, false},  // one radian: not on the grid, the driver's points are kept
  };
  for (const arc_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    // The driver's three points: each angle's degree value used as radians.
    const double angles[3] = {c.start, (c.start + c.end) / 2, c.end};
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = c.cx + c.r * std::cos(angles[i]);
      y[i] = c.cy + c.r * std::sin(angles[i]);
    }
    dwg_arc arc;
    EXPECT_EQ(recover_arc(x, y, arc), c.recovered);
    EXPECT_NEAR(arc.center_x, c.cx, 1e-9);
    EXPECT_NEAR(arc.center_y, c.cy, 1e-9);
    EXPECT_NEAR(arc.radius, c.r, 1e-9);
    if (c.recovered) {
      EXPECT_NEAR(arc.start_angle, c.start, 1e-9);
      EXPECT_NEAR(arc.end_angle, c.end, 1e-9);
    }
  }
  // Three points on a line describe no arc.
  const double x[3] = {0, 1, 2}, y[3] = {0, 1, 2};
  dwg_arc arc;
  EXPECT_FALSE(recover_arc(x, y, arc));
  EXPECT_EQ(arc.radius, 0);
}

TEST(DwgReader, MapsColoursToTheirAciNumbers) {
  const struct {
    std::uint32_t rgb;
    int aci;
  } cases[] = {{0xFF0000, 1}, {0xFFFF00, 2}, {0x00FF00, 3}, {0x00FFFF, 4}, {0x0000FF, 5},
               {0xFF00FF, 6}, {0xFFFFFF, 7}, {0x989898, 8}, {0xFE0101, 1}};
  for (const auto& c : cases) EXPECT_EQ(aci_from_rgb(c.rgb), c.aci) << std::hex << c.rgb;
}

TEST(DwgReader, RefusesOtherReleasesByNameBeforeReadingThem) {
  struct refusal {
    std::string head;
    const char* error;
  } cases[] = {
      {"AC1018", "DWG version AC1018 (R2004) is not read; save it as R2000 or DXF"},
      {"AC1032", "DWG version AC1032 (R2018) is not read; save it as R2000 or DXF"},
      {"AC1014", "DWG version AC1014 (R14) is not read; save it as R2000 or DXF"},
      {"AC1099", "DWG version AC1099 is not read; save it as R2000 or DXF"},
      {std::string("AC10\x01\x02", 6), "DWG version unknown is not read; save it as R2000 or DXF"},
      {"0\nSECTION", "The file is not a DWG drawing"},
  };
  for (const refusal& c : cases) {
    std::vector<unsigned char> bytes(c.head.begin(), c.head.end());
    bytes.resize(4096, 0x55);
    qndxf::dxf_drawing drawing;
    const dwg_read_result result = read_dwg(bytes, drawing);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(drawing.entities.count(), 0u);
  }
}

}  // namespace
}  // namespace qndwg
