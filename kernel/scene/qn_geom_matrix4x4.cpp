// Placement matrix and its transform element.
#include "kernel/scene/qn_geom_matrix4x4.h"

#include <cmath>

#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {
namespace {
double identity_value(int i) { return i % 5 == 0 ? 1.0 : 0.0; }
}  // namespace

void qnGeomMatrix4x4::write_xml(std::ostream& out) {
  if (!is_identity()) write_transform(out, values_, false);
}

std::int32_t qnGeomMatrix4x4::get_kind() const { return qn_kind_matrix; }

void qnGeomMatrix4x4::assign(const qnGeomMatrix4x4& other) {
  if (&other != this) *this = other;
}

void qnGeomMatrix4x4::set_identity() {
  for (int i = 0; i < 16; ++i) values_[i] = identity_value(i);
}

bool qnGeomMatrix4x4::is_identity() const {
  for (int i = 0; i < 16; ++i) {
    // Written so that a NaN counts as outside the margin.
    if (!(std::fabs(values_[i] - identity_value(i)) < 1e-9)) return false;
  }
  return true;
}

}  // namespace qnlab
