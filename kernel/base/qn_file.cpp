// Kernel file object: whole-file buffers, the XML text writer and the reading of kernel documents.
#include "kernel/base/qn_file.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "kernel/base/qn_atomic_file.h"
#include "kernel/base/qn_crypt_file.h"
#include "kernel/base/qn_document_interface.h"
#include "kernel/base/qn_library_file.h"
#include "kernel/base/qn_stop_watch.h"
#include "kernel/base/qn_utf.h"
#include "kernel/base/qn_xml_attribute_list.h"
#include "kernel/base/qn_xml_reader.h"

namespace qnlab {

namespace {

constexpr size_t growth = 4096;
constexpr char prolog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::atomic<int64_t*> read_timing{nullptr};

// Parses the file's read buffer into the document with the kernel XML reader.
class file_xml_reader : public qn_xml_data_reader {
 public:
  void read(qn_result& result, qn_file& file, qn_object* document) override {
    qn_astring path;
    file.path.get_narrow(path);
    qn_xml_reader parser(file.get_read_buffer(), file.get_read_length(), path.c_str(), this, document);
    parser.parse(result);
  }
};

// -2 for a null path, -8 for an empty one.
qn_result check_path(const char16_t* file_path) {
  qn_result result;
  if (file_path == nullptr)
    result.code = -2;
  else if (file_path[0] == 0)
    result.code = -8;
  return result;
}

}  // namespace

qn_file::qn_file() : reader(std::make_unique<file_xml_reader>()) {}

qn_file::~qn_file() { close(); }

void qn_file::set_read_timing(int64_t* total_ms) { read_timing.store(total_ms); }

void qn_file::free_bytes::operator()(unsigned char* bytes) const { std::free(bytes); }

void qn_file::free_buffers() {
  write_buffer.reset();
  write_capacity = 0;
  std::vector<unsigned char>().swap(read_buffer);
  write_length = 0;
  read_length = 0;
  read_position = 0;
}

void qn_file::set_path_message(qn_result& result, int32_t for_mode) const {
  qn_wstring text(for_mode == mode_xml_read || for_mode == mode_xml_write   ? u"(xml) file \""
                  : for_mode == mode_bin_read || for_mode == mode_bin_write ? u"(binary) file \""
                                                                            : u"file \"");
  text.append_string(path.value);
  text.append(u"\"");
  result.set_message(text);
}

bool qn_file::is_open() const {
  if (mode == mode_xml_read || mode == mode_bin_read) return !read_buffer.empty();
  if (mode == mode_xml_write || mode == mode_bin_write) return write_capacity > 0;
  return false;
}

qn_result qn_file::open_read(const char16_t* file_path) {
  close();
  qn_result result = check_path(file_path);
  if (result.code != 1) return result;
  path.value.assign(file_path);
  qn_crypt_file::read_file(result, file_path, read_buffer, read_length);
  if (result.code != 1) {
    free_buffers();
    set_path_message(result, mode);
    path.value.clear();
    return result;
  }
  read_position = 0;
  // The NUL behind the content counts, as it always has for the signature test.
  mode = qn_document_interface::is_binary_data(read_buffer.data(), read_length + 1) ? mode_bin_read : mode_xml_read;
  return result;
}

qn_result qn_file::open_write(const char16_t* file_path, int32_t write_mode) {
  close();
  qn_result result = check_path(file_path);
  if (result.code != 1) return result;
  if (write_mode != mode_xml_write && write_mode != mode_bin_write) {
    result.code = -10;
    path.value.assign(file_path);
    set_path_message(result, write_mode);
    path.value.clear();
    return result;
  }
  mode = write_mode;
  path.value.assign(file_path);
  write_buffer.reset(static_cast<unsigned char*>(std::malloc(growth)));
  write_capacity = write_buffer ? growth : 0;
  write_length = 0;
  if (write_buffer) {
    write_buffer.get()[0] = 0;
  } else {
    result.code = -4;
  }
  if (result.code == 1 && mode == mode_xml_write) result = write_line(prolog, true);
  if (result.code != 1) {
    set_path_message(result, mode);
    free_buffers();
    mode = mode_closed;
    path.value.clear();
  }
  return result;
}

qn_result qn_file::close() {
  qn_result result;
  if (mode == mode_xml_write || mode == mode_bin_write) {
    std::unique_ptr<char[]> narrow = qn_wide_to_utf8(path.value.c_str());
    if (path.value.empty()) {
      result.code = -8;
    } else if (mode == mode_xml_write && write_length > 0) {
      qn_crypt_file::encode_file(result, write_buffer.get(), write_length, path.value.c_str());
    } else if (!narrow) {
      result.code = -4;
    } else {
      qn_atomic_file file;
      if (!file.open(std::filesystem::path(narrow.get())))
        result.code = -13;
      else if (!file.write(write_buffer.get(), write_length) || !file.commit())
        result.code = -15;
    }
    if (result.code != 1) result.set_message(path.value);
  }
  mode = mode_closed;
  path.value.clear();
  free_buffers();
  return result;
}

bool qn_file::write_bytes(const void* bytes, size_t n) {
  if (n > 0 && bytes == nullptr) return false;
  if (!make_room(n)) return false;
  unsigned char* content = write_buffer.get();
  if (n > 0) std::memcpy(content + write_length, bytes, n);
  write_length += n;
  content[write_length] = 0;
  return true;
}

bool qn_file::write_pieces(std::initializer_list<std::string_view> pieces) {
  size_t n = 0;
  for (const std::string_view piece : pieces) {
    if (piece.size() > max_content - n) return false;
    n += piece.size();
  }
  if (!make_room(n)) return false;
  unsigned char* content = write_buffer.get();
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(content + write_length, piece.data(), piece.size());
    write_length += piece.size();
  }
  content[write_length] = 0;
  return true;
}

bool qn_file::make_room(size_t n) {
  if (write_capacity == 0 || n > max_content - write_length) return false;
  if (write_length + n < write_capacity) return true;
  // Doubling keeps writing a large document linear; a fixed step copied the whole content again
  // every few kilobytes.
  const size_t larger = std::max(write_length + n + growth + 1, 2 * write_capacity);
  auto* grown = static_cast<unsigned char*>(std::realloc(write_buffer.get(), larger));
  if (grown == nullptr) return false;
  (void)write_buffer.release();
  write_buffer.reset(grown);
  write_capacity = larger;
  return true;
}

bool qn_file::read_bytes(void* destination, size_t n) {
  if (read_buffer.empty() || n > read_length - read_position) return false;
  if (n > 0) std::memcpy(destination, read_buffer.data() + read_position, n);
  read_position += n;
  return true;
}

int qn_file::read_byte() {
  if (read_buffer.empty() || read_position >= read_length) return -1;
  return read_buffer[read_position++];
}

bool qn_file::write_u16(uint16_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return write_bytes(bytes, 2);
}

bool qn_file::write_i32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return write_bytes(bytes, 4);
}

bool qn_file::read_u16(uint16_t& value) {
  unsigned char bytes[2];
  if (!read_bytes(bytes, 2)) return false;
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

bool qn_file::read_i32(int32_t& value) {
  unsigned char bytes[4];
  if (!read_bytes(bytes, 4)) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool qn_file::write_astring(const qn_astring& text) {
  const int32_t n = text.length();
  if (!write_i32(n)) return false;
  return n <= 0 || write_bytes(text.c_str(), static_cast<size_t>(n) + 1);
}

bool qn_file::read_astring(qn_astring& text) {
  const size_t start = read_position;
  int32_t n = 0;
  if (!read_i32(n)) return false;
  text.clear();
  if (n <= 0) return true;
  // The stated length is checked against what is left before anything is copied.
  if (static_cast<size_t>(n) + 1 > read_length - read_position) {
    read_position = start;
    return false;
  }
  std::string bytes(reinterpret_cast<const char*>(read_buffer.data() + read_position), static_cast<size_t>(n));
  read_position += static_cast<size_t>(n) + 1;
  text.assign(bytes.c_str());
  return true;
}

bool qn_file::write_wstring(const qn_wstring& text) {
  qn_astring narrow;
  text.to_narrow(narrow);
  return write_astring(narrow);
}

bool qn_file::read_wstring(qn_wstring& text) {
  qn_astring narrow;
  if (!read_astring(narrow)) return false;
  text.assign_narrow(narrow.c_str());
  return true;
}

qn_result qn_file::write_text(const char* text) {
  qn_result result;
  if (!is_open())
    result.code = -14;
  else if (text != nullptr && !write_pieces({text}))
    result.code = -4;
  return result;
}

qn_result qn_file::write_line(const char* text, bool line_feed) { return write_line(text, nullptr, line_feed); }

qn_result qn_file::write_line(const char* a, const char* b, bool line_feed) {
  qn_result result;
  if (!is_open()) {
    result.code = -14;
  } else if (!write_pieces({a != nullptr ? a : "", b != nullptr ? b : "", line_feed ? "\n" : ""})) {
    result.code = -4;
  }
  return result;
}

qn_result qn_file::write_line(const char* a, const char* b, const char* c, bool line_feed) {
  qn_result result = write_text(a);
  return result.code == 1 ? write_line(b, c, line_feed) : result;
}

qn_result qn_file::write_line(const char* a, const char* b, const char* c, const char* d, const char* e,
                              bool line_feed) {
  qn_result result = write_line(a, b, false);
  return result.code == 1 ? write_line(c, d, e, line_feed) : result;
}

namespace {

qn_result write_attributes(qn_file& file, const qn_xml_attribute_list& attributes) {
  qn_result result;
  if (!file.is_open()) {
    result.code = -14;
    return result;
  }
  for (size_t i = 0; i < attributes.size(); ++i) {
    const qn_xml_attribute& attribute = attributes.at(i);
    if (attribute.name.empty()) continue;
    // Names and values are written up to their first NUL, as C texts are.
    if (!file.write_pieces({" ", attribute.name.c_str(), "=\"", attribute.value.c_str(), "\""})) {
      result.code = -4;
      break;
    }
  }
  return result;
}

}  // namespace

qn_result qn_file::write_start_tag(const char* tag, const qn_xml_attribute_list& attributes) {
  qn_result result = write_line("<", tag, false);
  if (result.code == 1) result = write_attributes(*this, attributes);
  if (result.code == 1 && !write_pieces({">\n"})) result.code = -4;
  return result;
}

qn_result qn_file::write_end_tag(const char* tag) { return write_line("</", tag, ">", true); }

qn_result qn_file::write_element(const char* tag, qn_xml_attribute_list* attributes, const char* value) {
  qn_result result;
  if (tag == nullptr || tag[0] == 0) return result;
  qn_xml_attribute_list own;
  qn_xml_attribute_list& list = attributes != nullptr ? *attributes : own;
  if (value != nullptr && value[0] != 0) list.add("v", value);
  result = write_line("<", tag, false);
  if (result.code == 1) result = write_attributes(*this, list);
  if (result.code == 1 && !write_pieces({" />\n"})) result.code = -4;
  return result;
}

void qn_file::parse_or_read(qn_result& result, qn_document_interface* document) {
  if (mode == mode_xml_read) {
    reader->read(result, *this, document);
  } else if (!document->read_bin_data(*this)) {
    result.code = -20;
  }
}

void qn_file::read_from_library(qn_result& result, qn_document_interface* document) {
  close();
  const qn_library_item* item = document->get_library()->find_item(document->get_library_item_name());
  if (item == nullptr || item->data.size() < 2 || item->data[0] == 0) {
    result.code = -12;
  } else {
    const uint16_t first = static_cast<uint16_t>(item->data[0] | item->data[1] << 8);
    mode = first == 10201 ? mode_bin_read : mode_xml_read;
    qn_crypt_file::decode_data(result, item->data.data(), item->data.size(), read_buffer, read_length);
    read_position = 0;
    if (result.code != 1) {
      result.set_message(path.value);  // the file object is closed: its path is empty
      mode = mode_closed;
    }
  }
  if (result.code != 1) {
    qn_report_result(result, "qn_file::do_read_file_data_from_library");
    return;
  }
  parse_or_read(result, document);
}

std::vector<unsigned char> qn_file::take_read_content() {
  std::vector<unsigned char> content;
  if (mode == mode_xml_read || mode == mode_bin_read) content.swap(read_buffer);
  close();
  return content;
}

void qn_file::read_file_data(qn_result& result, const char16_t* file_path, qn_document_interface* document,
                             const std::vector<unsigned char>* content) {
  result.set_ok();
  if (document == nullptr) {
    result.code = -2;
    return;
  }
  if (!reader) {
    result.code = -33;
    return;
  }
  qn_stop_watch watch;
  if (document->get_library() != nullptr) {
    read_from_library(result, document);
  } else if (content != nullptr) {
    close();
    result = check_path(file_path);
    if (result.code == 1 && (content->empty() || content->back() != 0)) result.code = -10;
    if (result.code == 1) {
      path.value.assign(file_path);
      read_buffer = *content;
      read_length = content->size() - 1;
      read_position = 0;
      mode = qn_document_interface::is_binary_data(read_buffer.data(), read_length + 1) ? mode_bin_read : mode_xml_read;
      parse_or_read(result, document);
    } else {
      qn_report_result(result, "qn_file::do_read_file_data_again");
    }
  } else {
    result = open_read(file_path);
    if (result.code != 1)
      qn_report_result(result, "qn_file::do_read_file_data_direct");
    else
      parse_or_read(result, document);
  }
  if (int64_t* total = read_timing.load()) *total += watch.elapsed_ms();
}

}  // namespace qnlab
