// Placement matrix of products: sixteen doubles, the identity by default; written only when it is not
// the identity.
#pragma once

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomMatrix4x4 : public qnGeomBase {
 public:
  qnGeomMatrix4x4() { set_identity(); }
  qnGeomMatrix4x4(const qnGeomMatrix4x4&) = default;
  qnGeomMatrix4x4& operator=(const qnGeomMatrix4x4&) = default;

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void assign(const qnGeomMatrix4x4& other);
  void set_identity();
  // Every value within 1e-9 of the identity's.
  bool is_identity() const;
  double get(int index) const { return values_[index & 15]; }
  void set(int index, double value) { values_[index & 15] = value; }

 private:
  double values_[16];
};

}  // namespace qnlab
