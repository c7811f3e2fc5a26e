// Root of one exchanged scene: products with their parts and assemblies, the materials, layers, line
// styles and sketches they use, anchors, a preview and the configuration that produced it. The kernel
// library fills scenes that the configurator makes; the scene writes itself as the scene document.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kernel/scene/qn_geom_assembly.h"
#include "kernel/scene/qn_geom_layer.h"
#include "kernel/scene/qn_geom_line_style.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_preview.h"
#include "kernel/scene/qn_geom_quest_answer_configuration.h"
#include "kernel/scene/qn_geom_scene_options.h"
#include "kernel/scene/qn_geom_sketch.h"

namespace qnlab {

class qnGeomScene : public qnGeomBase {
 public:
  qnGeomScene();
  qnGeomScene(const qnGeomScene&) = delete;
  qnGeomScene& operator=(const qnGeomScene&) = delete;
  ~qnGeomScene() override;

  // The scene document, as write_document.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  virtual qnGeomAssemblyChildList* get_feature_list();
  // A root component for the product and material; the product then has no containing assembly.
  virtual std::int32_t add_component(qnGeomProduct* product, qnGeomMaterial* material);
  virtual qnGeomAssemblyChildList* get_component_list();
  virtual std::int32_t add_material(qnGeomMaterial* material);
  virtual std::int32_t add_layer(qnGeomLayer* layer);
  // Numbers the products, materials, layers, line styles and sketches, then writes the document.
  virtual void write_document(std::ostream& out);
  // Hands the scene document to the secured-file library for the path; false for an empty path or when
  // the library is missing or fails.
  virtual bool save(std::u16string_view path);
  // The same with a UTF-8 path.
  virtual bool write_secured(std::string_view path);
  virtual void write_assembly(std::ostream& out);
  virtual void write_features(std::ostream& out);
  virtual void write_anchors(std::ostream& out);

  bool is_3d() const { return is_3d_; }
  void set_3d(bool value) { is_3d_ = value; }
  qnGeomMaterialList* get_material_list() { return materials_.get(); }
  qnGeomProductList* get_product_list() { return products_.get(); }
  qnGeomLayerList* get_layer_list() { return layers_.get(); }
  qnGeomLineStyleList* get_line_style_list() { return line_styles_.get(); }
  qnGeomSketchList* get_sketch_list() { return sketches_.get(); }
  qnGeomSceneOptions* get_options() { return options_.get(); }
  void set_options(std::unique_ptr<qnGeomSceneOptions> options) { options_ = std::move(options); }
  qnGeomQuestAnswerConfiguration& get_configuration() { return configuration_; }
  qnGeomPreview& get_preview() { return preview_; }
  qnGeomList& get_anchors() { return anchors_; }
  qnGeomList& get_constraints() { return constraints_; }
  std::int32_t get_root_assembly_id() const { return root_assembly_id_; }
  const std::string& get_unit() const { return unit_; }
  void set_unit(std::string unit) { unit_ = std::move(unit); }
  const std::u16string& get_author() const { return author_; }
  void set_author(std::u16string text) { author_ = std::move(text); }
  const std::u16string& get_organization() const { return organization_; }
  void set_organization(std::u16string text) { organization_ = std::move(text); }
  const std::u16string& get_authorization() const { return authorization_; }
  void set_authorization(std::u16string text) { authorization_ = std::move(text); }

  // Numbers the parts and assemblies of the root component list (roots) or the feature list from counter.
  std::int32_t number_products(std::int32_t counter, bool roots);
  void write_materials(std::ostream& out);
  void write_sketches(std::ostream& out);
  void write_line_styles(std::ostream& out);
  void write_layers(std::ostream& out);
  void write_constraints(std::ostream& out);
  // Copies lists, products, options, configuration, preview and texts; features, anchors, constraints
  // and the root assembly id stay as they are.
  void assign(const qnGeomScene& other);

 private:
  bool write_secured_wide(std::u16string_view path);

  std::unique_ptr<qnGeomAssemblyChildList> features_;
  std::unique_ptr<qnGeomAssemblyChildList> components_;
  std::unique_ptr<qnGeomSceneOptions> options_;
  qnGeomQuestAnswerConfiguration configuration_;
  std::unique_ptr<qnGeomMaterialList> materials_;
  std::unique_ptr<qnGeomLineStyleList> line_styles_;
  std::unique_ptr<qnGeomProductList> products_;
  std::unique_ptr<qnGeomLayerList> layers_;
  std::unique_ptr<qnGeomSketchList> sketches_;
  qnGeomPreview preview_;
  std::string unit_ = "mm";
  bool is_3d_ = true;
  std::int32_t root_assembly_id_ = -1;
  qnGeomList anchors_;
  qnGeomList constraints_;
  std::u16string author_;
  std::u16string organization_;
  std::u16string authorization_ = u"unknown authorization";
};

}  // namespace qnlab
