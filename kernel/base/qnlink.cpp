// Link of a kernel document.
#include "kernel/base/qnlink.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qnlist.h"

namespace qnlab {

namespace {

// The C runtime's decimal reading, kept inside the 32-bit range.
int32_t read_int32(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) {
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

qnlink::qnlink(qn_document_interface* document, int32_t table_position, int32_t item_index) {
  set_route(document, table_position, item_index);
}

qn_result qnlink::set_route(qn_document_interface* document, int32_t table_position, int32_t item_index) {
  reset();
  table = table_position;
  index = item_index;
  qn_result result;
  get_object(document, result);
  return result;
}

qn_object* qnlink::get_object(qn_document_interface* document, qn_result& result) const {
  if (document != nullptr && table >= 0 && table < document->get_table_count()) {
    if (const qnlist* list = document->get_table(table)) {
      if (qn_object* object = list->get_item(index)) {
        return object;
      }
    }
  }
  qn_astring route;
  get_route_text(route);
  std::string detail = "following up link route ('";
  detail += route.c_str();
  detail += "') failed \nfound no object \nfunction 'qnlink::get_object'.";
  result.code = -37;
  result.set_message_narrow(detail.c_str());
  return nullptr;
}

qn_object* qnlink::get_object(qn_document_interface* document, qn_result* result) const {
  qn_result local;
  qn_object* object = get_object(document, local);
  if (object == nullptr && result != nullptr) {
    *result = local;
  }
  return object;
}

bool qnlink::get_route_text(qn_astring& text) const {
  text.clear();
  text.assign_int(table);
  text.append(".");
  text.append_int(index);
  return !text.empty();
}

bool qnlink::parse_route(const char* text) {
  watch.changed();
  table = -1;
  index = -1;
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  // Split at "." into at most two parts; a trailing "." adds no part.
  std::string parts[2];
  int part = 0;
  bool last_was_separator = false;
  for (const char* c = text; *c != '\0' && part < 2; ++c) {
    last_was_separator = *c == '.';
    if (last_was_separator) {
      ++part;
    } else {
      parts[part] += *c;
    }
  }
  const int found = last_was_separator ? part : part + 1;
  if (found < 2) {
    return false;
  }
  table = read_int32(parts[0]);
  index = read_int32(parts[1]);
  return true;
}

qn_object* qnlink::clone() const {
  auto* copy = new qnlink();
  copy->copy_name_from(*this);
  copy->table = table;
  copy->index = index;
  return copy;
}

void qnlink::reset() {
  watch.changed();
  table = -1;
  index = -1;
}

}  // namespace qnlab
