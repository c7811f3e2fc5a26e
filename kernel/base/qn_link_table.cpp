// Link table of a kernel document.
#include "kernel/base/qn_link_table.h"

#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qn_object_cast.h"
#include "kernel/base/qnlink.h"

namespace qnlab {

qnlink* qn_link_table::get_link(int32_t position) const {
  // A table read from a file may hold any class; only links count.
  return qn_object_cast<qnlink>(get_item(position), QN_CLASS_LINK);
}

namespace {

uint64_t route_key(int32_t table, int32_t index) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) | static_cast<uint32_t>(index);
}

}  // namespace

void qn_link_table::update_positions() const {
  const uint64_t edits = positions.prepare(get_count());
  watch_edits();
  for (int32_t position = positions.covered; position < get_count(); ++position) {
    const qnlink* link = get_link(position);
    if (link == nullptr) continue;
    link->watch_edits();
    if (link->table >= 0 && link->index >= 0)
      positions.entries.try_emplace(route_key(link->table, link->index), position);
  }
  positions.read_up_to(get_count(), edits);
}

int32_t qn_link_table::find(int32_t table, int32_t index) const {
  if (table < 0 || index < 0) {
    return -1;
  }
  update_positions();
  const auto found = positions.entries.find(route_key(table, index));
  return found != positions.entries.end() ? found->second : -1;
}

int32_t qn_link_table::add_unique(qnlink* link, bool take_ownership) {
  if (link == nullptr) {
    return -1;
  }
  const int32_t existing = find(link->table, link->index);
  if (existing >= 0) {
    if (take_ownership) {
      delete link;
    }
    return existing;
  }
  const int32_t position = set_item(-1, link, take_ownership);
  if (position < 0 && take_ownership) {
    delete link;
  }
  return position;
}

bool qn_link_table::is_link_unused(qn_document_interface* document, int32_t position) const {
  const qnlink* link = get_link(position);
  return link != nullptr && document != nullptr && !document->uses_item(document, link->table, link->index);
}

bool qn_link_table::is_unused(qn_document_interface* document, int32_t table, int32_t index) const {
  return document != nullptr && !document->uses_item(document, table, index);
}

void qn_link_table::remove_at(qn_result& result, qn_document_interface* document, int32_t position) {
  if (position < 0 || position >= get_count()) {
    result.code = -7;
    return;
  }
  if (!is_link_unused(document, position)) {
    return;
  }
  qnlist::remove_at(result, position);
  if (result.code == 1) {
    document->on_item_removed(document, position);
  }
}

qn_result qn_link_table::remove_at(qn_document_interface* document, int32_t position) {
  qn_result result;
  remove_at(result, document, position);
  return result;
}

bool qn_link_table::on_object_removed(int32_t table, int32_t index) {
  if (table < 0 || index < 0) {
    return true;
  }
  for (int32_t position = 0; position < get_count(); ++position) {
    qnlink* link = get_link(position);
    if (link != nullptr && link->table == table && link->index > index) {
      link->count_edit();
      --link->index;
    }
  }
  return true;
}

qn_object* qn_link_table::clone() const { return new qn_link_table(*this); }

}  // namespace qnlab
