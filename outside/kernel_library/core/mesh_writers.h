// Writers of the 3D mesh formats and of the scene document. Each re-tessellates the features of the
// scene's 3D entries at its SEGMENTS_PER_PI (4..128, default 18); an entry without a feature record is
// written as the mesh it holds.
//
// STL       ASCII_OUTPUT (default on): ASCII or binary; DECIMAL_PLACES (3..10) for ASCII numbers
// OBJ       an .obj and, beside it, its .mtl named after the real target (TARGETFILE): one material
//           per colour and transparency; DECIMAL_PLACES
// DXF 3D    R12 ASCII (AC1009), one 3DFACE per triangle, one layer per feature; six decimals
//
// A mesh whose facets that few decimals would flatten to a line or a point, or fold over (a part of a few
// micrometres, a fine circle at three decimals), is written with as many more, up to ten, as keep each facet
// an area facing the way it faces unwritten.
// XML       the scene document
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/scene/qn_geom_feature.h"
#include "outside/kernel_library/core/api_text.h"

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::qnapi {

struct scene_mesh {
  std::string name;  // the feature's name, else the part's identifier
  qnGeomMesh mesh;
  std::int32_t color = 0;  // r + 256 g + 65536 b
  double transparency = 0;
};

// Every 3D entry of every part of the scene, in product and geometry order.
std::vector<scene_mesh> collect_scene_meshes(const qnGeomScene& scene, int segments_per_pi);

bool write_stl(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target);
bool write_obj(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target);
bool write_dxf_3d(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target);
bool write_scene_xml(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target);

}  // namespace qnlab::qnapi
