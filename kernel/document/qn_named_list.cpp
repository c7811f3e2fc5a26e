// Name lookups and unique names of the tables of a kernel document.
#include "kernel/document/qn_named_list.h"

#include <string>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnvariant.h"
#include "kernel/document/qn_record_slots.h"

namespace qnlab {

namespace {

// Gives qn_record_name_text something to refer to when a record has no name: the static outlives
// the call, so the returned reference stays valid.
const qn_wstring& empty_text() {
  static const qn_wstring empty;
  return empty;
}

qn_wstring numbered(const qn_wstring& base, int32_t number) {
  qn_wstring candidate(base);
  candidate.append_int(number);
  return candidate;
}

}  // namespace

const qn_named_object* qn_record_name(const qn_object* item) {
  const qnvariant* record = qn_record_cast(item);
  if (record == nullptr) return nullptr;
  static const qn_field_name nam("nam");
  // The name is slot 0 of every named record: read there when the record knows it, without a search.
  return qn_object_cast<qn_named_object>(qn_named_item(*record, nam, 0), QN_CLASS_NAMED_OBJECT);
}

const qn_wstring& qn_record_name_text(const qn_object* item) {
  const qn_named_object* name_object = qn_record_name(item);
  return name_object != nullptr ? name_object->get_text() : empty_text();
}

qn_object* qn_named_list::find(const qnlist& list, const qn_named_object& name_object, int32_t* position) {
  if (position != nullptr) *position = -1;
  for (int32_t i = 0; i < list.get_count(); ++i) {
    const qn_named_object* item_name = qn_record_name(list.get_item(i));
    // An unnamed item is passed over even when name_object is empty too, so an empty name never
    // finds anything here.
    if (item_name != nullptr && !item_name->is_empty() && item_name->equals(name_object)) {
      if (position != nullptr) *position = i;
      return list.get_item(i);
    }
  }
  return nullptr;
}

// Unlike find, it does not pass over unnamed items: their text reads as empty and is compared like
// any other.
qn_object* qn_named_list::find_by_text(const qnlist& list, const char16_t* text, int32_t* position) {
  if (position != nullptr) *position = -1;
  for (int32_t i = 0; i < list.get_count(); ++i) {
    if (list.get_item(i) != nullptr && qn_record_name_text(list.get_item(i)).equals_text(text)) {
      if (position != nullptr) *position = i;
      return list.get_item(i);
    }
  }
  return nullptr;
}

void qn_named_list::update_name_index(qnlist& list) {
  qn_sorted_string_vector& index = list.get_name_index();
  const int32_t count = list.get_count();
  // Read before any name is: an edit counted while the index is being filled leaves this number
  // behind the current one, and the next call builds afresh.
  const uint64_t edits = qn_edit_count();
  // More positions covered than the list has items means that it shrank, so the kept positions no
  // longer fit. With 12 covered, 15 items and no edit since, only positions 12 to 14 are read.
  const bool fresh = index.edits() != edits || index.covered() > count || index.covered() == 0;
  if (!fresh && index.covered() == count) return;
  // Appending cannot make an incomplete index complete again, since the item without a name object
  // is still there; only a fresh build starts from true.
  bool complete = fresh || index.complete();
  list.watch_edits();
  // Watches the name read at position i; false for a position without an item.
  auto read_name = [&list, &complete](int32_t i, qn_wstring& key) {
    const qn_object* item = list.get_item(i);
    if (item == nullptr) return false;
    const qn_named_object* name_object = qn_record_name(item);
    if (name_object == nullptr) {
      // A name object made later is no watched one: misses of this index are no longer certain.
      complete = false;
      key.clear();
      return true;
    }
    name_object->watch_edits();
    // The name object can stay untouched while the record gets another in its place; watching the
    // record's items covers that.
    if (const qnvariant* record = qn_record_cast(item)) record->get_items().watch_edits();
    key = name_object->get_text();
    return true;
  };
  qn_wstring key;
  if (!fresh) {
    for (int32_t i = index.covered(); i < count; ++i) {
      if (read_name(i, key)) index.insert(key, i);
    }
  } else {
    std::vector<std::pair<qn_wstring, int32_t>> pairs;
    pairs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      if (read_name(i, key)) pairs.emplace_back(key, i);
    }
    index.assign(pairs);
  }
  // Counts positions, not names: places without an item are covered as well, so the next call does
  // not read them again.
  index.set_covered(count);
  index.set_state(edits, complete);
}

bool qn_named_list::vouches_for_absence(const qn_sorted_string_vector& index) {
  return index.complete() && index.edits() == qn_edit_count();
}

int32_t qn_named_list::find_indexed(qnlist& list, const qn_wstring& text, bool use_index, bool first_of_equal) {
  if (text.empty()) return -1;
  const int32_t count = list.get_count();
  if (use_index && count > 10) {
    update_name_index(list);
    const qn_sorted_string_vector& index = list.get_name_index();
    int32_t position = -1;
    if (first_of_equal) {
      position = index.find_smallest(text);
    } else {
      index.find(text, position);
    }
    if (position >= 0 && position < count && list.get_item(position) != nullptr &&
        qn_record_name_text(list.get_item(position)).equals(text)) {
      return position;
    }
    // A position that failed the test above goes on to the scan, and so does a miss in an
    // incomplete index. One item without a name object therefore makes every miss cost a full
    // scan.
    if (position < 0 && vouches_for_absence(index)) return -1;
  }
  // The scan gives the first of equal names whatever first_of_equal says, so a list of ten items
  // or fewer resolves duplicates to the first.
  for (int32_t i = 0; i < count; ++i) {
    if (list.get_item(i) != nullptr && qn_record_name_text(list.get_item(i)).equals(text)) return i;
  }
  return -1;
}

// With 3 items and the prefix "D" it tries D4, then D5 and so on, with limit itself excluded. When
// no candidate is free, store is not called and the entry keeps the name it had.
void qn_named_list::make_default_name(const qnlist& list, const char16_t* prefix, int32_t limit,
                                      const taken_test& taken, const name_store& store) {
  const qn_wstring base(prefix);
  for (int32_t number = list.get_count() + 1; number > 0 && number < limit; ++number) {
    const qn_wstring candidate = numbered(base, number);
    if (!taken(candidate)) {
      store(candidate);
      return;
    }
  }
}

void qn_named_list::make_unique_name(const qnlist& list, const qn_wstring& current, const char16_t* prefix,
                                     int32_t limit, const taken_test& taken, const name_store& store) {
  if (current.empty()) {
    make_default_name(list, prefix, limit, taken, store);
    return;
  }
  // Copied first because current may refer to the entry's own name text, which the next store
  // overwrites.
  const qn_wstring wanted(current);
  // If the entry is already among the items that taken looks at, it would find its own name there
  // and get a suffix for nothing; the placeholder takes it out of the test.
  store(qn_wstring(qn_placeholder_name));
  if (!taken(wanted)) {
    store(wanted);
    return;
  }
  // The number goes behind the whole name: with "Box" and "Box1" taken the result is "Box2", while
  // a taken "Box1" becomes "Box11". The limit parameter bounds default names only, not this loop.
  for (int32_t number = 1; number < 2147483646; ++number) {
    const qn_wstring candidate = numbered(wanted, number);
    if (!taken(candidate)) {
      store(candidate);
      return;
    }
  }
  // With every suffix taken the entry gets its own name back, duplicate or not, rather than
  // keeping the placeholder.
  store(wanted);
}

}  // namespace qnlab
