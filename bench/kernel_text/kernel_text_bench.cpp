// Kernel text hot paths against bare standard-library baselines in the same run: equality of long
// unequal strings (qn_wstring against std::u16string ==) and number text (qn_double_to_text against a
// bare std::to_chars). Prints the ratio of each pair at the end.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "kernel/base/qn_number_text.h"
#include "kernel/base/qn_wstring.h"

namespace {

constexpr std::size_t text_length = 2000;

// Two texts of the same length that differ at one position.
std::pair<std::u16string, std::u16string> unequal_pair(std::size_t position) {
  std::u16string a(text_length, u'a');
  for (std::size_t i = 0; i < text_length; ++i) a[i] = static_cast<char16_t>(u'a' + i % 26);
  std::u16string b = a;
  b[position] = u'#';
  return {a, b};
}

void equality_std(benchmark::State& state) {
  const auto [a, b] = unequal_pair(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a == b);
  }
}

void equality_qn(benchmark::State& state) {
  const auto [a, b] = unequal_pair(static_cast<std::size_t>(state.range(0)));
  const qn_wstring qa(a.c_str()), qb(b.c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(qa);
    benchmark::DoNotOptimize(qa.equals(qb));
  }
}

std::vector<double> sample_values() {
  std::vector<double> values;
  for (int i = 0; i < 256; ++i) values.push_back((i - 128) * 1234.5678 / (i % 7 + 1));
  return values;
}

void number_text_to_chars(benchmark::State& state) {
  const std::vector<double> values = sample_values();
  char buffer[qn_number_text_size];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, values[i++ & 255], std::chars_format::fixed, 8);
    *r.ptr = '\0';
    benchmark::DoNotOptimize(buffer);
  }
}

void number_text_qn(benchmark::State& state) {
  const std::vector<double> values = sample_values();
  char buffer[qn_number_text_size];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qn_double_to_text(values[i++ & 255], 8, buffer));
  }
}

// Unequal within the hashed start (the hash tells them apart) and beyond it (the text is compared).
BENCHMARK(equality_std)->Arg(60)->Arg(text_length - 1);
BENCHMARK(equality_qn)->Arg(60)->Arg(text_length - 1);
BENCHMARK(number_text_to_chars);
BENCHMARK(number_text_qn);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string last = std::to_string(text_length - 1);
  reporter.print_ratios({
      {"equality_qn/60", "equality_std/60"},
      {"equality_qn/" + last, "equality_std/" + last},
      {"number_text_qn", "number_text_to_chars"},
  });
  benchmark::Shutdown();
  return 0;
}
