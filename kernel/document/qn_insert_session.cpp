// The per-evaluation bounds and file cache of a document's inserts.
#include "kernel/document/qn_insert_session.h"

#include <atomic>

#include "kernel/base/qn_crypter.h"
#include "kernel/document/qndocument.h"

namespace qnlab {

namespace {

std::atomic<int32_t> max_opened{qn_default_max_opened_documents};

}  // namespace

void qn_set_max_opened_documents(int32_t count) {
  max_opened.store(count > 0 ? count : qn_default_max_opened_documents);
}

int32_t qn_max_opened_documents() { return max_opened.load(); }

qn_insert_session::qn_insert_session() = default;
qn_insert_session::~qn_insert_session() = default;

void qn_insert_session::begin() {
  files.clear();
  opened = 0;
  traced = 0;
  exhausted = false;
  refusal_reported = false;
  active = true;
}

void qn_insert_session::end() {
  files.clear();
  active = false;
}

bool qn_insert_session::admit_open() {
  if (opened >= qn_max_opened_documents()) {
    exhausted = true;
    return false;
  }
  ++opened;
  return true;
}

bool qn_insert_session::admit_trace() {
  if (traced >= 4 * qn_max_opened_documents()) {
    exhausted = true;
    return false;
  }
  ++traced;
  return true;
}

bool qn_insert_session::take_first_refusal() {
  if (refusal_reported) return false;
  refusal_reported = true;
  return true;
}

const qndocument* qn_insert_session::find(const qn_wstring& path) const {
  const auto found = files.find(std::u16string(path.c_str()));
  return found != files.end() ? found->second.document.get() : nullptr;
}

int32_t qn_insert_session::coding_of(const qn_wstring& path) const {
  const auto found = files.find(std::u16string(path.c_str()));
  return found != files.end() ? found->second.coding : qn_get_string_coding_mode();
}

const std::vector<unsigned char>* qn_insert_session::find_content(const qn_wstring& path) const {
  const auto found = files.find(std::u16string(path.c_str()));
  if (found == files.end() || found->second.document || !found->second.content || found->second.content->empty()) {
    return nullptr;
  }
  return found->second.content.get();
}

void qn_insert_session::keep_content(const qn_wstring& path,
                                     std::shared_ptr<const std::vector<unsigned char>> content) {
  if (!active || !content) return;
  entry kept;
  kept.content = std::move(content);
  kept.coding = qn_get_string_coding_mode();
  files[std::u16string(path.c_str())] = std::move(kept);
}

void qn_insert_session::keep(const qn_wstring& path, const qndocument& document) {
  if (!active) return;
  entry kept;
  kept.document = std::make_unique<qndocument>();
  kept.document->take_opened(document);
  kept.coding = qn_get_string_coding_mode();
  files[std::u16string(path.c_str())] = std::move(kept);
}

}  // namespace qnlab
