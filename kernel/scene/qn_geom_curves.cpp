// Elements of the kernel library's 2D curves and geometry entries.
#include "kernel/scene/qn_geom_curves.h"

#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

using xml = qnExchangeXMLTool;

void qnGeomLine::write_xml(std::ostream& out) {
  out << "<line";
  xml::write_attribute_double(out, "x1", start.x);
  xml::write_attribute_double(out, "y1", start.y);
  xml::write_attribute_double(out, "x2", end.x);
  xml::write_attribute_double(out, "y2", end.y);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomLine::clone(qnGeomScene* scene) const { return new qnGeomLine(scene, start, end); }

void qnGeomCircle::write_xml(std::ostream& out) {
  out << "<circle";
  xml::write_attribute_double(out, "cx", center.x);
  xml::write_attribute_double(out, "cy", center.y);
  xml::write_attribute_double(out, "r", radius);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomCircle::clone(qnGeomScene* scene) const { return new qnGeomCircle(scene, center, radius); }

void qnGeomArc::write_xml(std::ostream& out) {
  out << "<arc";
  xml::write_attribute_double(out, "cx", center.x);
  xml::write_attribute_double(out, "cy", center.y);
  xml::write_attribute_double(out, "r", radius);
  xml::write_attribute_double(out, "start", start_angle);
  xml::write_attribute_double(out, "end", end_angle);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomArc::clone(qnGeomScene* scene) const {
  return new qnGeomArc(scene, center, radius, start_angle, end_angle);
}

void qnGeomGoTo2D::write_xml(std::ostream& out) {
  out << "<goto";
  xml::write_attribute_double(out, "x", target.x);
  xml::write_attribute_double(out, "y", target.y);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomGoTo2D::clone(qnGeomScene* scene) const { return new qnGeomGoTo2D(scene, target); }

void qnGeomEntry2D::write_xml(std::ostream& out) { curves_.write_items(out, "entry2D", true); }
qnGeomSceneEntry* qnGeomEntry2D::clone(qnGeomScene* scene) const { return new qnGeomEntry2D(*this, scene); }

void qnGeomEntry3D::write_xml(std::ostream& out) {
  out << "<entry3D>\n";
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
    out << "<vertex";
    write_xyz_attributes(out, vertices[i], vertices[i + 1], vertices[i + 2], "x", "y", "z");
    out << "/>\n";
  }
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    out << "<triangle";
    xml::write_attribute_int(out, "a", triangles[i]);
    xml::write_attribute_int(out, "b", triangles[i + 1]);
    xml::write_attribute_int(out, "c", triangles[i + 2]);
    out << "/>\n";
  }
  out << "</entry3D>\n";
}
qnGeomSceneEntry* qnGeomEntry3D::clone(qnGeomScene* scene) const {
  auto* copy = new qnGeomEntry3D(scene);
  copy->vertices = vertices;
  copy->triangles = triangles;
  return copy;
}

}  // namespace qnlab
