// Parts: geometry entries, the plain test, copies into another scene and the part element.
#include "kernel/scene/qn_geom_part.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_scene.h"

namespace qnlab {
namespace {

// The material of the copy: shared within one scene, merged into the target scene's material list
// otherwise, so that the copy points at a material that list owns.
qnGeomMaterial* follow_material(qnGeomMaterial* material, const qnGeomScene* source_scene, qnGeomScene* scene) {
  if (material == nullptr) return nullptr;
  if (source_scene == scene) return material;
  if (scene == nullptr) return nullptr;
  qnGeomMaterialList* list = scene->get_material_list();
  return list->get_material(list->add_unique(new qnGeomMaterial(*material, scene), true));
}

// The product a copied part refers to: shared within one scene; otherwise the target scene's copy of it
// (found by identifier, since copies keep it), made and put into that scene's product list when missing.
qnGeomProduct* follow_reference(qnGeomProduct* product, const qnGeomScene* source_scene, qnGeomScene* scene) {
  if (product == nullptr) return nullptr;
  if (source_scene == scene) return product;
  if (scene == nullptr) return nullptr;
  if (qnGeomProduct* copy = qnGeomProduct::copy_in_progress(product)) return copy;
  qnGeomProductList* products = scene->get_product_list();
  const std::string_view identifier = product->get_identifier();
  for (std::int32_t i = 0; i < products->size(); ++i) {
    qnGeomProduct* present = products->get_product(i);
    if (present != nullptr && identifier == present->get_identifier()) return present;
  }
  auto* copy = static_cast<qnGeomProduct*>(product->clone(scene));
  // The source's containing assembly belongs to the other scene.
  copy->set_assembly(nullptr);
  products->add(copy);
  return copy;
}

}  // namespace

qnGeomPart::qnGeomPart(const qnGeomPart& other)
    : qnGeomProduct(other.get_scene(), for_copy{}), geometry_(other.get_scene()) {
  assign(other);
}

qnGeomPart::qnGeomPart(const qnGeomPart& source, qnGeomScene* scene)
    : qnGeomProduct(scene, for_copy{}), geometry_(scene) {
  assign(source);
}

qnGeomPart::~qnGeomPart() {
  geometry_.clear(true);
  delete_items();
}

namespace {

// The inside of the element between the start tag with the material reference and the end tag.
bool has_inside(qnGeomPart& part) {
  return part.get_attributes().size() != 0 || part.get_anchors().size() != 0 || part.get_part_kind() == qn_part_geom ||
         part.get_part_kind() == qn_part_included;
}

}  // namespace

bool qnGeomPart::append_flat_xml(qnXmlRun& run) {
  if (is_plain()) return true;
  if (has_inside(*this)) return false;
  append_start_tag(run);
  run.text("</part>\n");
  return true;
}

void qnGeomPart::write_xml(std::ostream& out) {
  if (is_plain()) return;
  qnXmlRun run;
  // An element with nothing inside goes out in one write, end tag included.
  if (append_flat_xml(run)) {
    run.write(out);
    return;
  }
  // The start tag and the material reference go out in one write.
  append_start_tag(run);
  run.write(out);
  qnGeomProduct::write_xml(out);
  if (part_kind_ == qn_part_geom) {
    geometry_.write_items(out, "geometry", false);
  } else if (part_kind_ == qn_part_included) {
    write_data_element(out, "partdata", data_.view(), !ascii_);
  }
  out << "</part>\n";
}

void qnGeomPart::append_start_tag(qnXmlRun& run) {
  run.text("<part").attribute_int("id", get_id());
  // The kind names are plain lower-case words, which escaping leaves as they are.
  run.attribute("type", part_kind_text(part_kind_));
  switch (part_kind_) {
    case qn_part_referenced:
      // A referenced part whose product is gone still names a reference, to nothing.
      run.attribute_int("refPart", referenced_ != nullptr ? referenced_->get_id() : -1);
      break;
    case qn_part_extern:
      if (data_fit_) {
        if (!data_.empty()) run.attribute("refFile", data_.view());
      } else if (const std::string file = qnExchangeTools::guard_attribute_text(data_.view()); !file.empty()) {
        run.attribute("refFile", file);
      }
      break;
    case qn_part_included:
      run.attribute("coding", ascii_ ? "ascii" : "binary");
      break;
    default:
      break;
  }
  run.text(">\n");
  if (material_ != nullptr) run.text("<materialref").attribute_int("value", material_->get_id()).text("/>\n");
}

std::int32_t qnGeomPart::get_kind() const { return qn_kind_part; }

qnGeomSceneEntry* qnGeomPart::clone(qnGeomScene* scene) const { return new qnGeomPart(*this, scene); }

void qnGeomPart::clear() {
  geometry_.clear(true);
  qnGeomProduct::clear();
}

bool qnGeomPart::is_plain() {
  if (!qnGeomProduct::is_plain()) return false;
  switch (part_kind_) {
    case qn_part_included:
    case qn_part_extern:
      return data_.empty();
    case qn_part_referenced:
      return referenced_ == nullptr;
    case qn_part_geom:
      return geometry_.size() == 0;
    default:
      return get_attributes().size() == 0;
  }
}

std::int32_t qnGeomPart::add_geometry(qnGeomSceneEntry* entry) {
  const bool is_3d = geom_cast<qnGeomEntry3D>(entry) != nullptr;
  const bool is_2d = geom_cast<qnGeomEntry2D>(entry) != nullptr;
  if (geometry_.size() == 0) {
    if (!is_3d && !is_2d) return -1;
    kernel_flag2 = is_3d;
  } else if (kernel_flag2 ? !is_3d : !is_2d) {
    return -1;
  }
  const std::int32_t index = geometry_.add(entry);
  if (index >= 0) part_kind_ = qn_part_geom;
  return index;
}

void qnGeomPart::set_data_text(std::string_view data, bool ascii) {
  data_ = qnSharedText(data);
  data_fit_ = qnExchangeTools::is_fit_for_attribute(data_.view());
  ascii_ = ascii;
}

void qnGeomPart::assign(const qnGeomPart& other) {
  if (&other == this) return;
  copy_scope copying(&other, this);
  qnGeomProduct::assign(other);
  geometry_.assign(other.geometry_);
  data_ = other.data_;
  data_fit_ = other.data_fit_;
  part_kind_ = other.part_kind_;
  ascii_ = other.ascii_;
  material_ = follow_material(other.material_, other.get_scene(), get_scene());
  referenced_ = follow_reference(other.referenced_, other.get_scene(), get_scene());
}

const char* qnGeomPart::part_kind_text(std::int32_t kind) {
  switch (kind) {
    case qn_part_included:
      return "included";
    case qn_part_extern:
      return "extern";
    case qn_part_referenced:
      return "referenced";
    case qn_part_geom:
      return "geom";
    default:
      return "none";
  }
}

}  // namespace qnlab
