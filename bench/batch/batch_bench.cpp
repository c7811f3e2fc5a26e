// The demo article's batch of 20 jobs (3D files, DXF views with and without hidden lines, pictures) run by
// the batch output against the same library work called bare: each distinct view projected once, each job
// exported from a ready option set. The batch adds its option handling, logging and target naming.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/gui_helper/qn_gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/output/qn_batch_gen_facade.h"
#include "configurator/output/qn_batch_gen_util.h"
#include "kernel/scene/qn_export_options.h"
#include "kernel/scene/qn_geom_scene.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

// Holds what both benchmarks share. The facade keeps working with the api and helper it was given
// by address, so the object is built on the heap and never moved.
struct Batch {
  std::unique_ptr<qnGUIHelper> helper;
  std::unique_ptr<qnBatchGenFacade> facade;
  qnlab::qnApi api;
  // Points to the scene of the facade's assembly and is not owned here, so nothing in this program
  // deletes it.
  qnlab::qnGeomScene* scene = nullptr;
  BatchGenEntryList jobs;
  fs::path folder;
};

// Turns a driver name and its name/value pairs into one job at the end of the list. The settings
// are added in the order given.
void AddJob(Batch& batch, const wchar_t* driver, std::vector<std::pair<std::wstring, std::wstring>> settings) {
  BatchGenEntry job;
  job.SetDriver(driver);
  for (const auto& [name, value] : settings) job.AddParam(CVepParameter(name, value));
  batch.jobs.Append(job);
}

// Builds the article, the scene and the jobs on the first call and returns the same object
// afterwards. main calls it before the benchmarks run, so none of this is timed.
Batch& DemoBatch() {
  // Lives until the process ends: the library keeps the assembly that long anyway.
  static Batch& batch = *[] {
    auto* owned = new Batch;
    Batch& made = *owned;
    made.folder = fs::temp_directory_path() / "qn-batch-bench";
    fs::create_directories(made.folder);
    made.helper = std::make_unique<qnGUIHelper>(false);
    made.helper->LoadCatalogue();
    made.facade = std::make_unique<qnBatchGenFacade>(&made.api);
    made.facade->SetGUIHelper(made.helper.get());
    if (!made.facade->PerformArticle(L"W-1020")) std::fprintf(stderr, "batch bench: the demo article does not load\n");
    // The assembly exists only after PerformArticle, so the scene has to be fetched after it. The
    // cast turns the API's scene handle back into a pointer; the bare benchmark's address lambda
    // goes the other way.
    made.scene = reinterpret_cast<qnlab::qnGeomScene*>(made.api.qnApiAssembly_GetScene(made.facade->GetAssembly()));
    const std::wstring out = made.folder.wstring() + L"/";
    AddJob(made, L"STEP", {{L"TARGETFILE", out + L"a.stp"}});
    AddJob(made, L"STL", {{L"TARGETFILE", out + L"a.stl"}, {L"ASCII_OUTPUT", L"false"}});
    AddJob(made, L"STL", {{L"TARGETFILE", out + L"b.stl"}, {L"ASCII_OUTPUT", L"true"}});
    AddJob(made, L"OBJ", {{L"TARGETFILE", out + L"a.obj"}});
    // Seven views, each with and without hidden lines, give 14 jobs. With the four 3D files above
    // and the two pictures below that makes the 20 jobs. The 14 share one target path, since it is
    // the projecting and writing that count here.
    for (const wchar_t* view : {L"top", L"front", L"right", L"bottom", L"back", L"left", L"iso"}) {
      for (const wchar_t* hidden : {L"true", L"false"}) {
        AddJob(made, L"DXF2D",
               {{L"TARGETFILE", out + L"v.dxf"},
                {L"PROJECTION", L"true"},
                {L"VIEW_DIRECTION", view},
                {L"HIDDENLINE", hidden}});
      }
    }
    AddJob(made, L"PNG", {{L"TARGETFILE", out + L"a.png"}});
    AddJob(made, L"PNG", {{L"TARGETFILE", out + L"b.png"}, {L"WIDTH", L"256"}, {L"HEIGHT", L"256"}});
    return owned;
  }();
  return batch;
}

void BM_BatchOutput(benchmark::State& state) {
  Batch& batch = DemoBatch();
  int code = 0;
  for (auto _ : state) {
    // Each round works on a fresh copy, so the shared job list stays as it was built for the next
    // round and for the bare benchmark. The copying is part of the measured time.
    BatchGenEntryList jobs;
    jobs.CopyFrom(batch.jobs);
    code = qnlab::qnBatchGenUtil::PerformAll(&batch.api, batch.scene, &jobs);
  }
  state.counters["jobs"] = batch.jobs.size();
  // PerformAll's answer of 1 is taken as success; with another value the benchmark is marked as
  // failed.
  if (code != 1) state.SkipWithError("not every job was written");
}
BENCHMARK(BM_BatchOutput)->Unit(benchmark::kMillisecond);

// The same library work with nothing around it: every distinct view projected once, every job exported
// from an option set made before the timing.
void BM_BareKernelExports(benchmark::State& state) {
  Batch& batch = DemoBatch();
  struct Bare {
    std::unique_ptr<qnlab::qnExportOptions> options;
    int view = 0;  // 0: the 3D scene itself
    bool hidden = true;
  };
  std::vector<Bare> bare;
  // Everything that can be prepared is done in this loop before the timing: format names, option
  // sets, view and hidden-line values. What is left for the timed loop is projecting and
  // exporting.
  for (int i = 0; i < batch.jobs.size(); ++i) {
    BatchGenEntry* job = batch.jobs.GetAt(i);
    // The option set is named as the batch names it ("OBJ", not the library's long name).
    const std::wstring format =
        qnlab::qnBatchGenUtil::OptionSetName(qnlab::qnBatchGenUtil::DriverFormat(job->GetDriver()));
    Bare entry;
    entry.options = std::make_unique<qnlab::qnExportOptions>();
    entry.options->create_format_options(platform::wide_to_utf16(format).c_str());
    for (int k = 0; k < job->GetParamCount(); ++k) {
      const CVepParameter* setting = job->GetParamAt(k);
      // Names and values are converted to UTF-16 for the library. The converted strings are
      // temporaries that live until the end of this statement, long enough for the qn_wstring
      // objects built from them.
      entry.options->set_option(qn_wstring(platform::wide_to_utf16(setting->GetName()).c_str()),
                                qn_wstring(platform::wide_to_utf16(setting->GetValue()).c_str()));
    }
    // Jobs without a projection keep view 0 and are exported from the 3D scene itself; their
    // hidden value is then not used.
    if (job->IsProjection()) {
      entry.view = qnlab::qnBatchGenUtil::GetViewDirection(job);
      entry.hidden = qnlab::qnBatchGenUtil::GetHiddenLine(job);
    }
    bare.push_back(std::move(entry));
  }
  const auto address = [](const qnlab::qnGeomScene* scene) {
    return static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(scene));
  };
  bool written = true;
  for (auto _ : state) {
    // The map is made anew in each round, so the projections are paid for every time and not just
    // in the first round. Its key is the pair of view and hidden-line setting, so a second job
    // with the same pair would reuse the scene.
    std::map<std::pair<int, bool>, std::unique_ptr<qnlab::qnGeomScene>> views;
    for (const Bare& entry : bare) {
      qnlab::qnGeomScene* scene = batch.scene;
      if (entry.view != 0) {
        // For a new key operator[] inserts an empty pointer. Because projected is a reference, the
        // scene made below is stored in the map itself and lives until the round ends.
        auto& projected = views[{entry.view, entry.hidden}];
        if (!projected) {
          projected = std::make_unique<qnlab::qnGeomScene>();
          batch.api.qnApiTools_GetScene_PHL_StandardView2(address(projected.get()), address(batch.scene), entry.view,
                                                          entry.hidden, 1);
        }
        scene = projected.get();
      }
      // The export stands left of && so that it runs even after an earlier one failed. The other
      // way round, one failure would skip the remaining exports and make the baseline look too
      // fast, while written would still end up false.
      written = batch.api.qnApiTools_Create_File_ExpOpts(address(scene), entry.options.get(), L"") && written;
    }
  }
  if (!written) state.SkipWithError("a bare export failed");
}
BENCHMARK(BM_BareKernelExports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  DemoBatch();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("BM_BatchOutput", "BM_BareKernelExports", "batch output / bare kernel exports",
                        "batch of 20 jobs / bare kernel exports", 1.5);
  std::error_code error;
  // The error_code form is used so that a folder that cannot be removed does not end the program
  // with an exception.
  fs::remove_all(DemoBatch().folder, error);
  benchmark::Shutdown();
  return 0;
}
