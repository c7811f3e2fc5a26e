#include "configurator/output/qn_batch_gen_util.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cwctype>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_string_util.h"
#include "kernel/scene/qn_export_options.h"
#include "kernel/scene/qn_geom_scene.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"
#include "platform/written_name.h"

namespace qnlab {

namespace {

constexpr int kIsometric = 7;
constexpr int kViewSlots = 16;

std::wstring SettingValue(BatchGenEntry* job, const wchar_t* name) {
  const CVepParameter* setting = job != nullptr ? job->FindParam(name) : nullptr;
  return setting != nullptr ? setting->GetValue() : std::wstring();
}

// A view text from the start file becomes part of a file name: no folder separators, no characters that
// file systems or shells treat specially.
std::wstring FileNameSafe(const std::wstring& text) {
  std::wstring safe = text;
  for (wchar_t& c : safe) {
    if (c < 0x20 || c == 0x7f || c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' ||
        c == L'<' || c == L'>' || c == L'|')
      c = L'_';
  }
  return safe;
}

std::uintptr_t Address(const qnGeomScene* scene) { return reinterpret_cast<std::uintptr_t>(scene); }

}  // namespace

qnBatchGenUtil::qnBatchGenUtil(qnApi* api, qnGeomScene* scene) : Api(api), Source(scene) {}

qnBatchGenUtil::~qnBatchGenUtil() {
  ClearSceneCache();
  ClearOptionsCache();
}

int qnBatchGenUtil::PerformAll(qnApi* api, qnGeomScene* scene, BatchGenEntryList* jobs) {
  if (jobs == nullptr) return NOT_RUN;
  if (scene == nullptr) {
    NameUnrunProjections(jobs);
    return NOT_RUN;
  }
  qnBatchGenUtil performer(api, scene);
  performer.SetJobs(*jobs);
  const int code = performer.Run();
  // Run performs every job or, when it cannot start, none.
  if (code == NOT_RUN) {
    NameUnrunProjections(jobs);
    return code;
  }
  for (int index = 0; index < jobs->size(); ++index) {
    if (BatchGenEntry* own = performer.GetJobs().GetAt(index)) *jobs->GetAt(index) = *own;
  }
  return code;
}

void qnBatchGenUtil::NameUnrunProjections(BatchGenEntryList* jobs) {
  if (jobs == nullptr) return;
  for (int index = 0; index < jobs->size(); ++index) PrepareProjectedEntry(jobs->GetAt(index));
}

bool qnBatchGenUtil::IsValid() {
  if (Api != nullptr && Source != nullptr) return true;
  GetRootLogger()->Error(L"qnBatchGenUtil isn't valid");
  return false;
}

bool qnBatchGenUtil::Prepare() {
  ClearSceneCache();
  ClearOptionsCache();
  if (Source == nullptr) return false;
  if (Source->is_3d()) PrepareProjectedScenes();
  return true;
}

bool qnBatchGenUtil::Finish() {
  ClearSceneCache();
  ClearOptionsCache();
  return true;
}

int qnBatchGenUtil::PrepareProjectedScenes() {
  for (int index = 0; index < GetJobs().size(); ++index) {
    BatchGenEntry* job = GetJobs().GetAt(index);
    if (!job->IsProjection()) continue;
    const int view = GetViewDirection(job);
    const bool hiddenLine = GetHiddenLine(job);
    if (FindProjectedScene(view, hiddenLine) == nullptr)
      Scenes.push_back({view, hiddenLine, std::make_unique<qnGeomScene>()});
  }
  if (Scenes.empty()) return PROJECTION_NONE_NEEDED;
  // Sixteen slots whatever the count; an unused slot carries view -1 and no scene.
  std::array<std::int16_t, kViewSlots> views;
  std::array<std::int16_t, kViewSlots> hiddenLines{};
  std::array<std::int16_t, kViewSlots> flags;
  std::array<std::intptr_t, kViewSlots> targets{};
  views.fill(-1);
  flags.fill(1);
  for (std::size_t slot = 0; slot < Scenes.size() && slot < kViewSlots; ++slot) {
    views[slot] = static_cast<std::int16_t>(Scenes[slot].View);
    hiddenLines[slot] = Scenes[slot].HiddenLine ? 1 : 0;
    targets[slot] = static_cast<std::intptr_t>(Address(Scenes[slot].Scene.get()));
  }
  if (Api->qnApiTools_GetScenes_PHL_StandardViews2(static_cast<std::intptr_t>(Address(Source)), views.data(),
                                                   hiddenLines.data(), flags.data(), targets.data()))
    return PROJECTION_DONE;
  // Scenes the library did not fill would be written as empty drawings: drop them, so that each job
  // fetches its own view.
  ClearSceneCache();
  return PROJECTION_FAILED;
}

void qnBatchGenUtil::ClearSceneCache() { Scenes.clear(); }

void qnBatchGenUtil::ClearOptionsCache() { Options.clear(); }

qnGeomScene* qnBatchGenUtil::FindProjectedScene(int view, bool hiddenLine) {
  for (CachedScene& entry : Scenes) {
    if (entry.View == view && entry.HiddenLine == hiddenLine) return entry.Scene.get();
  }
  return nullptr;
}

qnGeomScene* qnBatchGenUtil::ProjectedScene(int view, bool hiddenLine) {
  if (qnGeomScene* cached = FindProjectedScene(view, hiddenLine)) return cached;
  auto scene = std::make_unique<qnGeomScene>();
  if (!Api->qnApiTools_GetScene_PHL_StandardView2(static_cast<std::intptr_t>(Address(scene.get())),
                                                  static_cast<std::intptr_t>(Address(Source)), view, hiddenLine, 1))
    return nullptr;
  Scenes.push_back({view, hiddenLine, std::move(scene)});
  return Scenes.back().Scene.get();
}

qnExportOptions* qnBatchGenUtil::OptionsFor(const std::wstring& format) {
  const auto cached = Options.find(format);
  if (cached != Options.end()) return cached->second.get();
  auto options = std::make_unique<qnExportOptions>();
  options->reset();
  if (!options->create_format_options(platform::wide_to_utf16(OptionSetName(format)).c_str())) return nullptr;
  return Options.emplace(format, std::move(options)).first->second.get();
}

bool qnBatchGenUtil::ExportWithOptions(qnGeomScene* scene, qnExportOptions* options) {
  return Api->qnApiTools_Create_File_ExpOpts(static_cast<std::intptr_t>(Address(scene)), options, L"");
}

bool qnBatchGenUtil::PerformEntry(int index) {
  if (Source == nullptr) return false;
  if (!BatchGenUtil::PerformEntry(index)) return false;
  BatchGenEntry* job = GetJobs().GetAt(index);
  const std::wstring format = DriverFormat(job->GetDriver());
  // Named before anything can fail, so that a failed view is reported under its own file name.
  PrepareProjectedEntry(job);
  std::wstring target;
  CVepParameter* targetSetting = nullptr;  // the setting the options' TARGETFILE came from
  bool result = false;
  int error = 0;
  if (!Api->qnApiExports_GetIsExisting(format.c_str())) {
    GetRootLogger()->Error(L"qnBatchGenUtil::PerformEntry: the driver --" + format + L"-- doesn't exist");
  } else {
    const bool writes3D = Api->qnApiExports_GetIs3D(format.c_str());
    // A format whose option set cannot be made writes nothing: that is a failed job, not a success.
    if (qnExportOptions* options = OptionsFor(format)) {
      for (int i = 0; i < job->GetParamCount(); ++i) {
        CVepParameter* setting = job->GetParamAt(i);
        const std::wstring lower = CVepStringUtil::ToLowerW(setting->GetValue());
        const std::wstring value = lower == L"true" ? L"1" : lower == L"false" ? L"0" : setting->GetValue();
        options->set_option(qn_wstring(platform::wide_to_utf16(setting->GetName()).c_str()),
                            qn_wstring(platform::wide_to_utf16(value).c_str()));
        if (setting->GetName() == L"TARGETFILE") {
          target = setting->GetValue();
          targetSetting = setting;
        }
      }
      if (Source->is_3d()) {
        qnGeomScene* scene =
            writes3D && !job->IsProjection() ? Source : ProjectedScene(GetViewDirection(job), GetHiddenLine(job));
        errno = 0;
        result = scene != nullptr && ExportWithOptions(scene, options);
        error = errno;
      } else {
        // A 2D scene has nothing to give a 3D-only format; the job is left alone.
        errno = 0;
        result = !Api->qnApiExports_GetIs2D(format.c_str()) || ExportWithOptions(Source, options);
        error = errno;
      }
      // The options name the file the library wrote (or failed to write): a target given without extension
      // got the format's. The job's line names that file.
      const std::wstring written = platform::utf16_to_wide(options->get_target_file().c_str());
      if (targetSetting != nullptr && !written.empty()) targetSetting->SetValue(written);
    }
  }
  const std::wstring line = L"qnBatchGenUtil::PerformEntry: --" + target + L"-- with driver --" + format + L"--";
  if (result) {
    GetRootLogger()->Info(line);
  } else {
    GetRootLogger()->Error(line);
    // Nobody may be watching a batch: the reason goes where its caller reads it, under the file name its
    // line in the report names.
    const CVepParameter* named = job->FindParam(L"TARGETFILE");
    const std::wstring file = named != nullptr ? named->GetValue() : target;
    platform::stderr_message_box().show(
        L"", platform::write_failure_text(L"The " + job->GetDriver() + L" file", platform::wide_to_utf8(file), error));
  }
  job->SetResult(result);
  return result;
}

std::wstring qnBatchGenUtil::DriverFormat(const std::wstring& driver) {
  static const std::array<std::pair<const wchar_t*, const wchar_t*>, 12> formats = {{
      {L"DWG3D", L"DWG 3D"},
      {L"DXF3D", L"DXF 3D"},
      {L"DWG 2D", L"DWG"},
      {L"DWG2D", L"DWG"},
      {L"DXF 2D", L"DXF"},
      {L"DXF2D", L"DXF"},
      {L"HSF", L"HOOPS"},
      {L"PDF3D", L"PDF 3D"},
      {L"STL", L"Stereolithography (STL)"},
      {L"OBJ", L"Alias/Wavefront OBJ"},
      {L"XML", L"XML"},
      {L"DIMENSIONALDRAWING", L"Dimensional Drawing"},
  }};
  const std::wstring upper = CVepStringUtil::ToUpperW(driver);
  for (const auto& [name, format] : formats) {
    if (upper == name) return format;
  }
  return driver;
}

std::wstring qnBatchGenUtil::OptionSetName(const std::wstring& format) {
  // The library knows OBJ by its long name too, the option sets only by the short one.
  return format == L"Alias/Wavefront OBJ" ? L"OBJ" : format;
}

int qnBatchGenUtil::GetViewDirection(BatchGenEntry* job) {
  static const std::array<const wchar_t*, 6> names = {L"top", L"front", L"right", L"bottom", L"back", L"left"};
  const std::wstring lower = CVepStringUtil::ToLowerW(SettingValue(job, L"VIEW_DIRECTION"));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (lower == names[i]) return static_cast<int>(i) + 1;
  }
  return kIsometric;
}

bool qnBatchGenUtil::GetHiddenLine(BatchGenEntry* job) {
  return CVepStringUtil::ToLowerW(SettingValue(job, L"HIDDENLINE")) != L"false";
}

void qnBatchGenUtil::PrepareProjectedEntry(BatchGenEntry* job) {
  if (job == nullptr || !job->IsProjection()) return;
  CVepParameter* view = job->FindParam(L"VIEW_DIRECTION");
  CVepParameter* target = job->FindParam(L"TARGETFILE");
  if (view == nullptr || target == nullptr) return;
  std::wstring inserted;
  // The name tells of hidden lines only when the setting asks for them in so many words; the view itself
  // leaves them out only for "false".
  if (const CVepParameter* hidden = job->FindParam(L"HIDDENLINE");
      hidden != nullptr && CVepStringUtil::ToBoolW(hidden->GetValue()))
    inserted = L"_phl";
  inserted += L"_" + FileNameSafe(view->GetValue());
  target->SetValue(MakeProjectedTarget(target->GetValue(), inserted));
}

std::wstring qnBatchGenUtil::MakeProjectedTarget(const std::wstring& target, const std::wstring& inserted) {
  // A device or descriptor takes each view under the name given: a changed name would be a new file beside it.
  if (platform::names_stream(platform::wide_to_utf8(target))) return target;
  const std::size_t nameStart = target.find_last_of(L"/\\");
  const std::size_t dot = target.rfind(L'.');
  if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart)) return target + inserted;
  return target.substr(0, dot) + inserted + target.substr(dot);
}

}  // namespace qnlab
