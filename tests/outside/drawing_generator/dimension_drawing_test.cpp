// A dimension drawing end to end: the stand-in kernel library projects a flange into DXF views, the
// creator completes the shipped template, TarvikMini composes the sheet, and poppler renders the PDF.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "configurator/output/tarvik_creator.h"
#include "formats/layout/tarvik_lite_interface.h"
#include "outside/drawing_generator/sheet_composer.h"
#include "qn_test_paths.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"
#include "tests/outside/drawing_generator/stand_in_kernel.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGenerator = fs::path(QN_BINARY_DIR) / "bin" / "kernel" / "TarvikMini" / "TarvikMini";
const fs::path kTemplate = fs::path(QN_BINARY_DIR) / "bin" / "templates" / "dimension_drawing_a3.xml";

// The PPM that pdftoppm makes of the first page at 20 dots per inch: its size and how many pixels are dark.
struct rendering {
  int width = 0;
  int height = 0;
  long dark = 0;
};

rendering Render(const fs::path& pdf, const fs::path& folder) {
  const fs::path prefix = folder / "page";
  const std::string command = "pdftoppm -r 20 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + prefix.string() + "'";
  rendering result;
  if (std::system(command.c_str()) != 0) return result;
  std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> result.width >> result.height >> maximum;
  in.get();
  for (char pixel[3]; in.read(pixel, 3);) {
    if (static_cast<unsigned char>(pixel[0]) < 128 && static_cast<unsigned char>(pixel[1]) < 128) ++result.dark;
  }
  return result;
}

TEST(DimensionDrawing, ProducesAPdfPageThatRenders) {
  qn_test::scoped_tmpdir tmp;
  qn_test::stand_in_kernel kernel(qn_test::flange_scene());
  ASSERT_TRUE(kernel.loaded());
  const fs::path output = tmp.path() / "flange drawing";
  qnTarvikCreator creator;
  creator.SetApi(&kernel);
  creator.SetAssembly(1);
  creator.SetLayoutXmlFile(output.string() + ".pdf.xml");
  creator.SetProgramPath(kGenerator.string());
  creator.SetTemplate(kTemplate.string());
  creator.SetOutputFile(output.string());
  for (int view : {3, 2, 1, 7}) creator.AddView(view, "");
  creator.GetTextParams().AddNameValue(L"Article", L"Flange F-80 \u00d8 165");
  creator.GetTextParams().AddNameValue(L"Drawn by", L"Quantrel");
  // What the user's DXF exports had: the views are written with options of their own, and then these are back,
  // so that the user's next export asks for its file again.
  kernel.ExportsSetValue(u"DXF", u"DXF_DWG_VERSION", u"2000");
  kernel.ExportsSetValue(u"DXF", u"TARGETFILE", u"");
  const auto ask = kernel.ExportsGetValue(u"DXF", u"TARGETFILE_ASK");
  ASSERT_EQ(ask, std::optional<std::u16string>(u"true"));
  ASSERT_TRUE(creator.ProcessTvLite());
  ASSERT_EQ(creator.GetOutputFile(), output.string() + ".pdf");
  EXPECT_EQ(kernel.ExportsGetValue(u"DXF", u"TARGETFILE_ASK"), ask);
  EXPECT_EQ(kernel.ExportsGetValue(u"DXF", u"DXF_DWG_VERSION"), std::optional<std::u16string>(u"2000"));
  EXPECT_EQ(kernel.ExportsGetValue(u"DXF", u"TARGETFILE"), std::optional<std::u16string>(u""));

  const rendering page = Render(creator.GetOutputFile(), tmp.path());
  // A3 landscape at 20 dots per inch.
  EXPECT_NEAR(page.width, 331, 2);
  EXPECT_NEAR(page.height, 234, 2);
  EXPECT_GT(page.dark, 500) << "frame, views and texts leave ink";
}

TEST(DrawingGenerator, AnswersByItsExitCode) {
  qn_test::scoped_tmpdir tmp;
  std::ostringstream errors;
  EXPECT_EQ(tarvik_mini::run((tmp.path() / "missing.xml").string(), errors), tarvik_mini::exit_layout);

  const auto layout_with = [&](const std::string& operation) {
    const fs::path file = tmp.path() / "layout.xml";
    std::ofstream(file) << "<caddata><control>" << operation << "</control></caddata>";
    return file.string();
  };
  const std::string out = (tmp.path() / "out").string();
  EXPECT_EQ(tarvik_mini::run(layout_with("<operation type='batch'/>"), errors), tarvik_mini::exit_layout);
  EXPECT_EQ(tarvik_mini::run(layout_with("<operation type='layout'><output file='" + out +
                                         ".tif' type='tif'/>"
                                         "</operation>"),
                             errors),
            tarvik_mini::exit_output);
  EXPECT_FALSE(fs::exists(out + ".tif"));
  EXPECT_EQ(tarvik_mini::run(layout_with("<operation type='layout'><output file='" + out +
                                         ".png' type='png'><pixopt width='300' height='200' color='#FFFFFF'/>"
                                         "</output><layout><grids><grid id='g'><views><view id='v' type='file' "
                                         "file='" +
                                         (tmp.path() / "no.dxf").string() +
                                         "'/></views></grid></grids></layout>"
                                         "</operation>"),
                             errors),
            tarvik_mini::exit_missing_view);
  EXPECT_TRUE(fs::exists(out + ".png")) << "the sheet is written without the missing view";
  EXPECT_NE(errors.str().find("no.dxf"), std::string::npos);

  // A write the system refuses (a device that is always full) is told by its errno, and said with its reason.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(tarvik_mini::run(layout_with("<operation type='layout'><output file='/dev/full' type='pdf'/></operation>"),
                             errors),
            tarvik_mini::exit_write_refused + ENOSPC);
  EXPECT_NE(errors.str().find("/dev/full: cannot be written: No space left on device"), std::string::npos)
      << errors.str();
}

}  // namespace
