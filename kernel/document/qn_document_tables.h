// The table classes of a kernel document that have lookups or members of their own: inserts,
// texts, text translations, assignment sets, the "hats" table, and the purge of unreferenced items.
// Each clone keeps its class.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qnlist.h"
#include "kernel/base/qnvariant.h"

namespace qnlab {

class qndocument;
class qnexternaldoc;
class qn_named_object;
class qnstring;

// "docs": the external-document inserts.
class qn_document_list : public qnlist {
 public:
  qn_document_list() = default;
  qn_document_list(const qn_document_list& source) = default;
  qn_document_list& operator=(const qn_document_list& source) = default;
  ~qn_document_list() override;

  qnexternaldoc* get_insert(int32_t index) const;
  // Index-accelerated lookup by name.
  qnexternaldoc* find_by_name(const qn_named_object& name_object, int32_t* position = nullptr);
  qnexternaldoc* find_by_text(const qn_wstring& text, int32_t* position = nullptr);
  // Every insert writes its file path into the older attributes as well.
  void update_all(qndocument& document);

  qn_object* clone() const override;
};

// "txts": the document's texts.
class qn_text_list : public qnlist {
 public:
  qn_text_list() = default;
  qn_text_list(const qn_text_list& source) = default;
  qn_text_list& operator=(const qn_text_list& source) = default;
  ~qn_text_list() override;

  // First text whose value equals the given object's value.
  qn_object* find_by_value(const qnstring& text, int32_t* position = nullptr) const;

  qn_object* clone() const override;

 private:
  // Where each item keeps its value, so that a lookup reads the values without asking the list for
  // every item. A value may change in place, which the lookup sees; the items stay where they are
  // until the list changes otherwise than by appending, which counts as an edit (qn_edit_count) once
  // the list is watched.
  void update_places() const;
  mutable qn_list_index<std::vector<const qn_wstring*>> places;
};

// One language of "ttrs": the locale tag "cla" and the translated texts "tt", addressed by a text's
// translation index.
class qn_text_table : public qnvariant {
 public:
  qn_text_table();
  qn_text_table(const qn_text_table& source) = default;
  ~qn_text_table() override;

  qnstring* get_cla();
  qnlist* get_tt();

  qn_object* clone() const override;
};

// "ttrs": the text translations, one record per locale tag (a qn_text_table, or a plain record with
// the same slots when read from a file).
class qn_text_table_list : public qnlist {
 public:
  qn_text_table_list() = default;
  qn_text_table_list(const qn_text_table_list& source) = default;
  qn_text_table_list& operator=(const qn_text_table_list& source) = default;
  ~qn_text_table_list() override;

  // Exact: the record whose tag equals; lenient: the first of the same language, any country.
  qnvariant* find_language(const char* tag, int32_t* position, bool lenient) const;
  // Exact, then lenient.
  qnvariant* find_best(const char* tag, int32_t* position) const;

  qn_object* clone() const override;
};

// "vass": variable-assignment sets, records whose "dat" item holds a list of assignments.
class qn_assignment_set_list : public qnlist {
 public:
  qn_assignment_set_list() = default;
  qn_assignment_set_list(const qn_assignment_set_list& source) = default;
  qn_assignment_set_list& operator=(const qn_assignment_set_list& source) = default;
  ~qn_assignment_set_list() override;
  qn_object* clone() const override;
};

// A list of variable-assignment records ("nam" and "dat"); the name lookup follows the index switch
// of the document it is given rather than the list's own.
class qnlistVariableAssignments : public qnlist {
 public:
  qnlistVariableAssignments() = default;
  qnlistVariableAssignments(const qnlistVariableAssignments& source) = default;
  qnlistVariableAssignments& operator=(const qnlistVariableAssignments& source) = default;
  ~qnlistVariableAssignments() override;

  int32_t find_position(const qndocument& document, const qn_named_object& name_object);
  // The same lookup for a name given as text, which names the record it would name as a name object
  // (made an identifier).
  int32_t find_position(const qndocument& document, const qn_wstring& name_text);

  qn_object* clone() const override;
};

// "hats": a list with an object array and a buffer of its own, carried over unchanged.
class qn_hats_list : public qnlist {
 public:
  qn_hats_list() = default;
  qn_hats_list(const qn_hats_list& source);
  qn_hats_list& operator=(const qn_hats_list& source);
  ~qn_hats_list() override;

  std::vector<std::unique_ptr<qn_object>>& get_objects() { return objects; }
  std::vector<uint8_t>& get_buffer() { return buffer; }

  qn_object* clone() const override;

 private:
  std::vector<std::unique_ptr<qn_object>> objects;
  std::vector<uint8_t> buffer;
};

// Removes, from the last item to the first, every item of the table at position table that nothing
// in the document refers to; the number removed.
int32_t qn_table_remove_unlinked(qnlist& list, qndocument& document, int32_t table);

}  // namespace qnlab
