// Elements of the kernel library's 2D curves and geometry entries.
#include "kernel/scene/qn_geom_curves.h"

#include <memory>
#include <utility>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_crypter.h"
#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"
#include "kernel/scene/qn_geom_mesh_cache.h"

namespace qnlab {

using xml = qnExchangeXMLTool;

void qnGeomCurve2D::write_style_attributes(std::ostream& out) const {
  xml::write_attribute(out, "layer", qnExchangeTools::escape_xml(layer, 0, true), true);
  if (line_style != 0) xml::write_attribute_int(out, "style", line_style);
}
qnGeomSceneEntry* qnGeomCurve2D::with_style(qnGeomCurve2D* copy) const {
  copy->layer = layer;
  copy->line_style = line_style;
  return copy;
}

void qnGeomLine::write_xml(std::ostream& out) {
  out << "<line";
  xml::write_attribute_double(out, "x1", start.x);
  xml::write_attribute_double(out, "y1", start.y);
  xml::write_attribute_double(out, "x2", end.x);
  xml::write_attribute_double(out, "y2", end.y);
  write_style_attributes(out);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomLine::clone(qnGeomScene* scene) const { return with_style(new qnGeomLine(scene, start, end)); }

void qnGeomCircle::write_xml(std::ostream& out) {
  out << "<circle";
  xml::write_attribute_double(out, "cx", center.x);
  xml::write_attribute_double(out, "cy", center.y);
  xml::write_attribute_double(out, "r", radius);
  write_style_attributes(out);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomCircle::clone(qnGeomScene* scene) const {
  return with_style(new qnGeomCircle(scene, center, radius));
}

void qnGeomArc::write_xml(std::ostream& out) {
  out << "<arc";
  xml::write_attribute_double(out, "cx", center.x);
  xml::write_attribute_double(out, "cy", center.y);
  xml::write_attribute_double(out, "r", radius);
  xml::write_attribute_double(out, "start", start_angle);
  xml::write_attribute_double(out, "end", end_angle);
  write_style_attributes(out);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomArc::clone(qnGeomScene* scene) const {
  return with_style(new qnGeomArc(scene, center, radius, start_angle, end_angle));
}

void qnGeomGoTo2D::write_xml(std::ostream& out) {
  out << "<goto";
  xml::write_attribute_double(out, "x", target.x);
  xml::write_attribute_double(out, "y", target.y);
  out << "/>\n";
}
qnGeomSceneEntry* qnGeomGoTo2D::clone(qnGeomScene* scene) const { return new qnGeomGoTo2D(scene, target); }

void qnGeomEntry2D::write_xml(std::ostream& out) {
  if (texts.empty()) {
    curves_.write_items(out, "entry2D", true);
    return;
  }
  out << "<entry2D>\n";
  for (std::int32_t i = 0; i < curves_.size(); ++i)
    if (qnGeomBase* curve = curves_.get_item(i)) curve->write_xml(out);
  for (const qnGeomText2D& text : texts) {
    out << "<text";
    xml::write_attribute_double(out, "x", text.position.x);
    xml::write_attribute_double(out, "y", text.position.y);
    xml::write_attribute_double(out, "height", text.height);
    xml::write_attribute_double(out, "angle", text.angle);
    xml::write_attribute(out, "layer", qnExchangeTools::escape_xml(text.layer, 0, true), true);
    xml::write_attribute(out, "value", qnExchangeTools::escape_xml(text.text, 0, true), false);
    out << "/>\n";
  }
  out << "</entry2D>\n";
}
qnGeomSceneEntry* qnGeomEntry2D::clone(qnGeomScene* scene) const { return new qnGeomEntry2D(*this, scene); }

void qnGeomEntry3D::write_xml(std::ostream& out) {
  out << "<entry3D>\n";
  if (feature_.kind != qnGeomFeatureKind::none) {
    const auto& p = feature_.params;
    out << "<feature";
    xml::write_attribute(out, "kind", feature_kind_name(feature_.kind), false);
    qn_astring name;
    name.assign_wide(feature_.name.c_str());
    qn_astring escaped;
    qn_escape_xml_text(name.c_str(), escaped);
    xml::write_attribute(out, "name", escaped.c_str(), true);
    const std::pair<const char*, double> values[] = {{"d", p.d}, {"di", p.di}, {"dx", p.dx}, {"dy", p.dy},
                                                     {"h", p.h}, {"r", p.r},   {"s", p.s},   {"x", p.x},
                                                     {"y", p.y}, {"px", p.px}, {"py", p.py}, {"a", p.a}};
    for (const auto& [key, value] : values) {
      if (value != 0) xml::write_attribute_double(out, key, value);
    }
    if (p.n != 0) xml::write_attribute_int(out, "n", p.n);
    xml::write_attribute_int(out, "color", feature_.color);
    xml::write_attribute_double(out, "transparency", feature_.transparency);
    out << ">\n";
    for (const auto& hole : feature_.holes) {
      out << "<hole";
      xml::write_attribute_double(out, "x", hole.x);
      xml::write_attribute_double(out, "y", hole.y);
      xml::write_attribute_double(out, "d", hole.d);
      out << "/>\n";
    }
    feature_.matrix.write_xml(out);
    out << "</feature>\n";
  }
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
  copy->feature_ = feature_;
  copy->curves_ = curves_;
  return copy;
}

void qnGeomEntry3D::set_feature(qnGeomFeature record) {
  feature_ = std::move(record);
  // A rebuilt scene mostly repeats the features of the one before it.
  const std::shared_ptr<const qnGeomFeatureShape> shape = qnGeomMeshCache::shared().shape(feature_);
  vertices = shape->mesh.vertices;
  triangles = shape->mesh.triangles;
  curves_ = shape->curves;
}

}  // namespace qnlab
