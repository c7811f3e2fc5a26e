// Scene options: carried for the kernel library, copied with the scene.
#include "kernel/scene/qn_geom_scene_options.h"

namespace qnlab {

void qnGeomBaseOptions::write_xml(std::ostream&) {}
std::int32_t qnGeomBaseOptions::get_kind() const { return qn_kind_base_options; }

void qnGeomSceneOptions::write_xml(std::ostream&) {}
std::int32_t qnGeomSceneOptions::get_kind() const { return qn_kind_scene_options; }

void qnGeomSceneOptions::assign(const qnGeomSceneOptions& other) {
  if (&other == this) return;
  precision_ = other.precision_;
  for (int i = 0; i < 4; ++i) flags_[i] = other.flags_[i];
}

}  // namespace qnlab
