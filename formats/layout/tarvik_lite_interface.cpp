// The layout document around the operations, and the drawing generator run.
#include "formats/layout/tarvik_lite_interface.h"

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "formats/layout/tarvik_lite_log.h"
#include "formats/layout/tarvik_lite_reader.h"
#include "formats/layout/tarvik_lite_xml.h"
#include "platform/replace_file.h"
#include "platform/run_program.h"
#include "platform/text_conversion.h"

// Holds one layout document from reading to the generator run: ReadLayoutFile fills it through a
// reader, the caller completes it, and GenerateTarvikOutput writes it out through WriteXml and
// WriteControlFile and starts the program. Reset gives the common starting state, for the
// constructor and for the reader before it parses. Because it clears Program too, the program path
// has to be set after a layout has been read, or GenerateTarvikOutput returns false at once.
// WriteError is left alone here and belongs to the last generator run.
void CTarvikLiteInterface::Reset() {
  Group.clear();
  Model.clear();
  DisplayName.clear();
  TempDirectory.clear();
  Params.Clear();
  ParamsOrdered = true;
  Program.clear();
  Operations.clear();
}

bool CTarvikLiteInterface::ReadLayoutFile(const std::string& path, const std::string& logFile) {
  CTarvikLiteReader reader;
  const bool read = reader.Read(this, path, logFile);
  if (read) {
    CTarvikLiteLog::ReportInfo(L"Reading Tarvik layout file");
  } else {
    CTarvikLiteLog::ReportError(L"Reading Tarvik layout file");
  }
  return read;
}

std::unique_ptr<CTarvikLiteOperation> CTarvikLiteInterface::CreateOperation(const std::string& type) {
  const std::string lower = tarvik_xml::Lower(type);
  if (lower == "layout") return std::make_unique<CTarvikLiteOperationLayout>();
  if (lower == "batch") return std::make_unique<CTarvikLiteOperationBatch>();
  if (lower == "create") return std::make_unique<CTarvikLiteOperationCreate>();
  return nullptr;
}

void CTarvikLiteInterface::SetProgramPath(const std::string& path) { Program = path; }

bool CTarvikLiteInterface::WriteXml(const std::string& path) const {
  if (path.empty()) return false;
  std::ostringstream text;
  WriteControlFile(text);
  return platform::replace_file(path, text.str(), platform::new_file_mode());
}

// Control data and operations come first and the parameters last, whatever order the template had
// them in.
bool CTarvikLiteInterface::WriteControlFile(std::ostream& out) const {
  if (Operations.empty()) return false;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caddata>\n<control>\n";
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
  // Batch and create operations refuse their content, so an interface that holds only those still
  // gives a document, with no operation element in it.
  for (const auto& operation : Operations) operation->Write(out);
  out << "</control>\n<params";
  tarvik_xml::FlagAttribute(out, "ordered", ParamsOrdered);
  out << ">\n";
  for (int i = 0; i < Params.GetCount(); ++i) {
    const CTarvikLiteParam* parameter = Params.GetAt(i);
    tarvik_xml::ParameterElement(out, "param", "id", "value", parameter->GetNameRef(), parameter->GetValueRef());
  }
  out << "</params>\n</caddata>\n";
  return true;
}

bool CTarvikLiteInterface::GenerateTarvikOutput(const std::string& controlFile) {
  if (Program.empty() || controlFile.empty()) return false;
  CTarvikLiteLog::ReportInfo(L"GenerateTarvikOutput");
  WriteError = 0;
  // Cleared first, so that a value left by an earlier call is not taken for the reason of this
  // failure.
  errno = 0;
  if (!WriteXml(controlFile)) {
    WriteError = errno;
    return false;
  }
  CTarvikLiteLog::ReportInfo(L"Generated XML file");

  // From here on the control file exists, so no branch returns early; each falls through to the
  // removal below.
  bool result = false;
  // Only a full path is started: a bare name would be looked up on PATH.
  if (!std::filesystem::path(Program).is_absolute()) {
    CTarvikLiteLog::ReportError(L"Drawing generator path is not absolute: " + ToWide(Program));
  } else {
    const platform::program_run run = platform::run_program_to_end(Program, {controlFile});
    if (!run.started) {
      CTarvikLiteLog::ReportError(L"Drawing generator could not be started: " + ToWide(Program));
    } else if (!run.finished || run.exit_code < 0) {
      CTarvikLiteLog::ReportError(L"Drawing generator was ended by a signal");
    } else {
      if (run.exit_code != 0)
        CTarvikLiteLog::ReportError(L"Drawing generator exit code: " + std::to_wstring(run.exit_code));
      // An exit code of 113 gives 113 - 100 = 13 as WriteError, while codes up to 100 leave it 0.
      // The result is true in both cases, so a caller has to look at GetWriteError as well.
      if (run.exit_code > kExitWriteRefused) WriteError = run.exit_code - kExitWriteRefused;
      result = true;
    }
  }
  // A failed removal does not change the result.
  std::error_code ignored;
  std::filesystem::remove(controlFile, ignored);
  return result;
}
