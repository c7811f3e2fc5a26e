// Materials of a scene and the material list, which can keep one of equal materials.
#pragma once

#include <memory>
#include <string>

#include "kernel/scene/qn_geom_color.h"
#include "kernel/scene/qn_geom_scene_entry.h"

namespace qnlab {

class qnGeomMaterial : public qnGeomSceneEntry {
 public:
  // Colours 0, 0, 0 and numbers 0; the kernel library fills materials in.
  explicit qnGeomMaterial(qnGeomScene* scene) : qnGeomSceneEntry(scene) {}
  qnGeomMaterial(const qnGeomMaterial& other);
  qnGeomMaterial(const qnGeomMaterial& source, qnGeomScene* scene);
  qnGeomMaterial& operator=(const qnGeomMaterial& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;

  void assign(const qnGeomMaterial& other);
  // Colours, shininess and transparency; name and id take no part.
  bool equals(const qnGeomMaterial* other) const;

  std::int32_t get_id() const { return id_; }
  void set_id(std::int32_t id) { id_ = id; }
  qnGeomColor& get_ambient() { return ambient_; }
  qnGeomColor& get_diffuse() { return diffuse_; }
  qnGeomColor& get_specular() { return specular_; }
  qnGeomColor& get_emissive() { return emissive_; }
  const qnGeomColor& get_ambient() const { return ambient_; }
  const qnGeomColor& get_diffuse() const { return diffuse_; }
  const qnGeomColor& get_specular() const { return specular_; }
  const qnGeomColor& get_emissive() const { return emissive_; }
  float get_shininess() const { return shininess_; }
  float get_transparency() const { return transparency_; }
  void set_shininess(float value) { shininess_ = value; }
  void set_transparency(float value) { transparency_ = value; }
  const std::u16string& get_name() const { return name_; }
  void set_name(std::u16string name) { name_ = std::move(name); }

 private:
  std::u16string name_;
  qnGeomColor ambient_;
  qnGeomColor diffuse_;
  qnGeomColor specular_;
  qnGeomColor emissive_;
  float shininess_ = 0;
  float transparency_ = 0;
  std::int32_t id_ = -1;
};

class qnGeomMaterialList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomMaterialList(qnGeomScene* scene);
  qnGeomMaterialList(const qnGeomMaterialList& other, qnGeomScene* scene);
  ~qnGeomMaterialList() override;

  std::int32_t get_kind() const override;
  // Materials only; another class gives -1 and is not taken.
  std::int32_t add(qnGeomBase* item) override;
  // With check, a material equal to one already present is deleted and the present one's position
  // returned; otherwise the material is added.
  virtual std::int32_t add_unique(qnGeomMaterial* material, bool check);

  // The position of the first material equal by value, or -1; the index of an open merge pass serves.
  std::int32_t find_equal(const qnGeomMaterial* material) const;
  // Tells an open merge pass that find_equal will soon be asked for this material; a hint only.
  void prefetch_equal(const qnGeomMaterial* material) const;
  // The second hint, some time after the first: the equal material that find_equal will compare is fetched.
  void prefetch_present(const qnGeomMaterial* material) const;
  qnGeomMaterial* get_material(std::int32_t index) const;
  void assign(const qnGeomMaterialList& other);

  // While one exists, add_unique finds equal materials through an index by value instead of searching
  // the list. Materials change in place between copies, so the index lives only as long as the pass;
  // passes may nest.
  class merge_pass {
   public:
    explicit merge_pass(qnGeomMaterialList* list);
    ~merge_pass();
    merge_pass(const merge_pass&) = delete;
    merge_pass& operator=(const merge_pass&) = delete;

   private:
    qnGeomMaterialList* list_;
  };

 private:
  struct value_index;
  std::unique_ptr<value_index> index_;
  int pass_depth_ = 0;
};

}  // namespace qnlab
