// A named wide-text value of a scene; base of attributes and configuration positions.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

// Holds a name and a value as UTF-16 text, both empty by default, which write_xml turns into an
// element.
class qnGeomParam : public qnGeomBase {
 public:
  qnGeomParam() = default;
  qnGeomParam(std::u16string name, std::u16string value) : name_(std::move(name)), value_(std::move(value)) {}

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void set_name(std::u16string text) { name_ = std::move(text); }
  void set_value(std::u16string text) { value_ = std::move(text); }
  // The pointer looks into the member string, so a later set_name can leave it dangling; the same
  // holds for get_value and set_value.
  const char16_t* get_name() const { return name_.c_str(); }
  const char16_t* get_value() const { return value_.c_str(); }
  const std::u16string& name() const { return name_; }
  const std::u16string& value() const { return value_; }

 private:
  std::u16string name_;
  std::u16string value_;
};

}  // namespace qnlab
