// The projected-view exports: an assembly's 3D scene seen along a standard view or a view matrix, kept by
// the library (the newest 64 per assembly), or written into scenes the caller owns.
#include <memory>

#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/drawing/geometry_check.h"
#include "outside/kernel_library/drawing/projector.h"
#include "outside/kernel_library/drawing/view_rotation.h"
#include "outside/kernel_library/qnapi_call.h"

using namespace qnlab;
using namespace qnlab::qnapi;

namespace {

// A view of geometry no writer can carry would be an empty or partial drawing that writes as a success:
// no view is made of it.
bool projectable(const qnGeomScene& source) {
  const std::string problem = drawing::unwritable_geometry(source);
  if (!problem.empty()) report_refusal("a projected view", problem);
  return problem.empty();
}

// The assembly's current scene projected by make; 0 for an unknown assembly, unwritable geometry or a
// refused view.
template <class Make>
std::intptr_t keep_projection(std::int32_t assembly_handle, Make make) {
  assembly* target = reg().find_assembly(assembly_handle);
  const std::intptr_t source = reg().scene(assembly_handle);
  if (target == nullptr || source == 0 || !projectable(*reinterpret_cast<qnGeomScene*>(source))) return 0;
  std::unique_ptr<qnGeomScene> projected = make(*reinterpret_cast<qnGeomScene*>(source));
  return projected ? reg().keep_projection(*target, std::move(projected)) : 0;
}

// Fills the caller's scene with the source's projection; false for null or freed scenes and refused views.
bool fill_projection(std::intptr_t target_scene, std::intptr_t source_scene, std::int32_t view, int hidden_lines,
                     std::int32_t flag) {
  qnGeomScene* target = reg().any_scene(target_scene);
  const qnGeomScene* source = reg().any_scene(source_scene);
  if (target == nullptr || source == nullptr || target == source || !projectable(*source)) return false;
  const auto projected = drawing::project_scene(*source, view, hidden_lines != 0, flag);
  if (!projected) return false;
  target->assign(*projected);
  return true;
}

}  // namespace

QN_API std::intptr_t qnApiAssembly_GetScene_PHL_StandardView2(std::int32_t assembly_handle, std::int32_t view,
                                                              int hidden_lines, std::int32_t flag) {
  call_logger log("qnApiAssembly_GetScene_PHL_StandardView2");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(view));
  log.arg(static_cast<long long>(hidden_lines)).arg(static_cast<long long>(flag));
  return run("qnApiAssembly_GetScene_PHL_StandardView2", log, std::intptr_t{0}, [&] {
    return keep_projection(assembly_handle, [&](const qnGeomScene& source) {
      return drawing::project_scene(source, view, hidden_lines != 0, flag);
    });
  });
}

// The older form serves the dimension-drawing dialog: a drawing (flag 1).
QN_API std::intptr_t qnApiAssembly_GetScene_PHL_StandardView(std::int32_t assembly_handle, std::int32_t view,
                                                             int hidden_lines) {
  call_logger log("qnApiAssembly_GetScene_PHL_StandardView");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(view));
  log.arg(static_cast<long long>(hidden_lines));
  return run("qnApiAssembly_GetScene_PHL_StandardView", log, std::intptr_t{0}, [&] {
    return keep_projection(assembly_handle, [&](const qnGeomScene& source) {
      return drawing::project_scene(source, view, hidden_lines != 0, 1);
    });
  });
}

QN_API std::intptr_t qnApiAssembly_GetScene_PHL_NonStandardView2(std::int32_t assembly_handle, const double* matrix,
                                                                 int hidden_lines, std::int32_t flag) {
  call_logger log("qnApiAssembly_GetScene_PHL_NonStandardView2");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(hidden_lines));
  log.arg(static_cast<long long>(flag));
  return run("qnApiAssembly_GetScene_PHL_NonStandardView2", log, std::intptr_t{0}, [&]() -> std::intptr_t {
    if (matrix == nullptr) return 0;
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = matrix[i];
    const auto rotation = drawing::rotation_from_matrix(values);
    if (!rotation) return 0;
    return keep_projection(assembly_handle, [&](const qnGeomScene& source) {
      return drawing::project_scene(source, *rotation, hidden_lines != 0, flag);
    });
  });
}

QN_API int qnApiTools_GetScene_PHL_StandardView2(std::intptr_t target_scene, std::intptr_t source_scene,
                                                 std::int32_t view, int hidden_lines, std::int32_t flag) {
  call_logger log("qnApiTools_GetScene_PHL_StandardView2");
  log.arg(static_cast<long long>(target_scene)).arg(static_cast<long long>(source_scene));
  log.arg(static_cast<long long>(view)).arg(static_cast<long long>(hidden_lines)).arg(static_cast<long long>(flag));
  return run("qnApiTools_GetScene_PHL_StandardView2", log, 0,
             [&] { return fill_projection(target_scene, source_scene, view, hidden_lines, flag) ? 1 : 0; });
}

// Up to 16 views of one source; a view of -1 marks an empty entry. True when every other entry was filled.
QN_API int qnApiTools_GetScenes_PHL_StandardViews2(std::intptr_t source_scene, const std::int16_t* views,
                                                   const std::int16_t* hidden_lines, const std::int16_t* flags,
                                                   const std::intptr_t* target_scenes) {
  call_logger log("qnApiTools_GetScenes_PHL_StandardViews2");
  log.arg(static_cast<long long>(source_scene));
  return run("qnApiTools_GetScenes_PHL_StandardViews2", log, 0, [&] {
    if (views == nullptr || hidden_lines == nullptr || flags == nullptr || target_scenes == nullptr) return 0;
    bool all = true;
    for (int i = 0; i < 16; ++i) {
      if (views[i] == -1) continue;
      all = fill_projection(target_scenes[i], source_scene, views[i], hidden_lines[i], flags[i]) && all;
    }
    return all ? 1 : 0;
  });
}
