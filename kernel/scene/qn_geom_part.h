// A part of a scene: a reference to another part, an outside file, data carried in the scene, or 2D or
// 3D geometry entries made by the kernel library.
#pragma once

#include <string>
#include <string_view>

#include "kernel/scene/qn_geom_product.h"
#include "kernel/scene/qn_shared_text.h"

namespace qnlab {

class qnGeomMaterial;
class qnXmlRun;

enum qnGeomPartKind : std::int32_t {
  qn_part_included = 1,
  qn_part_extern = 2,
  qn_part_referenced = 3,
  qn_part_geom = 4,
};

class qnGeomPart : public qnGeomProduct {
 public:
  explicit qnGeomPart(qnGeomScene* scene) : qnGeomProduct(scene), geometry_(scene) {}
  qnGeomPart(const qnGeomPart& other);
  // A copy for the given scene: its material is merged into that scene's material list and the product
  // it refers to is that scene's copy of it.
  qnGeomPart(const qnGeomPart& source, qnGeomScene* scene);
  ~qnGeomPart() override;

  // Nothing when the part is plain.
  void write_xml(std::ostream& out) override;
  // Appends the whole element to the run when it has nothing inside but its material reference (no
  // attributes, anchors, geometry or data), or nothing when the part is plain; false, with the run
  // untouched, when the element has more inside and is to be written with write_xml.
  bool append_flat_xml(qnXmlRun& run);
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;
  void clear() override;
  bool is_plain() override;
  // The first entry decides between 2D and 3D; later ones must match. The part becomes a geom part.
  virtual std::int32_t add_geometry(qnGeomSceneEntry* entry);

  void assign(const qnGeomPart& other);
  void set_part_kind(std::int32_t kind) { part_kind_ = kind; }
  std::int32_t get_part_kind() const { return part_kind_; }
  const char* get_data_text() const { return data_.c_str(); }
  void set_data_text(std::string_view data, bool ascii);
  bool is_ascii() const { return ascii_; }
  qnGeomMaterial* get_material() const { return material_; }
  void set_material(qnGeomMaterial* material) { material_ = material; }
  qnGeomProduct* get_referenced_product() const { return referenced_; }
  void set_referenced_product(qnGeomProduct* product) { referenced_ = product; }
  qnGeomSceneEntriesList& get_geometry() { return geometry_; }
  // 1 "included", 2 "extern", 3 "referenced", 4 "geom", anything else "none".
  static const char* part_kind_text(std::int32_t kind);

 private:
  // The start tag and the material reference.
  void append_start_tag(qnXmlRun& run);

  qnGeomMaterial* material_ = nullptr;
  std::int32_t part_kind_ = 0;
  qnGeomProduct* referenced_ = nullptr;
  // Copies of the part share it.
  qnSharedText data_;
  // Whether data_ goes into an attribute as it stands; documents are written far more often than set.
  bool data_fit_ = true;
  bool ascii_ = false;
  qnGeomSceneEntriesList geometry_;
};

}  // namespace qnlab
