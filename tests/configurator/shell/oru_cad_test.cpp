// Runs the built ORU_CAD as scripts/run does, without a display, on the demo start files and on the
// error cases, and checks what it wrote, said and answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/dxf/dxf_reader.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

// OpenCASCADE's STEP tools keep their protocol and settings tables in globals for the life of the process;
// the leak check is told to look past allocations made inside its libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP";
}

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OruCadTest : public testing::Test {
 protected:
  void SetUp() override {
    work = tmp.path() / "run";
    fs::create_directories(work / "config");
  }

  // ORU_CAD with the arguments, in the work folder, without a display and with private user settings.
  ProgramRun Start(const std::vector<std::string>& arguments) {
    const std::string program = std::string(QN_BINARY_DIR) + "/bin/ORU_CAD";
    const fs::path out = tmp.path() / "stdout.txt";
    const fs::path err = tmp.path() / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (outFd < 0 || errFd < 0 || chdir(work.c_str()) != 0) _exit(126);
      dup2(outFd, 1);
      dup2(errFd, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  static std::string Demo(const char* name) { return std::string(QN_SOURCE_DIR) + "/demo/start/" + name; }
  static std::string ErrorCase(const char* name) { return std::string(QN_TEST_DATA_DIR) + "/start_options/" + name; }

  qn_test::scoped_tmpdir tmp;
  fs::path work;
};

double StepVolume(const fs::path& file) {
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return 0.0;
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  if (shape.IsNull()) return 0.0;
  GProp_GProps properties;
  BRepGProp::VolumeProperties(shape, properties);
  return properties.Mass();
}

// The facet count of an STL: an ASCII file's "facet normal" lines, or a binary file's header count when the
// size agrees with it; -1 otherwise.
long StlFacets(const fs::path& file) {
  const std::string bytes = ReadAll(file);
  if (bytes.rfind("solid", 0) == 0 && bytes.find("endsolid") != std::string::npos) {
    long facets = 0;
    for (std::size_t at = bytes.find("facet normal"); at != std::string::npos; at = bytes.find("facet normal", at + 1))
      ++facets;
    return facets;
  }
  if (bytes.size() < 84) return -1;
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count * 256 + static_cast<unsigned char>(bytes[80 + i]);
  return bytes.size() == 84 + 50 * static_cast<std::size_t>(count) ? static_cast<long>(count) : -1;
}

TEST_F(OruCadTest, DemoArticleBatchWritesEveryJob) {
  const ProgramRun run = Start({"-f=" + Demo("article_W-1020.xml")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const char* name :
       {"W-1020.stp", "W-1020.stl", "W-1020_front.dxf", "W-1020_phl_top.dxf", "W-1020_iso.dxf", "W-1020.png"}) {
    EXPECT_TRUE(fs::is_regular_file(work / name)) << name << "\n" << run.out;
    EXPECT_NE(run.out.find(std::string("written: ") + name), std::string::npos) << run.out;
  }
  // A shaft of diameter 20 and length 750.
  const double volume = StepVolume(work / "W-1020.stp");
  EXPECT_NEAR(volume, 3.14159265 * 10 * 10 * 750, 0.01 * 3.14159265 * 10 * 10 * 750);
  EXPECT_GT(StlFacets(work / "W-1020.stl"), 0);
  for (const char* name : {"W-1020_front.dxf", "W-1020_phl_top.dxf", "W-1020_iso.dxf"}) {
    qndxf::dxf_drawing drawing;
    const qndxf::dxf_read_result read = qndxf::read_dxf_file(work / name, drawing);
    EXPECT_TRUE(read.ok) << name << ": " << read.error;
  }
  EXPECT_EQ(ReadAll(work / "W-1020.png").substr(1, 3), "PNG");
}

TEST_F(OruCadTest, DemoProductGroupConfiguresItsFirstArticle) {
  const ProgramRun run = Start({"-f=" + Demo("group_11.xml")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_GT(StlFacets(work / "group_11.stl"), 0);
  EXPECT_TRUE(fs::is_regular_file(work / "group_11_front.dxf")) << run.out;
}

TEST_F(OruCadTest, ErrorCasesLogTheirLinesAndFail) {
  struct Case {
    const char* file;
    std::vector<const char*> logLines;
    const char* neverWritten;
  };
  const Case cases[] = {
      {"unknown_article.xml",
       {"Start qnBatchGenFacade::Perform()", "Start perform SM_ARTNR", "Article --NO-SUCH-ARTICLE-- not found",
        "End perform SM_ARTNR", "End qnBatchGenFacade::Perform()"},
       "never.stl"},
      {"clamped_parameter.xml",
       {"Start perform SM_ARTNR", "qnBatchGenFacade: LoadModel --", "End perform SM_ARTNR",
        "Some parameters of the start options could not be applied.", "End qnBatchGenFacade::Perform()"},
       "clamped.stl"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Start({"-f=" + ErrorCase(c.file)});
    EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("parameter error: "), std::string::npos) << run.out;
    const std::string log = ReadAll(work / "run.log");
    for (const char* line : c.logLines)
      EXPECT_NE(log.find(line), std::string::npos) << c.file << ": " << line << "\n" << log;
    EXPECT_FALSE(fs::exists(work / c.neverWritten)) << c.file;
  }
  // The catalogue's text names what was applied and what not.
  EXPECT_NE(Start({"-f=" + ErrorCase("clamped_parameter.xml")})
                .out.find("Applied:\nDiameter = 20\nNot applied:\nLength = Length (999999)\n"),
            std::string::npos);
}

// Without "create" the document applies the request as a windowed start would, and the article's
// parameter error is reported in the GUI language with the entry's language in brackets.
TEST_F(OruCadTest, ArticleStartWithoutCreateReportsWhatTheDocumentCouldNotApply) {
  std::ofstream(work / "article.xml") << R"(<StartOptions><guilanguage value="100"/><starttype value="3"/>)"
                                         R"(<article name="W-1020" nlang="106"><paramlist order="true">)"
                                         R"(<param name="D" value="20" label="Diameter"/>)"
                                         R"(<param name="L" value="999999" label="Length"/></paramlist></article>)"
                                         R"(<tarviklist><tarvik value="STL"><setting id="TARGETFILE" value="a.stl"/>)"
                                         R"(</tarvik></tarviklist></StartOptions>)";
  const ProgramRun run = Start({"-f=article.xml"});
  EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
  EXPECT_NE(run.out.find("parameter error: Some parameters of the start options could not be applied.\nApplied:\n"
                         "Diameter (Durchmesser) = 20 (20)\nNot applied:\n"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(work / "a.stl"));
}

TEST_F(OruCadTest, StartsWithoutARunnableRequestFail) {
  EXPECT_EQ(Start({}).exitCode, 3);
  const ProgramRun missing = Start({"-f=" + (work / "missing.xml").string()});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find("missing or cannot be read"), std::string::npos) << missing.err;

  std::ofstream(work / "clear.xml") << "<r><action value='clear'/></r>";
  EXPECT_EQ(Start({"-f=clear.xml"}).exitCode, 4);
  // A path with a blank arrives as one element and keeps its letter case.
  fs::create_directories(work / "My Starts");
  std::ofstream(work / "My Starts" / "Broken.XML") << "<r><action value='create'/><starttype value='7'/>";
  const ProgramRun partial = Start({"-f=" + (work / "My Starts" / "Broken.XML").string()});
  EXPECT_EQ(partial.exitCode, 3) << "a partly read request runs, but the run reports failure\n" << partial.err;
}

}  // namespace
