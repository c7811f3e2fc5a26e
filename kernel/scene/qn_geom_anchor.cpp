// Anchors and their list: copying and the anchor element.
#include "kernel/scene/qn_geom_anchor.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

void qnGeomAnchor::write_xml(std::ostream& out) {
  out << "<anchor";
  qnExchangeXMLTool::write_attribute_int(out, "type", type);
  qnExchangeXMLTool::write_attribute_int(out, "id", id);
  qnExchangeXMLTool::write_attribute_int(out, "identifier", identifier);
  qnExchangeXMLTool::write_attribute_int(out, "logic_type", identifier);
  qnExchangeXMLTool::write_attribute(out, "name", qnExchangeTools::escape_xml(name, 0, true), true);
  write_xyz_attributes(out, x(), y(), z(), "pos_x", "pos_y", "pos_z");
  write_xyz_attributes(out, second.x, second.y, second.z, "second_x", "second_y", "second_z");
  write_xyz_attributes(out, x_axis.x, x_axis.y, x_axis.z, "xaxis_x", "xaxis_y", "xaxis_z");
  write_xyz_attributes(out, y_axis.x, y_axis.y, y_axis.z, "yaxis_x", "yaxis_y", "yaxis_z");
  write_xyz_attributes(out, z_axis.x, z_axis.y, z_axis.z, "zaxis_x", "zaxis_y", "zaxis_z");
  out << "/>\n";
}

std::int32_t qnGeomAnchor::get_kind() const { return qn_kind_anchor; }

void qnGeomAnchor::assign(const qnGeomAnchor& other) {
  if (&other == this) return;
  type = other.type;
  id = other.id;
  identifier = other.identifier;
  name = other.name;
  set_position(other.x(), other.y(), other.z());
  second = other.second;
  x_axis = other.x_axis;
  y_axis = other.y_axis;
  z_axis = other.z_axis;
}

void qnGeomAnchorList::write_xml(std::ostream& out) { write_items(out, "anchors", false); }
std::int32_t qnGeomAnchorList::get_kind() const { return qn_kind_anchor_list; }

std::int32_t qnGeomAnchorList::add(qnGeomBase* item) { return qnGeomList::add(geom_cast<qnGeomAnchor>(item)); }

qnGeomAnchor* qnGeomAnchorList::get_anchor(std::int32_t index) const {
  return geom_cast<qnGeomAnchor>(get_item(index));
}

void qnGeomAnchorList::assign(const qnGeomAnchorList& other) {
  if (&other == this) return;
  clear(true);
  for (std::int32_t i = 0; i < other.size(); ++i) {
    if (const qnGeomAnchor* anchor = other.get_anchor(i)) add(new qnGeomAnchor(*anchor));
  }
}

}  // namespace qnlab
