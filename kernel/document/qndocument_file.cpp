// The kernel document's file forms: the XML form with its header (the form documents are saved in),
// the binary form, and opening and saving a document by its path.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_file.h"
#include "kernel/base/qn_kernel_version.h"
#include "kernel/base/qn_library_file.h"
#include "kernel/base/qn_locale_switch.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_trace_timer.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qnbool.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"

namespace qnlab {

namespace {

// check_header compares the creator attribute with this same constant, so a changed text would
// make documents that were already saved fail with -24.
constexpr const char* creator_text = "qnLab";
// This goes out as the version attribute, so it needs three parts and must pass version_supported,
// or a saved document would not open again. With 2.8.19 the second part decides, since 8 is at
// least 2.
constexpr const char* writer_version = "2.8.19";
constexpr const char* build_text = "Feb  9 2011";
// In a binary file the tags stand in the order header, tables begin, tables end, document end,
// which is not their numeric order. read_bin_data and write_bin_data share them, so a new value
// makes binary files already written unreadable.
constexpr uint16_t header_tag = 10201;
constexpr uint16_t document_end_tag = 10202;
constexpr uint16_t tables_begin_tag = 10203;
constexpr uint16_t tables_end_tag = 10204;

// The table serves both directions: coding_name goes from mode to name when saving, check_header
// from name to mode when opening. A mode missing here is written as "non" and so reads back as
// QN_CODING_COPY.
constexpr struct {
  const char* name;
  int32_t mode;
} coding_names[] = {
    {"non", QN_CODING_COPY}, {"hex", QN_CODING_HEX}, {"b64", QN_CODING_BASE64}, {"u168", QN_CODING_UTF8}};

const char* coding_name(int32_t mode) {
  for (const auto& entry : coding_names) {
    if (entry.mode == mode) return entry.name;
  }
  return "non";
}

// Splits "a.b.c" into up to three numbers; the number of parts.
int split_version(const char* text, int (&parts)[3]) {
  int count = 0;
  std::string piece;
  for (const char* c = text;; ++c) {
    if (*c == '.' || *c == '\0') {
      if (count < 3) parts[count] = std::atoi(piece.c_str());
      ++count;
      piece.clear();
      if (*c == '\0') break;
    } else {
      piece.push_back(*c);
    }
  }
  return count;
}

bool is_empty_file(const qn_wstring& path) {
  qn_astring narrow;
  std::error_code error;
  // file_size must run before the error is looked at, and && guarantees that order. A missing file
  // sets the error and therefore does not count as empty.
  return std::filesystem::file_size(std::filesystem::path(path.to_narrow(narrow)), error) == 0 && !error;
}

// The XML form writes an object's name as its element's name: a name read from a binary file that
// is no element name would make a save that does not open again.
bool is_element_name(const qn_astring& name) {
  const char* text = name.c_str();
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
    // Digits, dots and hyphens are accepted from the second character on: "a.1" passes, "1a" does
    // not. An empty name never enters the loop and passes, so unnamed objects remain allowed.
    if (!letter && (i == 0 || !other)) return false;
  }
  return true;
}

// Walks the object tree depth first and stops at the first bad name. An empty slot is fine, since
// nothing is written for it. Nesting beyond 256 levels counts as not writable, which also bounds
// the recursion on a damaged file.
bool names_writable(const qn_object* object, int depth) {
  if (object == nullptr) return true;
  if (depth > 256 || !is_element_name(object->name)) return false;
  const qnlist* list = dynamic_cast<const qnlist*>(object);
  // A record keeps its children in its items list, so that list is the one walked. An object that
  // is neither list nor record leaves the pointer null and the loop does not run.
  if (const auto* record = dynamic_cast<const qnvariant*>(object)) list = &record->get_items();
  for (int32_t i = 0; list != nullptr && i < list->get_count(); ++i) {
    if (!names_writable(list->get_item(i), depth + 1)) return false;
  }
  return true;
}

// The oldest version accepted is 2.1.0: 2.0.9 and 1.9.9 fail, while 2.2.0 and 3.0.0 pass whatever
// their later parts are.
bool version_supported(int x, int y, int z) { return x >= 3 || (x == 2 && y >= 2) || (x == 2 && y == 1 && z >= 0); }

// A text longer than 511 characters is cut by snprintf, not overrun. A format with a single %s
// simply ignores the empty second argument.
void set_message_format(qn_result& result, const char* format, const char* first, const char* second = nullptr) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, first, second != nullptr ? second : "");
  result.set_message_narrow(buffer);
}

}  // namespace

// The checks run in a fixed order and each waits for code 1, so the first failure decides the code
// and message. On the way the method also takes over the version, the string coding mode and the
// unit from the header.
void qndocument::check_header(qn_result& result, const qn_astring& tag, qn_xml_attribute_list& attributes) {
  result.set_ok();
  const std::string element(tag.c_str());
  // Only the part before the first dot counts: "do.x" is accepted as "do". Without a dot, find
  // returns npos and substr takes the whole name.
  if (element.substr(0, element.find('.')) != "do") {
    result.code = -23;
    set_message_format(result, "expected node \"%s\" but found node \"%s\"", "do", element.c_str());
  }
  if (result.code == 1) {
    if (const qn_xml_attribute* dataver = attributes.find("dataver")) {
      int parts[3] = {0, 0, 0};
      // The parts are compared as numbers: 1.4 passes, while 1.5, 1.10 and 2.0 are refused with
      // -74. A missing dataver is accepted. write_xml_attributes writes 1.4, so raising that
      // number means raising this limit too.
      if (split_version(dataver->value.c_str(), parts) >= 2 && (parts[0] > 1 || (parts[0] == 1 && parts[1] > 4))) {
        result.code = -74;
      }
    }
  }
  if (result.code == 1) {
    const qn_xml_attribute* creator = attributes.find("creator");
    if (creator == nullptr) {
      result.code = -24;
      set_message_format(result, "expected tag \"%s\" not found.", creator_text);
    } else if (!creator->value.equals(creator_text)) {
      result.code = -24;
      set_message_format(result, "expected tag \"%s\" but found tag \"%s\"", creator_text, creator->value.c_str());
    }
  }
  if (result.code == 1) {
    const qn_xml_attribute* version_attribute = attributes.find("version");
    int parts[3] = {0, 0, 0};
    if (version_attribute == nullptr || split_version(version_attribute->value.c_str(), parts) < 3) {
      result.code = -48;
    } else {
      // The version is stored before the support check, so after -49 the document still tells
      // which version the file had.
      for (int i = 0; i < 3; ++i) version[i] = parts[i];
      if (!version_supported(parts[0], parts[1], parts[2])) result.code = -49;
    }
  }
  if (result.code == 1) {
    const qn_xml_attribute* scrypt = attributes.find("scrypt");
    if (scrypt == nullptr) {
      result.code = -31;
      set_message_format(result, "expected attribute \"%s\"", "scrypt");
    } else {
      // The code starts as a failure and only a known name turns it back to 1, so an unknown
      // scrypt ends with -25. The mode set here is also the one that write_xml_attributes puts out
      // on the next save, unless it is changed in between.
      result.code = -25;
      for (const auto& entry : coding_names) {
        if (scrypt->value.equals(entry.name)) {
          qn_set_string_coding_mode(entry.mode);
          result.code = 1;
        }
      }
    }
  }
  // The unit is read even when an earlier check failed. A missing attribute means 0, which matches
  // the writer leaving out a unit of 0.
  const qn_xml_attribute* unit_attribute = attributes.find("unit");
  unit = unit_attribute != nullptr ? unit_attribute->value.to_int() : 0;
  if (result.code == 1 && !qn_suppress_password_check) {
    const qn_xml_attribute* pwd = attributes.find("pwd");
    // A missing or empty pwd means the document has no password, and nothing is checked. A pwd
    // that cannot be decoded keeps the decoder's code and does not reach the password check.
    if (pwd != nullptr && !pwd->value.empty()) {
      qn_wstring decoded;
      qn_decode_string(result, QN_CODING_BASE64, pwd->value.c_str(), pwd->value.length(), decoded);
      if (result.code == 1) result = check_password_is_correct(decoded);
    }
    if (result.code != 1) result.set_message(file_path.value);
  }
}

// Both the document's own element and its nested elements come through here, told apart by the
// level. The tables take in the content at every level, but the header is checked at level 0 only,
// because its attributes stand on the outermost element.
void qndocument::take_content(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                              int level) {
  if (level < 0) {
    result.code = -29;
    qn_report_result(result, "qndocument::take_content");
    return;
  }
  renew_content_serial();
  tables.read_xml(result, tag, attributes, text, level);
  if (level == 0) {
    // The flag is applied again after the tables are filled or rebuilt; read_bin_data and open do
    // the same.
    set_list_flag(list_flag);
    check_header(result, tag, attributes);
  }
  if (result.code != 1) qn_report_result(result, "qndocument::take_content");
}

void qndocument::read_xml(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes, qn_astring& text,
                          int level) {
  take_content(result, tag, attributes, text, level);
}

void qndocument::write_xml_attributes(qn_result& result, qn_astring& tag, qn_xml_attribute_list& attributes,
                                      qn_astring& text) {
  // The inserts are brought up to date before anything is collected for the header or the tables.
  get_inserts()->update_all(*this);
  tag.assign("do");
  // The list puts each new attribute behind the first one: the header goes in from its end.
  attributes.add("dataver", "1.4");
  // A default password, when one is set, takes the place of the document's own. If both are empty
  // no pwd is written, which check_header reads as a document without a password.
  const qn_wstring& stored = qn_default_password.empty() ? password : qn_default_password;
  if (!stored.empty()) {
    qn_astring coded;
    qn_encode_string(result, QN_CODING_BASE64, stored.c_str(), stored.length(), coded);
    // The attribute list is incomplete at this point. write_xml looks at the code before it writes
    // the start tag, so nothing of it reaches the file.
    if (result.code != 1) return;
    attributes.add("pwd", coded.c_str());
  }
  if (unit != 0) attributes.add_number("unit", unit);
  qn_wstring today;
  today.set_today();
  qn_astring today_narrow;
  attributes.add("lascha", today.to_narrow(today_narrow));
  attributes.add("scrypt", coding_name(qn_get_string_coding_mode()));
  attributes.add("build", build_text);
  attributes.add("version", writer_version);
  // Starting from an empty list, the order is now dataver, creator, version, build, scrypt,
  // lascha, then unit and pwd where present.
  attributes.add("creator", creator_text);
  // The tables get a tag of their own to alter, while their attributes join those of the
  // document's element.
  qn_astring record_tag;
  tables.write_xml_attributes(result, record_tag, attributes, text);
  tag.assign("do");
}

void qndocument::write_xml(qn_result& result, qn_file& file) {
  result.set_ok();
  qn_astring tag;
  qn_astring text;
  qn_xml_attribute_list attributes;
  write_xml_attributes(result, tag, attributes, text);
  if (result.code == 1) result = file.write_start_tag(tag.c_str(), attributes);
  // The tables record has no element of its own in the file: its tables stand directly inside the
  // document's element, in position order. An empty position is skipped, and the first failure
  // ends the loop.
  for (int32_t position = 0; position < qn_table_count && result.code == 1; ++position) {
    if (qn_object* table = tables.get_items().get_item(position)) table->write_xml(result, file);
  }
  if (result.code == 1) result = file.write_end_tag(tag.c_str());
  // The version changes only after the end tag went out, so a failed write leaves it as it was.
  if (result.code == 1) qn_get_kernel_version3(version[0], version[1], version[2]);
}

bool qndocument::read_bin_data(qn_file& file) {
  reset();
  uint16_t signature[4] = {0, 0, 0, 0};
  // The results of these reads are not looked at; the comparison of the four words below decides
  // whether the file is binary.
  for (uint16_t& word : signature) file.read_u16(word);
  if (signature[0] != 10201 || signature[1] != 10202 || signature[2] != 10223 || signature[3] != 10534) {
    qn_show_message_narrow("Error: file data is not binary", "");
    return false;
  }
  int32_t discarded = 0;
  // write_bin_data puts the kernel version here ahead of the object data. It is skipped, because
  // the version that gets checked comes later, inside the header.
  for (int i = 0; i < 3; ++i) file.read_i32(discarded);
  qn_result result;
  uint16_t tag = 0;
  qn_wstring identifier;
  qn_wstring product;
  qn_wstring written;
  qn_wstring stored_password;
  qn_astring build;
  int32_t format[2] = {0, 0};
  int32_t file_version[3] = {0, 0, 0};
  int32_t coding = 0;
  // The order must mirror write_bin_data field by field, as the stream carries no field names. The
  // chain stops at the first failed read. The product, build and date are read just to move past
  // them.
  bool read = qn_object::read_bin_data(file) && file.read_u16(tag) && file.read_wstring(identifier) &&
              file.read_i32(format[0]) && file.read_i32(format[1]) && file.read_wstring(product) &&
              file.read_i32(file_version[0]) && file.read_i32(file_version[1]) && file.read_i32(file_version[2]) &&
              file.read_astring(build) && file.read_i32(coding) && file.read_wstring(written) &&
              file.read_wstring(stored_password);
  if (!read) {
    result.code = -20;
  } else {
    result = check_password_is_correct(stored_password);
  }
  if (result.code == 1) {
    // Format 1.1 is the newest one accepted: 1.0 and 0.9 pass, 1.2 and 2.0 do not.
    const bool format_ok = format[0] < 1 || (format[0] == 1 && format[1] <= 1);
    if (tag != header_tag || !identifier.equals_text(u"Quantrel.Document") || !format_ok ||
        !version_supported(file_version[0], file_version[1], file_version[2]) || coding < QN_CODING_COPY ||
        coding > QN_CODING_UTF8) {
      result.code = -20;
    }
  }
  if (result.code == 1) {
    // The version and coding mode are taken over only once the whole header has passed, so a
    // refused header does not change the coding mode.
    for (int i = 0; i < 3; ++i) version[i] = file_version[i];
    qn_set_string_coding_mode(coding);
    if (!file.read_u16(tag) || tag != tables_begin_tag) result.code = -20;
  }
  if (result.code == 1) {
    // A failed tables read leaves the stream out of step: it fails the whole read.
    if (!tables.read_bin_data(file)) result.code = -20;
    set_list_flag(list_flag);
    qn_document_properties* properties = get_properties();
    // Whatever value the file held for plt, it is 0 after a binary read.
    if (qnbool* plt = properties != nullptr ? properties->get_plt() : nullptr) plt->value = 0;
  }
  if (result.code == 1 && !names_writable(&tables, 0)) result.code = -20;
  if (result.code == 1) {
    uint16_t tables_end = 0;
    uint16_t end = 0;
    // Both end tags are read before either is compared, so a damaged end can show both messages
    // before the general one.
    file.read_u16(tables_end);
    file.read_u16(end);
    if (tables_end != tables_end_tag) {
      qn_show_message_narrow("(documentTablesEndTag != QNLAB_BIN_DATA_TAG_QNDOCUMENT_TABLES_END)", "");
      result.code = -20;
    }
    if (end != document_end_tag) {
      qn_show_message_narrow("(documentEndTag != QNLAB_BIN_DATA_TAG_QNDOCUMENT_END)", "");
      result.code = -20;
    }
  }
  if (result.code == 1) return true;
  qn_wstring message;
  qn_get_error_text(result.code, message);
  message.append(u"\n\n");
  message.append_string(result.message);
  qn_show_message(message, qn_wstring());
  return false;
}

bool qndocument::write_bin_data(qn_file& file) {
  int32_t running[3] = {0, 0, 0};
  qn_get_kernel_version3(running[0], running[1], running[2]);
  for (uint16_t word : {10201, 10202, 10223, 10534}) file.write_u16(word);
  // The running version is written twice: here, where read_bin_data skips it, and again in the
  // header, where it is checked.
  for (int32_t part : running) file.write_i32(part);
  qn_object::write_bin_data(file);
  qn_wstring today;
  today.set_today();
  bool written = file.write_u16(header_tag) && file.write_wstring(qn_wstring(u"Quantrel.Document")) &&
                 file.write_i32(1) && file.write_i32(1) && file.write_wstring(qn_wstring(u"Quantrel")) &&
                 file.write_i32(running[0]) && file.write_i32(running[1]) && file.write_i32(running[2]) &&
                 file.write_astring(qn_astring(build_text)) && file.write_i32(qn_get_string_coding_mode()) &&
                 file.write_wstring(today) && file.write_wstring(password) && file.write_u16(tables_begin_tag);
  // Unreadable tables make an unreadable file: that is a failure, not a success.
  const bool tables_written = written && tables.write_bin_data(file);
  // The end tags follow only if the tables were written completely, so their presence marks a
  // complete file.
  written = tables_written && file.write_u16(tables_end_tag) && file.write_u16(document_end_tag);
  for (int i = 0; i < 3; ++i) version[i] = running[i];
  if (!written) qn_show_message_narrow("Error: failed to write data to file", "");
  return written;
}

qn_result qndocument::open(const char16_t* path, const std::vector<unsigned char>* content,
                           std::vector<unsigned char>* read_content) {
  // Cleared first, so a failed open does not leave the bytes of an earlier read with the caller.
  if (read_content != nullptr) read_content->clear();
  // The trace names a read from content apart: it reads no file.
  qn_wstring timer_name(content != nullptr ? u"qndocument::open_again(\"" : u"qndocument::open(\"");
  timer_name.append(path != nullptr ? path : u"");
  timer_name.append(u"\")");
  qn_trace_timer timer(timer_name.c_str());
  qn_result result;
  // The reset comes before the path is checked: even a null or empty path empties the document.
  reset();
  if (path == nullptr) {
    result.code = -2;
  } else if (path[0] == u'\0') {
    result.code = -8;
  }
  if (result.code == 1) {
    const qn_wstring given(path);
    // The type is needed again below, where it decides whether an empty file is acceptable.
    type = get_type_by_path(given);
    // The path a caller hands in is not confined; its folder becomes the root for what it inserts.
    if (nesting_depth == 0) set_top_roots(given);
    qn_locale_switch numeric(5, 0);
    qn_file file;
    // Ready-made content is used only for a document outside a library. For a library document it
    // is ignored, and read_content stays empty as well.
    file.read_file_data(result, path, this, get_library() == nullptr ? content : nullptr);
    if (read_content != nullptr && result.code == 1 && get_library() == nullptr)
      *read_content = file.take_read_content();
    if (!tables_complete()) {
      // Refused here, before anything reads a table that is not there; a failed read may have left
      // the record half replaced too. The document keeps a full set of empty tables either way.
      if (result.code == 1) {
        result.code = -12;
        result.set_message(u"the document's tables are incomplete");
      }
      tables = qnvariant();
      create_tables();
      set_list_flag(list_flag);
    }
    // This is reached only after a failure, so a damaged file that holds data keeps its error. An
    // empty file of unknown type gets -21 instead.
    if (result.code != 1 && get_library() == nullptr && is_empty_file(given)) {
      // An empty file of a known type opens as an empty document.
      if (type != 0) {
        reset();
        result.set_ok();
      } else {
        result.code = -21;
      }
    }
  }
  // These run after a failed open too, so the document has its input fields in either case.
  ensure_input_fields();
  ensure_input_field_headers();
  if (result.code == 1) {
    if (get_library() != nullptr) {
      // A library document is named by its holder's path and its own file name: "a.lib" and "b"
      // give "a.lib@b".
      qn_wstring full(library_holder.path.value);
      full.append(u"@");
      full.append_string(get_library()->file_name);
      file_path.value = full;
    } else {
      file_path.value.assign(path);
    }
    mark_changed(true);
    structure_changed = 1;
    // Cleared after mark_changed, so a document just opened counts as unmodified whatever that
    // call leaves here.
    modified = 0;
  }
  return qn_report_result(result, "qndocument::open");
}

qn_result qndocument::save(bool check_inserts) {
  qn_result result;
  if (file_path.value.empty()) {
    result.code = -8;
    return result;
  }
  // This works on the document in memory, before the XML is written, so the file and the open
  // document agree.
  qn_table_remove_unlinked(*get_connections(), *this, qn_table_cnns);
  // Any nonzero skip_insert_checks turns the check off, even when the caller asks for it.
  if (check_inserts && skip_insert_checks == 0) {
    qn_document_list* inserts = get_inserts();
    for (int32_t i = 0; i < inserts->get_count(); ++i) {
      qnexternaldoc* insert = inserts->get_insert(i);
      if (insert == nullptr) continue;
      qnstring insert_path;
      insert->compute_file_path(*this, insert_path, true);
      // An insert path under five characters refuses the save: "a.do" has 4 and fails, "ab.do" has
      // 5 and passes. This happens before the file is opened for writing, so the existing file
      // stays as it is.
      if (insert_path.value.length() < 5) {
        result.code = -8;
        return result;
      }
    }
  }
  qn_locale_switch numeric(5, 0);
  qn_file file;
  result = file.open_write(file_path.value.c_str(), qn_file::mode_xml_write);
  if (result.code == 1) write_xml(result, file);
  if (result.code == 1) {
    // The held data is written on closing, so the result of close decides whether the save
    // succeeded, and modified is cleared only after that.
    result = file.close();
  } else if (file.is_open()) {
    // The file object writes what it holds when it closes: without a path a failed document
    // never replaces the file it was read from.
    file.path.value.clear();
    // The result of this close is dropped on purpose, so the caller gets the error that stopped
    // the save.
    file.close();
  }
  if (result.code == 1) modified = 0;
  return result;
}

}  // namespace qnlab
