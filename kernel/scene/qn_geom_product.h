// What parts and assemblies have in common: an identifier, attributes, a placement, anchors and the
// assembly that contains the product; and the scene's product list, which owns every product.
#pragma once

#include <string>
#include <string_view>

#include "kernel/scene/qn_geom_anchor.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_matrix4x4.h"
#include "kernel/scene/qn_geom_scene_entry.h"
#include "kernel/scene/qn_shared_text.h"

namespace qnlab {

class qnGeomAssembly;

class qnGeomProduct : public qnGeomSceneEntry {
 public:
  // A new product gets a new GUID text as its identifier.
  explicit qnGeomProduct(qnGeomScene* scene);
  // A copy for the given scene; it keeps the source's identifier.
  qnGeomProduct(const qnGeomProduct& source, qnGeomScene* scene);
  qnGeomProduct(const qnGeomProduct&) = delete;
  qnGeomProduct& operator=(const qnGeomProduct&) = delete;
  ~qnGeomProduct() override;

  // The attribute list element, then the anchor list element.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;
  // Deletes the attributes and anchors and resets the placement.
  virtual void clear();
  // First attribute with that name (or id), compared case-sensitively; an empty text finds nothing.
  // A product has nothing below it, so deep only matters to assemblies.
  virtual qnGeomAttribute* find_attribute(std::u16string name, bool deep);
  virtual qnGeomAttribute* find_attribute_by_id(std::u16string id, bool deep);
  // True when the product carries nothing but the reserved property attributes.
  virtual bool is_plain();
  virtual std::int32_t add_anchor(qnGeomAnchor* anchor);
  virtual void write_inline_attributes(std::ostream& out);
  virtual std::int32_t add_attribute(qnGeomAttribute* attribute);
  virtual std::int32_t add_inline_attribute(qnGeomAttribute* attribute);

  void assign(const qnGeomProduct& other);
  std::int32_t get_id() const { return id_; }
  void set_id(std::int32_t id) { id_ = id; }
  qnGeomAssembly* get_assembly() const { return assembly_; }
  void set_assembly(qnGeomAssembly* assembly) { assembly_ = assembly; }
  const char* get_identifier() const { return identifier_.c_str(); }
  void set_identifier(std::string_view identifier) { identifier_ = qnSharedText(identifier); }
  qnGeomAttributeList& get_attributes() { return attributes_; }
  qnGeomAttributeList& get_inline_attributes() { return inline_attributes_; }
  qnGeomAnchorList& get_anchors() { return anchors_; }
  qnGeomMatrix4x4& get_matrix() { return matrix_; }

  // Property names meant for the kernel library, not ordinary attributes.
  static bool is_property_name(std::u16string_view name);
  static bool is_property_name_ignoring_case(std::u16string_view name);

  bool kernel_flag1 = false;
  // The product's geometry is 3D; a part's first geometry entry decides it.
  bool kernel_flag2 = true;

  // The copy under construction of a product whose copying has begun and not yet ended on this thread,
  // or null. References to a product met again while it is copied resolve to its copy.
  static qnGeomProduct* copy_in_progress(const qnGeomProduct* source);

 protected:
  // An empty product with no identifier yet, for copies that assign everything from their source.
  struct for_copy {};
  qnGeomProduct(qnGeomScene* scene, for_copy) : qnGeomSceneEntry(scene) {}

  // Deletes the attributes and anchors as clear does, but leaves the placement: a destructor need not
  // write a matrix that nobody reads again.
  void delete_items();

  // Marks a product as being copied for as long as the object lives.
  class copy_scope {
   public:
    copy_scope(const qnGeomProduct* source, qnGeomProduct* copy);
    ~copy_scope();
    copy_scope(const copy_scope&) = delete;
    copy_scope& operator=(const copy_scope&) = delete;
  };

 private:
  // The first attribute whose key text (name or id) is the text; none for an empty text.
  template <typename Key>
  qnGeomAttribute* find_first(std::u16string_view text, Key key);

  // Copies of the product share it.
  qnSharedText identifier_;
  qnGeomAttributeList attributes_;
  qnGeomAttributeList inline_attributes_;
  std::int32_t id_ = -1;
  qnGeomAssembly* assembly_ = nullptr;
  qnGeomMatrix4x4 matrix_;
  qnGeomAnchorList anchors_;
};

class qnGeomProductList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomProductList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}

  std::int32_t get_kind() const override;
  // Products only; another class gives -1 and is not taken.
  std::int32_t add(qnGeomBase* item) override;

  qnGeomProduct* get_product(std::int32_t index) const;
};

}  // namespace qnlab
