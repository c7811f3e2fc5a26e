// Writes the output files of a start request's jobs from one kernel scene, without the user: each job's
// driver becomes a kernel export format, its settings an option set of that format, a projected 2D view
// is made where the format or the job asks for one, and the kernel library writes the file. Projected
// views of all projection jobs are fetched in one library call before the first job and shared; each
// format's option set is made once per run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "configurator/output/batch_gen_util.h"

namespace qnlab {

class qnApi;
class qnExportOptions;
class qnGeomScene;

class qnBatchGenUtil : public BatchGenUtil {
 public:
  // PrepareProjectedScenes: no projection job, all views computed, the library call failed.
  enum Projection { PROJECTION_NONE_NEEDED = 1, PROJECTION_DONE = 4, PROJECTION_FAILED = 0 };

  // Both are borrowed: the binding, and the scene the library owns.
  qnBatchGenUtil(qnApi* api, qnGeomScene* scene);
  ~qnBatchGenUtil() override;

  // Runs the jobs on copies and writes each job's result and target name back into the caller's list.
  // NOT_RUN at once without a scene or a list (the projected jobs then named as they would have been
  // written); otherwise the code of Run.
  static int PerformAll(qnApi* api, qnGeomScene* scene, BatchGenEntryList* jobs);

  bool Prepare() override;
  bool Finish() override;
  bool PerformEntry(int index) override;
  bool IsValid() override;
  virtual int PrepareProjectedScenes();

  // The kernel export format of a driver name; a name not in the table is handed on as written.
  static std::wstring DriverFormat(const std::wstring& driver);
  // The name under which the option sets know a format: the format itself, or its short name.
  static std::wstring OptionSetName(const std::wstring& format);
  // 1 top to 6 left by "VIEW_DIRECTION"; 7 (isometric) for anything else, no setting or no job.
  static int GetViewDirection(BatchGenEntry* job);
  // False only for "false" in any letter case; true for every other value ("0" and "no" too) and without
  // the setting.
  static bool GetHiddenLine(BatchGenEntry* job);
  // A projected job's target: "_phl" (a hidden-line setting of "1", "true" or "yes") and "_" + view text go before the
  // extension of the file name; nothing changes for other jobs or without a target or view setting.
  static void PrepareProjectedEntry(BatchGenEntry* job);
  // Gives every projected job of a list that did not run the name it would have been written under, so
  // that what is said of the failed jobs names the file each view goes to (and not one name for all).
  static void NameUnrunProjections(BatchGenEntryList* jobs);
  // The text before the last "." of the file-name part, the inserted text, then the dot and the rest;
  // the text is appended when the file name has no "."; a device's or descriptor's name stays as given
  // (platform/written_name.h).
  static std::wstring MakeProjectedTarget(const std::wstring& target, const std::wstring& inserted);

  qnGeomScene* FindProjectedScene(int view, bool hiddenLine);
  void ClearSceneCache();
  void ClearOptionsCache();
  bool ExportWithOptions(qnGeomScene* scene, qnExportOptions* options);

 private:
  struct CachedScene {
    int View = 7;
    bool HiddenLine = true;
    std::unique_ptr<qnGeomScene> Scene;
  };

  qnExportOptions* OptionsFor(const std::wstring& format);
  qnGeomScene* ProjectedScene(int view, bool hiddenLine);

  qnApi* Api = nullptr;
  qnGeomScene* Source = nullptr;
  std::vector<CachedScene> Scenes;
  std::map<std::wstring, std::unique_ptr<qnExportOptions>> Options;
};

}  // namespace qnlab
