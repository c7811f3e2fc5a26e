// One answer change of the configuration view on a model with 500 questions, through the document (set
// the answer in its list, push the list to the kernel library, read the library's list back, copy it,
// notify the views) against the bare kernel calls on the same model (set the answer in a list, push it,
// read the library's list back and copy it). Both pay the library's re-evaluation; the document's own work
// on every answer must stay small beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/question_model.h"
#include "bench/ratio_reporter.h"
#include "configurator/model/document/vep_viewer_doc.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/program_path.h"
#include "tests/configurator/model/document/document_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuestions = 500;

// The model below a data folder's "CAD"; the kernel root with the feature file beside it.
const qn_bench::question_model& model() {
  static const qn_bench::question_model written = [] {
    qn_bench::question_model made = qn_bench::write_question_model(kQuestions);
    setenv("QNLAB_API_ROOT_PATH", (made.root.string() + "/").c_str(), 1);
    return made;
  }();
  return written;
}

// The library beside the programs, named explicitly since the kernel root lies elsewhere.
const std::wstring& library() {
  static const std::wstring path = (platform::program_folder() / "libqnApi.so").wstring();
  return path;
}

class counting_view : public CVepDocumentView {
 public:
  int GetViewKind() const override { return ConfigView; }
  void OnDocumentUpdate(int, const CNotifyClassHelper*) override { ++updates; }
  int updates = 0;
};

// The position of the question with that plain text; -1 when none.
int Question(const qnQuestAnswList& list, const char16_t* name) {
  for (int index = 0; index < list.size(); ++index) {
    if (std::u16string(list.item_at(index)->get_question_text(false).c_str()) == name) return index;
  }
  return -1;
}

std::u16string Number(int round) {
  const std::string text = std::to_string(20 + round % 50);
  return std::u16string(text.begin(), text.end());
}

void BM_DocumentAnswerChange(benchmark::State& state) {
  qn_test::test_app app(model().model.parent_path().parent_path(), library().c_str());
  app.withFrame = false;
  CVepViewer_Doc doc(app);
  counting_view view;
  doc.AddView(&view);
  if (!doc.LoadModel(L"big", L"", false) || doc.GetQuestionCount() < kQuestions) {
    state.SkipWithError("the model did not load with its 500 questions");
    return;
  }
  const int question = Question(doc.GetCurrentList(), u"Q1");
  int round = 0;
  for (auto _ : state) {
    const std::u16string answer = Number(round++);
    benchmark::DoNotOptimize(doc.SetAnswer(std::wstring(answer.begin(), answer.end()), 0, question));
  }
  if (view.updates != round) state.SkipWithError("an answer change was not announced");
}
BENCHMARK(BM_DocumentAnswerChange)->Unit(benchmark::kMillisecond);

void BM_BareKernelAnswerChange(benchmark::State& state) {
  qnlab::qnApi api(library().c_str());
  const int assembly = api.qnApiAssembly_Create();
  const std::wstring file = model().model.wstring();
  if (api.qnApiAssembly_AddProduct(assembly, file.c_str(), L"") < 0 ||
      api.qnApiAssembly_GetQuestAnswList(assembly) == nullptr) {
    state.SkipWithError("the model did not load");
    return;
  }
  qnQuestAnswList list = *api.qnApiAssembly_GetQuestAnswList(assembly);
  const int question = Question(list, u"Q1");
  int round = 0;
  for (auto _ : state) {
    list.set_answer(question, Number(round++).c_str(), false);
    api.qnApiAssembly_SetQuestAnswList(assembly, &list);
    list = *api.qnApiAssembly_GetQuestAnswList(assembly);
    benchmark::DoNotOptimize(list.size());
  }
  api.qnApiAssembly_Destroy(assembly);
}
BENCHMARK(BM_BareKernelAnswerChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double document = reporter.time("BM_DocumentAnswerChange");
  const double bare = reporter.time("BM_BareKernelAnswerChange");
  if (document > 0 && bare > 0) {
    std::printf("answer change through the document / bare kernel calls (%d questions): %.2f (%.2f ms)\n", kQuestions,
                document / bare, document);
    report_goal("document: answer change round trip on 500 questions / bare kernel calls", ratio_text(document / bare),
                "<= 1.5x", document / bare <= 1.5);
  }
  benchmark::Shutdown();
  return 0;
}
