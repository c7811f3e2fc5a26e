// Scene attributes for the bill of materials, read without the kernel library.
#include "configurator/kernel_client/scene_walk.h"

#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_geom_scene_utils.h"
#include "kernel/scene/qn_internal_parameters.h"

// Forwards both scene questions to the kernel's own scene code, so neither needs a library binding
// or keeps state between calls.
void qnSceneWalk::WalkSceneProducts(qnlab::qnGeomScene* scene, qnlab::qnGeomAttributeList* list) {
  qnlab::qnGeomSceneUtils().for_each_product(scene, list);
}

int qnSceneWalk::IsInternalParameter(const qnlab::qnGeomAttribute* attribute) {
  // A null attribute has no name or identifier to look up, so it is answered here.
  if (attribute == nullptr) return NotInternal;
  return qnlab::qn_internal_parameter_number(attribute->name(), attribute->get_id());
}
