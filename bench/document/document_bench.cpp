// One answer change of the configuration view on a model with 500 questions, through the document (set
// the answer in its list, push the list to the kernel library, read the library's list back, copy it,
// notify the views) against the bare kernel calls on the same model (set the answer in a list, push it,
// read the library's list back and copy it). Both pay the library's re-evaluation; the document's own work
// on every answer must stay small beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/question_model.h"
#include "bench/ratio_reporter.h"
#include "configurator/document/vep_viewer_doc.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/program_path.h"
#include "tests/configurator/document/document_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuestions = 500;

// The model below a data folder's "CAD"; the kernel root with the feature file beside it.
const qn_bench::question_model& model() { return qn_bench::shared_question_model(kQuestions); }
const std::wstring& library() { return qn_bench::library_beside_program(); }

class counting_view : public CVepDocumentView {
 public:
  int GetViewKind() const override { return ConfigView; }
  void OnDocumentUpdate(int, const CNotifyClassHelper*) override { ++updates; }
  int updates = 0;
};

// The model's first number question, which follows its selector "S"; -1 when the list has no selector.
int FirstNumberQuestion(const qnQuestAnswList& list) {
  for (int index = 0; index + 1 < list.size(); ++index) {
    if (std::u16string(list.item_at(index)->get_question_text(false).c_str()) == u"S") return index + 1;
  }
  return -1;
}

std::u16string Number(int round) {
  const std::string text = std::to_string(20 + round % 50);
  return std::u16string(text.begin(), text.end());
}

// The document with the model loaded and a configuration view; changes alternate between 50 values.
class document_run {
 public:
  document_run() : app(model().model.parent_path().parent_path(), library().c_str()), doc(app) {
    app.withFrame = false;
    doc.AddView(&view);
    if (doc.LoadModel(L"big", L"", false) && doc.GetQuestionCount() >= kQuestions) {
      question = FirstNumberQuestion(doc.GetCurrentList());
    }
  }
  // The document leaves its assembly to the library; every open product is evaluated again on a change,
  // so later runs must not find this one still there.
  ~document_run() { app.qn.GetApi()->qnApiAssembly_Destroy(doc.GetAssembly()); }
  document_run(const document_run&) = delete;
  document_run& operator=(const document_run&) = delete;

  bool ready() const { return question >= 0; }
  // Set, pushed, read back, copied, announced; false when the document saw no change.
  bool change() {
    const std::u16string answer = Number(round++);
    return doc.SetAnswer(std::wstring(answer.begin(), answer.end()), 0, question);
  }
  bool all_announced() const { return view.updates == round; }

 private:
  qn_test::test_app app;
  CVepViewer_Doc doc;
  counting_view view;
  int question = -1;
  int round = 0;
};

// The same model through the binding alone: the answer set in a list, pushed, the library's list copied back.
class bare_run {
 public:
  bare_run() : api(library().c_str()), assembly(api.qnApiAssembly_Create()) {
    const std::wstring file = model().model.wstring();
    if (api.qnApiAssembly_AddProduct(assembly, file.c_str(), L"") < 0) return;
    if (const qnQuestAnswList* loaded = api.qnApiAssembly_GetQuestAnswList(assembly)) {
      list = *loaded;
      question = FirstNumberQuestion(list);
    }
  }
  ~bare_run() { api.qnApiAssembly_Destroy(assembly); }
  bare_run(const bare_run&) = delete;
  bare_run& operator=(const bare_run&) = delete;

  bool ready() const { return question >= 0; }
  void change() {
    list.set_answer(question, Number(round++).c_str(), false);
    api.qnApiAssembly_SetQuestAnswList(assembly, &list);
    if (const qnQuestAnswList* changed = api.qnApiAssembly_GetQuestAnswList(assembly)) list = *changed;
  }

 private:
  qnlab::qnApi api;
  int assembly;
  qnQuestAnswList list;
  int question = -1;
  int round = 0;
};

void BM_DocumentAnswerChange(benchmark::State& state) {
  document_run run;
  if (!run.ready()) {
    state.SkipWithError("the model did not load with its 500 questions");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run.change());
  if (!run.all_announced()) state.SkipWithError("an answer change was not announced");
}
BENCHMARK(BM_DocumentAnswerChange)->Unit(benchmark::kMillisecond);

void BM_BareKernelAnswerChange(benchmark::State& state) {
  bare_run run;
  if (!run.ready()) {
    state.SkipWithError("the model did not load");
    return;
  }
  for (auto _ : state) run.change();
}
BENCHMARK(BM_BareKernelAnswerChange)->Unit(benchmark::kMillisecond);

// On a loaded machine the two benchmarks above may meet different loads. The ratio is taken from changes
// made in turns instead, both assemblies open: the median of the per-pair ratios.
double InterleavedRatio(int pairs) {
  document_run document;
  bare_run bare;
  if (!document.ready() || !bare.ready()) return 0;
  std::vector<double> ratios;
  for (int i = 0; i < pairs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    document.change();
    const auto middle = std::chrono::steady_clock::now();
    bare.change();
    const auto end = std::chrono::steady_clock::now();
    ratios.push_back(std::chrono::duration<double>(middle - start).count() /
                     std::chrono::duration<double>(end - middle).count());
  }
  std::nth_element(ratios.begin(), ratios.begin() + pairs / 2, ratios.end());
  return ratios[static_cast<std::size_t>(pairs / 2)];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.print_ratio("BM_DocumentAnswerChange", "BM_BareKernelAnswerChange",
                           "answer change through the document / bare kernel calls (" + std::to_string(kQuestions) +
                               " questions)") > 0) {
    const double interleaved = InterleavedRatio(31);
    std::printf("the same, changes in turns (median of 31 pairs): %.2f\n", interleaved);
    report_goal("document: answer change round trip on 500 questions / bare kernel calls", ratio_text(interleaved),
                "<= 1.5x", interleaved > 0 && interleaved <= 1.5);
  }
  benchmark::Shutdown();
  return 0;
}
