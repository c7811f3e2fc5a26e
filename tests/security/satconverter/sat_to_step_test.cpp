// SAT files of many bodies converted to STEP: the time grows with the bodies, not with their square, and the
// lump they all share (one block, 6 faces) is written once, so memory and output grow with the placements.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "support/shared_lump_sat.h"

extern char** environ;

// The geometry library keeps some caches of its translators unreachable at exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }

namespace {

namespace fs = std::filesystem;

struct Conversion {
  int exitCode = -1;
  double cpuSeconds = 0;
  long peakKilobytes = 0;  // the converter's largest resident size
  std::string err;
};

// The converter on the file, in its folder; killed after 120 s. The time is the converter's own processor
// time, which a busy machine does not stretch as it does the wall-clock time.
Conversion Convert(const fs::path& sat, const fs::path& step) {
  const std::string program = std::string(QN_BINARY_DIR) + "/bin/qnlab_SatConverterExe";
  std::vector<std::string> text{program, "/COMMAND:SAT2STEP", "/INFILE:" + sat.string(), "/OUTFILE:" + step.string()};
  std::vector<char*> argv;
  for (std::string& t : text) argv.push_back(t.data());
  argv.push_back(nullptr);
  const fs::path err = sat.parent_path() / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Conversion result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    const auto killer = [pid] {
      for (int i = 0; i < 1200; ++i) {
        if (kill(pid, 0) != 0) return;
        usleep(100'000);
      }
      kill(pid, SIGKILL);
    };
    std::thread watch(killer);
    wait4(pid, &status, 0, &usage);
    watch.join();
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.peakKilobytes = usage.ru_maxrss;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err);
  std::stringstream text_err;
  text_err << in.rdbuf();
  result.err = text_err.str();
  return result;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 150 bodies took some 40 s of processor time in this build when the model's graph was computed after every
// body (100 took 18 s); now about 7 s, and each hundred more bodies adds the same.
TEST(SatToStepManyBodies, TimeGrowsWithTheBodiesNotTheirSquare) {
  qn_test::scoped_tmpdir tmp;
  const int bodies = 150;
  const fs::path sat = tmp.path() / "bodies.sat", step = tmp.path() / "bodies.stp";
  std::ofstream(sat) << qn_test::bodies_sharing_one_lump(bodies);
  const Conversion run = Convert(sat, step);
  ASSERT_EQ(run.exitCode, 1) << run.err;
  EXPECT_LT(run.cpuSeconds, 20.0);
  const std::string written = ReadText(step);
  // Each body stays a product of its own, an instance of the lump they share, which is written once.
  EXPECT_EQ(Count(written, "MANIFOLD_SOLID_BREP("), std::size_t(1));
  EXPECT_EQ(Count(written, "PRODUCT("), std::size_t(bodies + 1));
  EXPECT_EQ(Count(written, "NEXT_ASSEMBLY_USAGE_OCCURRENCE("), std::size_t(bodies));
}

// A lump is written once however few bodies share it: a body alone is a product of its own, and from two
// bodies on each is an instance of the one shared product.
TEST(SatToStepManyBodies, AFewBodiesSharingALumpWriteItOnce) {
  qn_test::scoped_tmpdir tmp;
  const struct {
    int bodies;
    std::size_t products, instances;
  } cases[] = {{1, 1, 0}, {2, 3, 2}, {3, 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bodies);
    const fs::path sat = tmp.path() / "bodies.sat", step = tmp.path() / "bodies.stp";
    std::ofstream(sat) << qn_test::bodies_sharing_one_lump(c.bodies);
    const Conversion run = Convert(sat, step);
    ASSERT_EQ(run.exitCode, 1) << run.err;
    const std::string written = ReadText(step);
    EXPECT_EQ(Count(written, "MANIFOLD_SOLID_BREP("), std::size_t(1));
    EXPECT_EQ(Count(written, "ADVANCED_FACE("), std::size_t(6));
    EXPECT_EQ(Count(written, "PRODUCT("), c.products);
    EXPECT_EQ(Count(written, "NEXT_ASSEMBLY_USAGE_OCCURRENCE("), c.instances);
  }
}

// Memory and output grow with what each body holds itself (a placement), not with the geometry it shares:
// repaired and written again for every body, each body cost some 175 KB and 16 KB of STEP.
TEST(SatToStepManyBodies, SharedGeometryCostsOncePerFileNotPerBody) {
  qn_test::scoped_tmpdir tmp;
  struct measured {
    long peakKilobytes = 0;
    std::uintmax_t bytes = 0;
  };
  auto convert = [&](int bodies) {
    std::vector<std::string> placements;
    for (int i = 0; i < bodies; ++i)
      placements.push_back("1 0 0 0 1 0 0 0 1 " + std::to_string(50 * i) + " 0 0 1 no_rotate no_reflect no_shear");
    const fs::path sat = tmp.path() / "bodies.sat", step = tmp.path() / "bodies.stp";
    std::ofstream(sat) << qn_test::bodies_sharing_one_lump(bodies, placements);
    const Conversion run = Convert(sat, step);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    return measured{run.peakKilobytes, fs::file_size(step)};
  };
  const int few = 20, many = 1020;
  const measured small = convert(few), large = convert(many);
  const double bytesPerBody = double(large.bytes - small.bytes) / (many - few);
  const double kilobytesPerBody = double(large.peakKilobytes - small.peakKilobytes) / (many - few);
  EXPECT_LT(bytesPerBody, 1500.0);
  EXPECT_LT(kilobytesPerBody, 100.0);
}

// Bodies that share a lump keep their own placements: moved, turned and scaled, and in a file whose model
// unit is a centimetre, each comes back where its transform put it.
TEST(SatToStepManyBodies, BodiesSharingALumpComeBackWhereTheyWerePlaced) {
  qn_test::scoped_tmpdir tmp;
  // The block spans 40 x 30 x 20 from the origin.
  const std::vector<std::string> placements = {
      "1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear",
      "1 0 0 0 1 0 0 0 1 100 0 0 1 no_rotate no_reflect no_shear",
      "0 1 0 -1 0 0 0 0 1 0 200 0 1 rotate no_reflect no_shear",  // a quarter turn about z
      "1 0 0 0 1 0 0 0 1 0 0 300 2 no_rotate no_reflect no_shear",
  };
  struct box {
    double x0, y0, z0, x1, y1, z1;
  };
  const box expected[] = {
      {0, 0, 0, 40, 30, 20}, {100, 0, 0, 140, 30, 20}, {-30, 200, 0, 0, 240, 20}, {0, 0, 300, 80, 60, 340}};
  for (const char* units : {"1", "10"}) {
    SCOPED_TRACE(units);
    const double scale = std::stod(units);
    const fs::path sat = tmp.path() / "placed.sat", step = tmp.path() / "placed.stp";
    std::ofstream(sat) << qn_test::bodies_sharing_one_lump(4, placements, units);
    const Conversion run = Convert(sat, step);
    ASSERT_EQ(run.exitCode, 1) << run.err;
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(step.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    std::vector<box> boxes;
    for (TopExp_Explorer solid(reader.OneShape(), TopAbs_SOLID); solid.More(); solid.Next()) {
      Bnd_Box bounds;
      BRepBndLib::Add(solid.Current(), bounds);
      bounds.SetGap(0);
      box b{};
      bounds.Get(b.x0, b.y0, b.z0, b.x1, b.y1, b.z1);
      boxes.push_back(b);
    }
    ASSERT_EQ(boxes.size(), std::size(expected));
    std::sort(boxes.begin(), boxes.end(),
              [](const box& a, const box& b) { return a.x0 + 2 * a.y0 + 3 * a.z0 < b.x0 + 2 * b.y0 + 3 * b.z0; });
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(i);
      const box& e = expected[i];
      for (const auto& [got, want] : {std::pair{boxes[i].x0, e.x0},
                                      {boxes[i].y0, e.y0},
                                      {boxes[i].z0, e.z0},
                                      {boxes[i].x1, e.x1},
                                      {boxes[i].y1, e.y1},
                                      {boxes[i].z1, e.z1}})
        EXPECT_NEAR(got, want * scale, 1e-3 * scale);
    }
  }
}

}  // namespace
