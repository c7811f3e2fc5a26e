// Projected views of 3D scenes: feature curves and cylinder silhouettes projected orthographically, each
// sampled and ray-tested towards the viewer against the scene's triangles (binned in a 64 x 64 grid of
// the view plane), runs merged and duplicates dropped. Face-on circles stay circles and arcs, the rest
// become lines. Hidden pieces go to layer HIDDEN when asked; drawings (flag 1) add centre lines and, when
// the configuration's first answer is "1", overall dimensions, a turned part's steps (diameters and
// lengths) and hole callouts on layer DIM.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/scene/qn_geom_curves.h"
#include "outside/kernel_library/drawing/mesh_renderer.h"
#include "outside/kernel_library/drawing/view_rotation.h"

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::drawing {

// The curves a part is drawn from: its features' curves (see qn_geom_feature.h), in scene coordinates.
using curve_segment = qnGeomFeatureSegment;
using curve_circle = qnGeomFeatureCircle;
using curve_cylinder = qnGeomFeatureCylinder;
using part_curves = qnGeomFeatureCurves;

struct projection_request {
  view_rotation rotation = *standard_view_rotation(7);
  bool hidden_lines = false;  // true: hidden pieces on layer HIDDEN; false: dropped
  bool drawing = false;       // flag 1: centre lines
  bool dimensions = false;    // with drawing: overall dimensions, steps and hole callouts
};

enum class piece_kind { visible, hidden, center, dimension };

struct drawn_line {
  qnGeomPoint2 start, end;
  piece_kind kind;
};
// Counter-clockwise from start to end (degrees); full circles have full set.
struct drawn_arc {
  qnGeomPoint2 center;
  double radius = 0, start_angle = 0, end_angle = 360;
  bool full = true;
  piece_kind kind;
};
struct part_view {
  std::vector<drawn_line> lines;
  std::vector<drawn_arc> arcs;
  std::vector<qnGeomText2D> texts;
};

// The view of each part's curves; every mesh hides what lies behind it. Dimensions go to the first part.
std::vector<part_view> project_parts(const std::vector<part_curves>& parts, const std::vector<shaded_mesh>& occluders,
                                     const projection_request& request);
// The baseline the benchmark compares with: every curve projected whole, no visibility.
std::size_t project_without_visibility(const std::vector<part_curves>& parts, const projection_request& request,
                                       std::vector<drawn_line>& out);

// Feature-less curves of a mesh: its outline and crease edges (faces meeting at more than about 25
// degrees), for geometry that carries no feature record.
part_curves mesh_edge_curves(const shaded_mesh& mesh);

// The projected scene: products and attributes as in the source, each part with one 2D entry holding its
// view, layers VISIBLE, HIDDEN, CENTER, DIM. Null for a view number outside 1..7.
std::unique_ptr<qnGeomScene> project_scene(const qnGeomScene& source, int view, bool hidden_lines, int flag);
std::unique_ptr<qnGeomScene> project_scene(const qnGeomScene& source, const view_rotation& rotation, bool hidden_lines,
                                           int flag);

// The scene's own "drawing mode" answer (configuration position 0) is "1".
bool scene_asks_dimensions(const qnGeomScene& scene);

}  // namespace qnlab::drawing
