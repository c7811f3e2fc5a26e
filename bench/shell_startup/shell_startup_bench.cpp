// The windowed start-up of the configurator (the application's start-up steps until the main frame shows,
// with an article opened by a start file) against the windowless start-up of the same request (the same
// steps without windows: kernel library, catalogue, document, start request), in one run, on the demo
// catalogue scaled to 50,000 articles. The windows need a display: without one the program runs itself
// again under xvfb-run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/xvfb_rerun.h"
#include "configurator/shell/unattended_start.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/shell/vep_viewer_app.h"
#include "platform/program_path.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"

namespace {

namespace fs = std::filesystem;
constexpr int kArticles = 50000;

// The scaled catalogue with the demo models and pictures, a start file opening one of its articles, and
// private configuration and run-time folders; made once.
struct Setup {
  fs::path folder, data, startFile;
  bool ok = false;
};

const Setup& TheSetup() {
  static const Setup setup = [] {
    Setup made;
    std::string pattern = (fs::temp_directory_path() / "shell_startup_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return made;
    made.folder = pattern;
    made.data = made.folder / "data";
    const std::string script = std::string(QN_SOURCE_DIR) + "/bench/catalogue_load/generate_catalogue.py";
    const platform::program_run run = platform::run_program(
        "python3", {script, made.data.string(), std::to_string(kArticles)}, std::chrono::minutes(5));
    if (!run.finished || run.exit_code != 0) return made;
    std::error_code error;
    for (const char* folder : {"CAD", "Previews"})
      fs::copy(platform::program_folder() / folder, made.data / folder, fs::copy_options::recursive, error);
    made.startFile = made.folder / "open.xml";
    std::ofstream(made.startFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartOptions>\n"
                                     "  <guilanguage value=\"100\"/>\n  <starttype value=\"3\"/>\n"
                                     "  <article name=\"W-1020-00000\"/>\n</StartOptions>\n";
    for (const char* folder : {"config", "run"}) fs::create_directories(made.folder / folder);
    setenv("XDG_CONFIG_HOME", (made.folder / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (made.folder / "run").c_str(), 1);
    setenv("QNLAB_API_NO_DIALOGS", "1", 1);
    made.ok = true;
    return made;
  }();
  return setup;
}

std::vector<std::wstring> Arguments() { return {L"-f=" + TheSetup().startFile.wstring()}; }

void BM_WindowlessStart(benchmark::State& state) {
  if (!TheSetup().ok) {
    state.SkipWithError("no catalogue");
    return;
  }
  for (auto _ : state) {
    std::ostringstream out, err;
    // An article start asks for no "create": the run ends once the document has applied it.
    const int code = CUnattendedStart::Run(Arguments(), out, err, TheSetup().data);
    if (code != CUnattendedStart::EXIT_NOT_CREATE) state.SkipWithError(("windowless start: " + err.str()).c_str());
  }
}
BENCHMARK(BM_WindowlessStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowedStart(benchmark::State& state) {
  if (!TheSetup().ok) {
    state.SkipWithError("no catalogue");
    return;
  }
  static int argc = 1;
  static char name[] = "bench_shell_startup";
  static char* argv[] = {name, nullptr};
  for (auto _ : state) {
    auto* app = new CQuantrelViewer_ORUApp(Arguments(), TheSetup().data);
    app->SetSingleInstance(false);
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
      state.SkipWithError("wxWidgets does not start");
      return;
    }
    const bool started = app->CallOnInit() && app->GetFrame() && app->GetFrame()->IsShown();
    state.PauseTiming();
    if (!started) state.SkipWithError("the windowed start failed");
    if (CVepMainFrame* frame = app->GetFrame()) frame->Close(true);
    for (int round = 0; round < 5; ++round) wxTheApp->Yield(true);
    app->OnExit();
    wxEntryCleanup();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowedStart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!rerun_under_xvfb_without_display(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios({{"BM_WindowedStart", "BM_WindowlessStart"}});
  const double windowed = reporter.time("BM_WindowedStart");
  const double windowless = reporter.time("BM_WindowlessStart");
  if (windowed > 0 && windowless > 0) {
    char figure[96];
    std::snprintf(figure, sizeof figure, "%s (%.0f ms / %.0f ms)", ratio_text(windowed / windowless).c_str(), windowed,
                  windowless);
    report_goal("shell_startup: windowed / windowless (50,000 articles)", figure, "<= 1.5x",
                windowed / windowless <= 1.5);
  }
  std::error_code error;
  if (!TheSetup().folder.empty()) fs::remove_all(TheSetup().folder, error);
  benchmark::Shutdown();
  return 0;
}
