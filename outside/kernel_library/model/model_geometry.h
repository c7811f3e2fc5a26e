// The walk of an evaluated kernel document into scene products: inserts of the kernel's 3D feature file
// become features (placed by "trfs", coloured by "mats", holes cut into the extrusion before them), inserted
// part documents become sub-products, inserted sub-parts (".qns") merge into their product, and "atts" gives
// each product its attributes in the author's order.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_matrix4x4.h"

namespace qnlab {
class qnGeomScene;
class qndocument;
}  // namespace qnlab

namespace qnlab::qnapi {

// The document's product (a part, or an assembly when it has sub-products) with everything below it added to
// the scene's products, the product itself to its components; every feature is placed by placement first.
void add_document_products(qnGeomScene& scene, qndocument& document, const qnGeomMatrix4x4& placement);

// The identifier of the bill of materials' internal parameter of that name (any case), empty for other names.
std::u16string internal_parameter_id(const std::u16string& name);

}  // namespace qnlab::qnapi
