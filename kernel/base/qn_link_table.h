// The link table of a kernel document: links (table position, item index) that references point
// into by their position. No two links are equal; a link stays while some reference uses its target.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qnlist.h"

namespace qnlab {

class qnlink;

class qn_link_table : public qnlist {
 public:
  qn_link_table() = default;
  qn_link_table(const qn_link_table& source) = default;
  qn_link_table& operator=(const qn_link_table& source) = default;

  qnlink* get_link(int32_t position) const;

  // Position of the first link to (table, index); -1 when none or either is negative.
  int32_t find(int32_t table, int32_t index) const;

  // Position of an equal link when there is one (the given link is deleted when ownership was
  // handed over), else of the appended link; -1 for a null link or a list that cannot grow.
  int32_t add_unique(qnlink* link, bool take_ownership);

  // True for a position holding a link whose target no object of the document uses.
  bool is_link_unused(qn_document_interface* document, int32_t position) const;
  // True when no object of the document uses item (table, index).
  bool is_unused(qn_document_interface* document, int32_t table, int32_t index) const;

  // Removes the link at position when its target is no longer used and lets every object of the
  // document move its link positions down; -7 for a position outside the table.
  using qnlist::remove_at;
  void remove_at(qn_result& result, qn_document_interface* document, int32_t position);
  qn_result remove_at(qn_document_interface* document, int32_t position);

  // Item index of table was removed: links to later items of that table move down by one.
  bool on_object_removed(int32_t table, int32_t index);

  qn_object* clone() const override;

 private:
  // First position of every (table, index), kept beside the list so that adding a link does not scan
  // the table. It is rebuilt when a watched link or the list itself changed since (qn_edit_count);
  // appended links are added to it.
  void update_positions() const;
  mutable qn_list_index<std::unordered_map<uint64_t, int32_t>> positions;
};

}  // namespace qnlab
