// A named 3D point; anchors build on it.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomSimplePoint3D : public qnGeomBase {
 public:
  qnGeomSimplePoint3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  qnGeomSimplePoint3D(const qnGeomSimplePoint3D&) = default;
  qnGeomSimplePoint3D& operator=(const qnGeomSimplePoint3D&) = default;

  // The point's own name is not written.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }
  void set_position(double x, double y, double z) { x_ = x, y_ = y, z_ = z; }
  const std::u16string& point_name() const { return point_name_; }
  void set_point_name(std::u16string name) { point_name_ = std::move(name); }

 private:
  double x_;
  double y_;
  double z_;
  std::u16string point_name_;
};

}  // namespace qnlab
