// Kernel document evaluation on generated documents at three sizes: a part whose value table has N
// variables with formula data and R lines with conditions, and K inserted part documents with small
// value tables of their own. Printed: the cost per question of evaluating a loaded part again, its ratio
// between the sizes and its ratio to evaluating the same N formulas bare; the first evaluation, which
// opens the inserted documents, on its own. The largest value table alone, and a document of 4,000 variables
// built, saved, opened and evaluated. Then assignments into a table of variables by list (workers above
// 25 names) against the same lookups and assignments made serially.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/base/qnbool.h"
#include "kernel/base/qnlong.h"
#include "kernel/base/qnreference.h"
#include "kernel/document/qnValuetable.h"
#include "kernel/document/qn_document_properties.h"
#include "kernel/document/qn_document_tables.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qn_question_recorder.h"
#include "kernel/document/qn_record_slots.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnexternaldoc.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"
#include "kernel/document/qnvariabledefinition.h"

namespace {

using namespace qnlab;

struct size_case {
  const char* label;
  int variables;
  int rows;
  int inserts;
};

const size_case sizes[] = {{"small", 10, 10, 2}, {"medium", 100, 100, 10}, {"large", 1000, 1000, 100}};

qn_wstring wide(const std::string& text) { return qn_wstring(text.c_str()); }

// prefix + number, appended (GCC 12 warns falsely about a literal joined to a temporary string).
std::string numbered(const char* prefix, long number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path made =
        std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / (numbered("bench_kernel_documents_", getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return path;
}

qnvariable* add_variable(qndocument& document, const std::string& name, const std::string& data, bool question) {
  qnvariable variable;
  variable.get_name_object()->set_value(wide(name).c_str(), true);
  variable.get_dat()->set_from_text(document, wide(data), false, true, true, true);
  qnvariable* added = document.get_variable(document.get_variables()->add(variable));
  if (question) {
    qn_result result;
    added->get_quest()->link_index = document.add_text(wide(name + "?"), true, result).link_index;
  }
  return added;
}

// Variables v0 (the selector) to v(n-1), each after the first a formula on the one before.
void add_formula_variables(qndocument& document, int count) {
  add_variable(document, "v0", "0", true);
  for (int i = 1; i < count; ++i) {
    add_variable(document, numbered("v", i), numbered("v", i - 1) + numbered("+", i), true);
  }
}

// Lines keyed "r0".."r(rows-1)" with a condition each; the other variables take default value questions.
void add_rows(qndocument& document, int rows) {
  auto* table = dynamic_cast<qnValuetable*>(document.get_values());
  for (int r = 0; r < rows; ++r) {
    qnValuetableRow row;
    row.get_condition()->set_formula(document, wide(numbered("v1>=", -r)));
    qnvariabledefinition key;
    key.get_dat()->set_string(wide(numbered("r", r)));
    row.get_values()->set_item(-1, &key, false);
    table->set_item(-1, &row, false);
  }
}

void save(qndocument& document, const std::filesystem::path& path) {
  document.get_file_path()->value = qn_wstring(path.c_str());
  if (document.save(false).code != 1) {
    std::fprintf(stderr, "cannot save %s\n", path.c_str());
    std::exit(1);
  }
}

qnexternaldoc* add_insert(qndocument& document, const std::string& name, int kind, const std::string& path) {
  qnexternaldoc insert;
  insert.get_name_object()->set_value(wide(name).c_str(), true);
  insert.get_id()->value = kind;
  insert.set_file_path(wide(path));
  return document.get_inserts()->get_insert(document.get_inserts()->set_item(-1, &insert, false));
}

// Writes the part of one size and its value tables; the part's path.
std::filesystem::path write_documents(const size_case& size) {
  const std::string tag = size.label;
  {
    qndocument leaf_table;
    add_formula_variables(leaf_table, 2);
    add_rows(leaf_table, 3);
    save(leaf_table, folder() / "leaf.qnv");
    qndocument leaf;
    add_insert(leaf, "table", 3, "leaf.qnv");
    qn_result result;
    leaf.get_properties()->get_vtab()->link_index = leaf.make_reference(qn_table_docs, 0, result).link_index;
    save(leaf, folder() / "leaf.qns");
  }
  qndocument table;
  add_formula_variables(table, size.variables);
  add_rows(table, size.rows);
  save(table, folder() / (tag + ".qnv"));
  qndocument part;
  add_insert(part, "table", 3, tag + ".qnv");
  qn_result result;
  part.get_properties()->get_vtab()->link_index = part.make_reference(qn_table_docs, 0, result).link_index;
  for (int k = 0; k < size.inserts; ++k) {
    add_insert(part, numbered("leaf", k), 1, "leaf.qns");
    qnvariant entity;
    get_id_slot(entity)->value = 15;
    get_rxd(entity)->link_index = part.make_reference(qn_table_docs, k + 1, result).link_index;
    part.get_entities()->set_item(-1, &entity, false);
  }
  const std::filesystem::path path = folder() / (tag + ".qn3");
  save(part, path);
  return path;
}

int questions_of(const size_case& size) { return size.variables + 2 * size.inserts; }

// The part is opened outside the timed loop, and its first evaluation completes that load: it opens the
// documents the part inserts (the value table of N variables and R lines among them), which later
// evaluations keep. The loop times the evaluations after it, the cost of answering the questions again;
// the first evaluation's CPU time is shown beside it (first_ms), so the load stays measured, on its own.
void BM_Evaluate(benchmark::State& state) {
  const size_case& size = sizes[state.range(0)];
  qndocument part;
  if (part.open(qn_wstring(write_documents(size).c_str()).c_str()).code != 1) {
    state.SkipWithError("open failed");
    return;
  }
  auto evaluate = [&] {
    qn_question_recorder recorder;
    part.evaluate(recorder, qn_wstring(), true);
    return recorder.recorded.size() == questions_of(size) && recorder.errors.size() == 0;
  };
  const double start = thread_cpu_ns();
  if (!evaluate()) {
    state.SkipWithError("unexpected questions");
    return;
  }
  state.counters["first_ms"] = (thread_cpu_ns() - start) / 1e6;
  for (auto _ : state) {
    if (!evaluate()) {
      state.SkipWithError("unexpected questions");
      break;
    }
  }
  state.counters["questions"] = questions_of(size);
}

// The same N formulas evaluated bare: invalidated, then each variable's value.
void BM_BareFormulas(benchmark::State& state) {
  const size_case& size = sizes[state.range(0)];
  qndocument document;
  add_formula_variables(document, size.variables);
  for (auto _ : state) {
    document.invalidate_formulas();
    for (int i = 0; i < size.variables; ++i) {
      qnfloat number;
      document.get_variable(i)->get_number(document, number, nullptr);
      benchmark::DoNotOptimize(number.value);
    }
  }
}

// The value table of the largest size evaluated alone: its choice question tests every row's condition
// with the row's values, then asks one question per further variable.
void BM_ValueTable(benchmark::State& state) {
  const size_case& size = sizes[2];
  write_documents(size);
  qndocument table;
  if (table.open(qn_wstring((folder() / (std::string(size.label) + ".qnv")).c_str()).c_str()).code != 1) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    qn_question_recorder recorder;
    table.invalidate_formulas();
    table.evaluate(recorder, qn_wstring(), true);
    if (recorder.recorded.size() != size.variables) {
      state.SkipWithError("unexpected questions");
      break;
    }
  }
}

// A value-table document of 4,000 formula variables and 10 rows built through the document's own
// operations, saved, opened again and evaluated.
constexpr int large_document_variables = 4000;

void BM_LargeDocument(benchmark::State& state) {
  const std::filesystem::path path = folder() / "variables_4000.qnv";
  for (auto _ : state) {
    {
      qndocument built;
      add_formula_variables(built, large_document_variables);
      add_rows(built, 10);
      save(built, path);
    }
    qndocument opened;
    qn_question_recorder recorder;
    if (opened.open(qn_wstring(path.c_str()).c_str()).code != 1 ||
        opened.evaluate(recorder, qn_wstring(), true).code != 1 ||
        recorder.recorded.size() != large_document_variables) {
      state.SkipWithError("the document did not come back whole");
      break;
    }
  }
}

// A child table of 1,200 public variables and assignment lists of n formulas evaluated in a source.
struct assignment_setup {
  qndocument child;
  qndocument source;
  qnlistVariableAssignments list;

  explicit assignment_setup(int count) {
    for (int i = 0; i < 1200; ++i) {
      qnvariable* variable = add_variable(child, numbered("v", i), "0", false);
      variable->get_pub()->value = 1;
    }
    add_variable(source, "base", "10", false);
    for (int i = 0; i < count; ++i) {
      qnvariant record;
      get_name_slot(record)->set_value(wide(numbered("v", i * 7 % 1200)).c_str(), true);
      get_dat_slot(record)->set_formula(source, wide(numbered("base+", i)));
      list.set_item(-1, &record, false);
    }
  }

  // The list assigned as the document assigns it.
  void assign() {
    source.invalidate_formulas();
    child.get_variables()->set_cur_values(child, &list, source);
  }

  // The same lookups by name and assignments, one after the other on the calling thread.
  void assign_serially() {
    source.invalidate_formulas();
    for (int32_t i = 0; i < list.get_count(); ++i) {
      auto* record = dynamic_cast<qnvariant*>(list.get_item(i));
      qnvariable* variable = child.get_variables()->find_by_name(*get_name_slot(*record));
      qnfloat number;
      get_dat_slot(*record)->get_solved_value(source, number, nullptr);
      if (variable != nullptr) variable->set_answer_number(child, number);
    }
    child.invalidate_formulas();
  }
};

void BM_SetCurValues(benchmark::State& state) {
  assignment_setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) setup.assign();
}

void BM_SerialLookups(benchmark::State& state) {
  assignment_setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) setup.assign_serially();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 0; i < 3; ++i) {
    const std::string label = sizes[i].label;
    benchmark::RegisterBenchmark(("BM_Evaluate/" + label).c_str(), BM_Evaluate)->Arg(i);
    benchmark::RegisterBenchmark(("BM_BareFormulas/" + label).c_str(), BM_BareFormulas)->Arg(i);
  }
  benchmark::RegisterBenchmark("BM_ValueTable", BM_ValueTable)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_LargeDocument", BM_LargeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
  for (int count : {30, 1000}) {
    benchmark::RegisterBenchmark((numbered("BM_SetCurValues/", count)).c_str(), BM_SetCurValues)->Arg(count);
    benchmark::RegisterBenchmark((numbered("BM_SerialLookups/", count)).c_str(), BM_SerialLookups)->Arg(count);
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double previous = 0;
  double smallest = 0;
  double largest = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string label = sizes[i].label;
    const double evaluate = reporter.time("BM_Evaluate/" + label);
    const double bare = reporter.time("BM_BareFormulas/" + label);
    if (evaluate <= 0 || bare <= 0) continue;
    const double per_question = evaluate / questions_of(sizes[i]);
    const double per_formula = bare / sizes[i].variables;
    std::printf("evaluate %-6s (N=%d, R=%d, K=%d): %.0f ns per question; / bare formula %.2f", label.c_str(),
                sizes[i].variables, sizes[i].rows, sizes[i].inserts, per_question, per_question / per_formula);
    if (previous > 0) std::printf("; / previous size %.2f", per_question / previous);
    std::printf("\n");
    previous = per_question;
    if (i == 0) smallest = per_question;
    if (i == 2) largest = per_question;
  }
  if (smallest > 0 && largest > 0) {
    std::printf("cost per question, largest / smallest size (real time, sizes timed one after the other): %.2f\n",
                largest / smallest);
    // The goal row times the two sizes in the same moments, by CPU time, as the list assignment rows below do:
    // timed one after the other, a change of the machine's load between the two runs moved the ratio between
    // 0.97x and 1.9x. Each side evaluates its loaded part (its first evaluation, which opens the inserted
    // documents, is the untimed call measure_paired makes first); the smallest part is evaluated in batches
    // about as long as one evaluation of the largest, and each side runs several calls in a row, as answers
    // to one part follow each other.
    qndocument small_part;
    qndocument large_part;
    const bool opened = small_part.open(qn_wstring(write_documents(sizes[0]).c_str()).c_str()).code == 1 &&
                        large_part.open(qn_wstring(write_documents(sizes[2]).c_str()).c_str()).code == 1;
    if (opened) {
      constexpr int small_batch = 100;
      auto evaluate = [](qndocument& part) {
        qn_question_recorder recorder;
        part.evaluate(recorder, qn_wstring(), true);
      };
      const paired_times times = measure_paired([&] { evaluate(large_part); },
                                                [&] {
                                                  for (int i = 0; i < small_batch; ++i) evaluate(small_part);
                                                },
                                                9, 16);
      const double large_ns = times.ours_ns / questions_of(sizes[2]);
      const double small_ns = times.baseline_ns / (small_batch * questions_of(sizes[0]));
      const double ratio = times.ratio * (small_batch * questions_of(sizes[0])) / questions_of(sizes[2]);
      std::printf("cost per question: largest %.0f ns, smallest %.0f ns (CPU, paired)\n", large_ns, small_ns);
      report_goal("kernel documents: cost per question, largest / smallest size", ratio_text(ratio), "<= 1.3x",
                  ratio <= 1.3);
    }
  }
  auto report_milliseconds = [&](const std::string& name, const std::string& row, double limit) {
    const double ms = reporter.cpu_time(name);
    if (ms <= 0) return;
    char figure[32];
    char goal[32];
    std::snprintf(figure, sizeof figure, "%.1f ms CPU", ms);
    std::snprintf(goal, sizeof goal, "<= %g ms", limit);
    report_goal(row, figure, goal, ms <= limit);
  };
  report_milliseconds("BM_ValueTable", "kernel documents: value table 1,000 rows x 1,000 variables, one evaluation",
                      50);
  report_milliseconds("BM_LargeDocument", "kernel documents: 4,000 variables built, saved, opened, evaluated", 500);
  for (int count : {30, 1000}) {
    const std::string suffix = std::to_string(count);
    reporter.print_ratio("BM_SetCurValues/" + suffix, "BM_SerialLookups/" + suffix,
                         "list assignment of " + suffix + " names / the same lookups serially (real time)");
    // The goal row pairs the two sides by CPU time, which the machine's load disturbs far less. A list assigned
    // again finds its variables at their cached positions and starts no workers, so the calling thread's time
    // is all the work.
    assignment_setup ours(count);
    assignment_setup serial(count);
    const paired_times times =
        measure_paired([&] { ours.assign(); }, [&] { serial.assign_serially(); }, 31, count >= 1000 ? 5 : 100);
    std::printf("list assignment of %s names: %.0f ns, serially %.0f ns (CPU, paired)\n", suffix.c_str(), times.ours_ns,
                times.baseline_ns);
    report_goal("kernel documents: list assignment, " + suffix + " names / serial", ratio_text(times.ratio), "<= 1.5x",
                times.ratio <= 1.5);
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(folder());
  return 0;
}
