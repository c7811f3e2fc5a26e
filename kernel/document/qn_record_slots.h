// Typed access to the common items of kernel records, whatever their class: the kind ("id"), the
// name ("nam"), the value ("dat") and a row's list of cells ("dat" as a list). Missing items are
// created where the record's class has a slot for them.
#pragma once

#include <cstdint>

namespace qnlab {

class qndata;
class qnlist;
class qnlong;
class qn_named_object;
class qn_object;
class qnvariant;

// The item as a record, as dynamic_cast gives it. Records are asked for at every evaluation step, so the
// record classes are told by their class id (each of these ids is answered only by a class derived from
// qnvariant); any other item is asked through dynamic_cast.
qnvariant* qn_record_cast(qn_object* item);
const qnvariant* qn_record_cast(const qn_object* item);

// A field's name with its length and the hash an item of that name caches; made once per name.
struct qn_field_name {
  explicit qn_field_name(const char* name_text);
  const char* text;
  int length;
  std::uint32_t hash;
};

// The first item named key, or null; creates nothing. Items are told by the hash and length their names
// cache, so a search reads no name's text (records are searched at every evaluation step and each
// item's name text lies in a block of its own). With a slot (>= 0) the item its cached position gives,
// while it has the name, is taken first (the item the slot's getter gives): for a record asked for
// several fields in a row, whose slot table then stays at hand.
const qn_object* qn_named_item(const qnvariant& record, const qn_field_name& key, int slot = -1);

qnlong* get_id_slot(qnvariant& record);
qn_named_object* get_name_slot(qnvariant& record);
qndata* get_dat_slot(qnvariant& record);
qnlist* get_dat_list_slot(qnvariant& record);

}  // namespace qnlab
