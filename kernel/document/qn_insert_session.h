// What one evaluation of a top document spends on its inserts: the documents it opens and the inserts it
// traces are counted against fixed bounds, and each inserted file is read once, later inserts of the same
// file taking what was read. The depth bound alone does not bound breadth: a document that inserts itself
// twice would otherwise open 2^32 documents.
//
// What was read is kept as the file's decoded content, which costs a move: most files are inserted once,
// and copying every document read cost more than reading it. The second insert of a file reads the
// document from that content and keeps a copy of it, which the further inserts take.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qndocument;

// Documents one evaluation may open (a kernel setting; 0 restores the default); it may trace four times
// as many inserts (a trace of an open document is cheaper than an open, but an insert listed many times
// is traced as often).
inline constexpr int32_t qn_default_max_opened_documents = 2048;
void qn_set_max_opened_documents(int32_t count);
int32_t qn_max_opened_documents();

class qn_insert_session {
 public:
  qn_insert_session();
  qn_insert_session(const qn_insert_session&) = delete;
  qn_insert_session& operator=(const qn_insert_session&) = delete;
  ~qn_insert_session();

  // An evaluation starts with fresh counts and an empty file cache; the cache lives until it ends.
  void begin();
  void end();
  bool is_active() const { return active; }

  // Counts one more; false, and nothing counted, once the bound is reached.
  bool admit_open();
  bool admit_trace();
  // A bound (these or the depth bound) refused an insert in this evaluation.
  void note_refusal() { exhausted = true; }
  bool is_exhausted() const { return exhausted; }
  // True only for the first refusal of an evaluation, so that it is reported once.
  bool take_first_refusal();

  // The document read from path during this evaluation, as it was right after reading, or null.
  const qndocument* find(const qn_wstring& path) const;
  // The decoded content of the file at path read during this evaluation while no document of it is
  // kept, or null.
  const std::vector<unsigned char>* find_content(const qn_wstring& path) const;
  // Keeps the decoded content of the file just read from path (nothing outside an evaluation); shared
  // with the process's cache of inserted files.
  void keep_content(const qn_wstring& path, std::shared_ptr<const std::vector<unsigned char>> content);
  // Keeps a copy of a document just read from path, in place of its content (nothing outside an
  // evaluation).
  void keep(const qn_wstring& path, const qndocument& document);
  // Text coding the file's header set when it was read; reading a copy sets it the same way.
  int32_t coding_of(const qn_wstring& path) const;

 private:
  struct entry {
    std::shared_ptr<const std::vector<unsigned char>> content;
    std::unique_ptr<qndocument> document;
    int32_t coding = 0;
  };
  std::map<std::u16string, entry> files;
  int32_t opened = 0;
  int32_t traced = 0;
  bool active = false;
  bool exhausted = false;
  bool refusal_reported = false;
};

}  // namespace qnlab
