// Kernel record with slot-cached named fields.
#include "kernel/base/qnvariant.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/qn_class_factory.h"
#include "kernel/base/qn_crc32.h"

namespace qnlab {

namespace {

// Slot numbers are small constants of the record classes; this bounds the cache for bad callers.
constexpr int32_t max_slot = INT16_MAX - 1;

// The hash of a key of up to four bytes, packed into one number with its length. Records are searched by
// a few such keys at every evaluation step: their hashes are kept in a small table per thread, so the key is
// not hashed at every search.
std::uint32_t short_key_hash(std::uint32_t packed, std::size_t length, const char* key) {
  struct entry {
    std::uint32_t packed = 0;
    std::size_t length = 0;
    std::uint32_t hash = 0;
  };
  thread_local entry recent[16];
  entry& slot = recent[((packed ^ static_cast<std::uint32_t>(length)) * 0x9E3779B1u) >> 28];
  if (slot.length != length || slot.packed != packed) slot = {packed, length, qn_crc32(key, length)};
  return slot.hash;
}

}  // namespace

qnvariant::qnvariant() : slot_table(1, -1) {}

qnvariant::qnvariant(const qnvariant& source) : qn_object(), slot_table(1, -1) {
  copy_name_from(source);
  assign(source);
}

qnvariant& qnvariant::assign(const qnvariant& source) {
  if (&source == this) {
    return *this;
  }
  copy_name_from(source);
  items.assign(source.items);
  slot_table = source.slot_table;
  return *this;
}

int32_t qnvariant::find_by_name(const char* item_name) const {
  if (item_name == nullptr || item_name[0] == '\0') {
    return -1;
  }
  // Keys of up to four bytes are told apart by hash and length alone (see has_hashed_name), and their
  // hashes come from a small table.
  std::uint32_t packed = 0;
  std::size_t length = 0;
  for (; length < 5 && item_name[length] != '\0'; ++length) {
    if (length < 4) packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(item_name[length])) << (8 * length);
  }
  const bool hash_decides = length <= 4;
  if (!hash_decides) length += std::strlen(item_name + length);
  const std::uint32_t hash = hash_decides ? short_key_hash(packed, length, item_name)
                                          : qn_crc32(item_name, std::min<std::size_t>(length, qn_astring::hash_limit));
  return find_by_hashed_name(item_name, length, hash);
}

int32_t qnvariant::find_by_hashed_name(const char* item_name, std::size_t length, std::uint32_t hash) const {
  if (length == 0) return -1;
  for (int32_t i = 0; i < items.get_count(); ++i) {
    if (has_hashed_name(items.get_item(i), item_name, length, hash)) return i;
  }
  return -1;
}

void qnvariant::ensure_slot(int32_t slot) {
  if (slot >= 0 && slot <= max_slot && slot >= get_slot_count()) {
    slot_table.resize(static_cast<size_t>(slot) + 1, -1);
  }
}

int32_t qnvariant::new_slot_index(int32_t slot) {
  ensure_slot(slot);
  return slot >= 0 && slot < get_slot_count() ? slot_table[static_cast<size_t>(slot)] : -1;
}

void qnvariant::set_slot_position(int32_t slot, int32_t position) {
  ensure_slot(slot);
  if (slot >= 0 && slot < get_slot_count()) {
    slot_table[static_cast<size_t>(slot)] =
        position >= 0 && position <= INT16_MAX ? static_cast<int16_t>(position) : int16_t{-1};
  }
}

int32_t qnvariant::add_named(const char* item_name, qn_object* object, bool take_ownership) {
  if (object != nullptr) {
    object->name.assign(item_name);
  }
  return items.set_item(-1, object, take_ownership);
}

int32_t qnvariant::add_at_slot(int32_t slot, const char* item_name, qn_object* object, bool take_ownership) {
  ensure_slot(slot);
  const int32_t position = add_named(item_name, object, take_ownership);
  set_slot_position(slot, position);
  return position;
}

qn_object* qnvariant::find_slot(int32_t slot, const char* item_name, int32_t class_id) {
  int32_t position = slot_index(slot);
  if (position >= 0 && position < items.get_count() && items.get_item(position) != nullptr) {
    return items.get_item(position);
  }
  position = find_by_name(item_name);
  if (position < 0) {
    qn_object* created = qn_create_object(class_id);
    if (created == nullptr) {
      return nullptr;
    }
    position = add_named(item_name, created, true);
    if (position < 0) {
      delete created;
      return nullptr;
    }
  }
  set_slot_position(slot, position);
  return items.get_item(position);
}

qn_object* qnvariant::clone() const { return new qnvariant(*this); }

void qnvariant::reset() {
  for (int32_t i = 0; i < items.get_count(); ++i) {
    if (qn_object* item = items.get_item(i)) {
      item->reset();
    }
  }
}

bool qnvariant::uses_item(qn_document_interface* document, int32_t table, int32_t index) const {
  return items.uses_item(document, table, index);
}

void qnvariant::release_links(qn_result& result, qn_document_interface* document) {
  items.release_links(result, document);
}

bool qnvariant::on_item_removed(qn_document_interface* document, int32_t link_index) {
  return items.on_item_removed(document, link_index);
}

}  // namespace qnlab
