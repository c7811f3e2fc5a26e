// A list of formulas, such as the formula table of a kernel document ("fors"): found by name or by
// text, named uniquely when added, invalidated together after variables change.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/base/qn_edit_watch.h"
#include "kernel/base/qnlist.h"

namespace qnlab {

class qndocument;
class qnformula;
class qnlist;
class qnstring;

class qn_formula_list : public qnlist {
 public:
  qn_formula_list() = default;
  qn_formula_list(const qn_formula_list& source) = default;
  qn_formula_list& operator=(const qn_formula_list& source) = default;
  ~qn_formula_list() override;

  qnformula* get_formula(int32_t index) const;
  qnformula* find_by_name(const qn_wstring& name_text, int32_t* position = nullptr) const;
  // First formula whose (non-empty) text equals text.
  qnformula* find_by_text(qndocument& document, const qnstring& text, int32_t* position = nullptr) const;
  // Every formula drops its cached result; true.
  bool invalidate_all();

  void make_default_name(qnformula& entry) const;
  void make_unique_name(qnformula& entry) const;
  int32_t add(qnformula& entry);
  // The same for an entry made only to be added: the list keeps the object itself instead of a clone.
  // -1 when the list cannot grow; the caller then still owns it.
  int32_t add_made(qnformula* entry);

  qn_object* clone() const override;

 private:
  // The written text of every formula, kept for the lookup by text so that adding a formula does not
  // write every other one. It is rebuilt when a watched object changed since (qn_edit_count): the
  // formulas' nodes and the names, links and tables their texts read are watched. A text that reads
  // the document's texts (text constants), which no watch covers, is written again at every lookup.
  struct text_entries {
    std::unordered_map<std::u16string, int32_t> first;
    std::vector<int32_t> written_each_time;
    std::vector<const qnlist*> tables;
    const qndocument* document = nullptr;
    void clear();
  };
  void update_texts(qndocument& document) const;
  mutable qn_list_index<text_entries> texts;
};

}  // namespace qnlab
