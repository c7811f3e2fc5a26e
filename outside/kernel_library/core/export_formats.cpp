// Format table, option store, options files and the write path.
#include "outside/kernel_library/core/export_formats.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_atomic_file.h"
#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_string_list.h"
#include "kernel/scene/qn_export_options.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/api_xml.h"
#include "outside/kernel_library/drawing/geometry_check.h"
#include "platform/replace_file.h"
#include "platform/written_name.h"

namespace qnlab::qnapi {
namespace {

std::vector<export_format> make_table() {
  const std::vector<std::string> dwg_dxf_keys = {
      "DXF_DWG_VERSION",  "LAYER_MAPPING",  "LINESTYLE_MAPPING", "CREATE_ATTRIBUTES",    "CREATE_BLOCK",
      "CREATE_INFOPOINT", "ENABLE_MAPPING", "SEGMENTS_PER_PI",   "DNN_3D_OUTPUT_FORMAT", "STRUCTURE_MAPPING"};
  const std::vector<std::string> mesh_keys = {"DECIMAL_PLACES", "SEGMENTS_PER_PI", "NORMALIZE"};
  std::vector<std::string> stl_keys = mesh_keys;
  stl_keys.push_back("ASCII_OUTPUT");
  return {
      {"DXF",
       {"Dxf"},
       8,
       true,
       false,
       false,
       "dxf",
       {{"DXF_DWG_VERSION", "12"},
        {"CREATE_BLOCK", "false"},
        {"ENABLE_MAPPING", "false"},
        {"VIEW_DIRECTION", "7"},
        {"HIDDENLINE", "false"}},
       dwg_dxf_keys},
      {"DXF 3D", {"Dxf3D"}, 20, false, true, false, "dxf", {{"SEGMENTS_PER_PI", "18"}}, dwg_dxf_keys},
      {"PNG",
       {},
       15,
       true,
       true,
       false,
       "png",
       {{"WIDTH", "512"}, {"HEIGHT", "512"}, {"BACKGROUNDCOLOR", "16777215"}, {"VIEW_DIRECTION", "7"}},
       {"WIDTH", "HEIGHT", "BACKGROUNDCOLOR", "VIEW_DIRECTION"}},
      {"Pdf",
       {},
       11,
       true,
       false,
       false,
       "pdf",
       {{"WIDTH", "210"}, {"HEIGHT", "297"}},
       {"EMBEDDED_FONTS", "SHX_TEXT_AS_GEOMETRY", "", "WIDTH", "HEIGHT"}},
      {"PDF 3D", {}, 17, false, true, false, "pdf", {{"LAYOUT_FILE", ""}, {"WEIGHT", ""}, {"ATTRIBUTES", ""}}, {}},
      {"Stereolithography (STL)",
       {"STL"},
       23,
       false,
       true,
       false,
       "stl",
       {{"SEGMENTS_PER_PI", "18"}, {"ASCII_OUTPUT", "true"}, {"DECIMAL_PLACES", "3"}},
       stl_keys},
      {"OBJ",
       {"Alias/Wavefront OBJ"},
       21,
       false,
       true,
       false,
       "obj",
       {{"SEGMENTS_PER_PI", "18"}, {"DECIMAL_PLACES", "3"}},
       mesh_keys},
      {"Step", {}, 2, false, true, false, "stp", {{"STEP_SCHEME", "1"}}, {"STEP_SCHEME", "OPTIMIZED_FOR_UGS"}},
      {"XML", {"Xml"}, 6, true, true, true, "xml", {}, {"CREATE_ARCHIVE"}},
  };
}

std::vector<export_format>& table() {
  static std::vector<export_format> formats = make_table();
  return formats;
}

bool hide_internal = false;

std::map<const export_format*, option_map>& store() {
  static std::map<const export_format*, option_map> options;
  return options;
}

// What qnApi.defaults.xml set, applied again after a reset.
std::map<const export_format*, option_map>& file_defaults() {
  static std::map<const export_format*, option_map> options;
  return options;
}

bool names_format(std::string_view name, const export_format& format) {
  if (same_ascii_name(name, format.name)) return true;
  for (const auto& alias : format.aliases) {
    if (same_ascii_name(name, alias)) return true;
  }
  return false;
}

bool faulted(format_fault fault, const export_format& format) {
  for (const auto& name : fault_format_names(fault)) {
    if (names_format(name, format)) return true;
  }
  return false;
}

// An attribute value: the XML special characters escaped, and line ends and tabs as character references
// so that they read back unchanged.
std::string xml_escaped(std::string_view text) {
  qn_astring escaped;
  qn_escape_xml_text(std::string(text).c_str(), escaped);
  std::string out;
  for (const char* c = escaped.c_str(); *c != 0; ++c) {
    if (*c == '\n' || *c == '\r' || *c == '\t') {
      out += "&#" + std::to_string(static_cast<int>(*c)) + ";";
    } else {
      out += *c;
    }
  }
  return out;
}

}  // namespace

export_format* find_format(std::string_view name) {
  for (auto& format : table()) {
    if (names_format(name, format)) return &format;
  }
  return nullptr;
}

export_format* find_format_by_number(std::int32_t number) {
  for (auto& format : table()) {
    if (number != 0 && format.number == number) return &format;
  }
  return nullptr;
}

bool set_format_writer(std::string_view name, scene_writer writer) {
  export_format* format = find_format(name);
  if (format == nullptr) return false;
  format->writer = writer;
  return true;
}

bool format_exists(const export_format& format) {
  return format.writer != nullptr && !faulted(format_fault::hide, format);
}

std::vector<const export_format*> listed_formats() {
  std::vector<const export_format*> listed;
  for (const auto& format : table()) {
    if (format_exists(format) && !(hide_internal && format.internal)) listed.push_back(&format);
  }
  return listed;
}

void set_hide_internal_formats(bool hide) { hide_internal = hide; }

option_map& format_options(const export_format& format) {
  auto [it, added] = store().try_emplace(&format);
  if (added) {
    it->second["TARGETFILE_ASK"] = "true";
    const auto defaults = file_defaults().find(&format);
    if (defaults != file_defaults().end()) {
      for (const auto& [key, value] : defaults->second) it->second[key] = value;
    }
  }
  return it->second;
}

void load_option_defaults(const std::filesystem::path& folder) {
  // <qnApiDefaults><format name="PDF 3D"><option key="LAYOUT_FILE" value="..."/></format></qnApiDefaults>
  xml_element root;
  if (!read_xml_file(folder / "qnApi.defaults.xml", root) || root.name != "qnApiDefaults") return;
  for (const auto& element : root.children) {
    export_format* format = element.name == "format" ? find_format(element.attribute("name")) : nullptr;
    if (format == nullptr) continue;
    for (const auto& option : element.children) {
      const std::string key = option.attribute("key");
      if (option.name != "option" || key.empty()) continue;
      std::string value = option.attribute("value");
      // A relative layout file is taken from the defaults file's folder.
      if (same_ascii_name(key, "LAYOUT_FILE") && !value.empty() && std::filesystem::path(value).is_relative()) {
        value = (folder / value).string();
      }
      file_defaults()[format][key] = value;
      format_options(*format)[key] = value;
    }
  }
}

void reset_option_store() {
  store().clear();
  hide_internal = false;
}

bool write_options_file(const export_format& format, const option_map& options, const std::filesystem::path& file) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<qnExportOptionsFile version=\"1\"><format name=\"" << xml_escaped(format.name) << "\">\n";
  for (const auto& [key, value] : options) {
    out << "  <option key=\"" << xml_escaped(key) << "\" value=\"" << xml_escaped(value) << "\"/>\n";
  }
  out << "</format></qnExportOptionsFile>\n";
  const std::string bytes = out.str();
  qn_atomic_file target;
  return target.open(file) && target.write(bytes.data(), bytes.size()) && target.commit();
}

bool read_options_file(const std::filesystem::path& file, export_format*& format, option_map& options) {
  format = nullptr;
  options.clear();
  xml_element root;
  if (!read_xml_file(file, root) || root.name != "qnExportOptionsFile") return false;
  for (const auto& element : root.children) {
    if (element.name != "format") continue;
    format = find_format(element.attribute("name"));
    if (format == nullptr) return false;
    for (const auto& option : element.children) {
      const std::string key = option.attribute("key");
      if (option.name == "option" && !key.empty()) options[key] = option.attribute("value");
    }
    return true;
  }
  return false;
}

export_format* options_from_object(const qnExportOptions& object, option_map& options) {
  options.clear();
  export_format* format = find_format_by_number(object.get_format_number());
  if (format == nullptr) return nullptr;
  qn_string_list values;
  object.get_values(values);
  auto text = [&](int index) {
    const qn_wstring* value = values.at(index);
    return value == nullptr ? std::string() : to_utf8(value->c_str());
  };
  // Format number, target, ask flag, spare, preview handle, then the format's own values.
  options["TARGETFILE"] = text(1);
  options["TARGETFILE_ASK"] = text(2);
  for (std::size_t i = 0; i < format->value_keys.size(); ++i) {
    const int index = 5 + static_cast<int>(i);
    if (!format->value_keys[i].empty() && index < values.size()) options[format->value_keys[i]] = text(index);
  }
  return format;
}

namespace {

// The target as named, before the format's extension is added.
std::filesystem::path named_target(const option_map& options, const std::string& target_override) {
  std::string target = target_override.empty() ? option_text(options, "TARGETFILE") : target_override;
  if (target.empty()) {
    const char* fallback = std::getenv("VRD_INIT_FILENAME");
    if (fallback != nullptr) target = fallback;
  }
  return target;
}

bool names_folder(const std::filesystem::path& target) {
  std::error_code folder_error;
  return !target.empty() && std::filesystem::is_directory(target, folder_error);
}

}  // namespace

std::filesystem::path export_target(const export_format& format, const option_map& options,
                                    const std::string& target_override) {
  std::filesystem::path path = named_target(options, target_override);
  if (path.empty()) return {};
  // A target naming a folder is no file name: the extension would send the file beside the folder while the
  // caller reports the folder as written.
  if (names_folder(path)) return {};
  // A device, FIFO, socket or descriptor is written into under the name given.
  path = platform::with_extension(path, format.extension);
  if (path.filename().empty()) return {};
  return path;
}

bool asks_for_target(const option_map& options) {
  std::string value = option_text(options, "TARGETFILE_ASK");
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "true" || value == "1";
}

bool write_scene(const qnGeomScene& scene, const export_format& format, option_map options,
                 const std::string& target_override) {
  // A refusal that is no system call's failure leaves errno 0: the caller has no system reason to give.
  const auto refuse = [] {
    errno = 0;
    return false;
  };
  if (!format_exists(format)) return refuse();
  const std::filesystem::path path = export_target(format, options, target_override);
  if (path.empty() && names_folder(named_target(options, target_override))) {
    // The system's own word for a folder where a file is to be written, so that the caller can say why.
    errno = EISDIR;
    return false;
  }
  if (path.empty() || faulted(format_fault::fail, format)) return refuse();
  // Geometry a writer cannot carry would come out as an empty or unreadable file reported as written. The
  // scene document is the internal form and holds the record as it is.
  if (!format.internal) {
    if (const std::string problem = drawing::unwritable_geometry(scene); !problem.empty()) {
      report_refusal("the " + format.name + " export to " + path.string(), problem);
      return refuse();
    }
  }
  options["TARGETFILE"] = path.string();

  // From here a failure leaves the errno of the step that failed, so that the caller can say why. The writers
  // write by name: into the write's private folder, which the commit renames the file out of.
  const bool partial = faulted(format_fault::partial, format);
  const bool written = platform::write_by_library(path, [&](const std::string& name) {
    if (!format.writer(scene, options, name)) return false;
    if (partial) {
      std::error_code error;
      const auto size = std::filesystem::file_size(name, error);
      if (!error) std::filesystem::resize_file(name, size / 2, error);
    }
    return true;
  });
  if (!written) return false;
  if (partial) return refuse();
  return true;
}

}  // namespace qnlab::qnapi
