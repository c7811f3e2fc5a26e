// Materials: value equality, copies, the material element and the merge index of the material list.
#include "kernel/scene/qn_geom_material.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

qnGeomMaterial::qnGeomMaterial(const qnGeomMaterial& other) : qnGeomSceneEntry(other) { assign(other); }

qnGeomMaterial::qnGeomMaterial(const qnGeomMaterial& source, qnGeomScene* scene) : qnGeomSceneEntry(scene) {
  assign(source);
}

void qnGeomMaterial::write_xml(std::ostream& out) {
  using xml = qnExchangeXMLTool;
  out << "<material";
  xml::write_attribute_int(out, "id", id_);
  xml::write_attribute(out, "name", qnExchangeTools::escape_xml(name_, 0, true), true);
  out << ">\n";
  static constexpr const char* names[] = {"ambient", "diffuse", "specular", "emissive"};
  const qnGeomColor* colors[] = {&ambient_, &diffuse_, &specular_, &emissive_};
  for (int i = 0; i < 4; ++i)
    write_color(out, names[i], colors[i]->get_red(), colors[i]->get_green(), colors[i]->get_blue());
  xml::write_value_element_double(out, "shininess", shininess_);
  xml::write_value_element_double(out, "transparency", transparency_);
  out << "</material>\n";
}

std::int32_t qnGeomMaterial::get_kind() const { return qn_kind_material; }

qnGeomSceneEntry* qnGeomMaterial::clone(qnGeomScene* scene) const { return new qnGeomMaterial(*this, scene); }

void qnGeomMaterial::assign(const qnGeomMaterial& other) {
  if (&other == this) return;
  ambient_.assign(other.ambient_);
  diffuse_.assign(other.diffuse_);
  emissive_.assign(other.emissive_);
  id_ = other.id_;
  name_ = other.name_;
  shininess_ = other.shininess_;
  specular_.assign(other.specular_);
  transparency_ = other.transparency_;
}

bool qnGeomMaterial::equals(const qnGeomMaterial* other) const {
  if (other == nullptr) return false;
  return ambient_.equals(other->ambient_) && diffuse_.equals(other->diffuse_) && emissive_.equals(other->emissive_) &&
         shininess_ == other->shininess_ && specular_.equals(other->specular_) && transparency_ == other->transparency_;
}

namespace {

// One slot of the merge index: the list position of a noted material (-1 for a free slot) and 32 bits of its
// hash, which settle nearly every probe of an unequal value without reading the material. Eight bytes: the
// index of a large list is a third of what a pointer with the whole hash took, so more of it stays cached.
struct material_slot {
  std::uint32_t tag = 0;
  std::int32_t position = -1;
};

// The slots of the last finished pass on this thread, kept for the next one: a copy of a large scene would
// otherwise take a table of megabytes from the C heap and give it back every time, and the heap would hand
// those pages back to the system and fault them in again on the next copy. Tables above the limit are not
// kept, so a single huge copy does not hold its memory for the thread's life.
constexpr std::size_t k_kept_slots = std::size_t{1} << 20;

std::vector<material_slot>& spare_slots() {
  thread_local std::vector<material_slot> spare;
  return spare;
}

}  // namespace

// Finds the first material of the list equal by value; keys compare exactly as qnGeomMaterial::equals.
// Open addressing over one array: a copy notes and looks up every material once, and a table of nodes
// would cost an allocation and a pointer walk each time. Once the table outgrows the processor's caches
// nearly every look-up waits for memory, so callers that know their next materials ask for their slots
// early (prefetch).
struct qnGeomMaterialList::value_index {
  static std::uint32_t hash(const qnGeomMaterial* m) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const qnGeomColor* c : {&m->get_ambient(), &m->get_diffuse(), &m->get_specular(), &m->get_emissive()}) {
      mix(static_cast<std::uint16_t>(c->get_red()) |
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(c->get_green())) << 16);
      mix(static_cast<std::uint16_t>(c->get_blue()));
    }
    // +0 and -0 compare equal, so they must hash alike.
    const auto bits = [](float f) { return f == 0.0f ? 0u : std::bit_cast<std::uint32_t>(f); };
    mix(bits(m->get_shininess()));
    mix(bits(m->get_transparency()));
    // The low bits pick the slot, and those of the mix above depend on the low bits of the values only:
    // spread every bit over them.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }

  explicit value_index(const qnGeomMaterialList& list) : list(list) {}

  const qnGeomMaterialList& list;
  std::vector<material_slot> slots;
  std::size_t used = 0;

  // Empty, with room for count values; keeps the storage it has.
  void start(std::size_t count) {
    std::size_t size = 16;
    // At most half full, which keeps the runs of taken slots short.
    while (size < count * 2) size *= 2;
    slots.assign(size, material_slot{});
    used = 0;
  }

  // The slot holding an equal material, or the free slot where it would go.
  material_slot& find_slot(const qnGeomMaterial* material, std::uint32_t tag) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
      material_slot& s = slots[i];
      if (s.position < 0) return s;
      if (s.tag == tag) {
        if (const qnGeomMaterial* present = list.get_material(s.position);
            present != nullptr && present->equals(material))
          return s;
      }
    }
  }

  void prefetch(std::uint32_t tag) const { __builtin_prefetch(&slots[tag & (slots.size() - 1)]); }

  // The material that a look-up of the value would compare first, when its slot (asked for earlier) holds
  // one with the same hash.
  void prefetch_present(std::uint32_t tag) const {
    const material_slot& s = slots[tag & (slots.size() - 1)];
    if (s.position >= 0 && s.tag == tag) __builtin_prefetch(list.get_item(s.position));
  }

  void grow() {
    std::vector<material_slot> old(slots.size() * 2);
    old.swap(slots);
    // Every noted value goes to a free slot as it is, without comparing it with the others again.
    const std::size_t mask = slots.size() - 1;
    for (const material_slot& s : old) {
      if (s.position < 0) continue;
      std::size_t i = s.tag & mask;
      while (slots[i].position >= 0) i = (i + 1) & mask;
      slots[i] = s;
    }
  }

  // The first position noted for a value stays.
  void note(const qnGeomMaterial* material, std::int32_t position, std::uint32_t tag) {
    material_slot& s = find_slot(material, tag);
    if (s.position >= 0) return;
    s = {tag, position};
    if (++used * 2 > slots.size()) grow();
  }
  void note(const qnGeomMaterial* material, std::int32_t position) {
    if (material != nullptr) note(material, position, hash(material));
  }

  std::int32_t find(const qnGeomMaterial* material) { return find_slot(material, hash(material)).position; }

  // Calls visit(i, h) for every i below count, h being the hash of the material at i of the list source. A
  // large index and list lie beyond the caches, so the material a long way ahead is fetched early, and the
  // slot of the one half as far ahead, whose hash then waits in a ring until its turn.
  template <typename Visit>
  void walk_ahead(const qnGeomMaterialList& source, Visit visit) {
    constexpr std::size_t ahead = 8;
    const auto count = static_cast<std::size_t>(source.size());
    std::array<std::uint32_t, ahead> hashes{};
    const auto hash_at = [&source](std::size_t i) {
      const qnGeomMaterial* material = source.get_material(static_cast<std::int32_t>(i));
      return material != nullptr ? hash(material) : std::uint32_t{0};
    };
    for (std::size_t i = 0; i < std::min(ahead, count); ++i) hashes[i] = hash_at(i);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t h = hashes[i % ahead];
      if (i + 2 * ahead < count) __builtin_prefetch(source.get_item(static_cast<std::int32_t>(i + 2 * ahead)));
      if (i + ahead < count) {
        hashes[i % ahead] = hash_at(i + ahead);
        prefetch(hashes[i % ahead]);
      }
      visit(i, h);
    }
  }
};

qnGeomMaterialList::qnGeomMaterialList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}

qnGeomMaterialList::qnGeomMaterialList(const qnGeomMaterialList& other, qnGeomScene* scene)
    : qnGeomSceneEntriesList(scene) {
  assign(other);
}

qnGeomMaterialList::~qnGeomMaterialList() = default;

std::int32_t qnGeomMaterialList::get_kind() const { return qn_kind_material_list; }

std::int32_t qnGeomMaterialList::add(qnGeomBase* item) {
  qnGeomMaterial* material = geom_cast<qnGeomMaterial>(item);
  const std::int32_t index = qnGeomList::add(material);
  if (index >= 0 && index_ != nullptr) index_->note(material, index);
  return index;
}

std::int32_t qnGeomMaterialList::find_equal(const qnGeomMaterial* material) const {
  if (material == nullptr || size() == 0) return -1;
  if (index_ != nullptr) {
    return index_->find(material);
  }
  for (std::int32_t i = 0; i < size(); ++i) {
    if (const qnGeomMaterial* present = get_material(i); present != nullptr && present->equals(material)) return i;
  }
  return -1;
}

std::int32_t qnGeomMaterialList::add_unique(qnGeomMaterial* material, bool check) {
  if (check) {
    if (const std::int32_t found = find_equal(material); found >= 0) {
      delete material;
      return found;
    }
  }
  return add(material);
}

void qnGeomMaterialList::prefetch_equal(const qnGeomMaterial* material) const {
  if (material != nullptr && index_ != nullptr) index_->prefetch(value_index::hash(material));
}

void qnGeomMaterialList::prefetch_present(const qnGeomMaterial* material) const {
  if (material != nullptr && index_ != nullptr) index_->prefetch_present(value_index::hash(material));
}

qnGeomMaterial* qnGeomMaterialList::get_material(std::int32_t index) const {
  return geom_cast<qnGeomMaterial>(get_item(index));
}

void qnGeomMaterialList::assign(const qnGeomMaterialList& other) {
  if (&other == this) return;
  clear(true);
  const bool same_scene = other.get_scene() == get_scene();
  const auto copy_of = [&](const qnGeomMaterial& material) {
    return same_scene ? new qnGeomMaterial(material) : new qnGeomMaterial(material, get_scene());
  };
  reserve(other.size());
  if (index_ == nullptr) {
    for (std::int32_t i = 0; i < other.size(); ++i) {
      if (const qnGeomMaterial* material = other.get_material(i)) add(copy_of(*material));
    }
    return;
  }
  // The old materials are gone: the open merge pass starts its index over, and notes each copy as it is
  // made. A copy has its source's value, so the hash of the source serves, read a few materials ahead.
  index_->start(static_cast<std::size_t>(other.size()));
  index_->walk_ahead(other, [&](std::size_t i, std::uint32_t h) {
    const qnGeomMaterial* material = other.get_material(static_cast<std::int32_t>(i));
    if (material == nullptr) return;
    qnGeomMaterial* copy = copy_of(*material);
    index_->note(copy, qnGeomList::add(copy), h);
  });
}

qnGeomMaterialList::merge_pass::merge_pass(qnGeomMaterialList* list) : list_(list) {
  if (list_ == nullptr || list_->pass_depth_++ > 0) return;
  list_->index_ = std::make_unique<value_index>(*list_);
  value_index& index = *list_->index_;
  index.slots = std::move(spare_slots());
  index.start(static_cast<std::size_t>(list_->size()));
  index.walk_ahead(*list_, [&](std::size_t i, std::uint32_t h) {
    const auto position = static_cast<std::int32_t>(i);
    if (const qnGeomMaterial* material = list_->get_material(position)) index.note(material, position, h);
  });
}

qnGeomMaterialList::merge_pass::~merge_pass() {
  if (list_ == nullptr || --list_->pass_depth_ > 0) return;
  std::vector<material_slot>& spare = spare_slots();
  std::vector<material_slot>& slots = list_->index_->slots;
  if (slots.capacity() <= k_kept_slots && slots.capacity() > spare.capacity()) spare = std::move(slots);
  list_->index_.reset();
}

}  // namespace qnlab
