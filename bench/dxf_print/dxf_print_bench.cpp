// The print program on a 50 MB DXF drawing: its buffered file reading line by line against bare fgets,
// and the whole print of the drawing (read once through the kit, then its page drawn three times, as a
// preview and a print redraw it) against a bare dxflib read of the same file, in time and in peak memory.
// Then the real pages of a 50 MB drawing of mixed entities: the print job's page written as a PDF through
// cairo, and the window's preview of the page drawn through the wx page device, each against a bare
// dxflib read of that file, in time and in peak memory. Without a display the program runs itself again
// under xvfb-run (the preview draws on a wx memory context).
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/xvfb_rerun.h"
#include "printpreview/core/buffered_file.h"
#include "printpreview/core/drawing_cache.h"
#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_printer.h"
#include "printpreview/pdf_pages.h"
#include "printpreview/wx_page_device.h"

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

// A DXF of about 50 MB of mixed entities on layers of several colours: lines, arcs, circles, texts,
// MTEXT, solid and pattern hatches, splines and inserts of a block, spread over the sheet.
const std::string& mixed_drawing_file() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dxf_print_mixed_XXXXXX";
    const int fd = mkstemp(name.data());
    FILE* out = fdopen(fd, "wb");
    std::fputs("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n",
               out);
    for (int layer = 1; layer <= 6; ++layer)
      std::fprintf(out, "0\nLAYER\n2\nL%d\n70\n0\n62\n%d\n6\nCONTINUOUS\n", layer, layer);
    std::fputs(
        "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBOLT\n70\n0\n10\n0\n20\n0\n30\n0\n"
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n4\n0\nLINE\n8\n0\n10\n-5\n20\n0\n11\n5\n21\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n-5\n11\n0\n21\n5\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n",
        out);
    long written = 0;
    for (long i = 0; written < 50L * 1024 * 1024; ++i) {
      const double x = static_cast<double>((i * 37) % 9973) + 0.25;
      const double y = static_cast<double>((i * 53) % 6997) + 0.5;
      const int layer = static_cast<int>(i % 6) + 1;
      switch (i % 10) {
        case 0:
        case 1:
        case 2:
          written += std::fprintf(out, "0\nLINE\n8\nL%d\n10\n%.3f\n20\n%.3f\n11\n%.3f\n21\n%.3f\n", layer, x, y, x + 40,
                                  y + static_cast<double>(i % 29));
          break;
        case 3:
          written += std::fprintf(out, "0\nARC\n8\nL%d\n10\n%.3f\n20\n%.3f\n40\n%.3f\n50\n%ld\n51\n%ld\n", layer, x, y,
                                  5.0 + static_cast<double>(i % 17), i % 90, 180 + i % 90);
          break;
        case 4:
          written += std::fprintf(out, "0\nCIRCLE\n8\nL%d\n10\n%.3f\n20\n%.3f\n40\n%.3f\n", layer, x, y,
                                  2.0 + static_cast<double>(i % 11));
          break;
        case 5:
          written += std::fprintf(out, "0\nTEXT\n8\nL%d\n10\n%.3f\n20\n%.3f\n40\n2.5\n1\nPART-%ld\n", layer, x, y, i);
          break;
        case 6:
          written += std::fprintf(out,
                                  "0\nMTEXT\n8\nL%d\n10\n%.3f\n20\n%.3f\n40\n2\n41\n60\n71\n1\n"
                                  "1\nBore {\\H1.5x;%ld} deep\\Pthread M8\n",
                                  layer, x, y, i % 100);
          break;
        case 7: {
          const bool solid = i % 20 == 7;
          written +=
              std::fprintf(out,
                           "0\nHATCH\n8\nL%d\n10\n0\n20\n0\n30\n0\n2\n%s\n70\n%d\n71\n0\n91\n1\n92\n2\n72\n0\n"
                           "73\n1\n93\n4\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n"
                           "20\n%.3f\n97\n0\n75\n0\n76\n1\n52\n0\n41\n1\n77\n0\n78\n0\n98\n0\n",
                           layer, solid ? "SOLID" : "ANSI31", solid ? 1 : 0, x, y, x + 12, y, x + 12, y + 8, x, y + 8);
          break;
        }
        case 8:
          written += std::fprintf(out,
                                  "0\nSPLINE\n8\nL%d\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n"
                                  "40\n1\n40\n1\n40\n1\n40\n1\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n10\n%.3f\n"
                                  "20\n%.3f\n10\n%.3f\n20\n%.3f\n",
                                  layer, x, y, x + 10, y + 15, x + 20, y - 15, x + 30, y);
          break;
        default:
          written +=
              std::fprintf(out, "0\nINSERT\n8\nL%d\n2\nBOLT\n10\n%.3f\n20\n%.3f\n50\n%ld\n", layer, x, y, i % 360);
          break;
      }
    }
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

// The print program's services started around `work`, which draws pages of a list whose one entry is
// `dxf` with the page's drawings, cache and renderer (the cache outlives the renderer, as in the program).
std::size_t with_listed_drawing(
    const std::string& dxf,
    const std::function<std::size_t(vubra::CDrawingList&, vubra::CDrawingCache&, vubra::CDwgRenderer&)>& work) {
  const std::string list = dxf + ".list";
  std::ofstream(list) << dxf << ";Bench\\nDrawing\n";
  vubra::StartDwgKit();
  vubra::StartViewGeneration();
  vubra::CDwgRenderer::InitPalette();
  std::size_t result = 0;
  {
    vubra::CDrawingList drawings;
    drawings.Open(list, false);
    vubra::CDrawingCache cache;
    vubra::CDwgRenderer renderer;
    result = work(drawings, cache, renderer);
  }
  vubra::CDwgRenderer::ReleasePalette();
  vubra::StopViewGeneration();
  vubra::StopDwgKit();
  std::remove(list.c_str());
  return result;
}

// The print program's work on one list entry: the drawing read once, its page drawn three times.
std::size_t whole_print(const std::string& dxf) {
  return with_listed_drawing(
      dxf, [](vubra::CDrawingList& drawings, vubra::CDrawingCache& cache, vubra::CDwgRenderer& renderer) {
        std::size_t calls = 0;
        for (int draw = 0; draw < 3; ++draw) {
          counting_page page;
          vubra::PrintDrawingPage(page, renderer, cache, drawings, 1, {});
          calls += page.calls;
        }
        return calls;
      });
}

// The page of one list entry as a print job of the program writes it to a file port: the drawing read,
// measured and drawn once through cairo into a PDF document (A4 landscape at the job's 600 pixels per
// inch) that goes, as cairo makes it, into a new file beside the port, renamed into place when whole.
// Answers the document's size.
std::size_t pdf_print(const std::string& dxf) {
  return with_listed_drawing(
      dxf, [&dxf](vubra::CDrawingList& drawings, vubra::CDrawingCache& cache, vubra::CDwgRenderer& renderer) {
        const std::string port = dxf + ".pdf";
        const std::string error = WritePdfFile(port, 0600, PdfPaper{}, 1, [&](vubra::CPageDevice& device, int page) {
          vubra::PrintDrawingPage(device, renderer, cache, drawings, page, {});
        });
        std::error_code ec;
        const std::size_t size = error.empty() ? std::filesystem::file_size(port, ec) : 0;
        std::remove(port.c_str());
        return ec ? 0 : size;
      });
}

// The window's preview of that page: the printout's page (A4 landscape at 600 pixels per inch) fitted
// onto a memory context of the preview's bitmap at 100 % on a 96 dpi screen, drawn through the wx page
// device. Answers 1 when the bitmap was there to draw on.
std::size_t preview_page(const std::string& dxf) {
  return with_listed_drawing(
      dxf, [](vubra::CDrawingList& drawings, vubra::CDrawingCache& cache, vubra::CDwgRenderer& renderer) {
        constexpr int pageWidth = 7016;
        constexpr int pageHeight = 4960;
        wxBitmap bitmap(1123, 794);
        {
          wxMemoryDC dc(bitmap);
          dc.SetBackground(*wxWHITE_BRUSH);
          dc.Clear();
          dc.SetUserScale(1123.0 / pageWidth, 794.0 / pageHeight);
          CWxPageDevice device(dc, true, pageWidth, pageHeight, 600, 600, nullptr);
          vubra::PrintDrawingPage(device, renderer, cache, drawings, 1, {});
        }
        return std::size_t{bitmap.IsOk() ? 1u : 0u};
      });
}

// The window toolkit, started once for the preview (its memory context needs the display).
bool start_wx() {
  static const bool started = [] {
    wxApp::SetInstance(new wxApp);
    static int argc = 1;
    static char name[] = "bench_dxf_print";
    static char* argv[] = {name, nullptr};
    return wxEntryStart(argc, argv);
  }();
  return started;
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

// Peak resident memory above the process's start, in bytes, of one run of `work` on `file` in a fresh
// process (the program itself started again with "--peak-memory"): a process that has already run the
// other side would keep freed memory at hand and hide part of the peak.
long peak_memory_of(const char* work, const std::string& drawing) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string self = "/proc/self/exe";
  std::string flag = "--peak-memory";
  std::string what = work;
  std::string file = drawing;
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
  if (work == "preview" && !start_wx()) return 1;
  const long start = status_bytes("VmRSS");
  const std::size_t result = work == "print"     ? whole_print(file)
                             : work == "pdf"     ? pdf_print(file)
                             : work == "preview" ? preview_page(file)
                                                 : bare_dxflib_read(file);
  std::printf("%ld\n", status_bytes("VmHWM") - start);
  return result > 0 ? 0 : 1;
}

// Prints the peak of `work` on `file`; with a row, also its goal row (at most `limit` times the file).
void report_memory(const char* work, const std::string& file, const char* row, double limit) {
  const long peak = peak_memory_of(work, file);
  const double ratio = peak > 0 ? static_cast<double>(peak) / static_cast<double>(file_size(file)) : 0;
  std::printf("peak memory of %s: %.1f MB, %.2f times the file\n", work, peak / 1048576.0, ratio);
  char goal[32];
  std::snprintf(goal, sizeof goal, "<= %gx", limit);
  if (peak > 0 && row != nullptr) report_goal(row, ratio_text(ratio), goal, ratio <= limit);
}

// One page through a real device against the bare dxflib read of the mixed drawing, in time.
void report_page_time(const char* what, const char* row, const std::function<std::size_t(const std::string&)>& page) {
  std::size_t result = 0;
  std::size_t lines = 0;
  const paired_times times = measure_paired([&] { result = page(mixed_drawing_file()); },
                                            [&] { lines = bare_dxflib_read(mixed_drawing_file()); }, 3, 1);
  std::printf("%s: %.0f ms (%zu), bare dxflib read: %.0f ms (%zu lines)\n", what, times.ours_ns / 1e6, result,
              times.baseline_ns / 1e6, lines);
  report_goal(row, ratio_text(times.ratio), "<= 2.5x", times.ratio > 0 && times.ratio <= 2.5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0) return measure_peak(argv[2], argv[3]);
  if (!rerun_under_xvfb_without_display(argc, argv)) return 0;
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
  report_memory("bare", drawing_file(), nullptr, 0);
  report_memory("print", drawing_file(), "dxf_print: peak memory of the whole print / file size, 50 MB DXF", 2);
  std::remove(drawing_file().c_str());

  // The real devices on the mixed drawing.
  report_page_time("PDF page (read, measured, drawn through cairo)",
                   "dxf_print: PDF page through cairo / bare dxflib read, 50 MB mixed DXF", pdf_print);
  report_memory("bare", mixed_drawing_file(), nullptr, 0);
  report_memory("pdf", mixed_drawing_file(), "dxf_print: peak memory of the PDF page / file size, 50 MB mixed DXF", 3);
  if (start_wx()) {
    report_page_time("preview page (read, measured, drawn through the wx page device)",
                     "dxf_print: preview page through wx / bare dxflib read, 50 MB mixed DXF", preview_page);
    report_memory("preview", mixed_drawing_file(),
                  "dxf_print: peak memory of the preview page / file size, 50 MB mixed DXF", 3);
  } else {
    std::printf("dxf_print: the display could not be opened; the preview is not measured\n");
  }
  std::remove(mixed_drawing_file().c_str());
  benchmark::Shutdown();
  if (start_wx()) wxEntryCleanup();
  return 0;
}
