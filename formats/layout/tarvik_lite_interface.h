// One drawing-generator layout in memory: control data, parameters and operations. It reads a layout
// template, lets its caller complete the operations, writes the whole as a control file and runs the
// drawing generator program on it, waiting until the program ends.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "formats/layout/tarvik_lite_operation.h"
#include "formats/layout/tarvik_lite_param_list.h"

class CTarvikLiteInterface {
 public:
  CTarvikLiteInterface() { Reset(); }
  CTarvikLiteInterface(const CTarvikLiteInterface&) = delete;
  CTarvikLiteInterface& operator=(const CTarvikLiteInterface&) = delete;
  virtual ~CTarvikLiteInterface() = default;

  void Reset();
  // Replaces everything held by the file's content (the reader resets first). logFile, when not empty,
  // receives the reader's log records.
  bool ReadLayoutFile(const std::string& path, const std::string& logFile);
  // "layout", "batch" or "create" in any letter case; null for any other text. The caller appends it.
  static std::unique_ptr<CTarvikLiteOperation> CreateOperation(const std::string& type);

  void SetModel(const std::wstring& model) { Model = model; }
  const std::wstring& GetModel() const { return Model; }
  void SetDisplayName(const std::wstring& name) { DisplayName = name; }
  const std::wstring& GetDisplayName() const { return DisplayName; }
  // The drawing generator's full path.
  void SetProgramPath(const std::string& path);
  const std::string& GetProgramPath() const { return Program; }
  CTarvikLiteParamList& GetParams() { return Params; }
  std::vector<std::unique_ptr<CTarvikLiteOperation>>& GetOperations() { return Operations; }
  const std::vector<std::unique_ptr<CTarvikLiteOperation>>& GetOperations() const { return Operations; }

  // Writes the control file through a temporary file renamed into place. With no operations the file
  // is written empty. False for an empty path or a file that cannot be written.
  bool WriteXml(const std::string& path) const;
  // The whole document; nothing, and false, without operations.
  bool WriteControlFile(std::ostream& out) const;
  // Writes the control file, runs the program on it (argument vector, no shell, waited for without a
  // time limit) and removes the control file. True when the program ran to its end: an exit code other
  // than 0 is logged, a program that cannot be started or is ended by a signal is a failure.
  bool GenerateTarvikOutput(const std::string& controlFile);
  // The errno of the last GenerateTarvikOutput's failed write: the control file's, or that of an output the
  // drawing generator could not write (told by its exit code); else 0.
  int GetWriteError() const { return WriteError; }

  // The drawing generator's exit code for an output the system refused to write: this number plus the errno,
  // so that the program that started it can say why. Error numbers that would not fit below 256 are not told.
  static constexpr int kExitWriteRefused = 100;
  static constexpr int kMaxToldError = 255 - kExitWriteRefused;

 private:
  std::wstring Group;
  std::wstring Model;
  std::wstring DisplayName;
  std::string TempDirectory;
  CTarvikLiteParamList Params;
  bool ParamsOrdered = true;
  std::vector<std::unique_ptr<CTarvikLiteOperation>> Operations;
  std::string Program;
  int WriteError = 0;
};
