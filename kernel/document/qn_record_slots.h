// Typed access to the common items of kernel records, whatever their class: the kind ("id"), the
// name ("nam"), the value ("dat") and a row's list of cells ("dat" as a list). Missing items are
// created where the record's class has a slot for them.
#pragma once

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

qnlong* get_id_slot(qnvariant& record);
qn_named_object* get_name_slot(qnvariant& record);
qndata* get_dat_slot(qnvariant& record);
qnlist* get_dat_list_slot(qnvariant& record);

}  // namespace qnlab
