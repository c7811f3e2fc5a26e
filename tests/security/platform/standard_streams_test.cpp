// The programs started with their standard streams closed, as some job runners and daemons start them: each does
// its work and ends with its usual exit code, although its own descriptors (the signal pipe first) would take the
// closed numbers; a name of a stream that was closed at the start (/dev/stdout) stays refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qn_test_paths.h"
#include "support/oru_cad_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QN_SOURCE_DIR;

struct program_case {
  const char* what;
  fs::path program;
  std::vector<std::string> arguments;
  int exit_code;
  std::vector<std::string> written;  // below the work folder
};

class ClosedStandardStreams : public qn_test::oru_cad_fixture {
 protected:
  void SetUp() override {
    oru_cad_fixture::SetUp();
    // The print program registers its document type below the test's folder, not the user's.
    setenv("XDG_DATA_HOME", (tmp.path() / "data").c_str(), 1);
    // Fontconfig's caches in the print program live until the process ends; they are not ours to free.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", ((sanitizer != nullptr ? std::string(sanitizer) + ":" : "") + "detect_leaks=0").c_str(), 1);
    std::ofstream(work / "start.xml") << qn_test::shaft_start_file(qn_test::start_job("STEP", "shaft.stp") +
                                                                   qn_test::start_job("STL", "shaft.stl"));
    std::ofstream(work / "drawings.txt") << (kSource / "demo" / "drawings" / "shaft.dxf").string()
                                         << ";Shaft\\nW-1020\n";
    std::ofstream(work / "parameters.txt") << "D=20\n";
  }

  std::vector<program_case> Cases() const {
    const std::string sat = (kSource / "fuzz" / "sat_reader" / "corpus" / "shaft.sat").string();
    const fs::path converter = program_folder / "qnlab_SatConverterExe";
    const fs::path vubra = program_folder / "Ext" / "Vubra32";
    return {
        {"converter",
         converter,
         {"/COMMAND:SAT2STEP", "/INFILE:" + sat, "/OUTFILE:a.stp", "/PRINTINFO:1"},
         1,
         {"a.stp"}},
        {"converter, an output it cannot write",
         converter,
         {"/COMMAND:SAT2STEP", "/INFILE:" + sat, "/OUTFILE:/nonexistent/a.stp"},
         0,
         {}},
        // Standard output was closed at the start: its name is no descriptor the caller handed over.
        {"converter, to /dev/stdout",
         converter,
         {"/COMMAND:SAT2STEP", "/INFILE:" + sat, "/OUTFILE:/dev/stdout"},
         0,
         {}},
        {"print program", vubra, {"-pt", "drawings.txt", "file", "driver", (work / "d.pdf").string()}, 0, {"d.pdf"}},
        {"print program, a missing list", vubra, {"-pt", "missing.txt", "file", "driver", "e.pdf"}, 2, {}},
        {"print program, to /dev/stdout", vubra, {"-pt", "drawings.txt", "file", "driver", "/dev/stdout"}, 2, {}},
        {"batch", program_folder / "ORU_CAD", {"-f=" + (work / "start.xml").string()}, 0, {"shaft.stp", "shaft.stl"}},
        {"drawing generator, a missing layout",
         program_folder / "kernel" / "TarvikMini" / "TarvikMini",
         {"missing.xml"},
         2,
         {}},
        {"calculation program", program_folder / "lumo_products", {"parameters.txt"}, 0, {"parameters.txt.report"}},
    };
  }
};

TEST_F(ClosedStandardStreams, EachProgramDoesItsWorkAndSaysItsUsualExitCode) {
  for (const std::vector<int>& closed : {std::vector<int>{1, 2}, std::vector<int>{0, 1, 2}}) {
    for (const program_case& c : Cases()) {
      SCOPED_TRACE(std::string(c.what) + (closed.size() == 3 ? ", 0-2 closed" : ", 1 and 2 closed"));
      for (const std::string& name : c.written) fs::remove(work / name);
      EXPECT_EQ(StartProgram(c.program, c.arguments, closed).exit_code, c.exit_code);
      for (const std::string& name : c.written)
        EXPECT_GT(fs::exists(work / name) ? fs::file_size(work / name) : 0u, 0u) << name << " written";
    }
  }
}

}  // namespace
