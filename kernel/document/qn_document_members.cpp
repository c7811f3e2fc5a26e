// Small member types of a kernel document.
#include "kernel/document/qn_document_members.h"

#include "kernel/base/qn_library_file.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/document/qndocument.h"

namespace qnlab {

qn_position_entry::qn_position_entry(double x_value, double y_value, double z_value, uint8_t flag_value)
    : x(x_value), y(y_value), z(z_value), flag(flag_value) {}

qn_position_entry::~qn_position_entry() = default;

qn_position::qn_position(double x_value, double y_value, double z_value)
    : x(x_value), y(y_value), z(z_value), chain(new qn_position_entry(0.0, 0.0, 0.0, 1)) {}

qn_position::~qn_position() {
  qn_position_entry* entry = chain;
  while (entry != nullptr) {
    qn_position_entry* following = entry->next;
    entry->next = nullptr;
    delete entry;
    entry = following;
  }
}

void qn_position::append(double x_value, double y_value, double z_value, uint8_t flag_value) {
  auto* entry = new qn_position_entry(x_value, y_value, z_value, flag_value);
  if (chain == nullptr) {
    chain = entry;
    return;
  }
  qn_position_entry* last = chain;
  while (last->next != nullptr) last = last->next;
  last->next = entry;
}

int32_t qn_position::chain_length() const {
  int32_t length = 0;
  for (const qn_position_entry* entry = chain; entry != nullptr; entry = entry->next) ++length;
  return length;
}

qn_library_holder::qn_library_holder() { path.name.assign("lib"); }

qn_library_holder::~qn_library_holder() = default;

bool qn_library_holder::open(const qn_wstring& file_path) {
  if (!library) library = std::make_unique<qn_library_file>();
  const bool opened = library->open(file_path);
  open_library = library.get();
  return opened;
}

void qn_library_holder::assign(const qn_library_holder& other) {
  if (&other == this) return;
  library.reset();
  open_library = nullptr;
  path.value = other.path.value;
  if (other.library && !other.library->file_name.empty()) open(other.library->file_name);
}

void qn_library_holder::clear() {
  library.reset();
  open_library = nullptr;
  path.reset();
}

qn_owned_object_holder::~qn_owned_object_holder() = default;

qn_value_holder::~qn_value_holder() = default;

void qn_resolve_library_path(qnstring& target, qndocument& document, const qn_wstring& path) {
  qn_wstring slashed(path);
  slashed.replace_char(u'\\', u'/');
  if (document.get_library_holder().get_open_library() == nullptr) {
    target.value = slashed;
    return;
  }
  // Relative to the document's own path inside the container: the container's file path would put
  // every folder above the file in front of the item, which no container holds.
  qn_wstring library_path(document.get_library_holder().path.value);
  library_path.replace_char(u'\\', u'/');
  qn_string_list path_parts;
  qn_string_list library_parts;
  slashed.split(u'/', path_parts);
  library_path.split(u'/', library_parts);
  int skipped = 0;
  int levels = 1;
  while (skipped < path_parts.size() && path_parts.at(skipped)->char_at(0) == u'.') {
    if (path_parts.at(skipped)->char_at(0) == u'.' && path_parts.at(skipped)->char_at(1) == u'.') ++levels;
    ++skipped;
  }
  qn_wstring result;
  if (library_parts.size() == 0 || library_parts.at(0)->char_at(0) != u'.') result.assign(u".");
  auto append = [&](const qn_wstring& part) {
    if (!result.empty()) result.append(u"/");
    result.append_string(part);
  };
  for (int i = 0; i < library_parts.size() - levels; ++i) append(*library_parts.at(i));
  for (int i = skipped; i < path_parts.size(); ++i) append(*path_parts.at(i));
  target.value = result;
}

}  // namespace qnlab
