// Writers of the exchange XML: declaration, comments, attributes, one-attribute elements and the
// document frames. Values are written as given; callers escape them first.
#pragma once

#include <cstdint>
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
    buffer_.append(piece);
    return *this;
  }
  // ' name="value"'
  qnXmlRun& attribute(std::string_view name, std::string_view value);
  qnXmlRun& attribute_int(std::string_view name, std::int32_t value);
  // Writes what was gathered and starts over.
  void write(std::ostream& out);
  std::size_t size() const { return buffer_.size(); }

 private:
  // ' name="value"', or ' name="number"' when is_number.
  void append_attribute(std::string_view name, std::string_view value, std::int32_t number, bool is_number);

  std::string buffer_;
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
