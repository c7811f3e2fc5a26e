// Writers of the exchange XML: every piece goes straight to the caller's narrow stream, without indentation.
#include "kernel/scene/qn_exchange_xml_tool.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "kernel/scene/qn_exchange_tools.h"

namespace qnlab {
namespace {

void write_number_attribute(std::ostream& out, std::string_view name, const std::string& number) {
  if (name.empty()) return;
  qnXmlRun().attribute(name, number).write(out);
}

}  // namespace

namespace {

// Buffers of finished runs; runs nest (an element's run may be open while its children write), so more
// than one may be out at a time.
std::vector<std::string>& spare_run_buffers() {
  thread_local std::vector<std::string> spare;
  return spare;
}

}  // namespace

qnXmlRun::qnXmlRun() {
  std::vector<std::string>& spare = spare_run_buffers();
  if (!spare.empty()) {
    buffer_ = std::move(spare.back());
    spare.pop_back();
  }
}

qnXmlRun::~qnXmlRun() {
  // A few buffers of a usual size are kept; an unusually large one goes back to the system.
  constexpr std::size_t kept_buffers = 8;
  constexpr std::size_t kept_capacity = 1 << 16;
  std::vector<std::string>& spare = spare_run_buffers();
  if (spare.size() < kept_buffers && buffer_.capacity() <= kept_capacity) spare.push_back(std::move(buffer_));
}

void qnXmlRun::grow(std::size_t count) {
  constexpr std::size_t first_room = 256;
  buffer_.resize(std::max({used_ + count, 2 * buffer_.size(), first_room}));
}

void qnXmlRun::write(std::ostream& out) {
  if (used_ == 0) return;
  out.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void qnExchangeXMLTool::write_prolog(std::ostream& out, std::string_view encoding_name, std::string_view banner) {
  out << "<?xml version=\"1.0\" encoding=\"" << encoding_name << "\"?>\n";
  if (banner.empty()) return;
  out << "<!--" << std::string(79, '=') << '\n' << banner << '\n' << std::string(81, '=') << "-->\n";
}

void qnExchangeXMLTool::write_comment(std::ostream& out, std::string_view text) {
  if (!text.empty()) out << "<!-- " << text << " -->\n";
}

void qnExchangeXMLTool::write_attribute(std::ostream& out, std::string_view name, std::string_view value,
                                        bool skip_empty) {
  if (skip_empty && (name.empty() || value.empty())) return;
  qnXmlRun().attribute(name, value).write(out);
}

void qnExchangeXMLTool::write_attribute_int(std::ostream& out, std::string_view name, std::int32_t value) {
  if (name.empty()) return;
  qnXmlRun().attribute_int(name, value).write(out);
}

void qnExchangeXMLTool::write_attribute_double(std::ostream& out, std::string_view name, double value) {
  write_number_attribute(out, name, qnExchangeTools::double_to_text(value));
}

void qnExchangeXMLTool::write_attribute_bool(std::ostream& out, std::string_view name, bool flag) {
  if (name.empty()) return;
  out << ' ' << name << (flag ? "=\"true\"" : "=\"false\"");
}

void qnExchangeXMLTool::write_value_element(std::ostream& out, std::string_view name, std::string_view value) {
  if (name.empty()) return;
  qnXmlRun run;
  run.text("<").text(name);
  if (!value.empty()) run.attribute("value", value);
  run.text("/>\n").write(out);
}

void qnExchangeXMLTool::write_value_element_int(std::ostream& out, std::string_view name, std::int32_t value) {
  if (name.empty()) return;
  qnXmlRun().text("<").text(name).attribute_int("value", value).text("/>\n").write(out);
}

void qnExchangeXMLTool::write_value_element_double(std::ostream& out, std::string_view name, double value) {
  if (name.empty()) return;
  out << '<' << name;
  write_attribute_double(out, "value", value);
  out << "/>\n";
}

void qnExchangeXMLTool::write_value_element_bool(std::ostream& out, std::string_view name, bool value) {
  if (name.empty()) return;
  out << '<' << name;
  write_attribute_bool(out, "value", value);
  out << "/>\n";
}

std::int32_t qn_max_int(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t qn_min_int(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t qn_clamp_int(std::int32_t value, std::int32_t low, std::int32_t high) {
  return qn_min_int(qn_max_int(value, low), high);
}

void write_exchange_header(std::ostream& out, int format, bool is_3d) {
  switch (format) {
    case 0:
      qnExchangeXMLTool::write_prolog(out, "UTF-8", "qnLab geom format 0.1");
      out << "<geom>\n";
      break;
    case 2:
      qnExchangeXMLTool::write_prolog(out, "UTF-8", "trelvane extended geom format 0.1");
      out << (is_3d ? "<VrdDrwElemList3D>\n" : "<VrdDrwElemList2D>\n");
      break;
    default:
      qnExchangeXMLTool::write_prolog(out, "UTF-8", "qnLab exchange format");
      out << "<qnExchange><version";
      qnExchangeXMLTool::write_attribute_int(out, "major", 0);
      qnExchangeXMLTool::write_attribute_int(out, "minor", 1);
      out << "/>\n<geomdescription type=\"vep\"/>\n";
      break;
  }
}

void write_exchange_footer(std::ostream& out, int format, bool is_3d) {
  switch (format) {
    case 0:
      out << "</geom>\n";
      break;
    case 2:
      out << (is_3d ? "</VrdDrwElemList3D>\n" : "</VrdDrwElemList2D>\n");
      break;
    default:
      out << "</qnExchange>\n";
      break;
  }
}

void write_color(std::ostream& out, std::string_view name, int red, int green, int blue) {
  out << "<color";
  qnExchangeXMLTool::write_attribute(out, "name", name, true);
  qnExchangeXMLTool::write_attribute_int(out, "red", red);
  qnExchangeXMLTool::write_attribute_int(out, "green", green);
  qnExchangeXMLTool::write_attribute_int(out, "blue", blue);
  out << "/>\n";
}

void write_transform(std::ostream& out, const double (&values)[16], bool sketch) {
  out << (sketch ? "<sketch_transform" : "<transform");
  for (int i = 0; i < 16; ++i) out << " M" << i << "=\"" << values[i] << '"';
  out << "/>\n";
}

void write_xyz_attributes(std::ostream& out, double x, double y, double z, std::string_view x_name,
                          std::string_view y_name, std::string_view z_name) {
  qnExchangeXMLTool::write_attribute_double(out, x_name, x);
  qnExchangeXMLTool::write_attribute_double(out, y_name, y);
  qnExchangeXMLTool::write_attribute_double(out, z_name, z);
}

void write_point3D(std::ostream& out, std::string_view name, double x, double y, double z) {
  out << "<point3D";
  qnExchangeXMLTool::write_attribute(out, "name", name, true);
  write_xyz_attributes(out, x, y, z, "x", "y", "z");
  out << "/>\n";
}

void write_data_element(std::ostream&, std::string_view, std::string_view, bool) {}

}  // namespace qnlab
