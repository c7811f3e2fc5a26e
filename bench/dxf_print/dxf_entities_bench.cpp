// A drawing of about 100,000 entities as people send them (the mechanical part of the DXF entity tests
// on a grid: outlines, hidden and centre lines, hatched sections, splines, ellipses, MTEXT notes and
// title blocks of attributes) read and drawn once, against a drawing of as many plain lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"

namespace {

constexpr int entity_count = 100000;

const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/dxf_entities_bench_XXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    const platform::program_run run = platform::run_program_to_end(
        "/usr/bin/python3",
        {QN_SOURCE_DIR "/tests/outside/dxf/make_entity_fixtures.py", name, std::to_string(entity_count)});
    if (!run.finished || run.exit_code != 0) {
      std::fprintf(stderr, "could not write the drawings with ezdxf\n");
      std::exit(1);
    }
    return std::filesystem::path(name);
  }();
  return path;
}

std::filesystem::path mechanical() { return folder() / ("mechanical_" + std::to_string(entity_count) + ".dxf"); }
std::filesystem::path lines() { return folder() / ("mechanical_" + std::to_string(entity_count) + "_lines.dxf"); }

class counting_device final : public qndxf::dxf_device {
 public:
  std::size_t calls = 0;
  void color(int) override { ++calls; }
  void move_to(qndxf::dxf_vec) override { ++calls; }
  void line_to(qndxf::dxf_vec) override { ++calls; }
  void polygon(std::span<const qndxf::dxf_vec>) override { ++calls; }
};

// Read once and drawn once on an A3 page at 300 dpi, as the print program draws a page.
void read_and_draw(benchmark::State& state, const std::filesystem::path& file) {
  static const qndxf::dxf_stroke_font font = [] {
    qndxf::dxf_stroke_font f;
    f.load(qndxf::dxf_stroke_font::system_file());
    return f;
  }();
  std::size_t calls = 0;
  std::size_t entities = 0;
  for (auto _ : state) {
    qndxf::dxf_drawing drawing;
    if (!qndxf::read_dxf_file(file, drawing).ok) {
      state.SkipWithError("the drawing does not read");
      return;
    }
    qndxf::dxf_render_options options;
    options.font = &font;
    const qndxf::dxf_box box = qndxf::dxf_extents(drawing, options);
    options.transform = qndxf::dxf_matrix::fit(box, {{0, 0}, {4960, 3508}});
    options.chord_error = 0.5;
    counting_device device;
    qndxf::render_dxf(drawing, device, options);
    calls = device.calls;
    entities = drawing.entities.count();
  }
  state.counters["device_calls"] = static_cast<double>(calls);
  state.counters["entities"] = static_cast<double>(entities);
}

void mechanical_drawing(benchmark::State& state) { read_and_draw(state, mechanical()); }
void plain_lines(benchmark::State& state) { read_and_draw(state, lines()); }

BENCHMARK(mechanical_drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(plain_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  folder();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("mechanical_drawing", "plain_lines", "entities as sent / plain lines",
                        "dxf_print: 100,000 entities with hatches, MTEXT, splines / as lines", 3.0);
  std::filesystem::remove_all(folder());
  benchmark::Shutdown();
  return 0;
}
