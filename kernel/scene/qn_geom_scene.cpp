// The scene root: numbering, the scene document, copies and the secured save.
#include "kernel/scene/qn_geom_scene.h"

#include <sstream>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_tesmor_wrapper.h"

namespace qnlab {
namespace {

// The widest precision worth asking a stream for; options come from the kernel library.
constexpr std::int32_t max_precision = 40;

template <typename List, typename Item, typename Get>
void number_items(List& list, Get get) {
  for (std::int32_t i = 0; i < list.size(); ++i) {
    if (Item* item = (list.*get)(i)) item->set_id(i);
  }
}

}  // namespace

qnGeomScene::qnGeomScene()
    : features_(std::make_unique<qnGeomAssemblyChildList>(this)),
      components_(std::make_unique<qnGeomAssemblyChildList>(this)),
      materials_(std::make_unique<qnGeomMaterialList>(this)),
      line_styles_(std::make_unique<qnGeomLineStyleList>(this)),
      products_(std::make_unique<qnGeomProductList>(this)),
      layers_(std::make_unique<qnGeomLayerList>(this)),
      sketches_(std::make_unique<qnGeomSketchList>(this)),
      author_(u"qnLab"),
      organization_(u"Quantrel") {
  configuration_.reset();
}

qnGeomScene::~qnGeomScene() {
  materials_.reset();
  layers_.reset();
  line_styles_.reset();
  sketches_.reset();
  components_.reset();
  features_.reset();
  options_.reset();
  // Last, after every list that points into it.
  products_.reset();
}

void qnGeomScene::write_xml(std::ostream& out) { write_document(out); }
std::int32_t qnGeomScene::get_kind() const { return qn_kind_scene; }
qnGeomAssemblyChildList* qnGeomScene::get_feature_list() { return features_.get(); }
qnGeomAssemblyChildList* qnGeomScene::get_component_list() { return components_.get(); }

std::int32_t qnGeomScene::add_component(qnGeomProduct* product, qnGeomMaterial* material) {
  if (product == nullptr) return -1;
  const std::int32_t index = components_->add_product(product, material);
  if (index >= 0) product->set_assembly(nullptr);
  return index;
}

std::int32_t qnGeomScene::add_material(qnGeomMaterial* material) {
  return material == nullptr ? -1 : materials_->add(material);
}

std::int32_t qnGeomScene::add_layer(qnGeomLayer* layer) { return layer == nullptr ? -1 : layers_->add(layer); }

void qnGeomScene::write_document(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  number_products(0, false);
  number_products(0, true);
  write_exchange_header(out, 0, true);
  xml::write_value_element(out, "author", qnExchangeTools::escape_xml(author_, 0, true));
  xml::write_value_element(out, "organization", qnExchangeTools::escape_xml(organization_, 0, true));
  xml::write_value_element(out, "authorization", qnExchangeTools::escape_xml(authorization_, 0, true));
  out.precision(options_ != nullptr ? qn_clamp_int(options_->get_precision(), 0, max_precision) : 16);
  out << "<format";
  xml::write_attribute(out, "dimension", is_3d_ ? "3D" : "2D", true);
  xml::write_attribute(out, "unit", qnExchangeTools::guard_attribute_text(unit_), true);
  out << "/>\n";
  configuration_.write_xml(out);
  write_materials(out);
  preview_.write_xml(out);
  write_layers(out);
  write_line_styles(out);
  write_sketches(out);
  write_features(out);
  write_assembly(out);
  write_exchange_footer(out, 0, true);
}

std::int32_t qnGeomScene::number_products(std::int32_t counter, bool roots) {
  qnGeomAssemblyChildList& list = roots ? *components_ : *features_;
  for (std::int32_t i = 0; i < list.size(); ++i) {
    const qnGeomAssemblyEntry* entry = list.get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (auto* part = geom_cast<qnGeomPart>(product)) {
      part->set_id(counter++);
    } else if (auto* assembly = geom_cast<qnGeomAssembly>(product)) {
      counter = assembly->number_products(counter);
    }
  }
  if (!roots) return counter;
  root_assembly_id_ = counter;
  return counter + 1;
}

void qnGeomScene::write_materials(std::ostream& out) {
  number_items<qnGeomMaterialList, qnGeomMaterial>(*materials_, &qnGeomMaterialList::get_material);
  materials_->write_items(out, "materialsList", true);
}

void qnGeomScene::write_layers(std::ostream& out) {
  number_items<qnGeomLayerList, qnGeomLayer>(*layers_, &qnGeomLayerList::get_layer);
  layers_->write_items(out, "layersList", true);
}

void qnGeomScene::write_line_styles(std::ostream& out) {
  number_items<qnGeomLineStyleList, qnGeomLineStyle>(*line_styles_, &qnGeomLineStyleList::get_line_style);
  line_styles_->write_items(out, "lineStylesList", true);
}

void qnGeomScene::write_sketches(std::ostream& out) {
  number_items<qnGeomSketchList, qnGeomSketch>(*sketches_, &qnGeomSketchList::get_sketch);
  sketches_->write_items(out, "sketchList", true);
}

void qnGeomScene::write_features(std::ostream& out) {
  if (features_->size() == 0) return;
  out << "<features";
  qnExchangeXMLTool::write_attribute_int(out, "size", features_->size());
  out << ">\n";
  number_products(0, false);
  for (std::int32_t i = 0; i < features_->size(); ++i) {
    const qnGeomAssemblyEntry* entry = features_->get_assembly_entry(i);
    if (entry != nullptr && entry->get_product() != nullptr) entry->get_product()->write_xml(out);
  }
  out << "</features>\n";
}

namespace {

// What a component element says: the product's id and its material's id (-1 for none).
using component_reference = std::pair<std::int32_t, std::int32_t>;

// Kept per thread between documents, so that a write costs no allocation for them once warm.
std::vector<component_reference>& spare_component_references() {
  thread_local std::vector<component_reference> spare;
  return spare;
}

}  // namespace

void qnGeomScene::write_assembly(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  if (components_->size() == 0) return;
  // The parts first, then the assemblies, each in list order. One walk over the components writes the parts
  // and notes what each component element will say (nothing written in between changes an id), so the
  // component elements need no second walk over the products.
  std::vector<qnGeomProduct*> assemblies;
  std::vector<component_reference> components = std::move(spare_component_references());
  components.clear();
  components.reserve(static_cast<std::size_t>(components_->size()));
  // Parts with nothing inside are gathered into runs of a few kilobytes; any other part goes out after
  // the run before it.
  constexpr std::size_t run_bytes = 8192;
  qnXmlRun parts;
  for (std::int32_t i = 0; i < components_->size(); ++i) {
    const qnGeomAssemblyEntry* entry = components_->get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (product == nullptr) continue;
    if (auto* part = geom_cast<qnGeomPart>(product)) {
      if (typeid(*part) != typeid(qnGeomPart) || !part->append_flat_xml(parts)) {
        parts.write(out);
        product->write_xml(out);
      } else if (parts.size() >= run_bytes) {
        parts.write(out);
      }
    } else if (geom_cast<qnGeomAssembly>(product) != nullptr) {
      assemblies.push_back(product);
    }
    if (!product->is_plain())
      components.emplace_back(product->get_id(),
                              entry->get_material() != nullptr ? entry->get_material()->get_id() : -1);
  }
  parts.write(out);
  for (qnGeomProduct* assembly : assemblies) assembly->write_xml(out);
  out << "<assembly";
  xml::write_attribute_int(out, "id", root_assembly_id_);
  out << ">\n";
  write_anchors(out);
  // The component elements are short and many: they go out in runs too.
  qnXmlRun run;
  for (const auto& [product_id, material_id] : components) {
    run.text("<component")
        .attribute_int("instance_of", product_id)
        .attribute_int("materialref", material_id)
        .text("/>");
    if (run.size() >= run_bytes) run.write(out);
  }
  run.write(out);
  spare_component_references() = std::move(components);
  write_constraints(out);
  out << "</assembly>\n";
}

void qnGeomScene::write_anchors(std::ostream& out) { anchors_.write_items(out, "anchors", false); }
void qnGeomScene::write_constraints(std::ostream& out) { constraints_.write_items(out, "constraintsList", false); }

void qnGeomScene::assign(const qnGeomScene& other) {
  if (&other == this) return;
  // The components merge their materials into the copied list through an index; opened before the list is
  // copied, the index notes each material while it is fresh in the cache rather than in a second walk over
  // all of them.
  materials_ = std::make_unique<qnGeomMaterialList>(this);
  const qnGeomMaterialList::merge_pass merging(materials_.get());
  materials_->assign(*other.materials_);
  layers_ = std::make_unique<qnGeomLayerList>(*other.layers_, this);
  line_styles_ = std::make_unique<qnGeomLineStyleList>(*other.line_styles_, this);
  sketches_ = std::make_unique<qnGeomSketchList>(*other.sketches_, this);
  features_ = std::make_unique<qnGeomAssemblyChildList>(this);
  // The old entries point into the old product list, so they go before it.
  components_.reset();
  products_ = std::make_unique<qnGeomProductList>(this);
  products_->reserve(other.products_->size());
  components_ = std::make_unique<qnGeomAssemblyChildList>(*other.components_, this);
  options_ = other.options_ != nullptr ? std::make_unique<qnGeomSceneOptions>(*other.options_) : nullptr;
  configuration_.assign(other.configuration_);
  preview_.assign(other.preview_);
  unit_ = other.unit_;
  is_3d_ = other.is_3d_;
  author_ = other.author_;
  organization_ = other.organization_;
  authorization_ = other.authorization_;
}

bool qnGeomScene::save(std::u16string_view path) { return write_secured_wide(path); }

bool qnGeomScene::write_secured(std::string_view path) {
  // The path is a file name, not XML text: it is read as UTF-8 and nothing in it is unescaped.
  return write_secured_wide(qnExchangeTools::encoding_to_wide(path, 6));
}

bool qnGeomScene::write_secured_wide(std::u16string_view path) {
  if (path.empty()) return false;
  std::ostringstream document;
  write_document(document);
  const std::u16string target(path);
  const qnTesmorWrapper wrapper(false);
  return wrapper.write_secured_file(qn_wstring(target.c_str()), qn_astring(document.str().c_str()), 1, 1, 1.0, "qnLab",
                                    "09/18/2006", "");
}

}  // namespace qnlab
