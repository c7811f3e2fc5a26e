// Attributes of products: named values with an id, a section (user or kernel) and a type.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_param.h"

namespace qnlab {

class qnGeomAttribute : public qnGeomParam {
 public:
  qnGeomAttribute() = default;
  qnGeomAttribute(std::u16string name, std::u16string value, std::int32_t section = 0, std::int32_t type = 0,
                  std::u16string id = {})
      : qnGeomParam(std::move(name), std::move(value)), section_(section), type_(type), id_(std::move(id)) {}
  qnGeomAttribute(const qnGeomAttribute&) = default;
  qnGeomAttribute& operator=(const qnGeomAttribute& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void assign(const qnGeomAttribute& other);
  const char16_t* get_id() const { return id_.c_str(); }
  void set_id(std::u16string id) { id_ = std::move(id); }
  std::int32_t get_section() const { return section_; }
  std::int32_t get_type() const { return type_; }
  // 0 "user", anything else "qnlab".
  static const char* section_text(std::int32_t section);
  // 1 "legacy", 2 "BOM", 3 "CAD", 4 "User", anything else "common".
  static const char* type_text(std::int32_t type);

 private:
  std::int32_t section_ = 0;
  std::int32_t type_ = 0;
  std::u16string id_;
};

class qnGeomAttributeList : public qnGeomList {
 public:
  qnGeomAttributeList() = default;

  // An "attributeList" element; nothing without attributes.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  // Attributes only; another class gives -1 and is not taken.
  std::int32_t add(qnGeomBase* item) override;

  qnGeomAttribute* get_attribute(std::int32_t index) const;
  void assign(const qnGeomAttributeList& other);
};

}  // namespace qnlab
