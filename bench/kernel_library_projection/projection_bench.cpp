// Projection with hidden lines of a model of about 20,000 triangles (a 12 x 12 grid of cylinders, 144
// triangles each) in the iso view, against projecting the same curves whole without visibility. The
// projection runs on the GUI thread for every view change, so it must stay well under an answer change.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/ratio_reporter.h"
#include "tests/outside/kernel_library/drawing/solid_fixture.h"

namespace {

using namespace qnlab::drawing;

struct model {
  std::vector<part_curves> curves;
  std::vector<shaded_mesh> meshes;
  std::size_t triangles = 0;
};

const model& grid_model() {
  static const model m = [] {
    model result;
    for (int i = 0; i < 12; ++i) {
      for (int k = 0; k < 12; ++k) {
        qn_test::solid s = qn_test::make_cylinder({i * 30.0, k * 30.0, (i + k) % 3 * 5.0}, 10, 40 + (i * k) % 20);
        result.triangles += s.mesh.triangles.size() / 3;
        result.curves.push_back(std::move(s.curves));
        result.meshes.push_back(std::move(s.mesh));
      }
    }
    return result;
  }();
  return m;
}

projection_request iso_request() {
  projection_request request;
  request.rotation = *standard_view_rotation(7);
  request.hidden_lines = true;
  return request;
}

void BM_ProjectionHiddenLines(benchmark::State& state) {
  const model& m = grid_model();
  std::size_t pieces = 0;
  for (auto _ : state) {
    const std::vector<part_view> views = project_parts(m.curves, m.meshes, iso_request());
    pieces = 0;
    for (const part_view& v : views) pieces += v.lines.size() + v.arcs.size();
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["triangles"] = static_cast<double>(m.triangles);
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ProjectionHiddenLines)->Unit(benchmark::kMillisecond);

void BM_BareOrthographicProjection(benchmark::State& state) {
  const model& m = grid_model();
  std::vector<drawn_line> lines;
  for (auto _ : state) benchmark::DoNotOptimize(project_without_visibility(m.curves, iso_request(), lines));
}
BENCHMARK(BM_BareOrthographicProjection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_ProjectionHiddenLines", "BM_BareOrthographicProjection",
                       "projection with hidden lines / bare orthographic projection (" +
                           std::to_string(grid_model().triangles) + " triangles)");
  benchmark::Shutdown();
  return 0;
}
