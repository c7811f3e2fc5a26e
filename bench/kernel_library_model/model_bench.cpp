// One answer change on a model with 500 (and 2,000) questions through the model driver (set the answer, re-evaluate the
// product, rebuild the question list and the 3D scene) against evaluating the same document with a seeded
// recorder and tessellating the same features directly. The configuration view pays the driver's time on every
// answer, so its overhead over the bare evaluation must stay small. Then the answer change on 2,000 questions
// through the kernel library (loaded as the configurator loads it) in twelve processes at once, as twelve
// configurators on one machine: each must stay well inside one frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/question_model.h"
#include "bench/ratio_reporter.h"
#include "configurator/kernel_client/qn_api.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qndocument.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/core/model_driver.h"
#include "outside/kernel_library/model/document_driver.h"
#include "platform/program_path.h"

namespace {

namespace fs = std::filesystem;
using namespace qnlab;
using namespace qnlab::qnapi;

constexpr int kQuestions = 500;
constexpr int kLargeQuestions = 2000;

// A value table whose selector and questions - 1 number columns give that many questions; the part places
// one cylinder per ten columns. One model per size, made once.
const fs::path& model_file(int questions = kQuestions) {
  static std::map<int, fs::path> files;
  auto found = files.find(questions);
  if (found == files.end()) {
    const qn_bench::question_model written = qn_bench::write_question_model(questions);
    setenv("QNLAB_API_ROOT_PATH", (written.root.string() + "/").c_str(), 1);
    found = files.emplace(questions, written.model).first;
  }
  return found->second;
}

void BM_DriverAnswerChange(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  install_document_driver();
  registry& reg = registry::instance();
  assembly& target = *reg.find_assembly(reg.create_assembly());
  reg.add_product(target, to_utf16(model_file(questions).string()),
                  installed_model_driver().open_model(to_utf16(model_file(questions).string()), u""));
  refresh_document_questions(target);
  if (target.questions.size() != block_size + questions) state.SkipWithError("the model has not its questions");
  int round = 0;
  for (auto _ : state) {
    const std::u16string answer = to_utf16(std::to_string(20 + round++ % 50));
    set_document_answer_at(target, block_size + 1, answer);
    benchmark::DoNotOptimize(reg.scene(target.handle));
  }
  reg.reset();
}
BENCHMARK(BM_DriverAnswerChange)->Arg(kQuestions)->Arg(kLargeQuestions)->Unit(benchmark::kMillisecond);

// The same work without the driver: seed the recorder, evaluate, tessellate the features it gives.
void BM_BareEvaluateAndMesh(benchmark::State& state) {
  qndocument document;
  document.open(qn_wstring(model_file().c_str()).c_str());
  qn_question_recorder& recorder = document.get_recorder();
  recorder.reset(true, true);
  document.evaluate(recorder, qn_wstring(), true);
  recorder.truncate();
  qnQuestAnswList answers = recorder.recorded;
  std::vector<qnGeomFeature> features;
  for (int i = 1; i < kQuestions; i += 10) {
    qnGeomFeature f;
    f.kind = qnGeomFeatureKind::cylinder;
    f.params.d = 10;
    f.params.h = 10;
    features.push_back(f);
  }
  int round = 0;
  for (auto _ : state) {
    answers.set_answer(1, to_utf16(std::to_string(20 + round++ % 50)).c_str(), false);
    recorder.reset(true, true);
    recorder.recorded = answers;
    recorder.position = 0;
    document.invalidate_formulas();
    document.evaluate(recorder, qn_wstring(), true);
    recorder.truncate();
    std::size_t triangles = 0;
    for (const qnGeomFeature& f : features) triangles += tessellate_feature(f).triangle_count();
    benchmark::DoNotOptimize(triangles);
  }
}
BENCHMARK(BM_BareEvaluateAndMesh)->Unit(benchmark::kMillisecond);

// The model's first number question, which follows its selector "S"; -1 when the list has no selector.
int first_number_question(const qnQuestAnswList& list) {
  for (int index = 0; index + 1 < list.size(); ++index) {
    if (std::u16string(list.item_at(index)->get_question_text(false).c_str()) == u"S") return index + 1;
  }
  return -1;
}

// One process's CPU time per answer change on the 2,000-question model through the kernel library beside the
// program: set the answer in the list, push it, read the library's list back. -1 when the model did not load.
double library_answer_change_ms(int changes) {
  const std::wstring library = (platform::program_folder() / "libqnApi.so").wstring();
  qnlab::qnApi api(library.c_str());
  const int assembly = api.qnApiAssembly_Create();
  const std::wstring file = model_file(kLargeQuestions).wstring();
  if (api.qnApiAssembly_AddProduct(assembly, file.c_str(), L"") < 0) return -1;
  const qnQuestAnswList* loaded = api.qnApiAssembly_GetQuestAnswList(assembly);
  if (loaded == nullptr) return -1;
  qnQuestAnswList list = *loaded;
  const int question = first_number_question(list);
  if (question < 0) return -1;
  auto change = [&](int round) {
    list.set_answer(question, to_utf16(std::to_string(20 + round % 50)).c_str(), false);
    api.qnApiAssembly_SetQuestAnswList(assembly, &list);
    if (const qnQuestAnswList* changed = api.qnApiAssembly_GetQuestAnswList(assembly)) list = *changed;
  };
  change(0);
  change(1);
  const double start = thread_cpu_ns();
  for (int round = 0; round < changes; ++round) change(round + 2);
  const double ms = (thread_cpu_ns() - start) / 1e6 / changes;
  api.qnApiAssembly_Destroy(assembly);
  return ms;
}

// The same in `processes` processes started together; each one's figure, or none when a process failed.
std::vector<double> answer_change_in_processes(int processes, int changes) {
  model_file(kLargeQuestions);  // written once, before the processes share it
  int go[2];
  if (pipe(go) != 0) return {};
  struct child {
    pid_t pid;
    int result;
  };
  std::vector<child> children;
  for (int i = 0; i < processes; ++i) {
    int out[2];
    if (pipe(out) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(out[0]);
      char start = 0;
      // Every process loads its model first; the changes start together once all have forked.
      const double ms = read(go[0], &start, 1) >= 0 ? library_answer_change_ms(changes) : -1;
      const ssize_t written = write(out[1], &ms, sizeof ms);
      _exit(written == sizeof ms ? 0 : 1);
    }
    close(out[1]);
    if (pid < 0) {
      close(out[0]);
      break;
    }
    children.push_back({pid, out[0]});
  }
  close(go[0]);
  close(go[1]);  // end of file: every child starts
  std::vector<double> figures;
  for (const child& c : children) {
    double ms = -1;
    if (read(c.result, &ms, sizeof ms) == sizeof ms && ms > 0) figures.push_back(ms);
    close(c.result);
    int status = 0;
    waitpid(c.pid, &status, 0);
  }
  if (figures.size() != static_cast<size_t>(processes)) return {};
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double large = reporter.cpu_time("BM_DriverAnswerChange/" + std::to_string(kLargeQuestions));
  if (large > 0) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f ms CPU", large);
    report_goal("kernel library: answer change on 2,000 questions", figure, "<= 16 ms", large <= 16);
  }
  reporter.report_ratio(
      "BM_DriverAnswerChange/" + std::to_string(kQuestions), "BM_BareEvaluateAndMesh",
      "answer change through the driver / bare evaluation and meshes (" + std::to_string(kQuestions) + " questions)",
      "kernel library: answer change on 500 questions / bare evaluation", 3);
  constexpr int processes = 12;
  const std::vector<double> figures = answer_change_in_processes(processes, 20);
  if (figures.empty()) {
    report_goal("kernel library: answer change on 2,000 questions, each of 12 processes at once", "failed", "<= 10 ms",
                false);
  } else {
    const double worst = *std::max_element(figures.begin(), figures.end());
    const double best = *std::min_element(figures.begin(), figures.end());
    std::printf(
        "answer change on 2,000 questions through the kernel library, 12 processes at once: %.1f to %.1f ms CPU\n",
        best, worst);
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.1f ms CPU (slowest)", worst);
    report_goal("kernel library: answer change on 2,000 questions, each of 12 processes at once", figure, "<= 10 ms",
                worst <= 10);
  }
  benchmark::Shutdown();
  return 0;
}
