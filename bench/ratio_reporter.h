// Console reporter that keeps each benchmark's real time per iteration, so that a benchmark's main can
// print the ratio of a hot path to its bare baseline after the runs, and the goal rows that scripts/bench
// gathers into one table at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// "2.35x"
inline std::string ratio_text(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

// One row of the summary: what was measured, the figure, the goal and whether the figure meets it. Printed
// at once, and appended to the file that QN_BENCH_SUMMARY names so that scripts/bench can show every row of
// every benchmark in one table at the end.
inline void report_goal(const std::string& row, const std::string& figure, const std::string& goal, bool met) {
  const std::string line = row + "\t" + figure + "\t" + goal + "\t" + (met ? "met" : "NOT met");
  std::printf("goal: %s\n", line.c_str());
  std::fflush(stdout);
  const char* summary = std::getenv("QN_BENCH_SUMMARY");
  if (summary == nullptr || *summary == 0) return;
  if (std::FILE* file = std::fopen(summary, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpu_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
      units[run.benchmark_name()] = benchmark::GetTimeUnitString(run.time_unit);
      if (run.report_big_o) complexity[run.run_name.function_name] = run.complexity;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of the first run whose name starts with prefix (names carry suffixes such as
  // "/iterations:3"); 0 when no such benchmark ran.
  double time(const std::string& prefix) const { return first_of(times, prefix); }

  // The same for the CPU time of the benchmark's thread, which a loaded machine stretches far less than the
  // real time: the figure for goals in absolute time.
  double cpu_time(const std::string& prefix) const { return first_of(cpu_times, prefix); }

  // One line per pair of benchmark name prefixes: our time over the baseline's, when both ran.
  void print_ratios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    for (const auto& [ours, baseline] : pairs) {
      const double a = time(ours);
      const double b = time(baseline);
      if (a > 0 && b > 0) std::printf("ratio %-24s / %-32s = %.2f\n", ours.c_str(), baseline.c_str(), a / b);
    }
  }

  // The time of the benchmark `ours` over that of `baseline` (name prefixes as for time()), printed as one line
  // "<what>: <ratio> (<ours> / <baseline> <unit>)"; 0, and nothing printed, when either did not run.
  double print_ratio(const std::string& ours, const std::string& baseline, const std::string& what) const {
    const double a = time(ours);
    const double b = time(baseline);
    if (a <= 0 || b <= 0) return 0;
    std::printf("%s: %.2f (%.3f / %.3f %s)\n", what.c_str(), a / b, a, b, unit(ours).c_str());
    return a / b;
  }

  // print_ratio, then the summary row `row` with that ratio as its figure and "<= <limit>x" as its goal. Answers
  // the ratio; when either benchmark did not run or failed, the row says so and is not met.
  double report_ratio(const std::string& ours, const std::string& baseline, const std::string& what,
                      const std::string& row, double limit) const {
    const double ratio = print_ratio(ours, baseline, what);
    report_goal(row, ratio > 0 ? ratio_text(ratio) : "did not run", "<= " + limit_text(limit) + "x",
                ratio > 0 && ratio <= limit);
    return ratio;
  }

  std::map<std::string, double> times;
  std::map<std::string, double> cpu_times;
  // The time unit of each benchmark's figures ("ms", "ns", ...).
  std::map<std::string, std::string> units;
  // The fitted order of each benchmark function that asked for its complexity.
  std::map<std::string, benchmark::BigO> complexity;

 private:
  static double first_of(const std::map<std::string, double>& values, const std::string& prefix) {
    for (const auto& [name, value] : values) {
      if (name.rfind(prefix, 0) == 0) return value;
    }
    return 0;
  }
  std::string unit(const std::string& prefix) const {
    for (const auto& [name, value] : units) {
      if (name.rfind(prefix, 0) == 0) return value;
    }
    return std::string();
  }
  // "1.5", "3": the goal as written, without trailing zeros.
  static std::string limit_text(double limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", limit);
    return text;
  }
};

// CPU time of the calling thread, in nanoseconds.
inline double thread_cpu_ns() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

struct paired_times {
  double ours_ns = 0;      // median CPU time of one call
  double baseline_ns = 0;  // the same for the baseline
  double ratio = 0;        // median of the rounds' ratios
};

// Times a hot path against its baseline on a shared, loaded machine: after one untimed call of each, `rounds`
// rounds each run `batch` calls of one side and then of the other (which side goes first alternates), timed by
// this thread's CPU time. Both sides run in the same moments, so a change of load touches both; the medians
// leave out the rounds a burst of load disturbed.
inline paired_times measure_paired(const std::function<void()>& ours, const std::function<void()>& baseline, int rounds,
                                   int batch) {
  auto timed = [batch](const std::function<void()>& run) {
    const double start = thread_cpu_ns();
    for (int i = 0; i < batch; ++i) run();
    return (thread_cpu_ns() - start) / batch;
  };
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  ours();
  baseline();
  std::vector<double> oursTimes, baselineTimes, ratios;
  for (int round = 0; round < rounds; ++round) {
    double a = 0, b = 0;
    if (round % 2 == 0) {
      a = timed(ours);
      b = timed(baseline);
    } else {
      b = timed(baseline);
      a = timed(ours);
    }
    oursTimes.push_back(a);
    baselineTimes.push_back(b);
    if (b > 0) ratios.push_back(a / b);
  }
  return {median(oursTimes), median(baselineTimes), median(ratios)};
}
