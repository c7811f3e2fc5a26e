// GDAL is loaded only when a DWG drawing is met: a fresh process prints a DXF page without it in its
// memory map, and has it there once it has read a DWG drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/dwg_kit/dwg_kit.h"
#include "platform/program_path.h"
#include "platform/run_program.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_printer.h"
#include "printpreview/core/page_recorder.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

bool GdalMapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("libgdal") != std::string::npos;
}

// Run as a fresh process of the same test program by the test below, so that nothing an earlier case of
// this process loaded is in its map.
TEST(DwgPluginChild, PrintsDxfWithoutGdalAndDwgWithIt) {
  if (std::getenv("QN_DWG_PLUGIN_CHILD") == nullptr) GTEST_SKIP() << "only run by DwgPluginLoading";
  ASSERT_FALSE(GdalMapped());
  StartDwgKit();
  StartViewGeneration();
  CDwgRenderer::InitPalette();
  dwg_kit::set_find_file([](const char* name, std::string& found) {
    found = std::string(QN_BINARY_DIR) + "/bin/Ext/" + name;
    return FileExistsRegular(found);
  });
  qn_test::scoped_tmpdir tmp;
  std::ofstream(tmp.path() / "line.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
  std::ofstream(tmp.path() / "list.txt") << (tmp.path() / "line.dxf").string() << ";DXF\n"
                                         << QN_TEST_DATA_DIR << "/dwg/1arc.dwg;DWG\n";
  CDrawingList list;
  ASSERT_TRUE(list.Open(tmp.path() / "list.txt", false));
  CDrawingCache drawings;
  CDwgRenderer renderer;
  test::page_recorder dxf_page;
  PrintDrawingPage(dxf_page, renderer, drawings, list, 1, {});
  EXPECT_GT(dxf_page.segments.size(), 4u);
  EXPECT_FALSE(GdalMapped());
  test::page_recorder dwg_page;
  PrintDrawingPage(dwg_page, renderer, drawings, list, 2, {});
  EXPECT_GT(dwg_page.segments.size(), 10u);
  EXPECT_TRUE(GdalMapped());
  drawings.Clear();
  CDwgRenderer::ReleasePalette();
  StopViewGeneration();
  StopDwgKit();
}

TEST(DwgPluginLoading, GdalIsLoadedOnlyWhenADwgDrawingIsMet) {
  setenv("QN_DWG_PLUGIN_CHILD", "1", 1);
  const platform::program_run run = platform::run_program(
      platform::program_path().string(), {"--gtest_filter=DwgPluginChild.PrintsDxfWithoutGdalAndDwgWithIt"},
      std::chrono::seconds(120));
  unsetenv("QN_DWG_PLUGIN_CHILD");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
}  // namespace vubra
