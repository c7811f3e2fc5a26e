// The projector: piece counts for a box and a cylinder in every standard view, outline lengths, right-handed
// views that put a body where it belongs, hidden pieces kept or dropped, occlusion between bodies, centre
// lines and dimensions of drawings, and the projected scene with its products, layers and DXF output.
#include "outside/kernel_library/drawing/projector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing_fixture.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/kernel_library/drawing/drawing_output.h"
#include "outside/kernel_library/drawing/dxf_r12_writer.h"
#include "solid_fixture.h"
#include "support/scoped_tmpdir.h"

namespace qnlab::drawing {
namespace {

struct counts {
  int visible_lines = 0, hidden_lines = 0, visible_circles = 0, visible_arcs = 0, hidden_arcs = 0, center = 0,
      dimension = 0;
  bool operator==(const counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const counts& c) {
  return out << "{lines " << c.visible_lines << "/" << c.hidden_lines << ", circles " << c.visible_circles << ", arcs "
             << c.visible_arcs << "/" << c.hidden_arcs << ", center " << c.center << ", dim " << c.dimension << "}";
}

counts count(const part_view& view) {
  counts c;
  for (const drawn_line& l : view.lines) {
    c.visible_lines += l.kind == piece_kind::visible;
    c.hidden_lines += l.kind == piece_kind::hidden;
    c.center += l.kind == piece_kind::center;
    c.dimension += l.kind == piece_kind::dimension;
  }
  for (const drawn_arc& a : view.arcs) {
    c.visible_circles += a.kind == piece_kind::visible && a.full;
    c.visible_arcs += a.kind == piece_kind::visible && !a.full;
    c.hidden_arcs += a.kind == piece_kind::hidden;
  }
  return c;
}

part_view project_one(const qn_test::solid& s, int view, bool hidden, bool drawing = false, bool dimensions = false) {
  projection_request request;
  request.rotation = *standard_view_rotation(view);
  request.hidden_lines = hidden;
  request.drawing = drawing;
  request.dimensions = dimensions;
  return project_parts({s.curves}, {s.mesh}, request).front();
}

TEST(Projector, BoxGoldenCountsInEveryStandardView) {
  const qn_test::solid box = qn_test::make_box({0, 0, 0}, 100, 60, 40);
  // Axis views show one face: four outline lines, every other edge behind or on them. The iso view shows
  // nine edges and hides three.
  const counts expected[] = {{4}, {4}, {4}, {4}, {4}, {4}, {9, 3}};
  for (int view = 1; view <= 7; ++view) {
    EXPECT_EQ(count(project_one(box, view, true)), expected[view - 1]) << "view " << view;
    counts without_hidden = expected[view - 1];
    without_hidden.hidden_lines = 0;
    EXPECT_EQ(count(project_one(box, view, false)), without_hidden) << "view " << view;
  }
}

TEST(Projector, CylinderGoldenCountsInEveryStandardView) {
  const qn_test::solid cylinder = qn_test::make_cylinder({0, 0, 0}, 20, 50);
  // From above or below: one circle (the far end coincides). From the side: both ends seen edge-on and the
  // two silhouettes. Iso: the near end as an ellipse of lines, the far end half visible, half hidden.
  const counts side{4};
  const counts expected[] = {{0, 0, 1}, side, side, {0, 0, 1}, side, side, {0, 0, 0}};
  for (int view = 1; view <= 6; ++view)
    EXPECT_EQ(count(project_one(cylinder, view, true)), expected[view - 1]) << "view " << view;
}

// Length of the lines of one kind, whatever the sampling that made them.
double drawn_length(const part_view& view, piece_kind kind) {
  double length = 0;
  for (const drawn_line& l : view.lines)
    if (l.kind == kind) length += std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
  return length;
}

TEST(Projector, IsometricCylinderOutlineHasTheEllipsesAndSilhouettesLength) {
  const double r = 20, h = 50;
  const qn_test::solid cylinder = qn_test::make_cylinder({0, 0, 0}, r, h);
  const view_rotation iso = *standard_view_rotation(7);
  // Each end is seen as an ellipse; measured here on a fine circle of its own.
  double ellipse = 0;
  const int steps = 20000;
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * std::numbers::pi * i / steps, b = 2 * std::numbers::pi * (i + 1) / steps;
    const view_point p = apply(iso, r * std::cos(a), r * std::sin(a), 0);
    const view_point q = apply(iso, r * std::cos(b), r * std::sin(b), 0);
    ellipse += std::hypot(q.x - p.x, q.y - p.y);
  }
  const view_point axis = apply(iso, 0, 0, h);
  const double silhouette = std::hypot(axis.x, axis.y);
  // Seen from above: the top end whole, the bottom end's front half and the two silhouettes are visible;
  // the bottom end's back half is hidden. Where the two halves meet depends on the faceted body that hides
  // them, so the split is looser than the whole.
  const part_view with_hidden = project_one(cylinder, 7, true);
  const double visible = drawn_length(with_hidden, piece_kind::visible);
  const double hidden = drawn_length(with_hidden, piece_kind::hidden);
  EXPECT_NEAR(visible + hidden, 2 * ellipse + 2 * silhouette, 0.01 * ellipse);
  EXPECT_NEAR(hidden, 0.5 * ellipse, 0.05 * ellipse);
  const part_view visible_only = project_one(cylinder, 7, false);
  EXPECT_NEAR(drawn_length(visible_only, piece_kind::visible), 1.5 * ellipse + 2 * silhouette, 0.02 * ellipse);
  EXPECT_EQ(drawn_length(visible_only, piece_kind::hidden), 0);
}

TEST(Projector, StandardViewsAreRightHandedRotations) {
  for (int view = 1; view <= 7; ++view) {
    const view_rotation m = *standard_view_rotation(view);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double d = m[i * 3] * m[j * 3] + m[i * 3 + 1] * m[j * 3 + 1] + m[i * 3 + 2] * m[j * 3 + 2];
        EXPECT_NEAR(d, i == j ? 1 : 0, 1e-12) << "view " << view << " rows " << i << j;
      }
    // The view's z (towards the viewer) is x cross y: a mirrored view would have the opposite.
    EXPECT_NEAR(m[6], m[1] * m[5] - m[2] * m[4], 1e-12) << "view " << view;
    EXPECT_NEAR(m[7], m[2] * m[3] - m[0] * m[5], 1e-12) << "view " << view;
    EXPECT_NEAR(m[8], m[0] * m[4] - m[1] * m[3], 1e-12) << "view " << view;
  }
}

TEST(Projector, ABoxMovedAlongYLandsWhereEachViewPutsIt) {
  // Centre of the drawn outline, in view units.
  const auto centre = [](const part_view& view) {
    qnGeomPoint2 sum{0, 0};
    int n = 0;
    for (const drawn_line& l : view.lines) {
      if (l.kind != piece_kind::visible) continue;
      sum.x += l.start.x + l.end.x;
      sum.y += l.start.y + l.end.y;
      n += 2;
    }
    return qnGeomPoint2{sum.x / n, sum.y / n};
  };
  const qn_test::solid at_origin = qn_test::make_box({-10, -10, -10}, 20, 20, 20);
  const qn_test::solid moved = qn_test::make_box({-10, 90, -10}, 20, 20, 20);
  const double s2 = 1 / std::sqrt(2.0), s6 = 1 / std::sqrt(6.0);
  // Where +100 along y goes on the sheet: up from above, right from the right, down from below, left
  // from the left, along the view (nowhere on the sheet) from the front and the back.
  const struct {
    int view;
    double dx, dy;
  } cases[] = {{1, 0, 100}, {2, 0, 0}, {3, 100, 0}, {4, 0, -100}, {5, 0, 0}, {6, -100, 0}, {7, 100 * s2, 100 * s6}};
  for (const auto& c : cases) {
    const qnGeomPoint2 from = centre(project_one(at_origin, c.view, false));
    const qnGeomPoint2 to = centre(project_one(moved, c.view, false));
    EXPECT_NEAR(to.x - from.x, c.dx, 1e-6) << "view " << c.view;
    EXPECT_NEAR(to.y - from.y, c.dy, 1e-6) << "view " << c.view;
  }
  // From the front the moved box is behind the one at the origin, from the back in front of it.
  const qn_test::solid small_behind = qn_test::make_box({-5, 90, -5}, 10, 10, 10);
  projection_request request;
  request.hidden_lines = true;
  for (const auto& [view, hidden] : {std::pair{2, true}, std::pair{5, false}}) {
    request.rotation = *standard_view_rotation(view);
    const std::vector<part_view> views =
        project_parts({at_origin.curves, small_behind.curves}, {at_origin.mesh, small_behind.mesh}, request);
    const counts c = count(views[1]);
    EXPECT_EQ(c.visible_lines == 0, hidden) << "view " << view << " " << c;
  }
}

TEST(Projector, FrontViewEndsAreTheCylinderWidth) {
  const part_view front = project_one(qn_test::make_cylinder({0, 0, 0}, 20, 50), 2, false);
  for (const drawn_line& l : front.lines) {
    const double length = std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
    EXPECT_NEAR(length, std::fabs(l.start.y - l.end.y) > 1 ? 50 : 40, 1e-6);
  }
}

TEST(Projector, ABodyInFrontHidesWhatIsBehind) {
  // A plate in front of (towards -Y) a taller box, reaching below it: in the front view the box's outline
  // is cut where the plate covers it.
  const qn_test::solid plate = qn_test::make_box({-10, -20, -5}, 120, 5, 25);
  const qn_test::solid box = qn_test::make_box({0, 0, 0}, 100, 60, 40);
  projection_request request;
  request.rotation = *standard_view_rotation(2);
  request.hidden_lines = true;
  const std::vector<part_view> views = project_parts({plate.curves, box.curves}, {plate.mesh, box.mesh}, request);
  const counts box_counts = count(views[1]);
  // Visible: the top edge and the two side edges above the plate; hidden: the bottom edge and the side
  // edges' lower parts behind the plate.
  EXPECT_EQ(box_counts, (counts{3, 3})) << box_counts;

  for (const drawn_line& l : views[1].lines) {
    if (l.kind == piece_kind::visible && std::fabs(l.start.x - l.end.x) < 1e-9) {
      EXPECT_NEAR(std::min(l.start.y, l.end.y), 20, 1e-3);
    }
  }
  EXPECT_EQ(count(views[0]), (counts{4}));
}

TEST(Projector, DrawingsAddCentreLinesAndDimensionsWhenAsked) {
  const qn_test::solid cylinder = qn_test::make_cylinder({0, 0, 0}, 20, 50);
  // Top: a cross through the circle; front: the axis.
  EXPECT_EQ(count(project_one(cylinder, 1, false, true)).center, 2);
  EXPECT_EQ(count(project_one(cylinder, 2, false, true)).center, 1);
  EXPECT_EQ(count(project_one(cylinder, 2, false, false)).center, 0);

  const part_view dimensioned = project_one(qn_test::make_box({0, 0, 0}, 100, 60, 40), 2, false, true, true);
  EXPECT_EQ(count(dimensioned).dimension, 6);
  ASSERT_EQ(dimensioned.texts.size(), 2u);
  EXPECT_EQ(dimensioned.texts[0].text, u"100");
  EXPECT_EQ(dimensioned.texts[1].text, u"40");
  EXPECT_EQ(dimensioned.texts[1].angle, 90);

  // Face-on, the circle's cross halves both extents: both are diameters, as is the circle's own label.
  const part_view top = project_one(cylinder, 1, false, true, true);
  ASSERT_EQ(top.texts.size(), 3u);
  for (const qnGeomText2D& text : top.texts) EXPECT_EQ(text.text, u"\u230040");
}

// A slender shaft seen from the side: its width is a diameter with its sign, and the texts keep off the
// axis and the outline; a text too long for its extent stands past the end on a drawn-on dimension line.
TEST(Projector, DiameterTextsStandClearOfTheCentreLineAndTheOutline) {
  const qn_test::solid shaft = qn_test::make_cylinder({0, 0, 0}, 10, 500);
  const part_view front = project_one(shaft, 2, false, true, true);
  ASSERT_EQ(front.texts.size(), 2u);
  const qnGeomText2D& width = front.texts[0];
  const qnGeomText2D& height = front.texts[1];
  EXPECT_EQ(width.text, u"\u230020");
  EXPECT_EQ(height.text, u"500");

  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300, axis_x = 0;
  bool axis = false;
  for (const drawn_line& l : front.lines) {
    if (l.kind == piece_kind::center && std::fabs(l.start.x - l.end.x) < 1e-9) axis = true, axis_x = l.start.x;
    if (l.kind != piece_kind::visible) continue;
    for (const qnGeomPoint2& p : {l.start, l.end})
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x), min_y = std::min(min_y, p.y),
      max_y = std::max(max_y, p.y);
  }
  ASSERT_TRUE(axis);
  // "\u230020" does not fit into the width of 20: it starts right of the outline, so neither the axis
  // nor the outline runs through it, and it sits below the outline.
  EXPECT_GT(width.position.x, max_x);
  EXPECT_GT(width.position.x, axis_x);
  EXPECT_LT(width.position.y + width.height, min_y);
  bool reaches = false;
  for (const drawn_line& l : front.lines)
    if (l.kind == piece_kind::dimension && std::fabs(l.start.y - l.end.y) < 1e-9 && l.start.y < min_y)
      reaches = reaches || std::max(l.start.x, l.end.x) > width.position.x;
  EXPECT_TRUE(reaches) << "the dimension line ends before its text";
  // The length, turned upright, is centred left of the outline.
  EXPECT_EQ(height.angle, 90);
  EXPECT_LT(height.position.x, min_x);
  EXPECT_GT(height.position.y, min_y);
  EXPECT_LT(height.position.y, (min_y + max_y) / 2);
}

// A turned part seen from the side is dimensioned step by step: each other diameter across its step, and the
// steps' lengths chained right of the outline, opposite the overall length; a plain cylinder keeps its two.
TEST(Projector, ATurnedPartsStepsAreDimensioned) {
  struct step {
    double radius, length;
  };
  const struct {
    const char* name;
    std::vector<step> steps;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"plain", {{15, 300}}, {u"300", u"\u230030"}},
      {"collar and journal", {{15, 150}, {12.5, 150}}, {u"150", u"150", u"300", u"\u230025", u"\u230030"}},
      {"journals each side",
       {{10, 100}, {15, 50}, {10, 150}},
       {u"100", u"150", u"300", u"50", u"\u230020", u"\u230030"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One part of cylinders stacked along its axis.
    part_curves curves;
    std::vector<shaded_mesh> meshes;
    double z = 0;
    for (const step& s : c.steps) {
      const qn_test::solid piece = qn_test::make_cylinder({0, 0, z}, s.radius, s.length);
      curves.circles.insert(curves.circles.end(), piece.curves.circles.begin(), piece.curves.circles.end());
      curves.cylinders.insert(curves.cylinders.end(), piece.curves.cylinders.begin(), piece.curves.cylinders.end());
      meshes.push_back(piece.mesh);
      z += s.length;
    }
    projection_request request;
    request.rotation = *standard_view_rotation(2);
    request.drawing = request.dimensions = true;
    const std::vector<part_view> views = project_parts({curves}, meshes, request);
    std::vector<std::u16string> texts;
    for (const qnGeomText2D& text : views.front().texts) texts.push_back(text.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, c.texts);
    for (const qnGeomText2D& text : views.front().texts) {
      const std::string name(text.text.begin(), text.text.end());
      if (text.text == u"\u230025" || text.text == u"\u230020") {
        // Across its own step, the thinner one that ends the shaft.
        EXPECT_GT(text.position.y, c.steps.front().length) << name;
        EXPECT_EQ(text.angle, 0) << name;
      } else if (text.text != u"300" && text.text[0] != u'\u2300') {
        // A step's length stands upright right of the outline.
        EXPECT_GT(text.position.x, 15) << name;
        EXPECT_EQ(text.angle, 90) << name;
      }
    }
  }
}

TEST(Projector, PartlyCoveredFaceOnCircleBecomesArcs) {
  // A bar lying across the top of a cylinder covers two sides of its top circle in the top view.
  const qn_test::solid cylinder = qn_test::make_cylinder({0, 0, 0}, 20, 50);
  const qn_test::solid bar = qn_test::make_box({-30, -5, 50}, 60, 10, 5);
  projection_request request;
  request.rotation = *standard_view_rotation(1);
  request.hidden_lines = true;
  const part_view view = project_parts({cylinder.curves, bar.curves}, {cylinder.mesh, bar.mesh}, request).front();
  const counts c = count(view);
  EXPECT_EQ(c.visible_arcs, 2) << c;
  EXPECT_EQ(c.hidden_arcs, 2) << c;
  EXPECT_EQ(c.visible_circles, 0) << c;
}

counts count_scene(const qnGeomScene& projected) {
  counts total;
  for (const part_drawing& drawing : collect_drawings(projected)) {
    for (const qnGeomEntry2D* entry : drawing.entries) {
      for (std::int32_t i = 0; i < entry->curves().size(); ++i) {
        const qnGeomBase* item = entry->curves().get_item(i);
        auto* curve = geom_cast<qnGeomCurve2D>(item);
        const bool hidden = curve->layer == u"HIDDEN", visible = curve->layer == u"VISIBLE";
        if (geom_cast<qnGeomLine>(item)) {
          total.visible_lines += visible;
          total.hidden_lines += hidden;
          total.center += curve->layer == u"CENTER";
        } else if (geom_cast<qnGeomCircle>(item)) {
          total.visible_circles += visible;
        } else {
          total.visible_arcs += visible;
          total.hidden_arcs += hidden;
        }
      }
    }
  }
  return total;
}

TEST(Projector, FeatureScenesDrawFromTheFeatureCurves) {
  qnGeomScene scene;
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  // A flange disc: outer diameter 165, bore 60, four holes of 18 on radius 62.5.
  qnGeomFeature disc;
  disc.kind = qnGeomFeatureKind::cylinder;
  disc.params.d = 165;
  disc.params.h = 18;
  qnGeomFeature bolts;
  bolts.kind = qnGeomFeatureKind::holecircle;
  bolts.params = {.d = 18, .r = 62.5, .n = 4};
  for (const qnGeomFeatureHole& hole : bolts.hole_pattern()) ASSERT_TRUE(disc.add_hole(hole));
  ASSERT_TRUE(disc.add_hole({0, 0, 60}));
  auto* entry = new qnGeomEntry3D(&scene);
  entry->set_feature(disc);
  part->add_geometry(entry);

  // From above: outline, bore and holes as circles, their far ends folded in. From the front: the outline,
  // and with hidden lines the bore's and holes' walls (two holes share x = +-9).
  const counts expected[] = {{0, 0, 6}, {4, 8}, {4, 8}, {0, 0, 6}, {4, 8}, {4, 8}};
  for (int view = 1; view <= 6; ++view) {
    std::unique_ptr<qnGeomScene> projected = project_scene(scene, view, true, 0);
    EXPECT_EQ(count_scene(*projected), expected[view - 1]) << "view " << view;
  }
  std::unique_ptr<qnGeomScene> top = project_scene(scene, 1, false, 1);
  // A cross through each circle; crosses on one line join: the two axes, and one line each through the
  // four holes across the axes.
  EXPECT_EQ(count_scene(*top).center, 6);
}

TEST(Projector, ProjectedSceneKeepsProductsAndWritesAValidDxf) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  const qn_test::solid box = qn_test::make_box({0, 0, 0}, 100, 60, 40);
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  part->add_attribute(new qnGeomAttribute(u"ORDERNO", u"W-1020"));
  auto* entry = new qnGeomEntry3D(&scene);
  entry->vertices = box.mesh.vertices;
  entry->triangles = box.mesh.triangles;
  part->add_geometry(entry);
  scene.get_configuration().entries().push_back({0, u"DrawingMode", u"1", "1"});

  EXPECT_EQ(project_scene(scene, 0, false, 1), nullptr);
  EXPECT_EQ(project_scene(scene, 8, false, 1), nullptr);
  std::unique_ptr<qnGeomScene> front = project_scene(scene, 2, true, 1);
  ASSERT_NE(front, nullptr);
  EXPECT_FALSE(front->is_3d());
  const std::vector<part_drawing> drawings = collect_drawings(*front);
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(std::string(drawings[0].part->get_identifier()), part->get_identifier());
  EXPECT_NE(const_cast<qnGeomPart*>(drawings[0].part)->find_attribute(u"ORDERNO", false), nullptr);
  ASSERT_EQ(drawings[0].entries.size(), 1u);
  EXPECT_EQ(drawings[0].entries[0]->texts.size(), 2u);  // drawing mode "1": dimensions

  const std::filesystem::path file = tmp.path() / "front.dxf";
  ASSERT_TRUE(write_dxf_r12(*front, {}, file));
  qndxf::dxf_drawing dxf;
  ASSERT_TRUE(qndxf::read_dxf_file(file, dxf).ok);
  int visible = 0;
  for (const auto& line : dxf.entities.lines) visible += line.layer == "VISIBLE";
  EXPECT_EQ(visible, 4);
  for (const char* layer : {"VISIBLE", "HIDDEN", "CENTER", "DIM"}) EXPECT_NE(dxf.find_layer(layer), nullptr) << layer;
  EXPECT_EQ(qn_test::ezdxf_audit(file), 0);

  // Flag 0 draws outlines only, even in drawing mode.
  std::unique_ptr<qnGeomScene> pane = project_scene(scene, 2, true, 0);
  EXPECT_TRUE(collect_drawings(*pane)[0].entries[0]->texts.empty());
}

}  // namespace
}  // namespace qnlab::drawing
