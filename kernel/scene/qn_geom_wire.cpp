// Wires: the curve classes they take and their element.
#include "kernel/scene/qn_geom_wire.h"

#include "kernel/scene/qn_geom_curves.h"

namespace qnlab {

void qnGeomWire::write_xml(std::ostream& out) {
  if (is_empty()) return;
  out << (inner_ ? "<innerWire>\n" : "<outerWire>\n");
  for (std::int32_t i = 0; i < size(); ++i) {
    if (qnGeomBase* item = get_item(i)) item->write_xml(out);
  }
  out << (inner_ ? "</innerWire>" : "</outerWire>");
}

std::int32_t qnGeomWire::get_kind() const { return qn_kind_wire; }

std::int32_t qnGeomWire::add(qnGeomBase* item) {
  if (item == nullptr || geom_cast<qnGeomGoTo2D>(item) != nullptr) return -1;
  qnGeomCurve2D* curve = nullptr;
  if (auto* line = geom_cast<qnGeomLine>(item)) {
    curve = line;
  } else if (auto* circle = geom_cast<qnGeomCircle>(item)) {
    curve = circle;
  } else if (auto* arc = geom_cast<qnGeomArc>(item)) {
    curve = arc;
  }
  if (curve == nullptr) return -1;
  bool in_wire = true;
  curve->set_in_wire(in_wire);
  return qnGeomList::add(item);
}

void qnGeomWire::assign(const qnGeomWire& other) {
  if (&other == this) return;
  qnGeomSceneEntriesList::assign(other);
  inner_ = other.inner_;
  kernel_value2 = other.kernel_value2;
}

}  // namespace qnlab
