// The benchmarks' model with many questions: a value table whose selector and number columns give one
// question each, and a part that places one cylinder per ten columns. Written once per process below a
// fresh folder of the temporary folder, with the kernel's feature file in "root" beside "CAD".
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_path.h"
#include "tests/outside/kernel_library/model/model_builder.h"

namespace qn_bench {

struct question_model {
  std::filesystem::path root;   // the kernel root with the feature file
  std::filesystem::path model;  // CAD/big.qn3
};

inline question_model write_question_model(int questions) {
  const char* outer = std::getenv("TMPDIR");
  std::string pattern = std::string(outer != nullptr && outer[0] == '/' ? outer : "/tmp") + "/qnbench-model-XXXXXX";
  const std::filesystem::path base = mkdtemp(pattern.data());
  question_model written{base / "root", base / "CAD" / "big.qn3"};
  qn_model::save_feature_file(written.root);
  std::filesystem::create_directories(base / "CAD");
  // Names are appended to a string rather than built as literal + string, which GCC 12 misreads in Release.
  auto named = [](char prefix, int number) {
    std::string name(1, prefix);
    name += std::to_string(number);
    return name;
  };
  std::vector<std::string> columns = {"S"};
  std::vector<qn_model::cell> first = {qn_model::value(1)};
  std::vector<qn_model::cell> second = {qn_model::value(2)};
  for (int i = 1; i < questions; ++i) {
    columns.push_back(named('Q', i));
    first.push_back(qn_model::asked(10 + i % 7, 1, 1000));
    second.push_back(qn_model::asked(12 + i % 5, 1, 1000));
  }
  qn_model::save_value_table(base / "CAD" / "big.qnv", columns, {first, second});
  qn_model::part_builder part("big.qnv");
  for (const std::string& name : columns) part.variable(name, 0);
  for (int i = 1; i < questions; i += 10) {
    const std::string q = named('Q', i);
    part.feature(named('c', i), "cylinder", {qn_model::formula("d", q), qn_model::formula("h", q)}, {i * 20.0, 0, 0});
  }
  part.save(written.model);
  return written;
}

// The model of `questions` questions written once per process, with the kernel root pointed at its
// feature file (QNLAB_API_ROOT_PATH); the first call decides the size.
inline const question_model& shared_question_model(int questions) {
  static const question_model written = [questions] {
    question_model made = write_question_model(questions);
    setenv("QNLAB_API_ROOT_PATH", (made.root.string() + "/").c_str(), 1);
    return made;
  }();
  return written;
}

// The kernel library beside the programs, named explicitly since the kernel root lies elsewhere.
inline const std::wstring& library_beside_program() {
  static const std::wstring path = (platform::program_folder() / "libqnApi.so").wstring();
  return path;
}

}  // namespace qn_bench
