// Products: identifiers, attribute lookup, the plain test and copies.
#include "kernel/scene/qn_geom_product.h"

#include <algorithm>
#include <vector>

#include "platform/guid.h"

namespace qnlab {
namespace {

// Implements the state and behaviour products share: an identifier, attribute and anchor lists,
// and a matrix. A product is built either with a new identifier or by taking its state from a
// source through assign, and clearing and destruction share one deletion step. Both attribute
// lookups run through one template search, while the plain test checks attribute names against the
// table below. Copies under construction sit on a per-thread stack that copy_scope pushes and
// pops, so copying code can look up the copy already begun for a source.
constexpr std::u16string_view property_names[] = {u"qn_prop_force_one_body", u"qn_prop_bool_op",
                                                  u"qn_prop_feature_type"};

// Only A to Z change, so u'B' (66) becomes u'b' (98); accented letters come back as they are,
// whatever the locale.
char16_t to_lower_ascii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

struct copy_record {
  const qnGeomProduct* source;
  qnGeomProduct* copy;
};

// Each thread gets its own vector on first use, so no lock is needed and a copy running on another
// thread is not seen.
std::vector<copy_record>& copies_in_progress() {
  thread_local std::vector<copy_record> copies;
  return copies;
}

// If no GUID can be made, the product gets a default text instead of a failed construction.
qnSharedText new_identifier() {
  const auto guid = platform::make_guid();
  return guid ? qnSharedText(platform::guid_text(*guid)) : qnSharedText();
}

}  // namespace

qnGeomProduct::qnGeomProduct(qnGeomScene* scene) : qnGeomSceneEntry(scene), identifier_(new_identifier()) {}

// The identifier starts as a default text here, so no GUID is generated only to be overwritten by
// assign.
qnGeomProduct::qnGeomProduct(const qnGeomProduct& source, qnGeomScene* scene) : qnGeomSceneEntry(scene) {
  assign(source);
}

qnGeomProduct::~qnGeomProduct() { delete_items(); }

void qnGeomProduct::write_xml(std::ostream& out) {
  attributes_.write_xml(out);
  anchors_.write_xml(out);
}

std::int32_t qnGeomProduct::get_kind() const { return qn_kind_product; }

qnGeomSceneEntry* qnGeomProduct::clone(qnGeomScene* scene) const { return new qnGeomProduct(*this, scene); }

void qnGeomProduct::clear() {
  delete_items();
  matrix_.set_identity();
}

void qnGeomProduct::delete_items() {
  attributes_.clear(true);
  inline_attributes_.clear(true);
  anchors_.clear(true);
}

qnGeomAttribute* qnGeomProduct::find_attribute(std::u16string name, bool) {
  return find_first(name, [](const qnGeomAttribute& attribute) { return std::u16string_view(attribute.get_name()); });
}

qnGeomAttribute* qnGeomProduct::find_attribute_by_id(std::u16string id, bool) {
  return find_first(id, [](const qnGeomAttribute& attribute) { return std::u16string_view(attribute.get_id()); });
}

template <typename Key>
qnGeomAttribute* qnGeomProduct::find_first(std::u16string_view text, Key key) {
  // Without this test an empty text would match the first attribute whose own name or id is empty.
  if (text.empty()) return nullptr;
  for (std::int32_t i = 0; i < attributes_.size(); ++i) {
    qnGeomAttribute* attribute = attributes_.get_attribute(i);
    // With duplicates the lowest index wins; null entries are passed over.
    if (attribute != nullptr && key(*attribute) == text) return attribute;
  }
  return nullptr;
}

bool qnGeomProduct::is_plain() {
  for (std::int32_t i = 0; i < attributes_.size(); ++i) {
    const qnGeomAttribute* attribute = attributes_.get_attribute(i);
    // Unnamed attributes do not count against plainness. The comparison is case-sensitive: an
    // attribute named qn_prop_bool_op leaves the product plain, one named QN_PROP_BOOL_OP does
    // not.
    if (attribute != nullptr && !attribute->name().empty() && !is_property_name(attribute->name())) return false;
  }
  return inline_attributes_.size() == 0 && anchors_.size() == 0;
}

std::int32_t qnGeomProduct::add_anchor(qnGeomAnchor* anchor) { return anchors_.add(anchor); }

void qnGeomProduct::write_inline_attributes(std::ostream& out) {
  for (std::int32_t i = 0; i < inline_attributes_.size(); ++i) {
    if (qnGeomAttribute* attribute = inline_attributes_.get_attribute(i)) attribute->write_xml(out);
  }
}

std::int32_t qnGeomProduct::add_attribute(qnGeomAttribute* attribute) { return attributes_.add(attribute); }

std::int32_t qnGeomProduct::add_inline_attribute(qnGeomAttribute* attribute) {
  return inline_attributes_.add(attribute);
}

void qnGeomProduct::assign(const qnGeomProduct& other) {
  if (&other == this) return;
  identifier_ = other.identifier_;
  inline_attributes_.assign(other.inline_attributes_);
  kernel_flag1 = other.kernel_flag1;
  kernel_flag2 = other.kernel_flag2;
  id_ = other.id_;
  assembly_ = other.assembly_;
  matrix_.assign(other.matrix_);
  anchors_.assign(other.anchors_);
  attributes_.assign(other.attributes_);
}

bool qnGeomProduct::is_property_name(std::u16string_view name) {
  for (const std::u16string_view property : property_names) {
    if (name == property) return true;
  }
  return false;
}

bool qnGeomProduct::is_property_name_ignoring_case(std::u16string_view name) {
  for (const std::u16string_view property : property_names) {
    // The sizes must be compared first: std::equal gets no end for the property, so a longer name
    // would read past it.
    if (name.size() == property.size() &&
        std::equal(name.begin(), name.end(), property.begin(),
                   [](char16_t a, char16_t b) { return to_lower_ascii(a) == to_lower_ascii(b); })) {
      return true;
    }
  }
  return false;
}

// Searches from the oldest record, so if one source is being copied twice at once, the outer copy
// is returned.
qnGeomProduct* qnGeomProduct::copy_in_progress(const qnGeomProduct* source) {
  for (const copy_record& record : copies_in_progress()) {
    if (record.source == source) return record.copy;
  }
  return nullptr;
}

qnGeomProduct::copy_scope::copy_scope(const qnGeomProduct* source, qnGeomProduct* copy) {
  copies_in_progress().push_back({source, copy});
}

// Removes the newest record without looking at it, so scopes must end in the reverse order of
// their creation, as local objects do.
qnGeomProduct::copy_scope::~copy_scope() { copies_in_progress().pop_back(); }

std::int32_t qnGeomProductList::get_kind() const { return qn_kind_product_list; }

std::int32_t qnGeomProductList::add(qnGeomBase* item) { return qnGeomList::add(geom_cast<qnGeomProduct>(item)); }

qnGeomProduct* qnGeomProductList::get_product(std::int32_t index) const {
  return geom_cast<qnGeomProduct>(get_item(index));
}

}  // namespace qnlab
