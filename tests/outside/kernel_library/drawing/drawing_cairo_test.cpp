// Drawings through cairo: a PNG of the asked size with the curves drawn, and a PDF page of the asked
// size in millimetres that pdftoppm renders.
#include "outside/kernel_library/drawing/drawing_cairo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "drawing_fixture.h"
#include "picture_check.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"

namespace qnlab::drawing {
namespace {

TEST(DrawingCairo, PngHasTheAskedSizeAndTheDrawing) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  const std::filesystem::path file = tmp.path() / "view.png";
  ASSERT_TRUE(write_drawing_png(scene, {{"WIDTH", "400"}, {"HEIGHT", "300"}}, file));
  const qn_test::png_pixels png = qn_test::read_png(file);
  ASSERT_EQ(png.width, 400);
  ASSERT_EQ(png.height, 300);
  EXPECT_EQ(png.at(0, 0), 0xFFFFFFu);
  EXPECT_GT(png.count_not(0xFFFFFF), 400);
}

TEST(DrawingCairo, PdfPageHasTheAskedSizeAndRenders) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  const std::filesystem::path file = tmp.path() / "view.pdf";
  ASSERT_TRUE(write_drawing_pdf(scene, {{"WIDTH", "100"}, {"HEIGHT", "50"}}, file));
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str().substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.str().find("/MediaBox [ 0 0 283.46"), std::string::npos);  // 100 x 50 mm in points
  const platform::program_run run = platform::run_program(
      "pdftoppm", {"-png", "-r", "30", file.string(), (tmp.path() / "page").string()}, std::chrono::seconds(60));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
  const qn_test::png_pixels page = qn_test::read_png(tmp.path() / "page-1.png");
  EXPECT_GT(page.width, 0);
  EXPECT_GT(page.count_not(0xFFFFFF), 50);
}

TEST(DrawingCairo, FailedWritesLeaveNoFile) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  EXPECT_FALSE(write_drawing_png(scene, {}, tmp.path() / "no" / "a.png"));
  EXPECT_FALSE(write_drawing_pdf(scene, {}, tmp.path() / "no" / "a.pdf"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "no"));
}

}  // namespace
}  // namespace qnlab::drawing
