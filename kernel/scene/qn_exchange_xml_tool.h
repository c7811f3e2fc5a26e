// Writers of the exchange XML: declaration, comments, attributes, one-attribute elements and the
// document frames. Values are written as given; callers escape them first.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace qnlab {

// The pieces of one element gathered in memory and put out in one stream write: a stream call costs far
// more than appending a few bytes, and elements are written by the ten thousand. Values go as given. The
// memory of a run is kept per thread for the next one, so a run costs no allocation once warm.
class qnXmlRun {
 public:
  qnXmlRun();
  ~qnXmlRun();
  qnXmlRun(const qnXmlRun&) = delete;
  qnXmlRun& operator=(const qnXmlRun&) = delete;

  qnXmlRun& text(std::string_view piece) {
    if (piece.empty()) return *this;  // an empty view may have no data to copy from
    std::memcpy(room_for(piece.size()), piece.data(), piece.size());
    used_ += piece.size();
    return *this;
  }
  // ' name="value"'
  qnXmlRun& attribute(std::string_view name, std::string_view value) {
    char* const start = room_for(name.size() + value.size() + 4);
    char* at = start_attribute(start, name);
    if (!value.empty()) std::memcpy(at, value.data(), value.size());
    return end_attribute(start, at + value.size());
  }
  qnXmlRun& attribute_int(std::string_view name, std::int32_t value) {
    constexpr std::size_t number_room = 11;  // "-2147483648"
    char* const start = room_for(name.size() + number_room + 4);
    char* at = start_attribute(start, name);
    return end_attribute(start, std::to_chars(at, at + number_room, value).ptr);
  }
  // Writes what was gathered and starts over.
  void write(std::ostream& out);
  std::size_t size() const { return used_; }

 private:
  // Room for count more bytes after the run, written in place: pieces go straight to the run's memory,
  // not through a copy on the stack.
  char* room_for(std::size_t count) {
    if (buffer_.size() - used_ < count) grow(count);
    return buffer_.data() + used_;
  }
  void grow(std::size_t count);
  // ' name="' at start; the place after it.
  static char* start_attribute(char* start, std::string_view name) {
    *start = ' ';
    if (!name.empty()) std::memcpy(start + 1, name.data(), name.size());
    char* at = start + 1 + name.size();
    at[0] = '=';
    at[1] = '"';
    return at + 2;
  }
  qnXmlRun& end_attribute(char* start, char* at) {
    *at++ = '"';
    used_ += static_cast<std::size_t>(at - start);
    return *this;
  }

  // All of it is room; the run is its first used_ bytes.
  std::string buffer_;
  std::size_t used_ = 0;
};

class qnExchangeXMLTool {
 public:
  virtual ~qnExchangeXMLTool() = default;

  static void write_prolog(std::ostream& out, std::string_view encoding_name, std::string_view banner);
  static void write_comment(std::ostream& out, std::string_view text);
  // With skip_empty, nothing is written when the name or the value is empty.
  static void write_attribute(std::ostream& out, std::string_view name, std::string_view value, bool skip_empty);
  static void write_attribute_int(std::ostream& out, std::string_view name, std::int32_t value);
  static void write_attribute_double(std::ostream& out, std::string_view name, double value);
  static void write_attribute_bool(std::ostream& out, std::string_view name, bool flag);
  static void write_value_element(std::ostream& out, std::string_view name, std::string_view value);
  static void write_value_element_int(std::ostream& out, std::string_view name, std::int32_t value);
  static void write_value_element_double(std::ostream& out, std::string_view name, double value);
  static void write_value_element_bool(std::ostream& out, std::string_view name, bool value);
};

std::int32_t qn_max_int(std::int32_t a, std::int32_t b);
std::int32_t qn_min_int(std::int32_t a, std::int32_t b);
std::int32_t qn_clamp_int(std::int32_t value, std::int32_t low, std::int32_t high);

// Format 0 is the scene document ("geom"), 2 the extended drawing-element list, anything else the generic
// exchange frame.
void write_exchange_header(std::ostream& out, int format, bool is_3d);
void write_exchange_footer(std::ostream& out, int format, bool is_3d);

void write_color(std::ostream& out, std::string_view name, int red, int green, int blue);
// The values use the stream's own number formatting, so the caller's precision applies.
void write_transform(std::ostream& out, const double (&values)[16], bool sketch);
void write_xyz_attributes(std::ostream& out, double x, double y, double z, std::string_view x_name,
                          std::string_view y_name, std::string_view z_name);
void write_point3D(std::ostream& out, std::string_view name, double x, double y, double z);
// Embedded part and image data is not carried in the exchange text; the call writes nothing.
void write_data_element(std::ostream& out, std::string_view element, std::string_view data, bool binary);

}  // namespace qnlab
