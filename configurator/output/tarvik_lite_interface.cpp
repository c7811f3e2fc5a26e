// The layout document around the operations, and the drawing generator run.
#include "configurator/output/tarvik_lite_interface.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "configurator/output/tarvik_lite_reader.h"
#include "configurator/output/tarvik_lite_xml.h"
#include "configurator/services/vep_log_util.h"
#include "platform/replace_file.h"
#include "platform/run_program.h"
#include "platform/text_conversion.h"

namespace {

// The folder part of a path written with "/" or "\"; empty when it has none.
std::string FolderOf(const std::string& path) {
  // The last separator of either kind counts: "out/tmp\a.xml" gives "out/tmp", and "a.xml" gives
  // an empty string.
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Drops everything, the program path and the file search folders included. The reader calls this
// at the start of each buffer, so SetProgramPath has to come after ReadLayoutFile, not before it.
void CTarvikLiteInterface::Reset() {
  Group.clear();
  Model.clear();
  DisplayName.clear();
  TempDirectory.clear();
  Params.Clear();
  ParamsOrdered = true;
  Program.clear();
  FileUtil = CVepFileUtil();
  Operations.clear();
}

bool CTarvikLiteInterface::ReadLayoutFile(const std::string& path, const std::string& logFile) {
  CTarvikLiteReader reader;
  const bool read = reader.Read(this, path, logFile);
  if (read) {
    GetRootLogger()->Info(L"Reading Tarvik layout file");
    // Added only after the read, because the reader's Reset replaces FileUtil and would lose a
    // folder added earlier.
    FileUtil.AddFolder(FolderOf(path));
  } else {
    GetRootLogger()->Error(L"Reading Tarvik layout file");
  }
  return read;
}

// The type matches in any letter case. An unknown type gives null, which the caller must check;
// the reader then ignores the elements inside that operation.
std::unique_ptr<CTarvikLiteOperation> CTarvikLiteInterface::CreateOperation(const std::string& type) {
  const std::string lower = tarvik_xml::Lower(type);
  if (lower == "layout") return std::make_unique<CTarvikLiteOperationLayout>();
  if (lower == "batch") return std::make_unique<CTarvikLiteOperationBatch>();
  if (lower == "create") return std::make_unique<CTarvikLiteOperationCreate>();
  return nullptr;
}

void CTarvikLiteInterface::SetProgramPath(const std::string& path) {
  Program = path;
  FileUtil.AddFolder(FolderOf(path));
}

bool CTarvikLiteInterface::WriteXml(const std::string& path) const {
  if (path.empty()) return false;
  std::ostringstream text;
  WriteControlFile(text);
  // The document is built in memory first and handed over in one piece. Mode 0644 lets the owner
  // write and everyone read.
  return platform::replace_file(path, text.str(), 0644);
}

bool CTarvikLiteInterface::WriteControlFile(std::ostream& out) const {
  // Tested before the first output, so without operations the stream is left untouched.
  if (Operations.empty()) return false;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caddata>\n<control>\n";
  // The three elements are written even when their value is empty; Attribute then leaves out the
  // value attribute and the bare element remains.
  for (const auto& [element, value] :
       {std::pair{"group", &Group}, std::pair{"model", &Model}, std::pair{"displayname", &DisplayName}}) {
    out << '<' << element;
    tarvik_xml::Attribute(out, "value", *value);
    out << "/>\n";
  }
  if (!TempDirectory.empty()) {
    out << "<directories";
    tarvik_xml::Attribute(out, "tmp", TempDirectory);
    out << "/>\n";
  }
  // The operations write themselves in list order, inside the control element that is closed right
  // after.
  for (const auto& operation : Operations) operation->Write(out);
  out << "</control>\n<params";
  tarvik_xml::FlagAttribute(out, "ordered", ParamsOrdered);
  out << ">\n";
  for (int i = 0; i < Params.GetCount(); ++i) {
    const CVepParameter* parameter = Params.GetAt(i);
    tarvik_xml::ParameterElement(out, "param", "id", "value", parameter->GetNameRef(), parameter->GetValueRef());
  }
  out << "</params>\n</caddata>\n";
  return true;
}

// True means that the generator ran to its end, not that it succeeded: an exit code of 3 is logged
// and still gives true. A relative path, a failed start or an end by a signal gives false.
bool CTarvikLiteInterface::GenerateTarvikOutput(const std::string& controlFile) {
  if (Program.empty() || controlFile.empty()) return false;
  CVepLogger* log = GetRootLogger();
  log->Info(L"GenerateTarvikOutput");
  if (!WriteXml(controlFile)) return false;
  log->Info(L"Generated XML file");

  bool result = false;
  // Only a full path is started: a bare name would be looked up on PATH.
  if (!std::filesystem::path(Program).is_absolute()) {
    log->Error(L"Drawing generator path is not absolute: " + ToWide(Program));
  } else {
    // The path of the control file is the only argument the generator gets.
    const platform::program_run run = platform::run_program_to_end(Program, {controlFile});
    if (!run.started) {
      log->Error(L"Drawing generator could not be started: " + ToWide(Program));
    } else if (!run.finished || run.exit_code < 0) {
      log->Error(L"Drawing generator was ended by a signal");
    } else {
      if (run.exit_code != 0) log->Error(L"Drawing generator exit code: " + std::to_wstring(run.exit_code));
      result = true;
    }
  }
  std::error_code ignored;
  // The control file is removed after success and failure alike, so a caller cannot read it
  // afterwards. The error_code overload keeps a failed removal from throwing or changing the
  // result.
  std::filesystem::remove(controlFile, ignored);
  return result;
}
