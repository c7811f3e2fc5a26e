// A small 3D scene as the library builds them: one part holding the flange's disc (with its bore and four
// bolt holes) and its neck tube on top, in feature entries.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"

namespace qn_test {

inline qnlab::qnGeomFeature flange_disc() {
  using namespace qnlab;
  qnGeomFeature disc;
  disc.kind = qnGeomFeatureKind::cylinder;
  disc.name = u"disc";
  disc.params.d = 165;
  disc.params.h = 20;
  disc.add_hole({0, 0, 60});
  qnGeomFeature bolts;
  bolts.kind = qnGeomFeatureKind::holecircle;
  bolts.params = {.d = 18, .r = 62.5, .n = 4};
  for (const auto& hole : bolts.hole_pattern()) disc.add_hole(hole);
  disc.color = 200 + 256 * 10;
  return disc;
}

inline qnlab::qnGeomFeature flange_neck() {
  using namespace qnlab;
  qnGeomFeature neck;
  neck.kind = qnGeomFeatureKind::tube;
  neck.name = u"neck";
  neck.params.d = 90;
  neck.params.di = 60;
  neck.params.h = 45;
  neck.matrix.set(11, 20);
  neck.transparency = 0.5;
  return neck;
}

// Area of the regular n-gon inscribed in a circle of diameter d.
inline double ngon_area(double d, int n) { return n / 2.0 * (d / 2) * (d / 2) * std::sin(2 * std::numbers::pi / n); }

// Volume of the flange's meshes at n sides per circle.
inline double flange_mesh_volume(int n) {
  return (ngon_area(165, n) - ngon_area(60, n) - 4 * ngon_area(18, n)) * 20 +
         (ngon_area(90, n) - ngon_area(60, n)) * 45;
}

inline double flange_analytic_volume() { return flange_mesh_volume(100000); }

// A scene of one part with these features.
inline std::unique_ptr<qnlab::qnGeomScene> part_scene(const char* identifier,
                                                      std::initializer_list<qnlab::qnGeomFeature> features) {
  using namespace qnlab;
  auto scene = std::make_unique<qnGeomScene>();
  auto* part = new qnGeomPart(scene.get());
  part->set_identifier(identifier);
  for (const auto& feature : features) {
    auto* entry = new qnGeomEntry3D(scene.get());
    entry->set_feature(feature);
    part->add_geometry(entry);
  }
  scene->get_product_list()->add(part);
  scene->add_component(part, nullptr);
  return scene;
}

inline std::unique_ptr<qnlab::qnGeomScene> flange_scene() {
  return part_scene("flange", {flange_disc(), flange_neck()});
}

}  // namespace qn_test
