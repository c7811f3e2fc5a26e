// Reading a DWG drawing of 24,255 entities into the drawing records, against the bare walk of GDAL's CAD
// driver over the same features (open from memory, every feature fetched with its geometry's points):
// what the records add to what GDAL costs anyway. The print program reads in a child process under
// limits (the features streamed back through a pipe); the reading in this process is shown beside it.
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>

#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "bench/ratio_reporter.h"
#include "outside/dwg_reader/dwg_reader.h"
#include "qn_test_paths.h"

extern "C" void RegisterOGRCAD();

namespace {

const std::vector<unsigned char>& drawing_bytes() {
  static const std::vector<unsigned char> bytes = [] {
    std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/24127_circles_128_lines.dwg", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void bare_gdal_walk(benchmark::State& state) {
  RegisterOGRCAD();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  const std::vector<unsigned char>& bytes = drawing_bytes();
  std::size_t points = 0;
  for (auto _ : state) {
    VSIFCloseL(VSIFileFromMemBuffer("/vsimem/bench.dwg", const_cast<GByte*>(bytes.data()), bytes.size(), FALSE));
    const char* const drivers[] = {"CAD", nullptr};
    GDALDatasetH dataset =
        GDALOpenEx("/vsimem/bench.dwg", GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    for (int i = 0; dataset != nullptr && i < GDALDatasetGetLayerCount(dataset); ++i) {
      OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
      const GIntBig count = OGR_L_GetFeatureCount(layer, TRUE);
      for (GIntBig fid = 0; fid < count; ++fid) {
        OGRFeatureH feature = OGR_L_GetFeature(layer, fid);
        if (feature == nullptr) continue;
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) points += OGR_G_GetPointCount(geometry);
        OGR_F_Destroy(feature);
      }
    }
    if (dataset != nullptr) GDALClose(dataset);
    VSIUnlink("/vsimem/bench.dwg");
  }
  CPLPopErrorHandler();
  benchmark::DoNotOptimize(points);
}

void read_into_records(benchmark::State& state) {
  for (auto _ : state) {
    qndxf::dxf_drawing drawing;
    const qndwg::dwg_read_result result = qndwg::read_dwg(drawing_bytes(), drawing);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(drawing.entities.count());
  }
}

void read_in_child_process(benchmark::State& state) {
  const qndwg::dwg_read_limits limits = qndwg::dwg_default_limits(drawing_bytes());
  for (auto _ : state) {
    qndxf::dxf_drawing drawing;
    const qndwg::dwg_read_result result = qndwg::read_dwg_bounded(drawing_bytes(), drawing, limits);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(drawing.entities.count());
  }
}

BENCHMARK(bare_gdal_walk)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(read_into_records)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(read_in_child_process)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("read_into_records", "bare_gdal_walk", "DWG read in this process / bare GDAL walk");
  reporter.report_ratio("read_in_child_process", "bare_gdal_walk",
                        "DWG read in a child process / bare GDAL walk (goal 1.3)",
                        "DWG read of 24,255 entities / bare GDAL feature walk", 1.3);
  benchmark::Shutdown();
  return 0;
}
