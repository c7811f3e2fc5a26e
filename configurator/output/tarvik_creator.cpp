// The dimension-drawing run: view files, template, generator, outputs moved into place.
#include "configurator/output/tarvik_creator.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "configurator/output/output_kernel.h"
#include "configurator/output/tarvik_lite_application_log.h"
#include "formats/layout/tarvik_lite_interface.h"
#include "kernel/base/qn_utf.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace {

namespace fs = std::filesystem;

// Paths are UTF-8; the kernel library takes UTF-16.
std::u16string U16(const std::string& text) {
  const std::unique_ptr<char16_t[]> wide = qn_utf8_to_wide(text.c_str());
  return wide ? std::u16string(wide.get()) : std::u16string();
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

bool IsReadableFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && std::ifstream(path).good();
}

// Puts a finished output of the run's private folder in place through the programs' one writer: a file at
// the target keeps its old content until the new one is whole, a device or FIFO there is written into. False
// with the errno of the step that failed.
bool MoveInto(const fs::path& from, const fs::path& to, int& cause) {
  platform::file_read outcome = platform::file_read::read;
  std::uint64_t size = 0;
  errno = 0;
  const int in = platform::open_regular_file(from, outcome, size);
  if (in < 0) {
    cause = outcome == platform::file_read::not_regular ? EINVAL : errno != 0 ? errno : EIO;
    return false;
  }
  std::string bytes;
  outcome = platform::read_open_file(in, size, std::numeric_limits<std::uint64_t>::max(), bytes, cause);
  close(in);
  if (outcome != platform::file_read::read) return false;
  return platform::replace_file(to, bytes, platform::new_file_mode(), &cause);
}

// The DXF export options the views are written with: set for the views, put back afterwards, so that the
// user's own DXF exports keep theirs (and asking for their file).
constexpr std::pair<const char16_t*, const char16_t*> kViewOptions[] = {
    {u"TARGETFILE_ASK", u"false"},    {u"DXF_DWG_VERSION", u"12"}, {u"ENABLE_MAPPING", u"FALSE"},
    {u"STRUCTURE_MAPPING", u"FALSE"}, {u"CREATE_BLOCK", u"FALSE"}, {u"TARGETFILE", nullptr}};

}  // namespace

qnTarvikCreator::~qnTarvikCreator() {
  std::error_code ignored;
  for (const auto& [number, file] : Views) {
    if (!file.empty()) fs::remove(file, ignored);
  }
}

bool qnTarvikCreator::AddView(std::int32_t number, const std::string& file) {
  if (HasView(number)) return false;
  Views.emplace_back(number, file);
  return true;
}

bool qnTarvikCreator::HasView(std::int32_t number) const {
  for (const auto& view : Views) {
    if (view.first == number) return true;
  }
  return false;
}

std::string qnTarvikCreator::GetViewFile(std::int32_t number) const {
  for (const auto& view : Views) {
    if (view.first == number) return view.second;
  }
  return {};
}

std::int32_t qnTarvikCreator::ViewNumber(const std::wstring& projection) {
  static const wchar_t* const names[] = {L"top", L"front", L"right", L"bottom", L"back", L"left", L"iso"};
  for (std::int32_t i = 0; i < 7; ++i) {
    if (projection == names[i]) return i + 1;
  }
  return 0;
}

std::string qnTarvikCreator::TemporaryFolder() {
  if (ViewFolder == nullptr) ViewFolder = std::make_unique<platform::owned_folder>("views-");
  return ViewFolder->path().string();
}

bool qnTarvikCreator::CreateViewFiles() {
  if (Api == nullptr || Assembly <= -1 || Template.empty() || Views.empty()) return false;
  const fs::path folder = TemporaryFolder();
  std::string unique;
  if (folder.empty() || !FileUtil.CreateUniqueName(unique)) return false;
  const std::string options = (folder / (unique + ".xml")).string();
  std::vector<std::pair<const char16_t*, std::optional<std::u16string>>> before;
  for (const auto& [key, value] : kViewOptions) before.emplace_back(key, Api->ExportsGetValue(u"DXF", key));
  int made = 0;
  for (auto& [number, file] : Views) {
    const std::intptr_t scene = Api->GetScenePhlStandardView2(Assembly, number, false, 1);
    if (scene == 0) continue;
    std::string name;
    if (!FileUtil.CreateUniqueName(name)) continue;
    const std::string dxf = (folder / (name + ".dxf")).string();
    for (const auto& [key, value] : kViewOptions) Api->ExportsSetValue(u"DXF", key, value ? value : U16(dxf));
    // The options file lies beside the views: when it cannot be written, that is the reason the view is not.
    errno = 0;
    const bool optionsWritten = Api->ExportsWriteOptions(u"DXF", U16(options), false);
    const int optionsError = optionsWritten ? 0 : errno;
    errno = 0;
    if (Api->CreateFileXmlOpts(scene, U16(options))) {
      file = dxf;
      ++made;
    } else if (optionsError != 0 || errno != 0) {
      FailedFile = optionsError != 0 ? options : dxf;
      WriteError = optionsError != 0 ? optionsError : errno;
    }
    std::error_code ignored;
    fs::remove(options, ignored);
  }
  // An option the library had no value for keeps the views' value, as the library offers no way to unset one;
  // only the target, whose empty value means none, is emptied again.
  for (const auto& [key, value] : before) {
    if (value)
      Api->ExportsSetValue(u"DXF", key, *value);
    else if (std::u16string_view(key) == u"TARGETFILE")
      Api->ExportsSetValue(u"DXF", key, u"");
  }
  return made > 0;
}

std::string qnTarvikCreator::ResolveTemplateFile(const std::string& name) const {
  if (name.empty()) return {};
  if (IsReadableFile(name)) return name;
  const std::size_t folderEnd = LastSeparator(Template);
  if (folderEnd == std::string::npos) return {};
  const std::size_t nameSlash = LastSeparator(name);
  const std::string filePart = nameSlash == std::string::npos ? name : name.substr(nameSlash + 1);
  const std::string candidate = Template.substr(0, folderEnd) + "/" + filePart;
  return IsReadableFile(candidate) ? candidate : std::string();
}

bool qnTarvikCreator::ProcessTvLite() {
  FailedFile.clear();
  WriteError = 0;
  if (Layout.empty() || Program.empty()) return false;
  if (!CreateViewFiles()) return false;
  FailedFile.clear();
  WriteError = 0;

  CTarvikLiteApplicationLog::InstallOnce();
  CTarvikLiteInterface layout;
  if (!layout.ReadLayoutFile(Template, "")) return false;
  layout.SetModel(L"");
  layout.SetProgramPath(Program);

  std::vector<CTarvikLiteOperationLayout*> operations;
  for (auto& operation : layout.GetOperations()) {
    if (auto* found = dynamic_cast<CTarvikLiteOperationLayout*>(operation.get())) operations.push_back(found);
  }
  if (operations.empty()) return false;

  std::string base = Output;
  if (base.empty()) {
    const std::size_t dot = Layout.find_last_of('.');
    base = dot == std::string::npos ? Layout : Layout.substr(0, dot) + "_dimdraw";
  }

  // The generator writes into a private folder; only what it made in this run is moved into place, so a
  // file left by an earlier run never counts and a failed run removes nothing of the user's. The layout
  // file it reads is the one the caller names (the caller asks before a file of that name is replaced).
  // A folder of the process: it goes with this run, or with the process where a signal ends it meanwhile.
  const platform::owned_folder run("tarvik-");
  const std::string runFolder = run.path().string();
  if (runFolder.empty()) return false;
  const std::string& controlFile = Layout;

  std::vector<std::pair<fs::path, std::string>> moves;
  for (std::size_t k = 0; k < operations.size(); ++k) {
    CTarvikLiteOperationLayout& operation = *operations[k];
    // Several layout operations write distinct files: "_1", "_2", ... before the extension.
    std::string suffix;
    if (operations.size() > 1) suffix.append("_").append(std::to_string(k + 1));
    for (auto& output : operation.GetOutputs()) {
      const std::string name = OutputAsGiven ? base : base + suffix + output.GetExtension();
      const fs::path staged =
          fs::path(runFolder) / (std::to_string(moves.size()) + "_" + fs::path(name).filename().string());
      output.SetFile(staged.string());
      OutputNames.push_back(name);
      moves.emplace_back(staged, name);
    }
    operation.GetBaseFile() = ResolveTemplateFile(operation.GetBaseFile());
    operation.GetFrame().File = ResolveTemplateFile(operation.GetFrame().File);
    operation.GetFrame().InfoFile = ResolveTemplateFile(operation.GetFrame().InfoFile);
    for (auto& grid : operation.GetGrids()) {
      for (auto& view : grid.GetViews()) {
        if (view.GetType() != CTarvikLiteLayoutView::TYPE_FILE) continue;
        const std::string file =
            view.GetFile().empty() ? GetViewFile(ViewNumber(view.GetId())) : ResolveTemplateFile(view.GetFile());
        if (!file.empty()) view.SetFile(file);
      }
    }
    for (int i = 0; i < TextParams.GetCount(); ++i) {
      const CVepParameter* parameter = TextParams.GetAt(i);
      operation.GetTextParams().AddNameValue(parameter->GetNameRef(), parameter->GetValueRef());
    }
  }

  const bool ran = layout.GenerateTarvikOutput(controlFile);
  if (!ran && layout.GetWriteError() != 0) {
    FailedFile = controlFile;
    WriteError = layout.GetWriteError();
  }
  if (ran) {
    for (const auto& [staged, name] : moves) {
      std::error_code error;
      int cause = 0;
      if (!fs::is_regular_file(staged, error)) {
        // The generator could not write it, and said why by its exit code.
        if (layout.GetWriteError() != 0 && WriteError == 0) {
          FailedFile = name;
          WriteError = layout.GetWriteError();
        }
        continue;
      }
      if (MoveInto(staged, name, cause)) {
        Result = name;
      } else {
        FailedFile = name;
        WriteError = cause;
      }
    }
  }
  return ran;
}
