/*
 * Checks batch runs from two sides. The general run is driven through a subclass that logs its
 * steps and lets chosen job indexes fail, so that the result code and the order of the steps can
 * be compared. The static helpers are called directly on jobs built from name and value pairs, and
 * cover the way from driver name to format to option set, the view and hidden-line settings, and
 * the target names. A last test passes a whole list without a scene and looks at what is left in
 * the jobs.
 */
#include "configurator/output/batch_gen_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "configurator/output/qn_batch_gen_util.h"
#include "kernel/scene/qn_export_options.h"
#include "platform/text_codec.h"

namespace {

// A performer whose jobs succeed by index, and which records the calls it gets.
class ScriptedPerformer : public BatchGenUtil {
 public:
  // The jobs are empty entries, because success is decided by index alone. With valid or prepared
  // set to false the run is stopped at that step.
  ScriptedPerformer(int jobs, std::set<int> succeeding, bool valid = true, bool prepared = true)
      : Succeeding(std::move(succeeding)), Valid(valid), Prepared(prepared) {
    BatchGenEntryList list;
    for (int i = 0; i < jobs; ++i) list.Append(BatchGenEntry());
    SetJobs(list);
  }
  bool IsValid() override {
    Calls.push_back("valid");
    return Valid;
  }
  bool Prepare() override {
    Calls.push_back("prepare");
    return Prepared;
  }
  // Succeeds in each case, so no code expected below stems from a failed finish.
  bool Finish() override {
    Calls.push_back("finish");
    return true;
  }
  // Logs the call before deciding, so a failing job shows up in Calls as well. The base method
  // runs first and must succeed too: an index in Succeeding is needed but not enough.
  bool PerformEntry(int index) override {
    Calls.push_back("job" + std::to_string(index));
    return BatchGenUtil::PerformEntry(index) && Succeeding.count(index) > 0;
  }

  // One word per step in the order of the calls; a job's word carries its index, as in "job0".
  std::vector<std::string> Calls;

 private:
  std::set<int> Succeeding;
  bool Valid;
  bool Prepared;
};

TEST(BatchGenUtil, RunSummarisesTheJobsAndCallsTheStepsInOrder) {
  struct Case {
    int jobs;
    std::set<int> succeeding;
    bool valid;
    bool prepared;
    int code;
    std::vector<std::string> calls;
  };
  // The code is 1 when all jobs succeed, 2 when some do, 3 when none does and 0 when validation or
  // preparation fails. A failed job does not end the run: with index 1 alone succeeding out of
  // three, job0 fails, yet job1, job2 and finish follow. An empty list gives 3 and stops after
  // prepare, without a finish.
  const Case cases[] = {
      {3, {0, 1, 2}, true, true, 1, {"valid", "prepare", "job0", "job1", "job2", "finish"}},
      {3, {1}, true, true, 2, {"valid", "prepare", "job0", "job1", "job2", "finish"}},
      {2, {}, true, true, 3, {"valid", "prepare", "job0", "job1", "finish"}},
      {0, {}, true, true, 3, {"valid", "prepare"}},
      {2, {0, 1}, false, true, 0, {"valid"}},
      {2, {0, 1}, true, false, 0, {"valid", "prepare"}},
  };
  for (const Case& c : cases) {
    ScriptedPerformer performer(c.jobs, c.succeeding, c.valid, c.prepared);
    EXPECT_EQ(performer.Run(), c.code) << c.jobs << " jobs";
    EXPECT_EQ(performer.Calls, c.calls) << c.jobs << " jobs";
  }
}

TEST(BatchGenUtil, DriverNamesBecomeExportFormats) {
  // Letter case does not matter ("Obj" and "obj" agree), and "DXF 2D" with its blank is taken like
  // "dxf2d". "Step", "png" and the empty name come back as they were given.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"dxf2d", L"DXF"},
      {L"DXF 2D", L"DXF"},
      {L"dwg2d", L"DWG"},
      {L"Dxf3D", L"DXF 3D"},
      {L"hsf", L"HOOPS"},
      {L"pdf3d", L"PDF 3D"},
      {L"stl", L"Stereolithography (STL)"},
      {L"obj", L"Alias/Wavefront OBJ"},
      {L"Obj", L"Alias/Wavefront OBJ"},
      {L"Step", L"Step"},
      {L"DimensionalDrawing", L"Dimensional Drawing"},
      {L"png", L"png"},
      {L"", L""},
  };
  for (const auto& [driver, format] : cases) EXPECT_EQ(qnlab::qnBatchGenUtil::DriverFormat(driver), format) << driver;
}

// A format without an option set writes nothing, so every driver of the table must lead to one.
TEST(BatchGenUtil, EveryKnownDriverHasAnOptionSet) {
  for (const wchar_t* driver :
       {L"DWG3D", L"DXF3D", L"DWG2D", L"DXF2D", L"HSF", L"PDF3D", L"STL", L"obj", L"XML", L"DIMENSIONALDRAWING"}) {
    // Two lookups in a row: the driver gives the format, and the format gives the name under which
    // the option set is created.
    const std::wstring format = qnlab::qnBatchGenUtil::OptionSetName(qnlab::qnBatchGenUtil::DriverFormat(driver));
    qnlab::qnExportOptions options;
    EXPECT_TRUE(options.create_format_options(platform::wide_to_utf16(format).c_str())) << driver;
  }
}

BatchGenEntry Job(std::vector<std::pair<std::wstring, std::wstring>> settings) {
  BatchGenEntry job;
  for (const auto& [name, value] : settings) job.AddParam(CVepParameter(name, value));
  return job;
}

// The view name is matched in any letter case: top gives 1, back 5 and left 6. A missing setting,
// "iso" and "front " with its trailing blank all give 7. Hidden lines stay on unless the value is
// exactly "false" in some letter case, so "0", "NO", "off", an empty value and "false " leave them
// on.
TEST(BatchGenUtil, ViewDirectionAndHiddenLineSettings) {
  struct Case {
    std::vector<std::pair<std::wstring, std::wstring>> settings;
    int view;
    bool hiddenLine;
  };
  const Case cases[] = {
      {{}, 7, true},
      {{{L"view_direction", L"TOP"}, {L"HIDDENLINE", L"False"}}, 1, false},
      {{{L"VIEW_DIRECTION", L"left"}, {L"HIDDENLINE", L"FALSE"}}, 6, false},
      {{{L"VIEW_DIRECTION", L"left"}, {L"HIDDENLINE", L"0"}}, 6, true},
      {{{L"VIEW_DIRECTION", L"back"}, {L"HIDDENLINE", L"NO"}}, 5, true},
      {{{L"VIEW_DIRECTION", L"back"}, {L"HIDDENLINE", L"false "}}, 5, true},
      {{{L"VIEW_DIRECTION", L"iso"}, {L"HIDDENLINE", L"off"}}, 7, true},
      {{{L"VIEW_DIRECTION", L"front "}, {L"HIDDENLINE", L""}}, 7, true},
  };
  for (const Case& c : cases) {
    BatchGenEntry job = Job(c.settings);
    // Needed for the failure message alone; FindParam gives null for a job without the setting.
    const std::wstring hidden =
        job.FindParam(L"HIDDENLINE") != nullptr ? job.FindParam(L"HIDDENLINE")->GetValue() : L"";
    EXPECT_EQ(qnlab::qnBatchGenUtil::GetViewDirection(&job), c.view);
    EXPECT_EQ(qnlab::qnBatchGenUtil::GetHiddenLine(&job), c.hiddenLine) << hidden;
  }
  // A null job is answered with the same defaults as a job without settings.
  EXPECT_EQ(qnlab::qnBatchGenUtil::GetViewDirection(nullptr), 7);
  EXPECT_TRUE(qnlab::qnBatchGenUtil::GetHiddenLine(nullptr));
}

// The view is added before the extension, spelled as in the setting, so "Top" and "top" give
// different names. It needs both a view and a PROJECTION of "1", "true" or "yes"; "on" leaves the
// target alone. A dot in a folder name such as out.d does not count as the start of an extension,
// with either kind of slash. Slashes within the view become underscores, so "../../etc/x" cannot
// lead out of the target's folder.
TEST(BatchGenUtil, ProjectedTargetsNameTheViewInTheFileNameOnly) {
  struct Case {
    std::vector<std::pair<std::wstring, std::wstring>> settings;
    const wchar_t* target;
  };
  const Case cases[] = {
      {{{L"TARGETFILE", L"/out/part.dxf"},
        {L"PROJECTION", L"yes"},
        {L"VIEW_DIRECTION", L"Top"},
        {L"HIDDENLINE", L"yes"}},
       L"/out/part_phl_Top.dxf"},
      {{{L"TARGETFILE", L"/out/part.dxf"}, {L"PROJECTION", L"1"}, {L"VIEW_DIRECTION", L"Top"}}, L"/out/part_Top.dxf"},
      {{{L"TARGETFILE", L"/out/part.dxf"},
        {L"PROJECTION", L"1"},
        {L"VIEW_DIRECTION", L"top"},
        {L"HIDDENLINE", L"false"}},
       L"/out/part_top.dxf"},
      // Hidden lines stay in the view for "0", but the name tells of them only for "1", "true" or "yes".
      {{{L"TARGETFILE", L"/out/part.dxf"}, {L"PROJECTION", L"1"}, {L"VIEW_DIRECTION", L"top"}, {L"HIDDENLINE", L"0"}},
       L"/out/part_top.dxf"},
      {{{L"TARGETFILE", L"/out.d/part"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"front"}},
       L"/out.d/part_front"},
      {{{L"TARGETFILE", L"C:\\out.d\\part"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"left"}},
       L"C:\\out.d\\part_left"},
      {{{L"TARGETFILE", L"part.dxf"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"../../etc/x"}},
       L"part_.._.._etc_x.dxf"},
      {{{L"TARGETFILE", L"part.dxf"}, {L"PROJECTION", L"on"}, {L"VIEW_DIRECTION", L"top"}}, L"part.dxf"},
      {{{L"TARGETFILE", L"part.dxf"}, {L"PROJECTION", L"true"}}, L"part.dxf"},
      // A device or descriptor takes each view under its own name: nothing new is named in /dev.
      {{{L"TARGETFILE", L"/dev/stdout"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"front"}}, L"/dev/stdout"},
      {{{L"TARGETFILE", L"/proc/self/fd/1"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"top"}},
       L"/proc/self/fd/1"},
  };
  for (const Case& c : cases) {
    BatchGenEntry job = Job(c.settings);
    // Rewrites TARGETFILE within the job itself, which is why the result is read back from the
    // same entry.
    qnlab::qnBatchGenUtil::PrepareProjectedEntry(&job);
    EXPECT_EQ(job.FindParam(L"TARGETFILE")->GetValue(), c.target);
  }
}

}  // namespace

// Jobs that never run (no scene to write) still carry the names their views would have been written
// under, once each: the report of the failed jobs names every view's own file.
TEST(BatchGenUtil, JobsThatDoNotRunAreNamedByTheirViews) {
  BatchGenEntryList jobs;
  jobs.Append(Job({{L"TARGETFILE", L"part.dxf"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"front"}}));
  jobs.Append(Job(
      {{L"TARGETFILE", L"part.dxf"}, {L"PROJECTION", L"true"}, {L"VIEW_DIRECTION", L"top"}, {L"HIDDENLINE", L"true"}}));
  jobs.Append(Job({{L"TARGETFILE", L"part.stp"}}));
  EXPECT_EQ(qnlab::qnBatchGenUtil::PerformAll(nullptr, nullptr, &jobs), BatchGenUtil::NOT_RUN);
  // The exact names also show that no view is added twice, which would give part_front_front.dxf.
  // The third job has no projection and keeps its name.
  const std::vector<std::wstring> named = {L"part_front.dxf", L"part_phl_top.dxf", L"part.stp"};
  for (int index = 0; index < jobs.size(); ++index) {
    EXPECT_EQ(jobs.GetAt(index)->FindParam(L"TARGETFILE")->GetValue(), named[static_cast<std::size_t>(index)]);
    EXPECT_FALSE(jobs.GetAt(index)->GetResult());
  }
}
