// Copy of a question list, which the configuration document makes after every answer change, against copying
// the same data held in plain standard containers. The copy is a whole one to its users; the choices of a
// question, which are never changed in place, are shared by the copies. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/scene/qn_quest_answ_list.h"

namespace {

constexpr int k_items = 500;
constexpr int k_answers = 50;

std::u16string text(const char* prefix, int a, int b) {
  const std::string narrow = prefix + std::to_string(a) + "_" + std::to_string(b);
  return std::u16string(narrow.begin(), narrow.end());
}

qnlab::qn_string_translation translation_of(const std::u16string& display) {
  qnlab::qn_string_translation out;
  out.text.assign(display.c_str());
  return out;
}

qnQuestAnswList make_list() {
  qnQuestAnswList list;
  for (int i = 0; i < k_items; ++i) {
    qn_answer_vector answers;
    for (int j = 0; j < k_answers; ++j) {
      qnQuestAnswer answer;
      answer.set(qn_wstring(text("value_", i, j).c_str()), translation_of(text("Display text ", i, j)));
      answer.add_to_list(1, qn_wstring(text("picture_", i, j).c_str()));
      answers.push_back(answer);
    }
    qnQuestAnswItem item;
    item.init_choice(text("Question ", i, 0).c_str(), answers, 0, translation_of(text("Frage ", i, 0)));
    item.set_name(u"group", text("name_", i, 0).c_str());
    list.add(item);
  }
  return list;
}

// The same texts in plain standard containers: the bare cost of copying the data.
struct plain_answer {
  std::u16string value;
  std::string key;
  std::u16string display;
  std::array<std::vector<std::u16string>, 4> lists;
};

struct plain_item {
  std::u16string group, name, question_text;
  std::string question_key;
  std::u16string question_translation;
  plain_answer answer;
  std::vector<plain_answer> answers;
};

std::vector<plain_item> make_plain() {
  std::vector<plain_item> items;
  for (int i = 0; i < k_items; ++i) {
    plain_item item{u"group", text("name_", i, 0), text("Question ", i, 0), "", text("Frage ", i, 0), {}, {}};
    for (int j = 0; j < k_answers; ++j) {
      plain_answer answer{text("value_", i, j), "", text("Display text ", i, j), {}};
      answer.lists[1].push_back(text("picture_", i, j));
      item.answers.push_back(answer);
    }
    item.answer = item.answers[0];
    items.push_back(item);
  }
  return items;
}

void BM_QuestionListCopy(benchmark::State& state) {
  const qnQuestAnswList list = make_list();
  for (auto _ : state) {
    qnQuestAnswList copy;
    copy.assign(list);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_QuestionListCopy)->Unit(benchmark::kMillisecond);

void BM_PlainVectorCopy(benchmark::State& state) {
  const std::vector<plain_item> items = make_plain();
  for (auto _ : state) {
    std::vector<plain_item> copy(items);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_PlainVectorCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("BM_QuestionListCopy", "BM_PlainVectorCopy",
                        "question list copy / plain vector copy (" + std::to_string(k_items) + " items x " +
                            std::to_string(k_answers) + " answers)",
                        "questions: deep copy / plain vectors", 1.5);
  benchmark::Shutdown();
  return 0;
}
