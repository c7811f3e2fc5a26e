// Assemblies and their entries: numbering, lookups, copies into another scene and the assembly element.
#include "kernel/scene/qn_geom_assembly.h"

#include "kernel/scene/qn_exchange_xml_tool.h"
#include "kernel/scene/qn_geom_connector.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_geom_walk_guard.h"

namespace qnlab {

qnGeomAssemblyEntry::qnGeomAssemblyEntry(const qnGeomAssemblyEntry& other)
    : qnGeomSceneEntry(other), product_(nullptr), material_(nullptr) {
  assign(other);
}

qnGeomAssemblyEntry::qnGeomAssemblyEntry(const qnGeomAssemblyEntry& other, qnGeomScene* scene)
    : qnGeomSceneEntry(scene), product_(nullptr), material_(nullptr) {
  assign(other);
}

qnGeomAssemblyEntry::~qnGeomAssemblyEntry() {
  product_ = nullptr;
  material_ = nullptr;
}

std::int32_t qnGeomAssemblyEntry::get_kind() const { return qn_kind_assembly_entry; }

qnGeomSceneEntry* qnGeomAssemblyEntry::clone(qnGeomScene* scene) const { return new qnGeomAssemblyEntry(*this, scene); }

void qnGeomAssemblyEntry::assign(const qnGeomAssemblyEntry& other) {
  if (&other == this) return;
  product_ = nullptr;
  material_ = nullptr;
  // The copies are owned by the scene's lists; without a scene there is nobody to own them.
  qnGeomScene* scene = get_scene();
  if (scene == nullptr) return;
  const bool same_scene = other.get_scene() == scene;
  if (other.material_ != nullptr) {
    qnGeomMaterialList* materials = scene->get_material_list();
    // The entry uses the first equal material present; only a material new to the list is copied.
    std::int32_t position = materials->find_equal(other.material_);
    if (position < 0)
      position = materials->add(same_scene ? new qnGeomMaterial(*other.material_)
                                           : new qnGeomMaterial(*other.material_, scene));
    material_ = materials->get_material(position);
  }
  qnGeomProduct* copy = nullptr;
  if (const auto* part = geom_cast<qnGeomPart>(other.product_)) {
    copy = same_scene ? new qnGeomPart(*part) : new qnGeomPart(*part, scene);
  } else if (const auto* assembly = geom_cast<qnGeomAssembly>(other.product_)) {
    if (qnGeomProduct::copy_in_progress(assembly) != nullptr) {
      qn_report_assembly_cycle("copying", assembly->get_identifier());
      return;
    }
    copy = same_scene ? new qnGeomAssembly(*assembly) : new qnGeomAssembly(*assembly, scene);
  }
  if (copy != nullptr) {
    product_ = copy;
    scene->get_product_list()->add(copy);
  }
}

qnGeomAssemblyChildList::qnGeomAssemblyChildList(const qnGeomAssemblyChildList& other, qnGeomScene* scene)
    : qnGeomSceneEntriesList(scene) {
  assign(other);
}

std::int32_t qnGeomAssemblyChildList::get_kind() const { return qn_kind_assembly_child_list; }

std::int32_t qnGeomAssemblyChildList::add(qnGeomBase* item) {
  return qnGeomList::add(geom_cast<qnGeomAssemblyEntry>(item));
}

std::int32_t qnGeomAssemblyChildList::add_product(qnGeomProduct* product, qnGeomMaterial* material) {
  if (product == nullptr) return -1;
  return add_entry(new qnGeomAssemblyEntry(get_scene(), product, material));
}

std::int32_t qnGeomAssemblyChildList::add_entry(qnGeomAssemblyEntry* entry) { return qnGeomList::add(entry); }

qnGeomAssemblyEntry* qnGeomAssemblyChildList::get_assembly_entry(std::int32_t index) const {
  return geom_cast<qnGeomAssemblyEntry>(get_item(index));
}

void qnGeomAssemblyChildList::assign(const qnGeomAssemblyChildList& other) {
  if (&other == this) return;
  clear(true);
  // Every entry merges its material into the scene's material list; one index serves the whole copy.
  qnGeomMaterialList* materials = get_scene() != nullptr ? get_scene()->get_material_list() : nullptr;
  qnGeomMaterialList::merge_pass merging(materials);
  const bool same_scene = other.get_scene() == get_scene();
  reserve(other.size());
  // A large copy's index and materials lie beyond the caches: the slot of an entry a few places ahead is
  // fetched while this one is copied, and the material in the slot of one half as far ahead.
  constexpr std::int32_t ahead = 8;
  for (std::int32_t i = 0; i < other.size(); ++i) {
    if (materials != nullptr && i + ahead < other.size()) {
      if (const qnGeomAssemblyEntry* next = other.get_assembly_entry(i + ahead)) {
        materials->prefetch_equal(next->get_material());
      }
      if (const qnGeomAssemblyEntry* near = other.get_assembly_entry(i + ahead / 2)) {
        materials->prefetch_present(near->get_material());
      }
    }
    const qnGeomAssemblyEntry* entry = other.get_assembly_entry(i);
    if (entry == nullptr) continue;
    add_entry(same_scene ? new qnGeomAssemblyEntry(*entry) : new qnGeomAssemblyEntry(*entry, get_scene()));
  }
}

qnGeomAssembly::qnGeomAssembly(const qnGeomAssembly& other)
    : qnGeomProduct(other.get_scene(), for_copy{}), children_(other.get_scene()) {
  assign(other);
}

qnGeomAssembly::qnGeomAssembly(const qnGeomAssembly& source, qnGeomScene* scene)
    : qnGeomProduct(scene, for_copy{}), children_(scene) {
  assign(source);
}

qnGeomAssembly::~qnGeomAssembly() {
  qnGeomAssembly::clear();
  connectors_.clear(true);
}

void qnGeomAssembly::write_xml(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  qn_geom_walk_guard<qn_walk_writing> guard(this);
  if (guard.repeated()) {
    qn_report_assembly_cycle("writing", get_identifier());
    return;
  }
  if (is_plain()) return;
  for (const bool parts : {true, false}) {
    for (std::int32_t i = 0; i < children_.size(); ++i) {
      const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
      qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
      if (product == nullptr) continue;
      if (parts ? geom_cast<qnGeomPart>(product) != nullptr : geom_cast<qnGeomAssembly>(product) != nullptr) {
        product->write_xml(out);
      }
    }
  }
  out << "<assembly";
  xml::write_attribute_int(out, "id", get_id());
  out << ">\n";
  qnGeomProduct::write_xml(out);
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (product == nullptr || product->is_plain()) continue;
    out << "<component";
    xml::write_attribute_int(out, "instance_of", product->get_id());
    xml::write_attribute_int(out, "materialref",
                             entry->get_material() != nullptr ? entry->get_material()->get_id() : -1);
    out << "/>\n";
  }
  constraints_.write_items(out, "constraints", false);
  write_connectors(out);
  out << "</assembly>\n";
}

void qnGeomAssembly::write_connectors(std::ostream& out) {
  for (std::int32_t i = 0; i < connectors_.size(); ++i) {
    auto* connector = geom_cast<qnGeomConnector>(connectors_.get_item(i));
    if (connector == nullptr) continue;
    connector->set_number(i);
    const qnGeomAssembly* first = find_product_by_identifier(connector->get_first_identifier());
    connector->set_first_id(first != nullptr ? first->get_id() : -1);
    const qnGeomAssembly* second = find_product_by_identifier(connector->get_second_identifier());
    connector->set_second_id(second != nullptr ? second->get_id() : -1);
  }
  connectors_.write_items(out, "connectors", false);
}

std::int32_t qnGeomAssembly::get_kind() const { return qn_kind_assembly; }

qnGeomSceneEntry* qnGeomAssembly::clone(qnGeomScene* scene) const { return new qnGeomAssembly(*this, scene); }

void qnGeomAssembly::clear() {
  constraints_.clear(true);
  children_.clear(true);
}

qnGeomAttribute* qnGeomAssembly::find_attribute(std::u16string name, bool deep) {
  if (qnGeomAttribute* found = qnGeomProduct::find_attribute(name, false)) return found;
  return deep ? find_in_children(&qnGeomProduct::find_attribute, name) : nullptr;
}

qnGeomAttribute* qnGeomAssembly::find_attribute_by_id(std::u16string id, bool deep) {
  if (qnGeomAttribute* found = qnGeomProduct::find_attribute_by_id(id, false)) return found;
  return deep ? find_in_children(&qnGeomProduct::find_attribute_by_id, id) : nullptr;
}

qnGeomAttribute* qnGeomAssembly::find_in_children(attribute_lookup lookup, const std::u16string& text) {
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    if (entry == nullptr || entry->get_product() == nullptr) continue;
    if (qnGeomAttribute* found = (entry->get_product()->*lookup)(text, false)) return found;
  }
  return nullptr;
}

bool qnGeomAssembly::is_plain() {
  qn_geom_walk_guard<qn_walk_plain> guard(this);
  if (guard.repeated()) {
    // The repeated assembly is passed over, as an entry without a product is.
    qn_report_assembly_cycle("the plain test", get_identifier());
    return true;
  }
  if (!qnGeomProduct::is_plain()) return false;
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    if (entry != nullptr && entry->get_product() != nullptr && !entry->get_product()->is_plain()) return false;
  }
  return true;
}

qnGeomList& qnGeomAssembly::get_connectors() { return connectors_; }
qnGeomList& qnGeomAssembly::get_constraints() { return constraints_; }
qnGeomAssemblyChildList& qnGeomAssembly::get_children() { return children_; }

std::int32_t qnGeomAssembly::add_child(qnGeomProduct* product, qnGeomMaterial* material) {
  if (product == nullptr) return -1;
  const std::int32_t index = children_.add_product(product, material);
  if (index >= 0) product->set_assembly(this);
  return index;
}

std::int32_t qnGeomAssembly::add_connector(qnGeomBase* connector) { return connectors_.add(connector); }
std::int32_t qnGeomAssembly::add_constraint(qnGeomBase* constraint) { return constraints_.add(constraint); }

void qnGeomAssembly::assign(const qnGeomAssembly& other) {
  if (&other == this) return;
  copy_scope copying(&other, this);
  qnGeomProduct::assign(other);
  children_.assign(other.children_);
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    if (entry != nullptr && entry->get_product() != nullptr) entry->get_product()->set_assembly(this);
  }
  constraints_.assign(other.constraints_);
}

qnGeomAssembly* qnGeomAssembly::find_product_by_identifier(std::string_view identifier) {
  if (identifier.empty()) return nullptr;
  qn_geom_walk_guard<qn_walk_identifier> guard(this);
  if (guard.repeated()) {
    qn_report_assembly_cycle("the identifier lookup", get_identifier());
    return nullptr;
  }
  if (identifier == get_identifier()) return this;
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    auto* assembly = entry != nullptr ? geom_cast<qnGeomAssembly>(entry->get_product()) : nullptr;
    if (assembly == nullptr) continue;
    if (qnGeomAssembly* found = assembly->find_product_by_identifier(identifier)) return found;
  }
  return nullptr;
}

std::int32_t qnGeomAssembly::number_products(std::int32_t counter) {
  qn_geom_walk_guard<qn_walk_numbering> guard(this);
  if (guard.repeated()) {
    qn_report_assembly_cycle("numbering", get_identifier());
    return counter;
  }
  for (std::int32_t i = 0; i < children_.size(); ++i) {
    const qnGeomAssemblyEntry* entry = children_.get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (auto* part = geom_cast<qnGeomPart>(product)) {
      part->set_id(counter++);
    } else if (auto* assembly = geom_cast<qnGeomAssembly>(product)) {
      counter = assembly->number_products(counter);
    }
  }
  set_id(counter);
  return counter + 1;
}

}  // namespace qnlab
