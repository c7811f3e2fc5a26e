// SAT files of many bodies converted to STEP: the time grows with the bodies, not with their square. The
// bodies all share the lump of one block (6 faces), so the file stays small while the bodies are many.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The block's records after its body record; "$k" refers to record k of a one-body file (record 0 = body).
constexpr const char* kBlockRecords = R"(lump $-1 -1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $3 $-1 $1 #
face $-1 -1 $4 $10 $2 $-1 $9 reversed single #
face $-1 -1 $5 $32 $2 $-1 $31 forward single #
face $-1 -1 $6 $54 $2 $-1 $53 reversed single #
face $-1 -1 $7 $64 $2 $-1 $63 forward single #
face $-1 -1 $8 $74 $2 $-1 $73 reversed single #
face $-1 -1 $-1 $80 $2 $-1 $79 forward single #
plane-surface $-1 -1 0 0 0 1 0 0 0 0 1 forward_v I I I I #
loop $-1 -1 $-1 $11 $3 #
coedge $-1 -1 $12 $14 $58 $15 forward $10 $-1 #
coedge $-1 -1 $13 $11 $81 $21 forward $10 $-1 #
coedge $-1 -1 $14 $12 $66 $25 reversed $10 $-1 #
coedge $-1 -1 $11 $13 $75 $29 reversed $10 $-1 #
edge $-1 -1 $17 0 $19 20 $11 $16 forward #
straight-curve $-1 -1 0 0 0 0 0 1 I I #
vertex $-1 -1 $15 $18 #
point $-1 -1 0 0 0 #
vertex $-1 -1 $15 $20 #
point $-1 -1 0 0 20 #
edge $-1 -1 $19 0 $23 30 $12 $22 forward #
straight-curve $-1 -1 0 0 20 0 1 0 I I #
vertex $-1 -1 $21 $24 #
point $-1 -1 0 30 20 #
edge $-1 -1 $27 0 $23 20 $13 $26 forward #
straight-curve $-1 -1 0 30 0 0 0 1 I I #
vertex $-1 -1 $25 $28 #
point $-1 -1 0 30 0 #
edge $-1 -1 $17 0 $27 30 $14 $30 forward #
straight-curve $-1 -1 0 0 0 0 1 0 I I #
plane-surface $-1 -1 40 0 0 1 0 0 0 0 1 forward_v I I I I #
loop $-1 -1 $-1 $33 $4 #
coedge $-1 -1 $34 $36 $56 $37 reversed $32 $-1 #
coedge $-1 -1 $35 $33 $77 $43 forward $32 $-1 #
coedge $-1 -1 $36 $34 $68 $47 forward $32 $-1 #
coedge $-1 -1 $33 $35 $83 $51 reversed $32 $-1 #
edge $-1 -1 $39 0 $41 20 $33 $38 forward #
straight-curve $-1 -1 40 0 0 0 0 1 I I #
vertex $-1 -1 $37 $40 #
point $-1 -1 40 0 0 #
vertex $-1 -1 $37 $42 #
point $-1 -1 40 0 20 #
edge $-1 -1 $39 0 $45 30 $34 $44 forward #
straight-curve $-1 -1 40 0 0 0 1 0 I I #
vertex $-1 -1 $43 $46 #
point $-1 -1 40 30 0 #
edge $-1 -1 $45 0 $49 20 $35 $48 forward #
straight-curve $-1 -1 40 30 0 0 0 1 I I #
vertex $-1 -1 $47 $50 #
point $-1 -1 40 30 20 #
edge $-1 -1 $41 0 $49 30 $36 $52 forward #
straight-curve $-1 -1 40 0 20 0 1 0 I I #
plane-surface $-1 -1 0 0 0 0 1 0 0 0 1 forward_v I I I I #
loop $-1 -1 $-1 $55 $5 #
coedge $-1 -1 $56 $58 $78 $59 forward $54 $-1 #
coedge $-1 -1 $57 $55 $33 $37 forward $54 $-1 #
coedge $-1 -1 $58 $56 $82 $61 reversed $54 $-1 #
coedge $-1 -1 $55 $57 $11 $15 reversed $54 $-1 #
edge $-1 -1 $17 0 $39 40 $55 $60 forward #
straight-curve $-1 -1 0 0 0 1 0 0 I I #
edge $-1 -1 $19 0 $41 40 $57 $62 forward #
straight-curve $-1 -1 0 0 20 1 0 0 I I #
plane-surface $-1 -1 0 30 0 0 1 0 0 0 1 forward_v I I I I #
loop $-1 -1 $-1 $65 $6 #
coedge $-1 -1 $66 $68 $76 $69 reversed $64 $-1 #
coedge $-1 -1 $67 $65 $13 $25 forward $64 $-1 #
coedge $-1 -1 $68 $66 $84 $71 forward $64 $-1 #
coedge $-1 -1 $65 $67 $35 $47 reversed $64 $-1 #
edge $-1 -1 $27 0 $45 40 $65 $70 forward #
straight-curve $-1 -1 0 30 0 1 0 0 I I #
edge $-1 -1 $23 0 $49 40 $67 $72 forward #
straight-curve $-1 -1 0 30 20 1 0 0 I I #
plane-surface $-1 -1 0 0 0 0 0 1 1 0 0 forward_v I I I I #
loop $-1 -1 $-1 $75 $7 #
coedge $-1 -1 $76 $78 $14 $29 forward $74 $-1 #
coedge $-1 -1 $77 $75 $65 $69 forward $74 $-1 #
coedge $-1 -1 $78 $76 $34 $43 reversed $74 $-1 #
coedge $-1 -1 $75 $77 $55 $59 reversed $74 $-1 #
plane-surface $-1 -1 0 0 20 0 0 1 1 0 0 forward_v I I I I #
loop $-1 -1 $-1 $81 $8 #
coedge $-1 -1 $82 $84 $12 $21 reversed $80 $-1 #
coedge $-1 -1 $83 $81 $57 $61 forward $80 $-1 #
coedge $-1 -1 $84 $82 $36 $51 forward $80 $-1 #
coedge $-1 -1 $81 $83 $67 $71 reversed $80 $-1 #
End-of-ACIS-data
)";

// `count` body records pointing at one lump; the block's references move behind the bodies.
std::string BodiesSharingOneLump(int count) {
  std::string sat = "700 0 1 0\n4 demo 14 ACIS 7.0 Linux 24 Sun Dec 13 01:41:52 2026\n1 9.9999999999999995e-07 1e-10\n";
  for (int i = 0; i < count; ++i) sat += "body $-1 -1 $" + std::to_string(count) + " $-1 $-1 #\n";
  const std::string block = kBlockRecords;
  const std::regex reference(R"(\$(\d+))");
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(block.begin(), block.end(), reference); it != std::sregex_iterator(); ++it) {
    sat.append(block, last, std::size_t(it->position()) - last);
    const int record = std::stoi((*it)[1]);
    sat += "$" + std::to_string(record > 0 ? record + count - 1 : 0);
    last = std::size_t(it->position() + it->length());
  }
  return sat + block.substr(last);
}

struct Conversion {
  int exitCode = -1;
  double cpuSeconds = 0;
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

// 150 bodies took some 40 s of processor time in this build when the model's graph was computed after every
// body (100 took 18 s); now about 7 s, and each hundred more bodies adds the same.
TEST(SatToStepManyBodies, TimeGrowsWithTheBodiesNotTheirSquare) {
  qn_test::scoped_tmpdir tmp;
  const int bodies = 150;
  const fs::path sat = tmp.path() / "bodies.sat", step = tmp.path() / "bodies.stp";
  std::ofstream(sat) << BodiesSharingOneLump(bodies);
  const Conversion run = Convert(sat, step);
  ASSERT_EQ(run.exitCode, 1) << run.err;
  EXPECT_LT(run.cpuSeconds, 20.0);
  std::ifstream in(step);
  std::stringstream written;
  written << in.rdbuf();
  // Each body stays a product of its own with its solid.
  EXPECT_EQ(Count(written.str(), "MANIFOLD_SOLID_BREP("), std::size_t(bodies));
  EXPECT_EQ(Count(written.str(), "PRODUCT("), std::size_t(bodies));
}

}  // namespace
