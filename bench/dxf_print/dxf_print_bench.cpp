// The print program's buffered file reading a 50 MB DXF drawing line by line, as the kit reads it,
// against bare fgets on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_reporter.h"
#include "printpreview/core/buffered_file.h"

namespace {

// A DXF of about 50 MB: one ENTITIES section of LINE entities.
const std::string& drawing_file() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dxf_print_bench_XXXXXX";
    const int fd = mkstemp(name.data());
    FILE* out = fdopen(fd, "wb");
    std::fputs("0\nSECTION\n2\nENTITIES\n", out);
    long written = 0;
    for (long i = 0; written < 50L * 1024 * 1024; ++i)
      written += std::fprintf(out, "0\nLINE\n8\nOUTLINE\n10\n%ld.25\n20\n%ld.5\n11\n%ld.75\n21\n%ld.125\n", i % 997,
                              i % 991, i % 983, i % 977);
    std::fputs("0\nENDSEC\n0\nEOF\n", out);
    std::fclose(out);
    return name;
  }();
  return path;
}

void buffered_file_gets(benchmark::State& state) {
  char line[512];
  std::size_t lines = 0;
  for (auto _ : state) {
    vubra::BufferedFile* file = vubra::BufferedFileOpen(drawing_file().c_str());
    lines = 0;
    while (vubra::BufferedFileGets(line, sizeof line, file) != nullptr) ++lines;
    vubra::BufferedFileClose(file);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void bare_fgets(benchmark::State& state) {
  char line[512];
  std::size_t lines = 0;
  for (auto _ : state) {
    FILE* file = std::fopen(drawing_file().c_str(), "rb");
    lines = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
    std::fclose(file);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(buffered_file_gets)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bare_fgets)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  drawing_file();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("buffered_file_gets", "bare_fgets", "buffered file / fgets",
                        "dxf_print: buffered file / fgets, 50 MB DXF", 1.2);
  std::remove(drawing_file().c_str());
  benchmark::Shutdown();
  return 0;
}
