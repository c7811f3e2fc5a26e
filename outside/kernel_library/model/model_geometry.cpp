// Features, sub-products and attributes read from evaluated kernel documents.
#include "outside/kernel_library/model/model_geometry.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_rgb_color.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/base/qnstring.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_named_list.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"
#include "kernel/scene/qn_geom_assembly.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_internal_parameters.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/model/document_model.h"

namespace qnlab::qnapi {
namespace {

// A named item of a record, never created.
qn_object* item(qnvariant& record, const char* name) {
  // A negative position means the record has no item of that name; callers get null and use their
  // own default.
  const std::int32_t position = record.find_by_name(name);
  return position < 0 ? nullptr : record.get_items().get_item(position);
}

// The fallback covers an item that is missing, empty or not a formula, a formula that fails to
// solve, and a result that is infinite or not a number. A missing "rx" thus gives 0 and a missing
// "sc" gives 1.
double number_of(qnvariant& record, const char* name, qndocument& document, double fallback) {
  auto* data = dynamic_cast<qndata*>(item(record, name));
  qnfloat number;
  if (data == nullptr || data->is_empty() || data->get_solved_value(document, number, nullptr).code != 1) {
    return fallback;
  }
  return std::isfinite(number.value) ? number.value : fallback;
}

// A missing variable, a failed evaluation and a result that is not finite all give 0, so feature
// dimensions are always finite numbers.
double variable_number(qndocument& document, qnvariable* variable) {
  qnfloat number;
  if (variable == nullptr || variable->get_number(document, number, nullptr).code != 1) return 0;
  return std::isfinite(number.value) ? number.value : 0;
}

std::u16string variable_text(qndocument& document, qnvariable* variable) {
  if (variable == nullptr) return {};
  qnstring text;
  qn_string_translation translation;
  variable->get_text(document, text, translation, nullptr);
  return text.value.c_str();
}

// Matrices are stored by rows: row 1, column 2 is element 6, and the translation sits in elements
// 3, 7 and 11. In the product a * b a point goes through b first and then through a.
qnGeomMatrix4x4 multiply(const qnGeomMatrix4x4& a, const qnGeomMatrix4x4& b) {
  qnGeomMatrix4x4 product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.get(r * 4 + k) * b.get(k * 4 + c);
      product.set(r * 4 + c, sum);
    }
  }
  return product;
}

// The entity's "trf" record of "trfs": rotations about X, Y and Z (degrees), then the translation (mm), then
// the scale, as the assembler applies its steps.
qnGeomMatrix4x4 entity_placement(qnvariant& entity, qndocument& document) {
  auto* trf = dynamic_cast<qnreference*>(item(entity, "trf"));
  auto* record = trf == nullptr || trf->is_empty() ? nullptr : dynamic_cast<qnvariant*>(trf->get_target(&document));
  transformation steps;
  // An entity without a transformation record gets the matrix of a transformation with no steps
  // applied.
  if (record == nullptr) return steps.matrix();
  steps.rotate(0, number_of(*record, "rx", document, 0));
  steps.rotate(1, number_of(*record, "ry", document, 0));
  steps.rotate(2, number_of(*record, "rz", document, 0));
  steps.translate(number_of(*record, "tx", document, 0), number_of(*record, "ty", document, 0),
                  number_of(*record, "tz", document, 0));
  const double scale = number_of(*record, "sc", document, 1);
  // A zero or negative scale would flatten or mirror the product.
  if (scale > 0) steps.scale(scale);
  return steps.matrix();
}

// Red, green and blue are packed as red + 256 * green + 65536 * blue. The default 130, 130, 150
// gives 130 + 33280 + 9830400 = 9863810; scene_material takes it apart again.
struct colour {
  std::int32_t packed = 130 + 256 * 130 + 65536 * 150;
  double transparency = 0;
};

// The insert's material, else the one handed down.
colour insert_colour(qnexternaldoc& insert, qndocument& document, const colour& inherited) {
  qnvariant* material = insert.get_material(document);
  qn_rgb_color rgb;
  if (material == nullptr || !read_color(*material, document, rgb)) return inherited;
  return {rgb.red() + 256 * rgb.green() + 65536 * rgb.blue(), rgb.transparency()};
}

qnGeomFeature feature_of(qndocument& child) {
  // The feature's variables by name, the names made once: every feature of every scene looks them up, and
  // the table keeps where it found them.
  enum parameter { feature_name, d, di, dx, dy, h, r, s, n, x, y, px, py, a, parameter_count };
  static const std::vector<qn_wstring> names = {
      qn_wstring(u"Feature"), qn_wstring(u"d"),  qn_wstring(u"di"), qn_wstring(u"dx"), qn_wstring(u"dy"),
      qn_wstring(u"h"),       qn_wstring(u"r"),  qn_wstring(u"s"),  qn_wstring(u"n"),  qn_wstring(u"x"),
      qn_wstring(u"y"),       qn_wstring(u"px"), qn_wstring(u"py"), qn_wstring(u"a")};
  static_assert(parameter_count == 14);
  qntable_variables* variables = child.get_variables();
  std::vector<std::int32_t> looked_up;
  const std::vector<std::int32_t>& positions = variables->positions_of(names, looked_up);
  const auto variable = [&](parameter which) {
    // A negative position marks a name the feature document does not define; the variable is then
    // null and its value reads as 0 or as empty text.
    const std::int32_t position = positions[static_cast<std::size_t>(which)];
    return position >= 0 ? variables->get_variable(position) : nullptr;
  };
  const auto number = [&](parameter which) { return variable_number(child, variable(which)); };
  qnGeomFeature feature;
  feature.kind = feature_kind_from_name(to_utf8(variable_text(child, variable(feature_name))));
  qnGeomFeatureParams& p = feature.params;
  p.d = number(d);
  p.di = number(di);
  p.dx = number(dx);
  p.dy = number(dy);
  p.h = number(h);
  p.r = number(r);
  p.s = number(s);
  const double count = number(n);
  // The range is tested before rounding, so lround never sees a huge value. 7.6 becomes 8, while a
  // negative count or one above the limit becomes 0 and is not clamped.
  p.n = count >= 0 && count <= kMaxFeatureCount ? static_cast<std::int32_t>(std::lround(count)) : 0;
  p.x = number(x);
  p.y = number(y);
  p.px = number(px);
  p.py = number(py);
  p.a = number(a);
  return feature;
}

// The point of a local frame seen from another frame: to^-1 * from * p (both affine, uniformly scaled).
qnGeomPoint3 into_frame(const qnGeomMatrix4x4& to, const qnGeomMatrix4x4& from, const qnGeomPoint3& p) {
  const qnGeomPoint3 world = transform_point(from, p);
  const double d[3] = {world.x - to.get(3), world.y - to.get(7), world.z - to.get(11)};
  // The inverse of s * R is R^T / s.
  const double s2 = to.get(0) * to.get(0) + to.get(4) * to.get(4) + to.get(8) * to.get(8);
  // A frame of zero scale has no inverse; the result is then the frame's origin.
  if (s2 <= 0) return {};
  qnGeomPoint3 local;
  local.x = (to.get(0) * d[0] + to.get(4) * d[1] + to.get(8) * d[2]) / s2;
  local.y = (to.get(1) * d[0] + to.get(5) * d[1] + to.get(9) * d[2]) / s2;
  local.z = (to.get(2) * d[0] + to.get(6) * d[1] + to.get(10) * d[2]) / s2;
  return local;
}

// The length of the first axis stands for the scale of the whole frame, which holds only while the
// scale is the same along all axes.
double frame_scale(const qnGeomMatrix4x4& m) {
  return std::sqrt(m.get(0) * m.get(0) + m.get(4) * m.get(4) + m.get(8) * m.get(8));
}

// Cuts the hole pattern's holes into the extrusion; a hole crossing the outline or another hole is skipped.
void cut_holes(qnGeomFeature& extrusion, const qnGeomFeature& holes) {
  // Converts diameters from the holes' frame to the extrusion's. With scale 1 for the holes and 2
  // for the extrusion the ratio is 0.5: a 10 mm hole is stored as 5 and is 10 mm again once the
  // extrusion is scaled. The 1 avoids a division by zero.
  const double ratio =
      frame_scale(extrusion.matrix) > 0 ? frame_scale(holes.matrix) / frame_scale(extrusion.matrix) : 1;
  for (const qnGeomFeatureHole& hole : holes.hole_pattern()) {
    const qnGeomPoint3 centre = into_frame(extrusion.matrix, holes.matrix, {hole.x, hole.y, 0});
    // add_hole does the cutting and must stay left of the log test, or holes would be cut only
    // with logging on. The centre's z is dropped, so a hole is projected along the extrusion's own
    // z axis.
    if (!extrusion.add_hole({centre.x, centre.y, hole.d * ratio}) && log_enabled()) {
      log_line("hole of " + to_utf8(holes.name) + " skipped: it crosses the outline of " + to_utf8(extrusion.name) +
               " or another hole");
    }
  }
}

struct walked_attribute {
  std::u16string name;
  std::u16string value;
  std::u16string identifier;
};

// A plain tree of what the walk found, holding no scene objects. The walk fills it completely
// before make_product creates anything in the scene.
struct walked_product {
  std::vector<walked_attribute> attributes;
  std::vector<qnGeomFeature> features;
  std::vector<walked_product> children;
};

// Gives one attribute for each record of the document's table, with its value solved now. A record
// without a formula is kept with an empty value.
std::vector<walked_attribute> document_attributes(qndocument& document) {
  std::vector<walked_attribute> attributes;
  qnlist* table = document.get_attributes();
  for (std::int32_t i = 0; table != nullptr && i < table->get_count(); ++i) {
    auto* record = dynamic_cast<qnvariant*>(table->get_item(i));
    if (record == nullptr) continue;
    walked_attribute attribute;
    attribute.name = qn_record_name_text(record).c_str();
    if (auto* data = dynamic_cast<qndata*>(item(*record, "dat")); data != nullptr && !data->is_empty()) {
      // The number of decimals may be stored as a plain integer or as a formula. When it is
      // missing, the -1 leads to the text branch below.
      auto* places = dynamic_cast<qnlong*>(item(*record, "dec"));
      const double decimals = places != nullptr ? places->value : number_of(*record, "dec", document, -1);
      // Only a numeric value with 0 to 15 decimals is formatted here; texts and values with other
      // settings take the kernel's own text, its translation first if there is one.
      if (decimals >= 0 && decimals <= 15 && !data->is_text(document, nullptr)) {
        qnfloat number;
        data->get_solved_value(document, number, nullptr);
        attribute.value = to_utf16(number_text(number.value, static_cast<int>(decimals)));
      } else {
        qnstring text;
        qn_string_translation translation;
        data->get_solved_value(document, text, translation, false, nullptr);
        attribute.value = (translation.text.empty() ? text.value : translation.text).c_str();
      }
    }
    // The identifier too may be a plain string or a formula. If neither gives a text, it is
    // derived from the attribute's name.
    qn_object* uid = item(*record, "uid");
    if (auto* text = dynamic_cast<qnstring*>(uid)) {
      attribute.identifier = text->value.c_str();
    } else if (auto* data = dynamic_cast<qndata*>(uid); data != nullptr && !data->is_empty()) {
      qnstring value;
      data->get_solved_text(document, value, false, nullptr);
      attribute.identifier = value.value.c_str();
    }
    if (attribute.identifier.empty()) attribute.identifier = internal_parameter_id(attribute.name);
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

class document_walk {
 public:
  // Fills one product. The feature count starts at 0 here and runs on through the sub-parts, which
  // walk_entities visits with this same object; each sub-product has its own walk and so its own
  // count.
  void walk_product(qndocument& document, const qnGeomMatrix4x4& placement, const colour& inherited, int depth,
                    walked_product& out) {
    out.attributes = document_attributes(document);
    features_ = 0;
    walk_entities(document, placement, inherited, depth, out);
  }

 private:
  void walk_entities(qndocument& document, const qnGeomMatrix4x4& placement, const colour& inherited, int depth,
                     walked_product& out) {
    // The extrusion of this document that the next hole pattern cuts.
    std::size_t last_extrusion = SIZE_MAX;
    qnlist* entities = document.get_entities();
    for (std::int32_t i = 0; entities != nullptr && i < entities->get_count(); ++i) {
      auto* entity = dynamic_cast<qnvariant*>(entities->get_item(i));
      if (entity == nullptr) continue;
      const std::int32_t kind = get_id_slot(*entity)->value;
      auto* insert = dynamic_cast<qnexternaldoc*>(get_target(*entity, document));
      // Entities that insert no document, or whose condition is false under the current answers,
      // add nothing.
      if (insert == nullptr || !evaluate_condition(*entity, document)) continue;
      qndocument* child = nullptr;
      if (kind == 500 && insert->traced == 0) {
        // The own feature insert of an entity in an inserted document, which no evaluation traced: opened here
        // with the entity's assignments.
        qn_result result;
        child = insert->get_opened_document(document, result, true, true);
      } else if (insert->traced != 0) {
        // The child the evaluation opened is used again, so its variables match the answers. An
        // insert of another kind that was not traced keeps a null child and is skipped.
        child = insert->get_child();
      }
      if (child == nullptr) continue;
      // The entity's own placement applies first and that of the parent after it, so placements
      // build up from the inside out through nested documents.
      const qnGeomMatrix4x4 matrix = multiply(placement, entity_placement(*entity, document));
      const colour own = insert_colour(*insert, document, inherited);
      if (is_feature_file(*insert)) {
        qnGeomFeature feature = feature_of(*child);
        feature.name = qn_record_name_text(entity).c_str();
        // An entity without a name takes that of its insert, so log lines can still tell which
        // feature is meant.
        if (feature.name.empty()) feature.name = insert->get_name_text().c_str();
        feature.matrix = matrix;
        feature.color = own.packed;
        feature.transparency = own.transparency;
        if (feature.is_hole_pattern()) {
          // A hole pattern never becomes a feature of its own: it changes the extrusion before it
          // in the same document, or is dropped if there is none. The order of the entities
          // therefore decides what is cut.
          if (last_extrusion < out.features.size()) {
            cut_holes(out.features[last_extrusion], feature);
          } else if (log_enabled()) {
            log_line("holes " + to_utf8(feature.name) + " have no extrusion before them");
          }
        } else if (feature.is_extrusion() && features_ < kMaxFeaturesPerProduct) {
          // Reached only by extrusions while the product has fewer than 10000 features; the count
          // includes those of its sub-parts.
          ++features_;
          out.features.push_back(std::move(feature));
          last_extrusion = out.features.size() - 1;
        }
        // A feature is complete once its variables are read; the entities inside the feature
        // document are not walked.
        continue;
      }
      switch (child->get_type()) {
        case 3:  // a sub-part: its features belong to this product
          // Sub-parts write into the same product and may nest down to depth 32; beyond that they
          // are left out without a log line.
          if (depth < kMaxSubProductDepth * 4) walk_entities(*child, matrix, own, depth + 1, out);
          break;
        case 1:
        case 7:
          if (depth + 1 <= kMaxSubProductDepth) {
            document_walk inner;
            // The new child is filled in place. The reference stays valid because the inner walk
            // adds only to the child's own lists, not to this one.
            out.children.emplace_back();
            inner.walk_product(*child, matrix, own, depth + 1, out.children.back());
          } else if (log_enabled()) {
            log_line("sub-products nested deeper than 8 levels: " + to_utf8(insert->get_name_text().c_str()));
          }
          break;
        default:
          break;
      }
    }
  }

  // Whether the insert opened the kernel's feature file; its path is found once per walk.
  bool is_feature_file(const qnexternaldoc& insert) {
    // Unset means not looked up yet, while an empty path means the lookup failed. In that case no
    // insert counts as a feature, and the lookup is not repeated during this walk.
    if (!feature_file_) {
      qn_wstring path;
      if (!qn_get_features_3d_file(path)) path.clear();
      feature_file_ = path;
    }
    return !feature_file_->empty() && insert.resolved_path.equals(*feature_file_);
  }

  int features_ = 0;
  std::optional<qn_wstring> feature_file_;
};

qnGeomMaterial* scene_material(qnGeomScene& scene, const qnGeomFeature& feature) {
  auto* material = new qnGeomMaterial(&scene);
  // Undoes the packing of colour: 9863810 gives 130, 130 and 150 again.
  const int r = feature.color & 0xff, g = (feature.color >> 8) & 0xff, b = (feature.color >> 16) & 0xff;
  material->get_diffuse().set(r, g, b);
  material->get_ambient().set(r, g, b);
  material->set_transparency(static_cast<float>(feature.transparency));
  // The material is read back by the returned index and not used through the local pointer, which
  // need not be the one the list holds.
  const std::int32_t index = scene.get_material_list()->add_unique(material, true);
  return scene.get_material_list()->get_material(index);
}

void add_attributes(qnGeomProduct& product, const std::vector<walked_attribute>& attributes) {
  for (const walked_attribute& attribute : attributes) {
    auto* added = new qnGeomAttribute(attribute.name, attribute.value);
    added->set_id(attribute.identifier);
    product.add_attribute(added);
  }
}

// Each feature becomes one geometry entry. The part's material comes from its first feature and
// later ones do not replace it; without features the part has no geometry and no material.
qnGeomPart* make_part(qnGeomScene& scene, const std::vector<qnGeomFeature>& features) {
  auto* part = new qnGeomPart(&scene);
  part->set_part_kind(qn_part_geom);
  for (const qnGeomFeature& feature : features) {
    auto* entry = new qnGeomEntry3D(&scene);
    entry->set_feature(feature);
    part->add_geometry(entry);
    if (part->get_material() == nullptr) part->set_material(scene_material(scene, feature));
  }
  part->set_part_kind(qn_part_geom);
  return part;
}

// Numbers follow the size of the scene's product list: an empty list gives "P1". A product must be
// added to the list before the next identifier is made, or two would share one.
std::string next_identifier(qnGeomScene& scene) {
  std::string identifier = "P";
  identifier += std::to_string(scene.get_product_list()->size() + 1);
  return identifier;
}

// A product without children becomes a single part. With children it becomes an assembly, and its
// own features go into a body part placed first. In an empty scene, features plus two simple
// sub-products give assembly P1, body P2 and children P3 and P4.
qnGeomProduct* make_product(qnGeomScene& scene, const walked_product& walked) {
  if (walked.children.empty()) {
    qnGeomPart* part = make_part(scene, walked.features);
    part->set_identifier(next_identifier(scene));
    add_attributes(*part, walked.attributes);
    scene.get_product_list()->add(part);
    return part;
  }
  auto* assembly = new qnGeomAssembly(&scene);
  assembly->set_identifier(next_identifier(scene));
  add_attributes(*assembly, walked.attributes);
  // Added before the body and the children are made, since their identifiers are counted from this
  // list.
  scene.get_product_list()->add(assembly);
  if (!walked.features.empty()) {
    qnGeomPart* body = make_part(scene, walked.features);
    body->set_identifier(next_identifier(scene));
    scene.get_product_list()->add(body);
    assembly->add_child(body, body->get_material());
  }
  for (const walked_product& child : walked.children) {
    qnGeomProduct* made = make_product(scene, child);
    // No material is passed for a child: the walk has already given its features their own or the
    // inherited colour.
    assembly->add_child(made, nullptr);
  }
  return assembly;
}

}  // namespace

std::u16string internal_parameter_id(const std::u16string& name) {
  return qn_internal_parameter_identifier(qn_internal_parameter_number(name, u""));
}

// The document must have been evaluated before, since the walk relies on the traced flags and
// opened children that evaluation leaves. The document becomes one component of the scene,
// whatever its number of sub-products.
void add_document_products(qnGeomScene& scene, qndocument& document, const qnGeomMatrix4x4& placement) {
  walked_product walked;
  document_walk().walk_product(document, placement, colour(), 0, walked);
  qnGeomProduct* product = make_product(scene, walked);
  scene.add_component(product, nullptr);
}

}  // namespace qnlab::qnapi
