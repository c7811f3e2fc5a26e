// Assemblies: child products placed through assembly entries, with connectors and constraints made by
// the kernel library. Entries point at products of the scene's product list and materials of its
// material list; they own neither.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_product.h"

namespace qnlab {

class qnGeomMaterial;

class qnGeomAssemblyEntry : public qnGeomSceneEntry {
 public:
  qnGeomAssemblyEntry(qnGeomScene* scene, qnGeomProduct* product, qnGeomMaterial* material)
      : qnGeomSceneEntry(scene), product_(product), material_(material) {}
  // Copies follow the product and material into the copy's scene: the material is merged into its
  // material list, the product copied into its product list.
  qnGeomAssemblyEntry(const qnGeomAssemblyEntry& other);
  qnGeomAssemblyEntry(const qnGeomAssemblyEntry& other, qnGeomScene* scene);
  qnGeomAssemblyEntry& operator=(const qnGeomAssemblyEntry& other) {
    assign(other);
    return *this;
  }
  ~qnGeomAssemblyEntry() override;

  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;

  void assign(const qnGeomAssemblyEntry& other);
  qnGeomProduct* get_product() const { return product_; }
  qnGeomMaterial* get_material() const { return material_; }

 private:
  qnGeomProduct* product_;
  qnGeomMaterial* material_;
};

class qnGeomAssemblyChildList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomAssemblyChildList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}
  qnGeomAssemblyChildList(const qnGeomAssemblyChildList& other, qnGeomScene* scene);

  std::int32_t get_kind() const override;
  // Assembly entries only.
  std::int32_t add(qnGeomBase* item) override;
  // A new entry for the product and material; -1 for no product.
  virtual std::int32_t add_product(qnGeomProduct* product, qnGeomMaterial* material);
  virtual std::int32_t add_entry(qnGeomAssemblyEntry* entry);

  qnGeomAssemblyEntry* get_assembly_entry(std::int32_t index) const;
  void assign(const qnGeomAssemblyChildList& other);
};

class qnGeomAssembly : public qnGeomProduct {
 public:
  explicit qnGeomAssembly(qnGeomScene* scene) : qnGeomProduct(scene), children_(scene) {}
  qnGeomAssembly(const qnGeomAssembly& other);
  qnGeomAssembly(const qnGeomAssembly& source, qnGeomScene* scene);
  ~qnGeomAssembly() override;

  // Child parts, child assemblies, then the assembly element; nothing when plain.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;
  // Deletes the constraints and the child entries; connectors and attributes stay.
  void clear() override;
  // With deep, the children's own attributes are searched one level down when this assembly has none.
  qnGeomAttribute* find_attribute(std::u16string name, bool deep) override;
  qnGeomAttribute* find_attribute_by_id(std::u16string id, bool deep) override;
  bool is_plain() override;
  virtual qnGeomList& get_connectors();
  virtual qnGeomList& get_constraints();
  virtual qnGeomAssemblyChildList& get_children();
  virtual std::int32_t add_child(qnGeomProduct* product, qnGeomMaterial* material);
  virtual std::int32_t add_connector(qnGeomBase* connector);
  virtual std::int32_t add_constraint(qnGeomBase* constraint);

  void assign(const qnGeomAssembly& other);
  // This assembly or the first nested assembly with that identifier; parts are not compared.
  qnGeomAssembly* find_product_by_identifier(std::string_view identifier);
  // Ids depth first, children before their assembly; returns the counter after this assembly's id.
  std::int32_t number_products(std::int32_t counter);

 private:
  using attribute_lookup = qnGeomAttribute* (qnGeomProduct::*)(std::u16string, bool);
  // Each child's own lookup, without going deeper; the first find.
  qnGeomAttribute* find_in_children(attribute_lookup lookup, const std::u16string& text);
  void write_connectors(std::ostream& out);

  qnGeomList connectors_;
  qnGeomList constraints_;
  qnGeomAssemblyChildList children_;
};

}  // namespace qnlab
