// One printed page: drawing area, caption box widths and lines, logos and their sizes, the frame, and the
// pages of drawings that cannot be had, which say why.
#include "printpreview/core/page_printer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "outside/dwg_kit/dwg_kit.h"
#include "platform/text_codec.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_recorder.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

using test::page_recorder;

// The width is the longest line plus two characters, at least 40 characters, times the character
// width, and at most half the page. Fifty characters give 52 * 11 = 572, which fits a page of 3300
// but is cut to 500 on one of 1000.
TEST(PagePrinter, CaptionBoxesAreAtLeastFortyCharactersAndAtMostHalfThePage) {
  struct box_case {
    std::vector<std::wstring> lines;
    int page_width;
    int expected_width;
  } cases[] = {
      // "Tafelgrund" measures 100 x 20: a character is 100 / 10 + 1 = 11 wide.
      {{std::wstring(10, L'x')}, 3300, 40 * 11},
      {{std::wstring(50, L'x')}, 3300, 52 * 11},
      {{L"short", std::wstring(60, L'x')}, 3300, 62 * 11},
      {{std::wstring(50, L'x')}, 1000, 500},
  };
  for (const box_case& c : cases) {
    const CaptionBox box = LayoutCaption(c.page_width, 2000, c.lines, 100, 20);
    EXPECT_EQ(c.page_width - box.left, c.expected_width) << c.lines.back().size();
    EXPECT_EQ(box.charWidth, 11);
  }
  const CaptionBox two = LayoutCaption(3300, 2000, {L"First", L"Second"}, 100, 20);
  // Two lines of height 20 take (2 * 20 * 5) / 4 = 50, a quarter more than the text itself, and
  // the box stays 10 above the page's bottom: top is 1940. The lines then stand at 1945 and 1970,
  // a gap of 5 before each.
  EXPECT_EQ(two.top, 2000 - 10 - (2 * 20 * 5) / 4);
  ASSERT_EQ(two.linePositions.size(), 2u);
  EXPECT_EQ(two.linePositions[0].x, two.left + 11);
  EXPECT_EQ(two.linePositions[0].y, two.top + 5);
  EXPECT_EQ(two.linePositions[1].y, two.top + 2 * 5 + 20);
}

TEST(PagePrinter, LogosTakeAboutTwoTwentyFirstsOfThePageWidth) {
  struct logo_case {
    LogoId id;
    int page_width;
  } cases[] = {{kLogo103, 3300}, {kLogo104, 3300}, {kLogo106, 3300}, {kLogo103, 1000}};
  for (const logo_case& c : cases) {
    int bw = 0;
    int bh = 0;
    LogoSize(c.id, bw, bh);
    int w = 0;
    int h = 0;
    LogoPrintedSize(c.page_width, bw, bh, w, h);
    // On a page of 3300 the width aimed at is about 314. The tolerance grows with the bitmap's own
    // width, since a small rounding of the scale shifts a wide bitmap by more pixels: for the 840
    // wide logo it is 3.1.
    EXPECT_NEAR(w, c.page_width * 2.0 / 21, bw * 0.0025 + 1) << c.id;
    EXPECT_NEAR(static_cast<double>(h) / w, static_cast<double>(bh) / bw, 0.01) << c.id;
  }
  int w = 0;
  int h = 0;
  LogoSize(kLogo106, w, h);
  EXPECT_EQ(w, 840);
  EXPECT_EQ(h, 256);
}

TEST(PagePrinter, DrawingAreaLeavesRoomForCaptionAndLogos) {
  const CDwgRect plain = DrawingArea(3300, 2550, {});
  EXPECT_EQ(plain.left, 8);
  EXPECT_EQ(plain.top, 8);
  EXPECT_EQ(plain.right, 3292);
  // The caption's share is an eighth of the height between the margins, in whole numbers: 2534 / 8
  // = 316, so the bottom is 2226.
  EXPECT_EQ(plain.bottom, 2542 - (2542 - 8) / 8);
  PageFlags logo2;
  logo2.logo2 = true;
  const CDwgRect lowered = DrawingArea(3300, 2550, logo2);
  // Only the top moves, by a sixteenth of the height left above the caption: 2218 / 16 = 138,
  // which puts it at 146.
  EXPECT_EQ(lowered.top, 8 + (plain.bottom - 8) / 16);
}

// Gives each test a list of four entries, numbered from 1 as pages: a good drawing, a file that is
// missing, a DWG drawing of a release the kit refuses, and a damaged DXF file. Tests rely on this
// order and count, so a new entry belongs at the end, and the test for pages outside the list then
// needs a higher number.
class PagePrinterRun : public testing::Test {
 protected:
  void SetUp() override {
    StartDwgKit();
    StartViewGeneration();
    CDwgRenderer::InitPalette();
    // Two adjoining sides of a square of 100, from (0, 0) to (100, 0) and on to (100, 100). That
    // is enough to give the drawing square extents, so on a landscape page its height limits the
    // scale.
    const std::string square =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nLINE\n8\n0\n10\n100\n20\n0\n"
        "11\n100\n21\n100\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(tmp_.path() / "a.dxf") << square;
    std::ofstream(tmp_.path() / "b.dwg") << "AC1018 and more";
    // The doubled backslash puts a backslash and an "n" into the file, not a line feed; this is
    // the separator that splits the first caption into two printed lines.
    std::ofstream(tmp_.path() / "list.txt") << (tmp_.path() / "a.dxf").string() << ";Maker\\nTitle\n"
                                            << (tmp_.path() / "missing.dxf").string() << ";Gone\n"
                                            << (tmp_.path() / "b.dwg").string() << ";DWG\n"
                                            << (tmp_.path() / "c.dxf").string() << ";Damaged\n";
    std::ofstream(tmp_.path() / "c.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
    ASSERT_TRUE(list_.Open(tmp_.path() / "list.txt", false));
  }
  void TearDown() override {
    CDwgRenderer::ReleasePalette();
    StopViewGeneration();
    StopDwgKit();
  }

  qn_test::scoped_tmpdir tmp_;
  CDrawingList list_;
  CDrawingCache drawings_;
  CDwgRenderer renderer_;
};

TEST_F(PagePrinterRun, PrintsFrameCaptionAndDrawing) {
  page_recorder dc;
  PrintDrawingPage(dc, renderer_, drawings_, list_, 1, {});
  ASSERT_EQ(dc.texts.size(), 2u);
  EXPECT_EQ(dc.texts[0].value, L"Maker");
  EXPECT_EQ(dc.texts[1].value, L"Title");
  // The frame's last four lines run around the page.
  ASSERT_GE(dc.segments.size(), 4u);
  // The frame is drawn last and closes along the top edge, from right to left.
  const auto& last = dc.segments.back();
  EXPECT_EQ(last.from.x, 3299);
  EXPECT_EQ(last.to.x, 0);
  EXPECT_EQ(last.to.y, 0);
  // The drawing sits inside the drawing area, fitted to its height.
  const CDwgRect area = DrawingArea(3300, 2550, {});
  const CDwgRect drawn = dc.drawn_within({area.left, area.top, area.right, area.bottom});
  // The area is 3284 wide and 2218 high, so the square drawing is fitted to the height, at 95
  // percent of it: about 2107. Frame and caption box lie outside the area and must not count
  // towards the drawn extent.
  EXPECT_NEAR(drawn.bottom - drawn.top, (area.bottom - area.top) * 0.95, 3);
  EXPECT_TRUE(dc.logos.empty());
}

TEST_F(PagePrinterRun, ReadsEachDrawingOnceAndRedrawsItFromMemory) {
  page_recorder first;
  PrintDrawingPage(first, renderer_, drawings_, list_, 1, {});
  // Were the file read again, the page would now show no drawing.
  std::ofstream(tmp_.path() / "a.dxf", std::ios::trunc) << "not a drawing any more";
  for (int round = 0; round < 2; ++round) {
    page_recorder again;
    PrintDrawingPage(again, renderer_, drawings_, list_, 1, {});
    EXPECT_EQ(again.segments.size(), first.segments.size()) << round;
  }
  // A list read anew is read from its files.
  drawings_.Clear();
  page_recorder cleared;
  PrintDrawingPage(cleared, renderer_, drawings_, list_, 1, {});
  // Fewer, not none: the page that now says why there is no drawing still has its caption box and
  // frame.
  EXPECT_LT(cleared.segments.size(), first.segments.size());
}

TEST_F(PagePrinterRun, PrintsNothingForAPageOutsideTheList) {
  // The numbers just before and just after the four entries. Not even a frame may be printed for
  // them.
  for (int page : {0, 5}) {
    page_recorder dc;
    PrintDrawingPage(dc, renderer_, drawings_, list_, page, {});
    EXPECT_TRUE(dc.segments.empty()) << page;
    EXPECT_TRUE(dc.texts.empty()) << page;
  }
}

// The page of a drawing that cannot be had (missing, refused by the kit, damaged) says why where the drawing
// would stand, and has the caption box, the logos and the frame of every page, so that a printed stack shows
// which drawing it was.
TEST_F(PagePrinterRun, FramesAndCaptionsTheReasonOfADrawingThatCannotBeHad) {
  struct refused_case {
    int page;
    std::wstring reason;  // how the reason begins
    std::wstring caption;
  };
  // The logos are tried as well because logo2 lowers the top of the drawing area, and the reason
  // has to move down with it.
  PageFlags logos;
  logos.logo = true;
  logos.logo2 = true;
  for (const refused_case& c :
       std::vector<refused_case>{{2, L"No such file or directory", L"Gone"},
                                 {3, L"DWG version AC1018 (R2004) is not read; save it as R2000 or DXF", L"DWG"},
                                 {4, L"The file is not a DXF drawing", L"Damaged"}})
    for (const PageFlags& flags : {PageFlags{}, logos}) {
      SCOPED_TRACE(std::to_string(c.page) + (flags.Any() ? " with logos" : " without logos"));
      page_recorder dc;
      PrintDrawingPage(dc, renderer_, drawings_, list_, c.page, flags);
      ASSERT_EQ(dc.texts.size(), 2u);
      // Finding the reason at position 0 makes this a test of how the text begins, so anything the
      // kit adds after it does not matter.
      EXPECT_EQ(dc.texts[0].value.rfind(c.reason, 0), 0u) << platform::wide_to_utf8(dc.texts[0].value);
      const CDwgRect area = DrawingArea(3300, 2550, flags);
      EXPECT_EQ(dc.texts[0].x, area.left);
      EXPECT_EQ(dc.texts[0].y, area.top);
      // The caption in its box at the bottom right, then the frame, as on a drawn page.
      page_recorder drawn;
      PrintDrawingPage(drawn, renderer_, drawings_, list_, 1, flags);
      const CaptionBox box = LayoutCaption(3300, 2550, {c.caption}, 100, 20);
      EXPECT_EQ(dc.texts[1].value, c.caption);
      EXPECT_EQ(dc.texts[1].x, box.linePositions[0].x);
      EXPECT_EQ(dc.texts[1].y, box.linePositions[0].y);
      // Two lines for the caption box, up its left side from the page's bottom and along its top
      // to the right edge, then four for the frame. No line of a drawing may be among them.
      ASSERT_EQ(dc.segments.size(), 6u);
      EXPECT_EQ(dc.segments[0].from.x, box.left);
      EXPECT_EQ(dc.segments[0].from.y, 2550);
      EXPECT_EQ(dc.segments[1].to.x, 3300);
      for (std::size_t k = 0; k < 4; ++k) {
        const auto& frame = dc.segments[2 + k];
        // The drawn page has its drawing's lines first, so its frame is counted from the end.
        const auto& expected = drawn.segments[drawn.segments.size() - 4 + k];
        EXPECT_EQ(frame.from.x, expected.from.x) << k;
        EXPECT_EQ(frame.from.y, expected.from.y) << k;
        EXPECT_EQ(frame.to.x, expected.to.x) << k;
        EXPECT_EQ(frame.to.y, expected.to.y) << k;
      }
      EXPECT_EQ(dc.logos.size(), drawn.logos.size());
    }
}

TEST_F(PagePrinterRun, DrawsR2000DwgDrawingsLikeDxfOnes) {
  // The kit asks for its files by name; this points it to the build's own folder and reports
  // whether the file is there.
  dwg_kit::set_find_file([](const char* name, std::string& found) {
    found = std::string(QN_BINARY_DIR) + "/bin/Ext/" + name;
    return FileExistsRegular(found);
  });
  std::ofstream(tmp_.path() / "dwg.txt") << QN_TEST_DATA_DIR << "/dwg/six_3dpolylines.dwg;Six polylines\n";
  CDrawingList list;
  ASSERT_TRUE(list.Open(tmp_.path() / "dwg.txt", false));
  page_recorder dc;
  PrintDrawingPage(dc, renderer_, drawings_, list, 1, {});
  ASSERT_EQ(dc.texts.size(), 1u);
  EXPECT_EQ(dc.texts[0].value, L"Six polylines");
  // The drawing (six closed outlines of 4 to 14 corners) fills the drawing area's width.
  const CDwgRect area = DrawingArea(3300, 2550, {});
  const CDwgRect drawn = dc.drawn_within({area.left, area.top, area.right, area.bottom});
  // Unlike the square, this drawing is limited by the width: 3284 * 0.95 is about 3120.
  EXPECT_NEAR(drawn.right - drawn.left, (area.right - area.left) * 0.95, 3);
  EXPECT_GT(dc.segments.size(), 44u);
}

// kLogo104 stands at the left, the others at the right, each a hundredth of the page from the
// edges. The right place holds one logo only: when both the first and the third flag are set,
// kLogo103 is printed and kLogo106 is not.
TEST_F(PagePrinterRun, PlacesTheLogosTheFlagsAskFor) {
  struct flags_case {
    PageFlags flags;
    std::vector<LogoId> logos;
  } cases[] = {
      {{false, false, true}, {kLogo106}},
      {{true, false, true}, {kLogo103}},
      {{false, true, false}, {kLogo104}},
      {{true, true, false}, {kLogo104, kLogo103}},
  };
  for (const flags_case& c : cases) {
    page_recorder dc;
    PrintDrawingPage(dc, renderer_, drawings_, list_, 1, c.flags);
    ASSERT_EQ(dc.logos.size(), c.logos.size());
    // The order counts too: with both places filled, the left logo is recorded before the right
    // one.
    for (std::size_t i = 0; i < c.logos.size(); ++i) {
      EXPECT_EQ(dc.logos[i].id, c.logos[i]);
      EXPECT_EQ(dc.logos[i].y, 2550 / 100);
      if (c.logos[i] == kLogo104)
        EXPECT_EQ(dc.logos[i].x, 33);
      else
        EXPECT_EQ(dc.logos[i].x + dc.logos[i].width, 3300 - 33);
    }
  }
}

// The page is 6600 / 600 = 11 by 2550 / 300 = 8.5 inches. Counting both axes at 600 to the inch
// keeps drawings undistorted and doubles the height to 5100 units, while the width stays 6600.
TEST_F(PagePrinterRun, SquaresUnequalResolutions) {
  page_recorder dc;
  dc.ppi_x = 600;
  dc.ppi_y = 300;
  dc.width = 6600;
  dc.height = 2550;
  PrintDrawingPage(dc, renderer_, drawings_, list_, 1, {});
  EXPECT_EQ(dc.anisotropic_extent, 600);
  // Height counted in the finer unit: the frame's bottom line sits at 2 x 2550 - 1.
  bool found = false;
  for (const auto& s : dc.segments) found = found || (s.from.y == 5099 && s.to.y == 5099);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vubra
