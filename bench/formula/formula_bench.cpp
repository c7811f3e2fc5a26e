// Formula evaluation and parsing against muparser on the same expressions. A round changes one
// variable and evaluates: here the answer (kept as text), the document's invalidation and the
// evaluation; in muparser the bound double and Eval. Values have at most 8 decimals, so the text
// answers carry them exactly, and the results agree within 1e-9 before anything is timed.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/base/qn_named_object.h"
#include "kernel/document/qn_formula_list.h"
#include "kernel/document/qndata.h"
#include "kernel/document/qndocument.h"
#include "kernel/document/qnfloat.h"
#include "kernel/document/qnformula.h"
#include "kernel/document/qntable_variables.h"
#include "kernel/document/qnvariable.h"

namespace {

using namespace qnlab;

struct expression {
  const char* label;
  std::string ours;
  std::string theirs;
};

std::string sum_of_fifty() {
  std::string text = "a";
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 1; i < 50; ++i) text += std::string("+") + names[i % 5];
  return text;
}

const std::vector<expression>& expressions() {
  static const std::vector<expression> list = {
      {"arithmetic", "(a+b)*c-d/e+a*b", "(a+b)*c-d/e+a*b"},
      {"sqrt_abs_min_max", "sqrt(abs(a-b))+max(c,d)-min(e,a)", "sqrt(abs(a-b))+max(c,d)-min(e,a)"},
      {"ifelse", "ifelse(a>b,c,d)", "a>b?c:d"},
      {"trigonometry", "sin(a)+cos(b)", "sin(a*_pi/180)+cos(b*_pi/180)"},
      {"sum_of_50", sum_of_fifty(), sum_of_fifty()},
  };
  return list;
}

const char16_t* const variable_names[] = {u"a", u"b", u"c", u"d", u"e"};

// The value of a in round i: at most 8 decimals.
double value_of(int64_t round) { return 1.25 + static_cast<double>(round % 997) * 0.125; }

struct our_side {
  qndocument document;
  qnformula* formula = nullptr;
  qnvariable* a = nullptr;

  explicit our_side(const std::string& text) {
    const double start[] = {1.5, 2.25, 3, 4.5, 5.75};
    for (int i = 0; i < 5; ++i) {
      qnvariable variable;
      variable.get_name_object()->set_value(variable_names[i], true);
      variable.get_dat()->set_number(start[i]);
      document.get_variables()->add(variable);
    }
    a = document.get_variable(0);
    qn_result result;
    const qnreference reference = document.add_formula(qn_wstring(text.c_str()), false, result);
    formula = document.get_formula_by_reference(reference);
  }

  // The answers as the caller hands them over: texts made once, not timed with the engine.
  static const qn_wstring& answer_text(int64_t i) {
    static const std::vector<qn_wstring> texts = [] {
      std::vector<qn_wstring> made(997);
      for (int64_t k = 0; k < 997; ++k) qn_format_number(value_of(k), made[static_cast<size_t>(k)]);
      return made;
    }();
    return texts[static_cast<size_t>(i % 997)];
  }

  double round(int64_t i) {
    a->solve(document, answer_text(i), false);
    document.invalidate_formulas();
    qnfloat number;
    formula->evaluate_as_number(document, number, nullptr, nullptr);
    return number.value;
  }
};

struct their_side {
  mu::Parser parser;
  double values[5] = {1.5, 2.25, 3, 4.5, 5.75};

  explicit their_side(const std::string& text) {
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) parser.DefineVar(names[i], &values[i]);
    parser.SetExpr(text);
  }

  double round(int64_t i) {
    values[0] = value_of(i);
    return parser.Eval();
  }
};

bool agree(const expression& entry) {
  our_side ours(entry.ours);
  their_side theirs(entry.theirs);
  if (ours.formula == nullptr) return false;
  for (int64_t i = 0; i < 200; ++i) {
    const double x = ours.round(i);
    const double y = theirs.round(i);
    if (std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(y))) {
      std::fprintf(stderr, "%s disagrees in round %lld: %.12g against %.12g\n", entry.label, static_cast<long long>(i),
                   x, y);
      return false;
    }
  }
  return true;
}

void BM_Ours(benchmark::State& state) {
  our_side ours(expressions()[static_cast<size_t>(state.range(0))].ours);
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ours.round(i++));
}

void BM_Muparser(benchmark::State& state) {
  their_side theirs(expressions()[static_cast<size_t>(state.range(0))].theirs);
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(theirs.round(i++));
}

// Setting a text with its checks (and the first evaluation) in a document of 100 variables, against
// SetExpr and the first Eval, which is where muparser parses.
const char* const parse_text = "(v1+v2)*v3-sqrt(abs(v4-v5))+max(v6,v7)-v8/v9";

void BM_OursSetText(benchmark::State& state) {
  qndocument document;
  for (int i = 0; i < 100; ++i) {
    qnvariable variable;
    // Built by appending: GCC 12 gives a false -Wrestrict alarm on "v" + std::to_string(i) in Release.
    std::string name = "v";
    name += std::to_string(i);
    variable.get_name_object()->set_value(qn_wstring(name.c_str()).c_str(), true);
    variable.get_dat()->set_number(i + 1);
    document.get_variables()->add(variable);
  }
  const qnstring text(qn_wstring(parse_text).c_str());
  for (auto _ : state) {
    qnformula formula;
    benchmark::DoNotOptimize(formula.set_text(document, text, true).code);
    benchmark::DoNotOptimize(formula.evaluate(document, nullptr, nullptr).code);
  }
}
BENCHMARK(BM_OursSetText);

void BM_MuparserSetExpr(benchmark::State& state) {
  mu::Parser parser;
  std::vector<double> values(100);
  for (int i = 0; i < 100; ++i) {
    values[static_cast<size_t>(i)] = i + 1;
    std::string name = "v";
    name += std::to_string(i);
    parser.DefineVar(name, &values[static_cast<size_t>(i)]);
  }
  for (auto _ : state) {
    parser.SetExpr(parse_text);
    benchmark::DoNotOptimize(parser.Eval());
  }
}
BENCHMARK(BM_MuparserSetExpr);

// A sum of n variables a1 .. an, each answered with a strict number text (so stored as text, and "+"
// follows its text rules); a round answers a1 anew, invalidates and evaluates.
struct answered_sum {
  const qn_wstring digits[9] = {qn_wstring(u"1"), qn_wstring(u"2"), qn_wstring(u"3"),
                                qn_wstring(u"4"), qn_wstring(u"5"), qn_wstring(u"6"),
                                qn_wstring(u"7"), qn_wstring(u"8"), qn_wstring(u"9")};
  qndocument document;
  qnformula* formula = nullptr;
  qnvariable* first = nullptr;

  explicit answered_sum(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) {
      std::string name = "a";
      name += std::to_string(i);
      qnvariable variable;
      variable.get_name_object()->set_value(qn_wstring(name.c_str()).c_str(), true);
      variable.get_dat()->set_number(0);
      qnvariable* added = document.get_variable(document.get_variables()->add(variable));
      added->solve(document, digits[static_cast<size_t>(i % 9)], false);
      if (i > 1) text += "+";
      text += name;
    }
    first = document.get_variable(0);
    qn_result result;
    const qnreference reference = document.add_formula(qn_wstring(text.c_str()), false, result);
    formula = document.get_formula_by_reference(reference);
  }

  void round(int64_t i) {
    first->solve(document, digits[static_cast<size_t>(i % 9)], false);
    document.invalidate_formulas();
    qnstring text;
    qn_string_translation translation;
    formula->evaluate_as_text(document, text, translation, nullptr, nullptr);
    benchmark::DoNotOptimize(text.value.length());
  }
};

// The goal rows, timed by thread CPU time in paired rounds so that the machine's load touches both sides.
void report_goals() {
  for (const expression& entry : expressions()) {
    our_side ours(entry.ours);
    their_side theirs(entry.theirs);
    int64_t i = 0;
    int64_t j = 0;
    const paired_times times = measure_paired([&] { benchmark::DoNotOptimize(ours.round(i++)); },
                                              [&] { benchmark::DoNotOptimize(theirs.round(j++)); }, 31, 2000);
    report_goal(std::string("formula round / muparser round, ") + entry.label, ratio_text(times.ratio), "<= 25x",
                times.ratio <= 25.0);
  }
  answered_sum small(50);
  answered_sum large(1000);
  int64_t i = 0;
  int64_t j = 0;
  const paired_times sums = measure_paired([&] { large.round(i++); }, [&] { small.round(j++); }, 15, 20);
  const double per_term = sums.ratio * 50.0 / 1000.0;
  std::printf("sum of answered variables: %.0f ns for 1,000 terms, %.0f ns for 50\n", sums.ours_ns, sums.baseline_ns);
  report_goal("formula: sum of N answered variables, time per term at 1,000 / at 50", ratio_text(per_term), "<= 1.5",
              per_term <= 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  for (const expression& entry : expressions()) {
    if (!agree(entry)) return 1;
  }
  for (size_t i = 0; i < expressions().size(); ++i) {
    const std::string label = expressions()[i].label;
    benchmark::RegisterBenchmark(("BM_Ours/" + label).c_str(), BM_Ours)->Arg(static_cast<int64_t>(i));
    benchmark::RegisterBenchmark(("BM_Muparser/" + label).c_str(), BM_Muparser)->Arg(static_cast<int64_t>(i));
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const expression& entry : expressions()) {
    reporter.print_ratio(std::string("BM_Ours/") + entry.label, std::string("BM_Muparser/") + entry.label,
                         std::string("round (answer, invalidate, evaluate) / muparser round, ") + entry.label);
  }
  reporter.print_ratio("BM_OursSetText", "BM_MuparserSetExpr",
                       "set_text with checks / SetExpr (100 variables, with the first evaluation)");
  report_goals();
  benchmark::Shutdown();
  return 0;
}
