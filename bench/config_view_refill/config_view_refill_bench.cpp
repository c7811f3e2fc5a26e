// One answer change through the configuration view (the document's SetAnswer, then the refill of the 500
// grid items) against the bare CVepViewer_Doc::SetAnswer without a view, on the document benchmark's
// 500-question model in our kernel library. Prints the ratio, and the whole change against one frame
// (16 ms). The view needs a display: without one the program runs itself again under xvfb-run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/question_model.h"
#include "bench/ratio_reporter.h"
#include "bench/xvfb_rerun.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/views/vep_config_view.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/program_path.h"
#include "tests/configurator/document/document_fixture.h"

namespace {

constexpr int kQuestions = 500;

// The document benchmark's model below a data folder's "CAD", and the library beside the programs.
const qn_bench::question_model& model() { return qn_bench::shared_question_model(kQuestions); }
const std::wstring& library() { return qn_bench::library_beside_program(); }

// The application as the view reaches it, with a frame that does nothing.
class bench_host : public CVepViewHost {
 public:
  explicit bench_host(qn_test::test_app& app) : app_(app) {}
  CGUIHelper* GetGUIHelper() override { return &app_.helper; }
  qnHelper* GetQnHelper() override { return &app_.qn; }
  CVepViewFrame* GetMainFrame() override { return &frame_; }

 private:
  qn_test::test_app& app_;
  CVepViewFrame frame_;
};

int FirstNumberQuestion(const qnQuestAnswList& list) {
  for (int index = 0; index + 1 < list.size(); ++index) {
    if (std::u16string(list.item_at(index)->get_question_text(false).c_str()) == u"S") return index + 1;
  }
  return -1;
}

std::wstring Number(int round) { return std::to_wstring(20 + round % 50); }

// The document with the model loaded and the configured articles' product group current, so that the
// view shows the questions.
class document_run {
 public:
  document_run() : app(model().model.parent_path().parent_path(), library().c_str()), doc(app) {
    app.withFrame = false;
    group.SetKind(true);
    doc.GetBomUtil()->SetProductgroup(&group);
    if (doc.LoadModel(L"big", L"", false) && doc.GetQuestionCount() >= kQuestions)
      question = FirstNumberQuestion(doc.GetCurrentList());
  }
  ~document_run() { app.qn.GetApi()->qnApiAssembly_Destroy(doc.GetAssembly()); }
  document_run(const document_run&) = delete;
  document_run& operator=(const document_run&) = delete;

  qn_test::test_app app;
  CVepViewer_Doc doc;
  CProductgroup group;
  int question = -1;
  int round = 0;
};

void BM_DocumentSetAnswer(benchmark::State& state) {
  document_run run;
  if (run.question < 0) {
    state.SkipWithError("the 500-question model did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run.doc.SetAnswer(Number(run.round++), 0, run.question));
}
BENCHMARK(BM_DocumentSetAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ViewAnswerChange(benchmark::State& state) {
  document_run run;
  if (run.question < 0) {
    state.SkipWithError("the 500-question model did not load");
    return;
  }
  bench_host host(run.app);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 700));
  auto* view = new CVep_ConfigView(frame, &run.doc, &host);
  view->OnInitialUpdate();
  view->SetSize(frame->GetClientSize());
  frame->Show();
  view->FillQuestions(0, 0, 0);
  const auto count_items = [view] {
    int items = 0;
    for (wxPropertyGridIterator it = view->GetPropertyGrid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) ++items;
    return items;
  };
  if (view->GetPropertyGrid() == nullptr || count_items() < kQuestions / 2) {
    state.SkipWithError("the view shows too few questions");
  } else {
    // The grid row of the question, as the view reads it before its change runs.
    for (auto _ : state) view->AnswerChanged(Number(run.round++), run.question, run.question);
  }
  if (view->GetPropertyGrid() != nullptr) state.counters["items"] = count_items();
  state.counters["pictures decoded"] = view->GetConfigUtil().GetPictures().GetLoadCount();
  // Deleted now, not at the toolkit's next idle time: the view leaves the document in its destructor, and
  // this run's document ends with the function.
  delete frame;
}
BENCHMARK(BM_ViewAnswerChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (!rerun_under_xvfb_without_display(argc, argv)) return 1;
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  char* wx_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) return 1;
  wxInitAllImageHandlers();
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios({{"BM_ViewAnswerChange", "BM_DocumentSetAnswer"}});
  const double change = reporter.time("BM_ViewAnswerChange");
  const double bare = reporter.time("BM_DocumentSetAnswer");
  if (change > 0 && bare > 0) {
    char figure[96];
    std::snprintf(figure, sizeof figure, "%.2f ms (%s of the bare change)", change, ratio_text(change / bare).c_str());
    report_goal("config view: one answer change, 500 items", figure, "16 ms (one frame)", change <= 16.0);
  }
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
