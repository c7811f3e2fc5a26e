// The kernel file object: the only way kernel documents are read and written. Reading takes the whole
// file into memory (decrypted and decompressed when it is an encrypted kernel file) and consumes it
// from there; writing builds the content in memory and puts it on disk in one piece at close, XML
// files encrypted and compressed, binary files as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_result.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/base/qnstring.h"

namespace qnlab {

class qn_document_interface;
class qn_xml_attribute_list;
class qn_xml_data_reader;

class qn_file {
 public:
  enum : int32_t { mode_closed = 0, mode_xml_read = 1, mode_xml_write = 2, mode_bin_read = 3, mode_bin_write = 4 };
  // Contents of 4 GiB and more are refused: the file formats count in 32 bits.
  static constexpr uint64_t max_content = 0xFFFFFFFFu;

  qn_file();
  qn_file(const qn_file&) = delete;
  qn_file& operator=(const qn_file&) = delete;
  // Closes, which writes any pending content.
  virtual ~qn_file();

  // Every open first closes. -2 null path, -8 empty path; the crypter's codes come through.
  qn_result open_read(const char16_t* file_path);
  // -2 null path, -8 empty path, -10 a mode other than 2 (XML) or 4 (binary).
  qn_result open_write(const char16_t* file_path, int32_t write_mode);
  // Writes the pending content (in the write modes) and returns to closed in every mode. The target
  // is replaced only by a completely written file; on failure it stays as it was. -8 empty path,
  // -13 not creatable, -15 a failed write, -4 memory; the crypter's codes come through.
  qn_result close();
  bool is_open() const;

  // Byte level: all or nothing.
  bool write_bytes(const void* bytes, size_t n);
  // The pieces one after the other, as write_bytes of each would, with room made once for all.
  bool write_pieces(std::initializer_list<std::string_view> pieces);
  bool read_bytes(void* destination, size_t n);
  // 0 to 255, or -1 at the end.
  int read_byte();

  // Binary fields, little-endian.
  bool write_u8(uint8_t value) { return write_bytes(&value, 1); }
  bool write_u16(uint16_t value);
  bool write_i32(int32_t value);
  bool read_u8(uint8_t& value) { return read_bytes(&value, 1); }
  bool read_u16(uint16_t& value);
  bool read_i32(int32_t& value);
  // int32 length, the bytes and a NUL when the length is above 0; wide text goes as UTF-8. A stated
  // length beyond the bytes left fails without moving the position.
  bool write_astring(const qn_astring& text);
  bool read_astring(qn_astring& text);
  bool write_wstring(const qn_wstring& text);
  bool read_wstring(qn_wstring& text);

  // Text level (XML writing): -14 when not open, -4 when the buffer cannot grow.
  qn_result write_text(const char* text);
  qn_result write_line(const char* text, bool line_feed);
  qn_result write_line(const char* a, const char* b, bool line_feed);
  qn_result write_line(const char* a, const char* b, const char* c, bool line_feed);
  qn_result write_line(const char* a, const char* b, const char* c, const char* d, const char* e, bool line_feed);
  qn_result write_start_tag(const char* tag, const qn_xml_attribute_list& attributes);
  qn_result write_end_tag(const char* tag);
  // Nothing for an empty tag; a non-empty value goes into the list as attribute "v".
  qn_result write_element(const char* tag, qn_xml_attribute_list* attributes, const char* value);

  // Reads a whole kernel document: from the document's library container item when it belongs to
  // one (the path is then not used), else from the file at path. -2 no document, -33 no XML data
  // reader, -12 no readable library item, -20 binary document read failed. Failures are reported
  // to the kernel log. With content (what an earlier read of the same file handed out with
  // take_read_content, its NUL behind it) the file is not read again: the document is read from that.
  void read_file_data(qn_result& result, const char16_t* file_path, qn_document_interface* document,
                      const std::vector<unsigned char>* content = nullptr);
  // The decoded content of the file read last, with its NUL behind it, handed over (the file object
  // closes); empty when nothing was read.
  std::vector<unsigned char> take_read_content();

  // Running total of read milliseconds that the document code may set up (null: not timed).
  static void set_read_timing(int64_t* total_ms);

  const unsigned char* get_read_buffer() const { return read_buffer.data(); }
  size_t get_read_length() const { return read_length; }
  size_t get_read_position() const { return read_position; }
  const unsigned char* get_write_buffer() const { return write_buffer.get(); }
  size_t get_write_length() const { return write_length; }

  // Value: the path of the open file; empty when closed.
  qnstring path;
  int32_t mode = mode_closed;

 private:
  void free_buffers();
  void set_path_message(qn_result& result, int32_t for_mode) const;
  void read_from_library(qn_result& result, qn_document_interface* document);
  void parse_or_read(qn_result& result, qn_document_interface* document);
  // Room for n more bytes and the NUL behind them; false when the content cannot grow.
  bool make_room(size_t n);

  struct free_bytes {
    void operator()(unsigned char* bytes) const;
  };

  std::unique_ptr<qn_xml_data_reader> reader;
  // The content always has one NUL byte behind it. Held by malloc, not by a vector: growing neither
  // zeroes the new room nor, for a large buffer, copies the content (realloc moves the pages).
  std::unique_ptr<unsigned char, free_bytes> write_buffer;
  size_t write_capacity = 0;
  size_t write_length = 0;
  std::vector<unsigned char> read_buffer;
  size_t read_length = 0;
  size_t read_position = 0;
};

}  // namespace qnlab
