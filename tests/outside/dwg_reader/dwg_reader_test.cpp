// The DWG reader: every sample drawing read with the entities and extents its table gives, colours and
// layers kept, arcs placed at their true angles although the driver garbles them, and other DWG releases
// refused by name before GDAL sees them.
#include "outside/dwg_reader/dwg_reader.h"

#include <cpl_error.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "outside/dxf/dxf_render.h"
#include "qn_test_paths.h"

extern "C" void RegisterOGRMEM();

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

// The CAD driver's features of every kind (as its fields and geometries name them), in a layer of GDAL's
// memory driver, become their records: what the sample drawings do not hold.
TEST(DwgReader, TurnsEveryKindOfFeatureIntoItsRecord) {
  RegisterOGRMEM();
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, "Walls", nullptr, wkbUnknown, nullptr);
  for (const char* name : {"cadgeom_type", "color", "text"}) {
    OGRFieldDefnH field = OGR_Fld_Create(name, OFTString);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
  }
  // An arc of radius 2 from 0 to 90 degrees, its points placed as the driver places them.
  std::ostringstream arc;
  arc << std::setprecision(17) << "LINESTRING (";
  for (double degrees : {0.0, 45.0, 90.0})
    arc << (degrees > 0 ? "," : "") << 2 * std::cos(degrees) << " " << 2 * std::sin(degrees);
  arc << ")";
  const struct {
    const char* type;
    const char* color;
    const char* text;
    std::string wkt;
  } features[] = {
      {"CADText", "#FF0000FF", "Hello", "POINT (1 2)"},
      {"CADMText", "#00FF00FF", "Two\\Plines", "POINT (3 4)"},
      {"CADPoint", "#0000FFFF", "", "POINT Z (5 6 7)"},
      {"CADFace3D", "#FFFFFFFF", "", "POLYGON Z ((0 0 1,1 0 1,1 1 1,0 0 1))"},
      {"CADSpline", "#FFFFFFFF", "", "LINESTRING (0 0,1 2,3 2,4 0)"},
      {"CADEllipse", "#FFFFFFFF", "", "LINESTRING (1 0,0 0.5,-1 0,0 -0.5,1 0)"},
      {"CADLWPolyline", "#FFFFFFFF", "", "POINT (8 9)"},
      {"CADArc", "#FFFFFFFF", "", arc.str()},
      {"CADUnknown", "#FFFFFFFF", "", ""},
  };
  for (const auto& f : features) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, f.type);
    OGR_F_SetFieldString(feature, 1, f.color);
    OGR_F_SetFieldString(feature, 2, f.text);
    if (!f.wkt.empty()) {
      char* wkt = const_cast<char*>(f.wkt.c_str());
      OGRGeometryH geometry = nullptr;
      ASSERT_EQ(OGR_G_CreateFromWkt(&wkt, nullptr, &geometry), OGRERR_NONE) << f.wkt;
      OGR_F_SetGeometryDirectly(feature, geometry);
    }
    ASSERT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  qndxf::dxf_drawing drawing;
  dwg_read_result result;
  ASSERT_TRUE(read_cad_layer(layer, 3.5, drawing, result)) << result.error;
  GDALClose(dataset);

  const qndxf::dxf_entities& e = drawing.entities;
  ASSERT_EQ(e.texts.size(), 1u);
  EXPECT_EQ(e.texts[0].text, "Hello");
  EXPECT_EQ(e.texts[0].position.x, 1);
  EXPECT_EQ(e.texts[0].height, 3.5);
  EXPECT_EQ(e.texts[0].color, 1);
  EXPECT_EQ(e.texts[0].layer, "Walls");
  ASSERT_EQ(e.mtexts.size(), 1u);
  EXPECT_EQ(e.mtexts[0].text, "Two\\Plines");
  EXPECT_EQ(e.mtexts[0].color, 3);
  ASSERT_EQ(e.points.size(), 2u);  // the point and the polyline of one vertex
  EXPECT_EQ(e.points[0].position.z, 7);
  EXPECT_EQ(e.points[0].color, 5);
  EXPECT_EQ(e.points[1].position.x, 8);
  ASSERT_EQ(e.faces.size(), 1u);  // a triangle: its third corner repeated
  EXPECT_EQ(e.faces[0].corners[3].x, 1);
  EXPECT_EQ(e.faces[0].corners[3].y, 1);
  ASSERT_EQ(e.splines.size(), 1u);
  EXPECT_EQ(e.splines[0].control_points.size(), 4u);
  EXPECT_EQ(e.splines[0].degree, 3);
  ASSERT_EQ(e.polylines.size(), 1u);
  EXPECT_EQ(e.polylines[0].vertices.size(), 5u);
  ASSERT_EQ(e.arcs.size(), 1u);
  EXPECT_NEAR(e.arcs[0].radius, 2, 1e-5);
  EXPECT_NEAR(e.arcs[0].start_angle, 0, 1e-9);
  EXPECT_NEAR(e.arcs[0].end_angle, 90, 1e-9);
  EXPECT_EQ(result.arcs_as_handed, 0u);
  EXPECT_EQ(result.without_geometry, 1u);
  ASSERT_NE(drawing.find_layer("Walls"), nullptr);
}

// A layer of GDAL's memory driver with the CAD driver's fields, holding features of one type given as WKT.
class memory_cad_layer {
 public:
  memory_cad_layer(const char* type, const std::vector<std::string>& wkts) {
    RegisterOGRMEM();
    dataset_ = GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr);
    layer_ = GDALDatasetCreateLayer(dataset_, "0", nullptr, wkbUnknown, nullptr);
    for (const char* name : {"cadgeom_type", "color", "text"}) {
      OGRFieldDefnH field = OGR_Fld_Create(name, OFTString);
      OGR_L_CreateField(layer_, field, TRUE);
      OGR_Fld_Destroy(field);
    }
    for (const std::string& text : wkts) {
      OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer_));
      OGR_F_SetFieldString(feature, 0, type);
      char* wkt = const_cast<char*>(text.c_str());
      OGRGeometryH geometry = nullptr;
      EXPECT_EQ(OGR_G_CreateFromWkt(&wkt, nullptr, &geometry), OGRERR_NONE) << text;
      OGR_F_SetGeometryDirectly(feature, geometry);
      EXPECT_EQ(OGR_L_CreateFeature(layer_, feature), OGRERR_NONE);
      OGR_F_Destroy(feature);
    }
  }
  ~memory_cad_layer() { GDALClose(dataset_); }
  memory_cad_layer(const memory_cad_layer&) = delete;
  memory_cad_layer& operator=(const memory_cad_layer&) = delete;
  OGRLayerH layer() const { return layer_; }

 private:
  GDALDatasetH dataset_ = nullptr;
  OGRLayerH layer_ = nullptr;
};

std::string line_string(const std::vector<std::pair<double, double>>& points) {
  std::ostringstream wkt;
  wkt << std::setprecision(17) << "LINESTRING (";
  for (std::size_t i = 0; i < points.size(); ++i)
    wkt << (i > 0 ? "," : "") << points[i].first << " " << points[i].second;
  wkt << ")";
  return wkt.str();
}

// The point cap holds for the drawing, not for each entity: three polylines of 40 points stay within a cap
// of 100 one by one, but not together.
TEST(DwgReader, RefusesADrawingWhosePointsPassTheCapOnlyTogether) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 40; ++i) points.emplace_back(i, i % 2);
  const memory_cad_layer cad("CADPolyline", {line_string(points), line_string(points), line_string(points)});
  const struct {
    std::size_t max_points;
    bool read;
  } cases[] = {{100, false}, {119, false}, {120, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max_points);
    qndxf::dxf_drawing drawing;
    dwg_read_result result;
    EXPECT_EQ(read_cad_layer(cad.layer(), 2.5, drawing, result, c.max_points), c.read);
    if (c.read) {
      EXPECT_EQ(drawing.entities.polylines.size(), 3u);
      EXPECT_TRUE(result.error.empty());
    } else {
      EXPECT_EQ(result.error, "The drawing holds more than " + std::to_string(c.max_points) + " points");
      EXPECT_LT(drawing.entities.polylines.size(), 3u);
    }
  }
}

// When the arc's angles cannot be told from the driver's points (its degree values are not whole
// hundredths, so any of the candidates might be meant), the arc is drawn through the driver's three
// points: from one end through the middle point to the other, whichever way round that is.
TEST(DwgReader, AnArcWhoseAnglesCannotBeToldPassesThroughItsMiddlePoint) {
  const struct {
    double start, middle, end;  // radians, where the driver put the three points
  } cases[] = {
      {0.3, 1.1, 2.9},  // counter-clockwise
      {2.9, 1.1, 0.3},  // clockwise: drawn from 0.3 to 2.9 all the same
      {0.3, 4.5, 2.9},  // the long way round, counter-clockwise from 2.9
      {5.9, 0.2, 1.0},  // across zero
      {1.0, 0.2, 5.9},  // across zero, clockwise
  };
  const double cx = 3, cy = -2, r = 1.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.middle << " " << c.end);
    std::vector<std::pair<double, double>> points;
    for (double a : {c.start, c.middle, c.end}) points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    const memory_cad_layer cad("CADArc", {line_string(points)});
    qndxf::dxf_drawing drawing;
    dwg_read_result result;
    ASSERT_TRUE(read_cad_layer(cad.layer(), 2.5, drawing, result));
    ASSERT_EQ(drawing.entities.arcs.size(), 1u);
    EXPECT_EQ(result.arcs_as_handed, 1u);
    const qndxf::dxf_arc& arc = drawing.entities.arcs[0];
    EXPECT_NEAR(arc.center.x, cx, 1e-9);
    EXPECT_NEAR(arc.center.y, cy, 1e-9);
    EXPECT_NEAR(arc.radius, r, 1e-9);
    const auto turn = [](double degrees) { return std::fmod(std::fmod(degrees, 360) + 360, 360); };
    const double to_degrees = 180 / std::numbers::pi;
    // Its ends are the driver's end points, in either order, and its sweep covers the middle point.
    const std::set<long> ends = {std::lround(turn(arc.start_angle) * 1000), std::lround(turn(arc.end_angle) * 1000)};
    EXPECT_EQ(ends, (std::set<long>{std::lround(turn(c.start * to_degrees) * 1000),
                                    std::lround(turn(c.end * to_degrees) * 1000)}));
    const double sweep = turn(arc.end_angle - arc.start_angle);
    const double to_middle = turn(c.middle * to_degrees - arc.start_angle);
    EXPECT_LT(to_middle, sweep);
  }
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
