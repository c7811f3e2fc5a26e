// The print program on a 50 MB DXF drawing: its buffered file reading line by line against bare fgets,
// and the whole print of the drawing (read once through the kit, then its page drawn three times, as a
// preview and a print redraw it) against a bare dxflib read of the same file, in time and in peak memory.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "printpreview/core/buffered_file.h"
#include "printpreview/core/drawing_cache.h"
#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_printer.h"

extern char** environ;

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

long file_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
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

// A printer page (A4 landscape at 300 pixels per inch) that draws nothing: what is measured is the
// program's work up to the device calls.
class counting_page : public vubra::CPageDevice {
 public:
  std::size_t calls = 0;
  bool IsPrinting() const override { return true; }
  void GetPrintableSize(int& width, int& height) const override {
    width = 3508;
    height = 2480;
  }
  void GetPixelsPerInch(int& x, int& y) const override { x = y = 300; }
  void GetClientSize(int& width, int& height) const override { GetPrintableSize(width, height); }
  void SetAnisotropic(int, int, int) override {}
  void SelectCaptionFont() override {}
  void RestoreFont() override {}
  void GetTextExtent(const std::wstring& text, int& width, int& height) override {
    width = static_cast<int>(text.size()) * 10;
    height = 20;
  }
  void TextOut(int, int, const std::wstring&) override { ++calls; }
  void DrawLogo(vubra::LogoId, int, int, int, int) override {}
  void SelectPen(std::uint32_t) override {}
  void SelectBrush(std::uint32_t) override {}
  void MoveTo(int, int) override { ++calls; }
  void LineTo(int, int) override { ++calls; }
  void SetPixel(int, int, std::uint32_t) override { ++calls; }
  void Polygon(const std::vector<vubra::CDwgPoint>&) override { ++calls; }
  void FillRect(const vubra::CDwgRect&, std::uint32_t) override {}
};

// The print program's work on one list entry: the drawing read once, its page drawn three times.
std::size_t whole_print(const std::string& dxf) {
  const std::string list = dxf + ".list";
  std::ofstream(list) << dxf << ";Bench\\nDrawing\n";
  vubra::StartDwgKit();
  vubra::StartViewGeneration();
  vubra::CDwgRenderer::InitPalette();
  std::size_t calls = 0;
  {
    vubra::CDrawingList drawings;
    drawings.Open(list, false);
    vubra::CDrawingCache cache;
    vubra::CDwgRenderer renderer;
    for (int draw = 0; draw < 3; ++draw) {
      counting_page page;
      vubra::PrintDrawingPage(page, renderer, cache, drawings, 1, {});
      calls += page.calls;
    }
  }
  vubra::CDwgRenderer::ReleasePalette();
  vubra::StopViewGeneration();
  vubra::StopDwgKit();
  std::remove(list.c_str());
  return calls;
}

// dxflib reading the file and handing its lines to a creation interface that only counts them.
std::size_t bare_dxflib_read(const std::string& dxf) {
  struct counter : DL_CreationAdapter {
    std::size_t lines = 0;
    void addLine(const DL_LineData&) override { ++lines; }
  } sink;
  DL_Dxf reader;
  reader.in(dxf, &sink);
  return sink.lines;
}

// Peak resident memory above the process's start, in bytes, of one run of `work` in a fresh process (the
// program itself started again with "--peak-memory"): a process that has already run the other side
// would keep freed memory at hand and hide part of the peak.
long peak_memory_of(const char* work) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string self = "/proc/self/exe";
  std::string flag = "--peak-memory";
  std::string what = work;
  std::string file = drawing_file();
  char* argv[] = {self.data(), flag.data(), what.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  std::string answer;
  char piece[64];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(pipe_fds[0], piece, sizeof piece)) > 0)
    answer.append(piece, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(answer.c_str()) : -1;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long status_bytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atol(line.c_str() + length + 1) * 1024;
  return -1;
}

// The child side of peak_memory_of: runs the work once and prints the growth of its peak.
int measure_peak(const std::string& work, const std::string& file) {
  const long start = status_bytes("VmRSS");
  const std::size_t result = work == "print" ? whole_print(file) : bare_dxflib_read(file);
  std::printf("%ld\n", status_bytes("VmHWM") - start);
  return result > 0 ? 0 : 1;
}

// Prints the peak of `work`; with a row, also its goal row (at most twice the file).
void report_memory(const char* work, const char* row) {
  const long peak = peak_memory_of(work);
  const double ratio = peak > 0 ? static_cast<double>(peak) / static_cast<double>(file_size(drawing_file())) : 0;
  std::printf("peak memory of %s: %.1f MB, %.2f times the file\n", work, peak / 1048576.0, ratio);
  if (peak > 0 && row != nullptr) report_goal(row, ratio_text(ratio), "<= 2x", ratio <= 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0) return measure_peak(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  drawing_file();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("buffered_file_gets", "bare_fgets", "buffered file / fgets",
                        "dxf_print: buffered file / fgets, 50 MB DXF", 1.2);

  std::size_t drawn = 0;
  std::size_t lines = 0;
  const paired_times print = measure_paired([&] { drawn = whole_print(drawing_file()); },
                                            [&] { lines = bare_dxflib_read(drawing_file()); }, 3, 1);
  std::printf(
      "whole print (read once, 3 page draws): %.0f ms (%zu device calls), bare dxflib read: %.0f ms (%zu lines)\n",
      print.ours_ns / 1e6, drawn, print.baseline_ns / 1e6, lines);
  report_goal("dxf_print: whole print (read once, 3 draws) / bare dxflib read, 50 MB DXF", ratio_text(print.ratio),
              "<= 1.5x", print.ratio > 0 && print.ratio <= 1.5);
  report_memory("bare", nullptr);
  report_memory("print", "dxf_print: peak memory of the whole print / file size, 50 MB DXF");
  std::remove(drawing_file().c_str());
  benchmark::Shutdown();
  return 0;
}
