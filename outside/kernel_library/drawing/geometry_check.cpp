// The geometry check every writer runs before it writes.
#include "outside/kernel_library/drawing/geometry_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>

#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/drawing_output.h"

namespace qnlab::drawing {
namespace {

std::string number(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string feature_title(const qnGeomFeature& feature) {
  const std::unique_ptr<char[]> name = qn_wide_to_utf8(feature.name.c_str());
  std::string title = std::string("the ") + feature_kind_name(feature.kind);
  if (name && name[0] != 0) title += std::string(" \"") + name.get() + "\"";
  return title;
}

bool within_reach(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxWritableCoordinate; }

// The scale of the feature's placement (uniform by the record's rules).
double placement_scale(const qnGeomMatrix4x4& m) {
  return std::sqrt(m.get(0) * m.get(0) + m.get(4) * m.get(4) + m.get(8) * m.get(8));
}

// Half the largest extent of the profile about its centre.
double profile_reach(const qnGeomFeature& feature) {
  const qnGeomFeatureParams& p = feature.params;
  switch (feature.kind) {
    case qnGeomFeatureKind::box:
      return std::hypot(p.dx, p.dy) / 2;
    case qnGeomFeatureKind::polygon:
      return p.s / (2 * std::cos(std::numbers::pi / std::max(p.n, 3)));
    default:
      return p.d / 2;
  }
}

std::string feature_problem(const qnGeomFeature& feature) {
  const qnGeomFeatureParams& p = feature.params;
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(feature.matrix.get(i))) return feature_title(feature) + " has a placement that is no number";
  }
  const double scale = placement_scale(feature.matrix);
  if (!(scale > 0) || !std::isfinite(scale)) return feature_title(feature) + " is placed at scale " + number(scale);
  // The sizes its kind must have; a tube's bore and a box's corner radius may also be nothing at all.
  std::vector<std::pair<const char*, double>> sizes = {{"h", p.h}};
  std::vector<std::pair<const char*, double>> optional_sizes;
  switch (feature.kind) {
    case qnGeomFeatureKind::box:
      sizes.insert(sizes.end(), {{"dx", p.dx}, {"dy", p.dy}});
      optional_sizes.push_back({"r", p.r});
      break;
    case qnGeomFeatureKind::cylinder:
      sizes.push_back({"d", p.d});
      break;
    case qnGeomFeatureKind::tube:
      sizes.push_back({"d", p.d});
      optional_sizes.push_back({"di", p.di});
      break;
    case qnGeomFeatureKind::polygon:
      sizes.push_back({"s", p.s});
      if (p.n < 3 || p.n > kMaxFeatureCount)
        return feature_title(feature) + " has n = " + std::to_string(p.n) + " corners (3 to " +
               std::to_string(kMaxFeatureCount) + " can be made)";
      break;
    default:
      return {};
  }
  const std::string least = " (a size must be at least " + number(kMinWritableSize) + " mm)";
  for (const auto& [name, value] : sizes) {
    if (!(value * scale >= kMinWritableSize) || !std::isfinite(value))
      return feature_title(feature) + " has " + name + " = " + number(value) + " mm" + least;
  }
  for (const auto& [name, value] : optional_sizes) {
    if (value != 0 && (!(value * scale >= kMinWritableSize) || !std::isfinite(value)))
      return feature_title(feature) + " has " + name + " = " + number(value) + " mm" + least;
  }
  if (feature.kind == qnGeomFeatureKind::tube && !((p.d - p.di) / 2 * scale >= kMinWritableSize))
    return feature_title(feature) + " has a wall of " + number((p.d - p.di) / 2) + " mm (d = " + number(p.d) +
           ", di = " + number(p.di) + ")" + least;
  for (const qnGeomFeatureHole& hole : feature.holes) {
    if (!(hole.d * scale >= kMinWritableSize) || !std::isfinite(hole.d))
      return feature_title(feature) + " has a hole of d = " + number(hole.d) + " mm" + least;
  }
  // The corners of the box about the profile, from its base to its top, placed.
  const double reach = profile_reach(feature);
  for (double x : {-reach, reach})
    for (double y : {-reach, reach})
      for (double z : {0.0, p.h}) {
        const qnGeomPoint3 w = transform_point(feature.matrix, {x, y, z});
        for (double c : {w.x, w.y, w.z})
          if (!within_reach(c))
            return feature_title(feature) + " reaches " + number(std::fabs(c)) + " mm from the origin (at most " +
                   number(kMaxWritableCoordinate) + " mm can be written)";
      }
  return {};
}

std::string mesh_problem(const qnGeomEntry3D& entry, const qnGeomPart& part) {
  for (double c : entry.vertices) {
    if (!within_reach(c))
      return std::string("a mesh of part ") + part.get_identifier() + " has a corner " + number(std::fabs(c)) +
             " mm from the origin (at most " + number(kMaxWritableCoordinate) + " mm can be written)";
  }
  return {};
}

std::string drawing_problem(const qnGeomEntry2D& entry, const qnGeomPart& part) {
  const auto outside = [&](std::initializer_list<double> values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return !within_reach(v); });
  };
  const qnGeomSceneEntriesList& curves = entry.curves();
  bool unwritable = false;
  for (std::int32_t i = 0; i < curves.size() && !unwritable; ++i) {
    const qnGeomBase* curve = curves.get_item(i);
    if (const auto* line = geom_cast<qnGeomLine>(curve)) {
      unwritable = outside({line->start.x, line->start.y, line->end.x, line->end.y});
    } else if (const auto* circle = geom_cast<qnGeomCircle>(curve)) {
      unwritable = outside({circle->center.x, circle->center.y, circle->radius});
    } else if (const auto* arc = geom_cast<qnGeomArc>(curve)) {
      unwritable = outside({arc->center.x, arc->center.y, arc->radius, arc->start_angle, arc->end_angle});
    }
  }
  for (const qnGeomText2D& text : entry.texts)
    unwritable = unwritable || outside({text.position.x, text.position.y, text.height, text.angle});
  if (!unwritable) return {};
  return std::string("the drawing of part ") + part.get_identifier() +
         " has a point that is no number or lies beyond " + number(kMaxWritableCoordinate) + " mm";
}

}  // namespace

std::string unwritable_geometry(const qnGeomScene& scene) {
  std::string problem;
  for_each_part(scene, [&](qnGeomPart& part) {
    qnGeomSceneEntriesList& geometry = part.get_geometry();
    for (std::int32_t k = 0; k < geometry.size() && problem.empty(); ++k) {
      const qnGeomBase* item = geometry.get_item(k);
      if (const auto* entry = geom_cast<qnGeomEntry3D>(item)) {
        const qnGeomFeature& feature = entry->get_feature();
        problem = feature.kind != qnGeomFeatureKind::none ? feature_problem(feature) : mesh_problem(*entry, part);
      } else if (const auto* drawing = geom_cast<qnGeomEntry2D>(item)) {
        problem = drawing_problem(*drawing, part);
      }
    }
  });
  return problem;
}

}  // namespace qnlab::drawing
