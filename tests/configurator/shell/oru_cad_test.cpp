// Runs the built ORU_CAD as scripts/run does, without a display, on the demo start files and on the
// error cases, and checks what it wrote, said and answered.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "outside/dxf/dxf_reader.h"
#include "support/oru_cad_run.h"

// OpenCASCADE's STEP tools keep their protocol and settings tables in globals for the life of the process;
// the leak check is told to look past allocations made inside its libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP";
}

namespace {

namespace fs = std::filesystem;

using qn_test::program_run;
using qn_test::read_all;

class OruCadTest : public qn_test::oru_cad_fixture {
 protected:
  static std::string Demo(const char* name) { return std::string(QN_SOURCE_DIR) + "/demo/start/" + name; }
  static std::string ErrorCase(const char* name) { return std::string(QN_TEST_DATA_DIR) + "/start_options/" + name; }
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
  const std::string bytes = read_all(file);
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
  const program_run run = Start({"-f=" + Demo("article_W-1020.xml")});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  for (const char* name :
       {"W-1020.stp", "W-1020.stl", "W-1020_front.dxf", "W-1020_phl_top.dxf", "W-1020_iso.dxf", "W-1020.png"}) {
    EXPECT_TRUE(fs::is_regular_file(work / name)) << name << "\n" << run.out;
    EXPECT_NE(run.out.find(std::string("written: ") + name), std::string::npos) << run.out;
  }
  // A shaft of diameter 20 and length 750.
  const double volume = StepVolume(work / "W-1020.stp");
  EXPECT_NEAR(volume, 3.14159265 * 10 * 10 * 750, 0.01 * 3.14159265 * 10 * 10 * 750);
  EXPECT_GT(StlFacets(work / "W-1020.stl"), 0);
  // What a user finds in the views: lines on layer HIDDEN only in the isometric view (hidden lines by
  // default); the top view asks for them, but seen along its axis the shaft hides nothing.
  const std::pair<const char*, bool> views[] = {
      {"W-1020_front.dxf", false}, {"W-1020_phl_top.dxf", false}, {"W-1020_iso.dxf", true}};
  for (const auto& [name, hidden] : views) {
    qndxf::dxf_drawing drawing;
    const qndxf::dxf_read_result read = qndxf::read_dxf_file(work / name, drawing);
    EXPECT_TRUE(read.ok) << name << ": " << read.error;
    std::size_t onHidden = 0;
    for (const qndxf::dxf_line& line : drawing.entities.lines) onHidden += line.layer.view() == "HIDDEN";
    EXPECT_EQ(onHidden > 0, hidden) << name << ": " << onHidden << " lines on layer HIDDEN";
  }
  EXPECT_EQ(read_all(work / "W-1020.png").substr(1, 3), "PNG");
}

TEST_F(OruCadTest, DemoProductGroupConfiguresItsFirstArticle) {
  const program_run run = Start({"-f=" + Demo("group_11.xml")});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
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
      {"refused_parameter.xml",
       {"Start perform SM_ARTNR", "-- refused the answers --", "End perform SM_ARTNR",
        "Einige Parameter der Startoptionen konnten nicht", "End qnBatchGenFacade::Perform()"},
       "refused.stl"},
  };
  for (const Case& c : cases) {
    const program_run run = Start({"-f=" + ErrorCase(c.file)});
    EXPECT_EQ(run.exit_code, 1) << c.file << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("parameter error: "), std::string::npos) << run.out;
    const std::string log = read_all(work / "run.log");
    for (const char* line : c.logLines)
      EXPECT_NE(log.find(line), std::string::npos) << c.file << ": " << line << "\n" << log;
    EXPECT_FALSE(fs::exists(work / c.neverWritten)) << c.file;
  }
  // The catalogue's text names what was applied and what not, as the document's start does.
  const program_run clamped = Start({"-f=" + ErrorCase("clamped_parameter.xml")});
  EXPECT_NE(
      clamped.out.find("Applied:\nDiameter (Diameter) = 20 (20)\nNot applied:\nLengthLength (Length) =  (999999)\n"),
      std::string::npos)
      << clamped.out;
  // A value the library refuses outright (a word for a number) is named with its parameter in the request's
  // language, never as the answers text the library was sent.
  const program_run refused = Start({"-f=" + ErrorCase("refused_parameter.xml")});
  EXPECT_NE(refused.out.find("parameter error: Einige Parameter der Startoptionen konnten nicht \u00fcbernommen "
                             "werden.\n\u00dcbernommen:\nDurchmesser (Diameter) = 20 (20)\nNicht \u00fcbernommen:\n"
                             "L\u00e4ngeLength (Length) =  (abc)\n"),
            std::string::npos)
      << refused.out;
  EXPECT_EQ((refused.out + refused.err).find("|"), std::string::npos) << refused.out << refused.err;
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
  const program_run run = Start({"-f=article.xml"});
  EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
  EXPECT_NE(run.out.find("parameter error: Some parameters of the start options could not be applied.\nApplied:\n"
                         "Diameter (Durchmesser) = 20 (20)\nNot applied:\n"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(work / "a.stl"));
}

TEST_F(OruCadTest, StartsWithoutARunnableRequestFail) {
  EXPECT_EQ(Start({}).exit_code, 3);
  const program_run missing = Start({"-f=" + (work / "missing.xml").string()});
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_NE(missing.err.find("ORU_CAD: the start-options file cannot be read: " + (work / "missing.xml").string() +
                             ": No such file or directory\n"),
            std::string::npos)
      << missing.err;

  std::ofstream(work / "clear.xml") << "<r><action value='clear'/></r>";
  EXPECT_EQ(Start({"-f=clear.xml"}).exit_code, 4);
  // A path with a blank arrives as one element and keeps its letter case.
  fs::create_directories(work / "My Starts");
  std::ofstream(work / "My Starts" / "Broken.XML") << "<r><action value='create'/><starttype value='7'/>";
  const program_run partial = Start({"-f=" + (work / "My Starts" / "Broken.XML").string()});
  EXPECT_EQ(partial.exit_code, 3) << "a partly read request runs, but the run reports failure\n" << partial.err;
}

}  // namespace
