// The converter's STEP to SAT and SAT to STEP on a plate with 400 holes, each against a bare OpenCASCADE
// STEP read plus write of the same model in the same run, with the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio_reporter.h"
#include "outside/solid_modeller/modeller_api.h"
#include "outside/solid_modeller/sat_codec.h"
#include "satconverter/acis_tool.h"
#include "satconverter/conversions.h"
#include "tests/support/demo_solids.h"

namespace {

namespace fs = std::filesystem;

struct plate_files {
  fs::path folder, step, sat;
  plate_files() {
    folder = fs::temp_directory_path() / ("bench_sat_converter_" + std::to_string(getpid()));
    fs::create_directories(folder);
    step = folder / "plate.stp";
    sat = folder / "plate.sat";
    const TopoDS_Shape plate = qn_test::perforated_plate(20);
    STEPControl_Writer writer;
    writer.Transfer(plate, STEPControl_AsIs);
    writer.Write(step.c_str());
    std::ofstream(sat) << sat::write_sat({plate}, "bench", 1.0).text;
  }
  ~plate_files() { fs::remove_all(folder); }
};

const plate_files& files() {
  static const plate_files f;
  return f;
}

void bare_step_read_write(benchmark::State& state) {
  const fs::path out = files().folder / "bare.stp";
  for (auto _ : state) {
    STEPControl_Reader reader;
    reader.ReadFile(files().step.c_str());
    reader.TransferRoots();
    STEPControl_Writer writer;
    writer.Transfer(reader.OneShape(), STEPControl_AsIs);
    writer.Write(out.c_str());
  }
}

void step_to_sat(benchmark::State& state) {
  const std::string out = (files().folder / "out.sat").string();
  for (auto _ : state)
    if (convert_step_to_sat(files().step.string(), out, 1, 0, false) != 1) state.SkipWithError("not written");
}

void sat_to_step(benchmark::State& state) {
  const std::string out = (files().folder / "out.stp").string();
  for (auto _ : state)
    if (convert_sat_to_step(files().sat.string(), out, "AP214", out) != 1) state.SkipWithError("not written");
}

BENCHMARK(bare_step_read_write)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(step_to_sat)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(sat_to_step)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  files();
  acis_start();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* ours : {"step_to_sat", "sat_to_step"})
    reporter.print_ratio(ours, "bare_step_read_write", std::string(ours) + " / bare_step_read_write (goal 1.5)");
  acis_stop();
  benchmark::Shutdown();
  return 0;
}
