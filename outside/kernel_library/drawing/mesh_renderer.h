// The software z-buffer renderer of 3D scenes: flat shading under a headlight with ambient light,
// depth-biased edges along creases and outlines, supersampled and filtered down. PNG export, data sheet
// pictures and the previews use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "outside/kernel_library/drawing/export_option_map.h"
#include "outside/kernel_library/drawing/view_rotation.h"

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::drawing {

// One coloured triangle mesh in scene coordinates: x, y, z per vertex; three indexes per triangle.
struct shaded_mesh {
  std::vector<double> vertices;
  std::vector<std::int32_t> triangles;
  std::uint32_t rgb = 0x828296;
  double transparency = 0;
  // The mesh's feature edges when computed once beforehand (the previews redraw the same meshes for every
  // mouse move); empty: computed at each render.
  std::vector<std::pair<point3, point3>> edges;
};

// Edges worth drawing: outlines (one face) and creases (faces meeting at more than about 25 degrees).
// Vertices are welded by position first, so seams of separately tessellated faces count as shared.
std::vector<std::pair<point3, point3>> mesh_feature_edges(const shaded_mesh& mesh);
// Fills each mesh's edges (the previews do this once per scene).
void cache_feature_edges(std::vector<shaded_mesh>& meshes);

// The meshes of every 3D geometry entry of the scene's parts, coloured by the part's material.
std::vector<shaded_mesh> scene_meshes(const qnGeomScene& scene);

struct render_settings {
  int width = 512;
  int height = 512;
  view_rotation rotation = *standard_view_rotation(7);
  std::uint32_t background_top = 0xFFFFFF;  // 0xRRGGBB
  std::uint32_t background_bottom = 0xFFFFFF;
  bool edges = true;
  int supersample = 2;
  // The previews' zoom (1 fits the model) and pan (pixels of the finished picture).
  double zoom = 1;
  double pan_x = 0;
  double pan_y = 0;
  // Threads drawing the picture (in horizontal bands); 0: one per core, or one for a small picture. The
  // picture is the same whichever.
  int threads = 0;
};

// Pixels row by row from the top, 0xAARRGGBB, fully opaque.
struct picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

picture render_meshes(const std::vector<shaded_mesh>& meshes, const render_settings& settings);

// The PNG file bytes of a picture; empty on failure.
std::string png_bytes(const picture& image);

// "PNG" of a 3D scene: WIDTH x HEIGHT (default 512, 1..8192), BACKGROUNDCOLOR ("r,g,b" or r + 256 g +
// 65536 b), VIEW_DIRECTION (1..7 or top/front/..., default 7). False (and no file) on failure.
bool write_scene_png(const qnGeomScene& scene, const export_option_map& options, const std::filesystem::path& target);

}  // namespace qnlab::drawing
