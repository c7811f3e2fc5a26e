// One answer change on a model with 500 (and 2,000) questions through the model driver (set the answer, re-evaluate the
// product, rebuild the question list and the 3D scene) against evaluating the same document with a seeded
// recorder and tessellating the same features directly. The configuration view pays the driver's time on every
// answer, so its overhead over the bare evaluation must stay small.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/question_model.h"
#include "bench/ratio_reporter.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qndocument.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/core/model_driver.h"
#include "outside/kernel_library/model/document_driver.h"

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
  benchmark::Shutdown();
  return 0;
}
