#include "satconverter/conversions.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/replace_file.h"
#include "platform/write_failure.h"
#include "satconverter/call_frame.h"
#include "satconverter/temp_folder.h"

namespace {

constexpr const char* default_author = "unknown author";
constexpr const char* default_organization = "unknown organization";

void report(bool show, const char* caption, const outcome& failed) {
  if (show) show_box(caption, failed.error_message());
}

// An input that cannot be read, or an output that cannot be written, is said on standard error whatever the
// info flag: the exit code alone (0) does not tell a caller at a console why nothing was written.
void tell_failure(const std::string& what, const outcome& failed) {
  show_box("qnlab_SatConverterExe", what + ": " + failed.error_message());
}

}  // namespace

namespace {
// The SAT file's bodies and the header texts of the file written from them.
outcome restore_for_export(const std::string& input, ENTITY_LIST& list, std::string& author, std::string& organization,
                           std::string& authorization) {
  AcisOptions options;
  FileInfo info;
  outcome result = restore_sat_file(input, &list, &options, info);
  if (result.ok()) get_sat_header_texts(info, author, organization, authorization);
  return result;
}
}  // namespace

void show_box(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

outcome restore_sat_file(const std::string& path, ENTITY_LIST* list, const AcisOptions*, FileInfo& info) {
  return api_call_frame([&](outcome& result) {
    std::FILE* file = list != nullptr && !path.empty() ? std::fopen(path.c_str(), "r") : nullptr;
    if (file == nullptr) {
      result = outcome(file_not_opened, "file could not be opened: " + path);
      return;
    }
    list->clear();
    result = api_restore_entity_list(file, true, *list);
    if (result.ok()) result = api_get_file_info(info);
    std::fclose(file);
  });
}

void get_sat_header_texts(const FileInfo& info, std::string& author, std::string& organization,
                          std::string& authorization) {
  author = info.product_id().empty() ? default_author : info.product_id();
  organization = default_organization;
  authorization = "unknown authorization";
}

void get_step_header_texts(const St_HeaderProxy& header, std::string& author) {
  author = header.getFileProperty().getAuthorName();
  if (author.empty() || author == "''") author = default_author;
}

std::string step_header_file_name(const std::string& output) {
  const std::size_t slash = output.find_last_of("\\/");
  if (slash == std::string::npos) return "qnlab_stepfile.stp";
  return output.substr(slash + 1, 259);
}

int convert_sat_to_step(const std::string& input, const std::string& output, const std::string& protocol,
                        const std::string& header_path) {
  int written = 0;
  ENTITY_LIST list;
  api_call_frame([&](outcome& result) {
    std::string author, organization, authorization;
    result = restore_for_export(input, list, author, organization, authorization);
    if (!result.ok()) return tell_failure("cannot read " + input, result);
    if (output.empty()) return;
    const bool ap214 = strcasecmp(protocol.c_str(), "AP214") == 0;
    St_HeaderFilePropProxy property;
    property.setAuthorName(author);
    property.setFileName(step_header_file_name(header_path));
    property.setOrganizationName(organization);
    property.setPreprocessorVersion("unknown preprocess");
    property.setOriginatingSystem("ACIS");
    property.setAuthorization(authorization);
    St_HeaderFileDescProxy description;
    description.setDescription("no description");
    description.setImplementationLevel("unknown implementation level");
    St_HeaderFileSchemaProxy schema;
    schema.setObjectIdentifier("");
    schema.setSchema(ap214 ? "AUTOMOTIVE_DESIGN" : "CONFIG_CONTROL_DESIGN");
    api_xstep_set_option("write_ap214", ap214 ? 1 : 0);
    api_xstep_set_option("acis_to_step_attrib_transf", ap214 ? 1 : 0);
    St_HeaderProxy header;
    header.setFileProperty(property);
    header.setFileDescription(description);
    header.setFileSchema(schema);
    result = api_xstep_set_header(header);
    // The products are named after the input: without a name the translator gives them its own.
    if (result.ok()) result = api_xstep_set_product_name(std::filesystem::path(input).stem().string());
    if (!result.ok()) return tell_failure("cannot write " + output, result);
    c_set_cur_dir_to_temp_dir in_temp;
    result = api_xstep_write(list, output, false);
    remove_translator_logs();
    if (result.ok())
      written = 1;
    else
      tell_failure("cannot write " + output, result);
  });
  return written;
}

int convert_sat_to_iges(const std::string& input, const std::string& output) {
  int written = 0;
  ENTITY_LIST list;
  api_call_frame([&](outcome& result) {
    std::string author, organization, authorization;
    result = restore_for_export(input, list, author, organization, authorization);
    if (!result.ok()) return tell_failure("cannot read " + input, result);
    if (output.empty()) return;
    api_xiges_set_header(author, organization, "sent system id unknown", "received system id unknown", 2, 1.0);
    // Without the private temporary folder no log is written: there is no safe place for it.
    const std::optional<std::string> temp = get_temp_path();
    const std::string log_path = temp ? *temp + "/iges_write.log" : std::string();
    api_xiges_Ac2Ig_EOLcharLenForWrite_Set(1);
    api_xiges_Ac2Ig_ConvTrimmedCrvPref_Set(2);
    set_xiges_write_wire_as_copious_opt(0);
    api_xiges_Ac2Ig_TransferAttrib_Set(1);
    c_set_cur_dir_to_temp_dir in_temp;
    result = api_xiges_write(list, output, log_path);
    api_close_xiges();
    if (result.ok())
      written = 1;
    else
      tell_failure("cannot write " + output, result);
  });
  return written;
}

int convert_step_to_sat(const std::string& input, const std::string& output, int major, int minor, bool show_errors) {
  if (major == 0) major = 1;
  int written = 0;
  api_call_frame([&](outcome& result) {
    if (input.empty() || output.empty()) return;
    api_xstep_set_option("step_to_acis_attrib_transf", 1);
    St_HeaderProxy header;
    result = api_xstep_read_header(input, header);
    if (!result.ok()) {
      report(show_errors, "api_xstep_read_header", result);
      return tell_failure("cannot read " + input, result);
    }
    // An input that no longer opens for its entities leaves the list empty; the steps after the read run
    // on it, and the save then says there is nothing to save.
    ENTITY_LIST list;
    if (std::FILE* file = std::fopen(input.c_str(), "rb")) {
      api_xstep_set_option("step_to_acis_attrib_transf", 1);
      result = api_xstep_read(input, list);
      std::fclose(file);
      if (!result.ok()) {
        report(show_errors, "api_xstep_read", result);
        return tell_failure("cannot read " + input, result);
      }
    }
    std::string author;
    get_step_header_texts(header, author);
    FileInfo info;
    info.set_units(1.0);
    info.set_product_id(author);
    result = api_set_file_info(3, info);
    if (!result.ok()) return report(show_errors, "api_set_file_info", result);
    result = api_save_version(major, minor);
    if (!result.ok()) return report(show_errors, "api_save_version ", result);
    std::string text;
    result = api_save_entity_list(text, true, list, nullptr);
    if (!result.ok()) return report(show_errors, "api_save_entity_list", result);
    int error = 0;
    if (!platform::replace_file(output, text, platform::new_file_mode(), &error)) {
      result = outcome(file_not_opened, platform::write_failure_reason(output, error));
      return tell_failure("cannot write " + output, result);
    }
    written = 1;
  });
  return written;
}

void remove_translator_logs() {
  // Only in the translators' own folder: without it they ran in the caller's folder, and files of these names
  // there are the caller's.
  const std::optional<std::string> folder = get_temp_path();
  if (!folder) return;
  for (const char* name : {"tlkit_mesg.log", "TOOLKout.txt"}) unlink((*folder + "/" + name).c_str());
}
