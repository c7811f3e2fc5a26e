// The engine's C exports: a table of jobs, the call log and the test switches.
//   QNLAB_REPORT_LOG=file          every call with its arguments and result, one tab-separated line each
//   QNLAB_REPORT_NO_DIALOGS=ok|cancel  dialogs answer without showing; the preview closes after a paint
//   QNLAB_REPORT_CANCEL_AT=n       the n-th progress call of a job (LlPrintSetBoxTextW or LlPrint) is Cancel
//   QNLAB_REPORT_PRINT_TO=folder   "PRN" writes page pictures there instead of printing
//   QNLAB_REPORT_EXPORT_PATH=folder  the folder that the export dialog answers
#include "outside/report_engine/ll_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/report_engine/core/report_job.h"
#include "outside/report_engine/core/report_render.h"
#include "outside/report_engine/report_ui.h"
#include "platform/owned_folder.h"
#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

using report_engine::ReportJob;

namespace {

std::mutex jobs_mutex;
std::mutex log_mutex;
std::map<int, std::unique_ptr<ReportJob>> jobs;
int next_job = 1;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::wstring Text(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

std::string Escaped(const std::wstring& text) {
  std::string out;
  for (char c : platform::wide_to_utf8(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// One line of the call log: the function, its arguments and "=result".
// Without the log switch a call costs nothing here: the line is only built while the log is on.
class Call {
 public:
  explicit Call(const char* name) : path_(std::getenv("QNLAB_REPORT_LOG")) {
    if (On()) line_ = name;
  }
  Call& operator<<(const wchar_t* text) {
    if (On()) line_ += '\t' + Escaped(Text(text));
    return *this;
  }
  Call& operator<<(long long number) {
    if (On()) line_ += '\t' + std::to_string(number);
    return *this;
  }
  int operator()(int result) {
    if (On()) {
      std::lock_guard<std::mutex> lock(log_mutex);
      std::ofstream(path_, std::ios::app) << line_ << "\t=" << result << '\n';
    }
    return result;
  }

 private:
  bool On() const { return path_ != nullptr && *path_ != '\0'; }

  const char* path_;
  std::string line_;
};

ReportJob* Find(int job) {
  std::lock_guard<std::mutex> lock(jobs_mutex);
  const auto found = jobs.find(job);
  return found == jobs.end() ? nullptr : found->second.get();
}

bool NoDialogs() { return !Env("QNLAB_REPORT_NO_DIALOGS").empty(); }
bool DialogAnswer() { return Env("QNLAB_REPORT_NO_DIALOGS") != "cancel"; }

// Counts a progress call; true when this one is the Cancel that the test switch asks for.
bool CancelledHere(ReportJob& job) {
  ++job.boxCalls;
  const std::string at = Env("QNLAB_REPORT_CANCEL_AT");
  return !at.empty() && std::atoi(at.c_str()) == job.boxCalls;
}

std::wstring Parameter(ReportJob& job, const std::wstring& extension, const std::wstring& key) {
  return job.exportParameters[extension][key];
}

void Copy(const std::wstring& value, wchar_t* buffer, unsigned capacity) {
  if (buffer == nullptr || capacity == 0) return;
  const std::size_t n = std::min<std::size_t>(value.size(), capacity - 1);
  value.copy(buffer, n);
  buffer[n] = L'\0';
}

// The folder an export goes to when none was chosen: the home folder. The export dialog offers it, and
// the job keeps it as the export path, so the caller learns where the file went.
std::wstring DefaultExportFolder() {
  const std::string home = Env("HOME");
  std::error_code ec;
  return platform::utf8_to_wide(home.empty() ? std::filesystem::current_path(ec).string() : home);
}

std::filesystem::path ExportFolder(ReportJob& job) {
  const std::wstring folder = Parameter(job, job.medium, L"Export.Path");
  return std::filesystem::path(platform::wide_to_utf8(folder.empty() ? DefaultExportFolder() : folder));
}

// The name an export's file gets in its folder: a file name, never a path of its own.
std::filesystem::path ExportFileName(ReportJob& job) {
  std::wstring name = Parameter(job, job.medium, L"Export.File");
  if (name.empty()) name = job.medium == L"PDF" ? L"BOM.pdf" : L"BOM.xlsx";
  return std::filesystem::path(platform::wide_to_utf8(name)).filename();
}

// Why no file can be made in the folder, in the system's words; empty when one can.
std::string FolderProblem(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return platform::system_reason(errno);
  if (!S_ISDIR(info.st_mode)) return platform::system_reason(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return platform::system_reason(errno);
  return {};
}

// Hands a written file to the desktop's program for it. xdg-open normally ends at once; a program it runs
// directly may keep it waiting, and then it counts as shown. False, with the reason, when nothing shows it;
// xdg-open's own lines stay off the terminal, the reason says it.
bool ShowResult(const std::filesystem::path& file, std::string& error) {
  const platform::program_run run =
      platform::run_program("xdg-open", {file.string()}, std::chrono::seconds(10), platform::child_output::discarded);
  std::string reason;
  if (!run.started)
    reason = "xdg-open cannot be started (is xdg-utils installed?)";
  else if (run.finished && run.exit_code == 3)
    reason = "xdg-open found no program to open it";
  else if (run.finished && run.exit_code == 4)
    reason = "the program xdg-open chose could not open it";
  else if (run.finished && run.exit_code != 0)
    reason = "xdg-open ended with code " + std::to_string(run.exit_code);
  if (reason.empty()) return true;
  error = file.string() + " was written, but cannot be opened: " + reason;
  return false;
}

// Why the last output or preview failed, for LlGetErrortextW.
std::mutex error_mutex;
std::string last_error;

void RememberError(const std::string& error) {
  std::lock_guard<std::mutex> lock(error_mutex);
  last_error = error;
}

// Writes what the medium asks for once the last page is done: 0, LL_ERR_WRITE_REFUSED less the errno when the
// system refused a file's write, LL_ERR_PRINTING when it could not for another reason, or
// LL_WRN_RESULT_NOT_SHOWN when an export was written but cannot be shown; the reason is remembered.
int Output(ReportJob& job) {
  const report_engine::Layout& layout = job.GetLayout();
  std::string error;
  bool written = true;
  int refused = 0;  // the errno of a file's write the system refused
  if (job.medium == L"PDF" || job.medium == L"XLS") {
    const std::filesystem::path folder = ExportFolder(job);
    const std::filesystem::path file = folder / ExportFileName(job);
    // A folder that is missing or closed is said with the system's reason, not as a file that failed.
    const std::string problem = FolderProblem(folder);
    if (!problem.empty()) {
      written = false;
      error = "The folder " + folder.string() + " cannot be written to: " + problem;
    } else {
      written = job.medium == L"PDF" ? report_engine::WritePdf(layout, file, error)
                                     : report_engine::WriteWorkbook(layout, file, error);
      if (!written) refused = errno;
    }
    if (written && Parameter(job, job.medium, L"Export.ShowResult") == L"1" && !ShowResult(file, error)) {
      RememberError(error);
      return LL_WRN_RESULT_NOT_SHOWN;
    }
  } else if (job.medium == L"PRN") {
    const std::string folder = Env("QNLAB_REPORT_PRINT_TO");
    written = !folder.empty() ? report_engine::WritePagePictures(layout, folder, 100.0, error)
                              : report_engine::PrintPages(layout, error);
    if (!written && !folder.empty()) refused = errno;
  } else if (job.medium == L"PRV") {
    // A folder of this process, so a preview left by a program ended before its job closed is swept later.
    auto folder = std::make_shared<platform::owned_folder>("report-preview-");
    written = !folder->path().empty();
    if (written) {
      const std::filesystem::path file = folder->path() / "preview.qlp";
      const std::string bytes = report_engine::SaveLayout(layout);
      const int fd = platform::open_private_file(file, O_CREAT | O_EXCL | O_WRONLY);
      written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (fd >= 0) ::close(fd);
    }
    if (written) {
      job.previewFile = platform::utf8_to_wide((folder->path() / "preview.qlp").string());
      job.previewFolder = std::move(folder);
    }
    if (!written) error = "the preview file cannot be written";
  }
  // The caller says a failure, with this reason (LlGetErrortextW), in its box and in one line on standard
  // error; the engine adds no line of its own.
  if (!written) RememberError(error);
  if (written) return 0;
  return refused > 0 && refused < 1000 ? LL_ERR_WRITE_REFUSED - refused : LL_ERR_PRINTING;
}

}  // namespace

extern "C" {

int LlJobOpen(int language) {
  int job = 0;
  {
    std::lock_guard<std::mutex> lock(jobs_mutex);
    job = next_job++;
    jobs[job] = std::make_unique<ReportJob>(language);
  }
  Call call("LlJobOpen");
  call << language;
  return call(job);
}

void LlJobClose(int job) {
  Call call("LlJobClose");
  call << job;
  call(0);
  std::lock_guard<std::mutex> lock(jobs_mutex);
  jobs.erase(job);
}

int LlSetOptionStringW(int job, int option, const wchar_t* value) {
  Call call("LlSetOptionStringW");
  call << job << option << value;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->optionStrings[option] = Text(value);
  return call(0);
}

int LlSetOption(int job, int option, std::intptr_t value) {
  Call call("LlSetOption");
  call << job << option << static_cast<long long>(value);
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->options[option] = value;
  return call(0);
}

int LlDefineVariableStart(int job) {
  Call call("LlDefineVariableStart");
  call << job;
  return call(Find(job) != nullptr ? 0 : LL_ERR_BAD_JOB);
}

int LlDefineVariableExtW(int job, const wchar_t* name, const wchar_t* value, int type, const void*) {
  Call call("LlDefineVariableExtW");
  call << job << name << value << type;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (name == nullptr) return call(LL_ERR_PARAMETER);
  j->DefineVariable(name, Text(value));
  return call(0);
}

int LlDefineVariableW(int job, const wchar_t* name, const wchar_t* value) {
  Call call("LlDefineVariableW");
  call << job << name << value;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (name == nullptr) return call(LL_ERR_PARAMETER);
  j->DefineVariable(name, Text(value));
  return call(0);
}

int LlDefineFieldStart(int job) {
  Call call("LlDefineFieldStart");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->StartFields();
  return call(0);
}

int LlDefineFieldExtW(int job, const wchar_t* name, const wchar_t* value, int type, const void*) {
  Call call("LlDefineFieldExtW");
  call << job << name << value << type;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (name == nullptr) return call(LL_ERR_PARAMETER);
  j->DefineField(name, Text(value));
  return call(0);
}

int LlDefineFieldW(int job, const wchar_t* name, const wchar_t* value) {
  Call call("LlDefineFieldW");
  call << job << name << value;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (name == nullptr) return call(LL_ERR_PARAMETER);
  j->DefineField(name, Text(value));
  return call(0);
}

int LlPrintIsVariableUsedW(int job, const wchar_t* name) {
  Call call("LlPrintIsVariableUsedW");
  call << job << name;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  return call(name != nullptr && j->IsUsed(name) ? 1 : 0);
}

int LlPrintIsFieldUsedW(int job, const wchar_t* name) {
  Call call("LlPrintIsFieldUsedW");
  call << job << name;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  return call(name != nullptr && j->IsUsed(name) ? 1 : 0);
}

int LlPrintWithBoxStartW(int job, unsigned objectType, const wchar_t* project, int printOptions, int boxType,
                         std::uintptr_t parent, const wchar_t* title) {
  Call call("LlPrintWithBoxStartW");
  call << job << static_cast<long long>(objectType) << project << printOptions << boxType
       << static_cast<long long>(parent) << title;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  std::string error;
  if (!j->Start(Text(project), error)) {
    RememberError(platform::wide_to_utf8(Text(project)) + ": " + error);
    return call(LL_ERR_NO_PROJECT);
  }
  j->printing = true;
  if (!NoDialogs()) report_engine::StartProgress(parent, Text(title), j->Language());
  return call(0);
}

int LlPrintSetOption(int job, int option, std::intptr_t value) {
  Call call("LlPrintSetOption");
  call << job << option << static_cast<long long>(value);
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->options[1000 + option] = value;
  return call(0);
}

int LlPrintSetOptionStringW(int job, int option, const wchar_t* value) {
  Call call("LlPrintSetOptionStringW");
  call << job << option << value;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  // Option 2 is the medium.
  if (option == 2) j->medium = Text(value);
  j->optionStrings[1000 + option] = Text(value);
  return call(0);
}

int LlPrintGetOptionStringW(int job, int option, wchar_t* buffer, unsigned capacity) {
  Call call("LlPrintGetOptionStringW");
  call << job << option;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  Copy(option == 2 ? j->medium : j->optionStrings[1000 + option], buffer, capacity);
  return call(0);
}

int LlPrintOptionsDialogW(int job, std::uintptr_t parent, const wchar_t* text) {
  Call call("LlPrintOptionsDialogW");
  call << job << static_cast<long long>(parent) << text;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  const bool ok = NoDialogs() ? DialogAnswer() : report_engine::ShowOptionsDialog(*j, parent, Text(text));
  if (j->medium.empty()) j->medium = L"PRN";
  return call(ok ? 0 : LL_ERR_USER_ABORTED);
}

int LlXSetParameterW(int job, int extensionType, const wchar_t* extension, const wchar_t* key, const wchar_t* value) {
  Call call("LlXSetParameterW");
  call << job << extensionType << extension << key << value;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->exportParameters[Text(extension)][Text(key)] = Text(value);
  return call(0);
}

int LlXGetParameterW(int job, int extensionType, const wchar_t* extension, const wchar_t* key, wchar_t* buffer,
                     unsigned capacity) {
  Call call("LlXGetParameterW");
  call << job << extensionType << extension << key;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  Copy(Parameter(*j, Text(extension), Text(key)), buffer, capacity);
  return call(0);
}

int LlPrintGetPrinterInfoW(int job, wchar_t* printer, unsigned printerCapacity, wchar_t* port, unsigned portCapacity) {
  Call call("LlPrintGetPrinterInfoW");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  const bool file = j->medium == L"PDF" || j->medium == L"XLS";
  Copy(j->medium == L"PRV" ? report_engine::EngineText(j->Language(), "preview")
       : file              ? j->medium
                           : report_engine::EngineText(j->Language(), "printer"),
       printer, printerCapacity);
  Copy(file ? Parameter(*j, j->medium, L"Export.File") : std::wstring(), port, portCapacity);
  return call(0);
}

int LlPrintSetBoxTextW(int job, const wchar_t* text, int percent) {
  Call call("LlPrintSetBoxTextW");
  call << job << text << percent;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (CancelledHere(*j)) return call(LL_ERR_USER_ABORTED);
  if (!NoDialogs() && !report_engine::UpdateProgress(Text(text), percent)) return call(LL_ERR_USER_ABORTED);
  return call(0);
}

int LlPrint(int job) {
  Call call("LlPrint");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr || !j->printing) return call(LL_ERR_BAD_JOB);
  if (CancelledHere(*j)) return call(LL_ERR_USER_ABORTED);
  if (j->CurrentPage() == 0 && (j->medium == L"PDF" || j->medium == L"XLS")) {
    // The export dialog comes before the first page: folder and whether to show the result.
    std::wstring folder = Parameter(*j, j->medium, L"Export.Path");
    const std::string hook = Env("QNLAB_REPORT_EXPORT_PATH");
    if (!hook.empty()) folder = platform::utf8_to_wide(hook);
    if (folder.empty()) folder = DefaultExportFolder();
    bool show = Parameter(*j, j->medium, L"Export.ShowResult") == L"1";
    const bool ok = NoDialogs() ? DialogAnswer()
                                : report_engine::ShowExportDialog(*j, 0, folder, show,
                                                                  platform::utf8_to_wide(ExportFileName(*j).string()));
    if (!ok) return call(LL_ERR_USER_ABORTED);
    if (folder.empty()) folder = DefaultExportFolder();
    j->exportParameters[j->medium][L"Export.Path"] = folder;
    j->exportParameters[j->medium][L"Export.ShowResult"] = show ? L"1" : L"0";
  }
  j->OpenPage();
  return call(0);
}

int LlPrintFields(int job) {
  Call call("LlPrintFields");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr || !j->printing) return call(LL_ERR_BAD_JOB);
  return call(j->PlaceRow());
}

int LlPrintFieldsEnd(int job) {
  Call call("LlPrintFieldsEnd");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr || !j->printing) return call(LL_ERR_BAD_JOB);
  return call(j->EndTable());
}

int LlPrintGetCurrentPage(int job) {
  Call call("LlPrintGetCurrentPage");
  call << job;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  return call(j->CurrentPage());
}

int LlPrintEnd(int job, int pages) {
  Call call("LlPrintEnd");
  call << job << pages;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  report_engine::EndProgress();
  if (j->printing) {
    j->printing = false;
    if (j->CurrentPage() > 0) return call(Output(*j));
  }
  return call(0);
}

int LlPreviewDisplayW(int job, const wchar_t* project, const wchar_t* path, std::uintptr_t parent) {
  Call call("LlPreviewDisplayW");
  call << job << project << path << static_cast<long long>(parent);
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  if (j->previewFile.empty()) return call(LL_ERR_PARAMETER);
  std::ifstream in(platform::wide_to_utf8(j->previewFile), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  report_engine::Layout layout = j->GetLayout();
  if (!report_engine::LoadLayout(bytes, layout)) return call(LL_ERR_PARAMETER);
  // The preview is titled as the report is, by its first header line as the first page prints it ("Bill of
  // materials ..."); a report without one by its project's name.
  std::wstring title =
      layout.project.header.empty() ? std::wstring() : ReportJob::LineText(layout, layout.project.header.front(), 1);
  if (title.empty())
    title = platform::utf8_to_wide(std::filesystem::path(platform::wide_to_utf8(Text(project))).stem().string());
  if (report_engine::ShowPreview(layout, parent, title, NoDialogs())) return call(0);
  RememberError("the preview window cannot be shown");
  return call(LL_ERR_PRINTING);
}

int LlPreviewDeleteFilesW(int job, const wchar_t* project, const wchar_t* path) {
  Call call("LlPreviewDeleteFilesW");
  call << job << project << path;
  ReportJob* j = Find(job);
  if (j == nullptr) return call(LL_ERR_BAD_JOB);
  j->previewFolder.reset();
  j->previewFile.clear();
  return call(0);
}

int LlGetErrortextW(int error, wchar_t* buffer, unsigned capacity) {
  Call call("LlGetErrortextW");
  call << error;
  std::string text;
  if (error == LL_ERR_PRINTING || error == LL_WRN_RESULT_NOT_SHOWN || error == LL_ERR_NO_PROJECT ||
      LlRefusedWriteError(error) != 0) {
    std::lock_guard<std::mutex> lock(error_mutex);
    text = last_error;
  }
  Copy(platform::utf8_to_wide(text), buffer, capacity);
  return call(0);
}

}  // extern "C"
