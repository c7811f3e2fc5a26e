// The point3D element.
#include "kernel/scene/qn_geom_simple_point3d.h"

#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

void qnGeomSimplePoint3D::write_xml(std::ostream& out) { write_point3D(out, "", x_, y_, z_); }
std::int32_t qnGeomSimplePoint3D::get_kind() const { return qn_kind_simple_point3d; }

}  // namespace qnlab
