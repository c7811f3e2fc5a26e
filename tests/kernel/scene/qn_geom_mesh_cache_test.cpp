// The mesh cache: a hit gives exactly what a fresh tessellation gives, any change of what the shape is made
// from misses, and the bounds hold.
#include "kernel/scene/qn_geom_mesh_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/scene/qn_geom_curves.h"

namespace qnlab {
namespace {

using Kind = qnGeomFeatureKind;

void append(std::vector<double>& out, const qnGeomPoint3& p) { out.insert(out.end(), {p.x, p.y, p.z}); }

// Every number of the curves in order, so that two sets compare at once.
std::vector<double> curve_numbers(const qnGeomFeatureCurves& curves) {
  std::vector<double> out;
  for (const auto& s : curves.segments) append(out, s.start), append(out, s.end);
  for (const auto& c : curves.circles) {
    append(out, c.center), append(out, c.axis), append(out, c.ref);
    out.insert(out.end(), {c.radius, c.start_angle, c.sweep_angle});
  }
  for (const auto& c : curves.cylinders) {
    append(out, c.base), append(out, c.axis), append(out, c.ref);
    out.insert(out.end(), {c.radius, c.length, c.start_angle, c.sweep_angle, c.inner ? 1.0 : 0.0});
  }
  return out;
}

void expect_fresh(const qnGeomFeatureShape& shape, const qnGeomFeature& feature, int segments_per_pi) {
  const qnGeomMesh mesh = tessellate_feature(feature, segments_per_pi);
  EXPECT_EQ(shape.mesh.vertices, mesh.vertices);
  EXPECT_EQ(shape.mesh.triangles, mesh.triangles);
  EXPECT_EQ(curve_numbers(shape.curves), curve_numbers(feature_curves(feature)));
}

// A rounded plate with two holes, moved off the origin; it also carries the sizes other kinds read.
qnGeomFeature placed_plate() {
  qnGeomFeature f;
  f.kind = Kind::box;
  f.params = {.d = 30, .dx = 100, .dy = 40, .h = 10, .r = 4, .s = 30, .n = 6};
  f.holes = {{-30, 0, 8}, {30, 0, 8}};
  f.matrix.set(3, 50);
  f.matrix.set(7, -20);
  f.matrix.set(11, 5);
  return f;
}

qnGeomFeature cylinder(double d) {
  qnGeomFeature f;
  f.kind = Kind::cylinder;
  f.params = {.d = d, .h = 10};
  return f;
}

TEST(GeomMeshCache, ChangedGeometryMissesAndEqualGeometryHits) {
  struct Change {
    const char* name;
    std::function<void(qnGeomFeature&, int&)> apply;
    bool same_shape;
  };
  const Change changes[] = {
      {"nothing", [](qnGeomFeature&, int&) {}, true},
      {"name and colour",
       [](qnGeomFeature& f, int&) {
         f.name = u"other";
         f.color = 255;
         f.transparency = 0.5;
       },
       true},
      {"kind", [](qnGeomFeature& f, int&) { f.kind = Kind::polygon; }, false},
      {"width", [](qnGeomFeature& f, int&) { f.params.dx = 101; }, false},
      {"depth", [](qnGeomFeature& f, int&) { f.params.dy = 41; }, false},
      {"height by one unit in the last place", [](qnGeomFeature& f, int&) { f.params.h = std::nextafter(10.0, 11.0); },
       false},
      {"corner radius", [](qnGeomFeature& f, int&) { f.params.r = 0; }, false},
      {"hole moved", [](qnGeomFeature& f, int&) { f.holes[1].x = 31; }, false},
      {"hole diameter", [](qnGeomFeature& f, int&) { f.holes[0].d = 6; }, false},
      {"hole added",
       [](qnGeomFeature& f, int&) {
         f.holes.push_back({0, 0, 4});
       },
       false},
      {"hole removed", [](qnGeomFeature& f, int&) { f.holes.pop_back(); }, false},
      {"translation", [](qnGeomFeature& f, int&) { f.matrix.set(11, 6); }, false},
      {"rotation",
       [](qnGeomFeature& f, int&) {
         f.matrix.set(0, 0);
         f.matrix.set(1, -1);
         f.matrix.set(4, 1);
         f.matrix.set(5, 0);
       },
       false},
      {"resolution", [](qnGeomFeature&, int& segments) { segments = 30; }, false},
  };
  const qnGeomFeature base = placed_plate();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    qnGeomMeshCache cache;
    const auto first = cache.shape(base);
    qnGeomFeature changed = base;
    int segments = kDefaultSegmentsPerPi;
    change.apply(changed, segments);
    const auto second = cache.shape(changed, segments);
    expect_fresh(*second, changed, segments);
    if (change.same_shape) {
      EXPECT_EQ(second.get(), first.get());
    } else {
      EXPECT_NE(second->mesh.vertices, first->mesh.vertices);
      EXPECT_EQ(cache.shape(changed, segments).get(), second.get());
    }
    EXPECT_EQ(cache.shape(base).get(), first.get());
    expect_fresh(*first, base, kDefaultSegmentsPerPi);

    // Scene entries share one cache: the one made last shows its own feature.
    qnGeomEntry3D entry(nullptr);
    entry.set_feature(base);
    entry.set_feature(changed);
    const qnGeomMesh fresh = tessellate_feature(changed);
    EXPECT_EQ(entry.vertices, fresh.vertices);
    EXPECT_EQ(entry.triangles, fresh.triangles);
  }
}

TEST(GeomMeshCache, DropsLeastRecentlyUsedBeyondItsBounds) {
  qnGeomMeshCache cache(2);
  const auto a = cache.shape(cylinder(10));
  const auto b = cache.shape(cylinder(20));
  cache.shape(cylinder(10));
  const auto c = cache.shape(cylinder(30));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.shape(cylinder(10)).get(), a.get());
  EXPECT_EQ(cache.shape(cylinder(30)).get(), c.get());
  const auto b_again = cache.shape(cylinder(20));
  EXPECT_NE(b_again.get(), b.get());
  // The dropped shape stays whole for whoever holds it.
  expect_fresh(*b, cylinder(20), kDefaultSegmentsPerPi);
  expect_fresh(*b_again, cylinder(20), kDefaultSegmentsPerPi);

  // Room for one cylinder by bytes: the older goes; a shape larger than the whole room is handed out only.
  const std::size_t one = cache.bytes() / cache.size();
  qnGeomMeshCache tight(100, one + one / 2);
  tight.shape(cylinder(10));
  tight.shape(cylinder(20));
  EXPECT_EQ(tight.size(), 1u);
  EXPECT_LE(tight.bytes(), one + one / 2);
  qnGeomFeature fine = cylinder(10);
  const auto large = tight.shape(fine, kMaxSegmentsPerPi);
  expect_fresh(*large, fine, kMaxSegmentsPerPi);
  EXPECT_EQ(tight.size(), 1u);
  EXPECT_NE(tight.shape(fine, kMaxSegmentsPerPi).get(), large.get());

  tight.clear();
  EXPECT_EQ(tight.size(), 0u);
  EXPECT_EQ(tight.bytes(), 0u);
}

}  // namespace
}  // namespace qnlab
