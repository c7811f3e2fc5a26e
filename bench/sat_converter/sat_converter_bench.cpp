// The converter's STEP to SAT and SAT to STEP on a plate with 400 holes, each against a bare OpenCASCADE
// STEP read plus write of the same model in the same run, with the ratios; and SAT to STEP of many bodies
// that share one lump, whose memory and output per body must follow what each body holds itself (its
// placement), not the geometry it shares; and the rewrite of a file of that size whose texts hold characters
// beyond ASCII, whose memory must not grow with the file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio_reporter.h"
#include "formats/step/step_strings.h"
#include "outside/solid_modeller/modeller_api.h"
#include "outside/solid_modeller/sat_codec.h"
#include "satconverter/acis_tool.h"
#include "satconverter/conversions.h"
#include "tests/support/demo_solids.h"
#include "tests/support/shared_lump_sat.h"

extern char** environ;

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

// The child side: converts the SAT file to STEP once and prints the process's peak resident size in bytes.
int convert_and_print_peak(const std::string& sat, const std::string& step) {
  acis_start();
  const int written = convert_sat_to_step(sat, step, "AP214", step);
  acis_stop();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss * 1024L);
  return written == 1 ? 0 : 1;
}

// The child side: puts the STEP file's strings into the file format's characters once and prints the peak
// resident size in bytes of the program as it runs now. The process's peak (getrusage) would not do: Linux
// carries the parent's peak over the start of a program, far above what this rewrite takes.
int encode_and_print_peak(const std::string& step) {
  const bool encoded = step_strings::encode_file(step);
  std::ifstream status("/proc/self/status");
  long kilobytes = -1;
  for (std::string field; status >> field;)
    if (field == "VmHWM:" && status >> kilobytes) break;
  std::printf("%ld\n", kilobytes * 1024L);
  return encoded && kilobytes > 0 ? 0 : 1;
}

// This program started again with `arguments` (a flag of main's and its files), in a fresh process so that no
// memory another run freed hides part of the peak: the peak it printed, -1 when it failed.
long peak_of_child(std::vector<std::string> arguments) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string self = "/proc/self/exe";
  std::vector<char*> argv{self.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  std::string answer;
  char piece[64];
  for (ssize_t n = 0; spawned == 0 && (n = read(pipe_fds[0], piece, sizeof piece)) > 0;)
    answer.append(piece, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(answer.c_str()) : -1;
}

struct many_bodies {
  long peak_bytes = -1;  // of the whole converting process
  std::uintmax_t step_bytes = 0;
};

// SAT to STEP of `count` bodies sharing one lump, each placed by its own translation, in a fresh process.
many_bodies convert_many_bodies(int count) {
  std::vector<std::string> placements;
  placements.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    placements.push_back("1 0 0 0 1 0 0 0 1 " + std::to_string(50 * (i % 200)) + " " + std::to_string(40 * (i / 200)) +
                         " 0 1 no_rotate no_reflect no_shear");
  const fs::path sat = files().folder / "bodies.sat", step = files().folder / "bodies.stp";
  std::ofstream(sat) << qn_test::bodies_sharing_one_lump(count, placements);
  many_bodies result;
  result.peak_bytes = peak_of_child({"--many-bodies", sat.string(), step.string()});
  if (result.peak_bytes > 0) result.step_bytes = fs::file_size(step);
  fs::remove(sat);
  fs::remove(step);
  return result;
}

// The peak of a fresh process that rewrites a STEP file of `size` bytes as OpenCASCADE writes the bodies above
// named in another script ("körper 12"): every product's name holds a character beyond ASCII.
long encode_named_bodies(std::uintmax_t size) {
  const fs::path step = files().folder / "named.stp";
  {
    std::ofstream out(step, std::ios::binary);
    out << "ISO-10303-21;\nHEADER;\nFILE_NAME('k\xC3\xB6rper.stp','2026-01-01T00:00:00',('demo'),(''),'','','');\n"
           "ENDSEC;\nDATA;\n";
    for (std::uintmax_t written = 0, entity = 1; written < size; ++entity) {
      const std::string number = std::to_string(entity), name = "k\xC3\xB6rper " + number;
      const std::string line = "#" + number + "0 = PRODUCT('" + name + "','" + name + "','',(#8));\n#" + number +
                               "1 = CARTESIAN_POINT('',(50.,40.,0.));\n";
      out << line;
      written += line.size();
    }
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
  }
  const long peak = peak_of_child({"--encode", step.string()});
  fs::remove(step);
  return peak;
}

// The rows of many bodies: peak memory of 20,000 bodies, and memory and output per body between 2,000 and
// 20,000 bodies (what each further body adds). Then the rewrite of a file of each size whose texts hold
// characters beyond ASCII: it must take no more memory for the larger file.
void report_many_bodies() {
  const int few = 2'000, many = 20'000;
  const many_bodies small = convert_many_bodies(few), large = convert_many_bodies(many);
  if (small.peak_bytes <= 0 || large.peak_bytes <= 0) {
    std::printf("SAT to STEP of many bodies failed\n");
    report_goal("sat_converter: SAT to STEP peak memory, 20,000 bodies sharing one lump", "failed", "<= 300 MB", false);
    return;
  }
  const double megabytes = static_cast<double>(large.peak_bytes) / 1048576.0;
  const double memory_per_body = static_cast<double>(large.peak_bytes - small.peak_bytes) / (many - few) / 1024.0;
  const double output_per_body =
      (static_cast<double>(large.step_bytes) - static_cast<double>(small.step_bytes)) / (many - few);
  std::printf(
      "SAT to STEP, bodies sharing one lump: %d bodies %.1f MB peak, %ju bytes; %d bodies %.1f MB peak, "
      "%ju bytes\n",
      few, static_cast<double>(small.peak_bytes) / 1048576.0, small.step_bytes, many, megabytes, large.step_bytes);
  char figure[64];
  std::snprintf(figure, sizeof figure, "%.0f MB", megabytes);
  report_goal("sat_converter: SAT to STEP peak memory, 20,000 bodies sharing one lump", figure, "<= 300 MB",
              megabytes <= 300);
  std::snprintf(figure, sizeof figure, "%.1f KB", memory_per_body);
  report_goal("sat_converter: SAT to STEP memory per body, bodies sharing one lump", figure, "<= 10 KB",
              memory_per_body <= 10);
  std::snprintf(figure, sizeof figure, "%.0f bytes", output_per_body);
  report_goal("sat_converter: SAT to STEP output per body, bodies sharing one lump", figure, "<= 2000 bytes",
              output_per_body <= 2000);

  // A rewrite that held the file or its new content whole would grow by the 18 MB the larger file has more.
  const long small_rewrite = encode_named_bodies(small.step_bytes),
             large_rewrite = encode_named_bodies(large.step_bytes);
  if (small_rewrite <= 0 || large_rewrite <= 0) {
    std::printf("STEP rewrite of texts beyond ASCII failed\n");
    report_goal("sat_converter: STEP rewrite beyond ASCII, peak growth from 2,000 to 20,000 bodies' size", "failed",
                "<= 1 MB", false);
    return;
  }
  const double growth = static_cast<double>(large_rewrite - small_rewrite) / 1048576.0;
  std::printf("STEP rewrite of texts beyond ASCII: %ju bytes %.1f MB peak; %ju bytes %.1f MB peak\n", small.step_bytes,
              static_cast<double>(small_rewrite) / 1048576.0, large.step_bytes,
              static_cast<double>(large_rewrite) / 1048576.0);
  std::snprintf(figure, sizeof figure, "%.1f MB", growth);
  report_goal("sat_converter: STEP rewrite beyond ASCII, peak growth from 2,000 to 20,000 bodies' size", figure,
              "<= 1 MB", growth <= 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--many-bodies") == 0) return convert_and_print_peak(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--encode") == 0) return encode_and_print_peak(argv[2]);
  benchmark::Initialize(&argc, argv);
  files();
  acis_start();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* ours : {"step_to_sat", "sat_to_step"})
    reporter.print_ratio(ours, "bare_step_read_write", std::string(ours) + " / bare_step_read_write (goal 1.5)");
  acis_stop();
  report_many_bodies();
  benchmark::Shutdown();
  return 0;
}
