// A dimension drawing of an assembly through the drawing generator: the kernel library projects the
// requested standard views and writes each as a DXF file, a layout template receives those files, the
// output names and the title texts, and the drawing generator turns it into the output files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "configurator/kernel_client/vep_parameter.h"
#include "configurator/services/vep_file_util.h"
#include "platform/owned_folder.h"

class COutputKernel;

class qnTarvikCreator {
 public:
  qnTarvikCreator() = default;
  qnTarvikCreator(const qnTarvikCreator&) = delete;
  qnTarvikCreator& operator=(const qnTarvikCreator&) = delete;
  // Deletes the DXF files the run made.
  virtual ~qnTarvikCreator();

  void SetApi(COutputKernel* api) { Api = api; }
  void SetAssembly(std::int32_t assembly) { Assembly = assembly; }
  void SetTemplate(const std::string& path) { Template = path; }
  // The layout file handed to the drawing generator, written for the run and removed after it; its
  // folder also receives the temporary DXF and options files.
  void SetLayoutXmlFile(const std::string& path) { Layout = path; }
  void SetProgramPath(const std::string& path) { Program = path; }
  // The outputs' path without extension; with `asGiven` (a device or descriptor), the name every output goes to.
  void SetOutputFile(const std::string& path, bool asGiven = false) {
    Output = path;
    OutputAsGiven = asGiven;
  }

  // False, changing nothing, when the view number is already listed.
  bool AddView(std::int32_t number, const std::string& file);
  bool HasView(std::int32_t number) const;
  CVepParameterList& GetTextParams() { return TextParams; }

  // The DXF files of all requested views; true when at least one was made.
  virtual bool CreateViewFiles();
  std::string GetViewFile(std::int32_t number) const;
  // A name from the template as it stands when that file exists, else its file part in the template's
  // folder when that exists, else empty.
  std::string ResolveTemplateFile(const std::string& name) const;
  // The whole run; true when the drawing generator ran to its end.
  bool ProcessTvLite();
  // The output file that exists after the run (the last one assigned); empty when none.
  const std::string& GetOutputFile() const { return Result; }
  const std::vector<std::string>& GetOutputNames() const { return OutputNames; }
  // After a run whose views, layout file or output could not be written: that file and the errno; else empty
  // and 0.
  const std::string& GetFailedFile() const { return FailedFile; }
  int GetWriteError() const { return WriteError; }

  // 1 "top", 2 "front", 3 "right", 4 "bottom", 5 "back", 6 "left", 7 "iso" (exactly so); 0 otherwise.
  static std::int32_t ViewNumber(const std::wstring& projection);

 private:
  // A folder of this process in the private temporary folder for the views and their options file: inputs of
  // the generator, never the user's, and gone with the process however it ends (a signal included).
  std::string TemporaryFolder();

  COutputKernel* Api = nullptr;
  std::vector<std::pair<std::int32_t, std::string>> Views;
  std::int32_t Assembly = -1;
  std::string Template;
  std::string Layout;
  std::string Program;
  std::string Output;
  bool OutputAsGiven = false;
  std::vector<std::string> OutputNames;
  CVepParameterList TextParams;
  std::string Result;
  std::string FailedFile;
  int WriteError = 0;
  CVepFileUtil FileUtil;
  std::unique_ptr<platform::owned_folder> ViewFolder;
};
