// One 1024 x 768 frame of the 3D preview (flat shading, edges found once per scene, no supersampling) of a model of
// about 20,000 triangles, against a bare z-buffer fill of the same triangles in one colour. Dragging redraws a frame
// per mouse move, so a frame must stay under 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/ratio_reporter.h"
#include "tests/outside/kernel_library/drawing/solid_fixture.h"

namespace {

using namespace qnlab::drawing;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

const std::vector<shaded_mesh>& grid_meshes() {
  static const std::vector<shaded_mesh> meshes = [] {
    std::vector<shaded_mesh> result;
    for (int i = 0; i < 12; ++i)
      for (int k = 0; k < 12; ++k)
        result.push_back(qn_test::make_cylinder({i * 30.0, k * 30.0, (i + k) % 3 * 5.0}, 10, 40 + (i * k) % 20).mesh);
    // The preview finds the edges once per scene, not per frame.
    cache_feature_edges(result);
    return result;
  }();
  return meshes;
}

std::size_t triangle_count() {
  std::size_t count = 0;
  for (const shaded_mesh& mesh : grid_meshes()) count += mesh.triangles.size() / 3;
  return count;
}

void BM_PreviewFrame(benchmark::State& state) {
  render_settings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.supersample = 1;
  settings.background_top = 0xFFFFFF;
  settings.background_bottom = 0x8090A0;
  for (auto _ : state) benchmark::DoNotOptimize(render_meshes(grid_meshes(), settings).argb.data());
  state.counters["triangles"] = static_cast<double>(triangle_count());
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

// The baseline: the same triangles through the same rotation and fit, filled into a depth buffer with one
// colour, no shading, no edges, no background gradient.
void BM_BareZBufferFill(benchmark::State& state) {
  const view_rotation rotation = *standard_view_rotation(7);
  std::vector<float> depth(static_cast<std::size_t>(kWidth) * kHeight);
  std::vector<std::uint32_t> colour(depth.size());
  for (auto _ : state) {
    std::fill(depth.begin(), depth.end(), -1e30f);
    double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
    for (const shaded_mesh& mesh : grid_meshes())
      for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const view_point p = apply(rotation, mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
      }
    const double scale = std::min(kWidth * 0.88 / (max_x - min_x), kHeight * 0.88 / (max_y - min_y));
    for (const shaded_mesh& mesh : grid_meshes()) {
      for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        double x[3], y[3], z[3];
        for (int c = 0; c < 3; ++c) {
          const double* v = &mesh.vertices[3 * mesh.triangles[t + c]];
          const view_point p = apply(rotation, v[0], v[1], v[2]);
          x[c] = kWidth / 2.0 + (p.x - (min_x + max_x) / 2) * scale;
          y[c] = kHeight / 2.0 - (p.y - (min_y + max_y) / 2) * scale;
          z[c] = p.z * scale;
        }
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (std::fabs(area) < 1e-12) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
        const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
        for (int py = y0; py <= y1; ++py)
          for (int px = x0; px <= x1; ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            const double w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
            const double w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
            const double w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float d = static_cast<float>(w0 * z[0] + w1 * z[1] + w2 * z[2]);
            float& slot = depth[static_cast<std::size_t>(py) * kWidth + px];
            if (d > slot) slot = d, colour[static_cast<std::size_t>(py) * kWidth + px] = mesh.rgb;
          }
      }
    }
    benchmark::DoNotOptimize(colour.data());
  }
}
BENCHMARK(BM_BareZBufferFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double frame = reporter.time("BM_PreviewFrame");
  if (reporter.print_ratio("BM_PreviewFrame", "BM_BareZBufferFill",
                           "preview frame / bare z-buffer fill (" + std::to_string(triangle_count()) + " triangles, " +
                               std::to_string(kWidth) + "x" + std::to_string(kHeight) + ")") > 0) {
    report_goal("preview_frame: one 1024x768 frame of 20,000 triangles", std::to_string(frame).substr(0, 5) + " ms",
                "under 33 ms", frame < 33);
  }
  benchmark::Shutdown();
  return 0;
}
