// The renderer: line ends one pixel on, single pixels, the palette's slot ring, colour mode, and a
// drawing fitted into its target through the kit.
#include "printpreview/core/dwg_renderer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_recorder.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

using test::page_recorder;

// The kit and palette started as the program starts them, stopped again after each test.
class DwgRendererTest : public testing::Test {
 protected:
  // Order matters: the kit, then view generation, then the palette that the renderer tests draw
  // with; each start is asserted, so a failed one ends the setup there.
  void SetUp() override {
    ASSERT_TRUE(StartDwgKit());
    ASSERT_TRUE(StartViewGeneration());
    ASSERT_TRUE(CDwgRenderer::InitPalette());
  }
  // Undoes SetUp in reverse order. A test that releases the palette itself has to set it up again
  // before it ends, so that this finds one to release.
  void TearDown() override {
    CDwgRenderer::ReleasePalette();
    StopViewGeneration();
    StopDwgKit();
  }
};

// The end moves one pixel along the longer axis, and along the shorter one only when the slope is
// steep enough: 2 in 8 and 1 in 3 leave it alone, while 3 in 8 takes {8, 3} to {9, 4}. The
// reversed and downward cases check that the extra pixel follows the sign of the direction.
TEST_F(DwgRendererTest, LinesEndOnePixelOnInTheirDirection) {
  struct line_case {
    CDwgPoint from, to, end;
  } cases[] = {
      {{10, 10}, {20, 10}, {21, 10}}, {{20, 10}, {10, 10}, {9, 10}}, {{0, 0}, {8, 2}, {9, 2}},
      {{0, 0}, {8, 3}, {9, 4}},       {{0, 0}, {1, 3}, {1, 4}},      {{5, 5}, {5, 0}, {5, -1}},
  };
  for (const line_case& c : cases) {
    CDwgRenderer renderer;
    page_recorder device;
    // Events come relative to the target's left and bottom edges, y up.
    const CDwgRect target{100, 0, 300, 200};
    renderer.BeginEvents(device, target);
    CDwgRenderer::OnMoveTo(&renderer, c.from.x, c.from.y);
    CDwgRenderer::OnLineTo(&renderer, c.to.x, c.to.y);
    renderer.EndEvents();
    ASSERT_EQ(device.segments.size(), 1u);
    // The first case ends at (21, 10) in event coordinates, which is 100 + 21 = 121 and 200 - 10 =
    // 190 on the device.
    EXPECT_EQ(device.segments[0].to.x, 100 + c.end.x) << c.to.x << "," << c.to.y;
    EXPECT_EQ(device.segments[0].to.y, 200 - c.end.y) << c.to.x << "," << c.to.y;
  }
}

// Such a line has no direction to be lengthened in, so it must arrive as a pixel and not as a
// segment. The y of 6 counts up from the bottom edge at 100, giving 94.
TEST_F(DwgRendererTest, AZeroLengthLineSetsOnePixel) {
  CDwgRenderer renderer;
  page_recorder device;
  renderer.BeginEvents(device, {0, 0, 100, 100});
  CDwgRenderer::OnMoveTo(&renderer, 4, 6);
  CDwgRenderer::OnLineTo(&renderer, 4, 6);
  renderer.EndEvents();
  EXPECT_TRUE(device.segments.empty());
  ASSERT_EQ(device.pixels.size(), 1u);
  EXPECT_EQ(device.pixels[0].x, 4);
  EXPECT_EQ(device.pixels[0].y, 94);
}

TEST_F(DwgRendererTest, ColoursAboveSevenShareARingOfEightSlots) {
  CDwgRenderer renderer;
  page_recorder device;
  renderer.BeginEvents(device, {0, 0, 100, 100});
  for (int c = 0; c < 16; ++c) CDwgRenderer::OnColor(&renderer, c);
  EXPECT_EQ(CDwgRenderer::PaletteRingPosition(), 8);  // 8 to 15 were there from the start
  // Colours 20 to 27 fill slots 8 to 15; the ninth, 28, wraps round to slot 8 and pushes out 20.
  // Slot 9 therefore still holds 21.
  for (int c = 20; c < 29; ++c) {
    CDwgRenderer::OnColor(&renderer, c);
    EXPECT_EQ(CDwgRenderer::PaletteCurrentSlot(), 8 + (c - 20) % 8) << c;
  }
  EXPECT_EQ(CDwgRenderer::PaletteSlotColor(8), 28);
  EXPECT_EQ(CDwgRenderer::PaletteSlotColor(9), 21);
  CDwgRenderer::OnColor(&renderer, 21);  // still held: no slot replaced
  EXPECT_EQ(CDwgRenderer::PaletteCurrentSlot(), 9);
  EXPECT_EQ(CDwgRenderer::PaletteRingPosition(), 9);
  renderer.EndEvents();
  EXPECT_EQ(CDwgRenderer::PaletteCurrentSlot(), -1);
}

// Without colour mode the pen is black whatever the colour number. With it, number 3 is green on
// its own account, while 7 depends on the background: white on black, black on the other two
// backgrounds tried.
TEST_F(DwgRendererTest, ColourModeAndBackgroundChooseThePen) {
  struct mode_case {
    bool color_mode;
    std::uint32_t background;
    int aci;
    std::uint32_t pen;
  } cases[] = {
      {false, 0x000000, 3, 0x000000}, {true, 0x000000, 3, 0x00FF00}, {true, 0x000000, 7, 0xFFFFFF},
      {true, 0xFFFFFF, 7, 0x000000},  {true, 0x123456, 7, 0x000000},
  };
  for (const mode_case& c : cases) {
    CDwgRenderer renderer;
    renderer.SetColorMode(c.color_mode);
    renderer.SetBackgroundColor(c.background);
    page_recorder device;
    renderer.BeginEvents(device, {0, 0, 100, 100});
    CDwgRenderer::OnColor(&renderer, c.aci);
    renderer.EndEvents();
    EXPECT_EQ(device.pen, c.pen) << c.aci;
  }
  EXPECT_TRUE(CDwgRenderer::ReleasePalette());
  EXPECT_TRUE(CDwgRenderer::InitPalette());
}

TEST_F(DwgRendererTest, FitsARectangleIntoItsTargetWithTheMargin) {
  qn_test::scoped_tmpdir tmp;
  const auto file = tmp.path() / "rect.dxf";
  // A closed polyline with corners (10, 10), (110, 10), (110, 60) and (10, 60), so 100 wide and 50
  // high.
  std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                         "10\n10\n20\n10\n10\n110\n20\n10\n10\n110\n20\n60\n10\n10\n20\n60\n0\nENDSEC\n0\nEOF\n";
  dwg_kit::drawing* drawing = dwg_kit::open_drawing(file.c_str(), 1, 0);
  ASSERT_NE(drawing, nullptr);
  CDwgRenderer renderer;
  ASSERT_TRUE(renderer.Load(drawing));
  EXPECT_TRUE(renderer.ExtentsKnown());
  page_recorder device;
  renderer.SetColorMode(false);
  renderer.SetViewRect({0, 0, 1200, 800});
  const CDwgRect target{100, 100, 1100, 700};
  renderer.SetTargetRect(target);
  renderer.Draw(device);
  renderer.FreeDrawing();
  dwg_kit::close_drawing(drawing);
  const CDwgRect box = device.drawn_within({0, 0, 1200, 800});
  // The target is 1000 x 600, so the width limits the scale: 1000 / 100 = 10 against 600 / 50 =
  // 12. With 95 percent of that used, 100 x 50 becomes 950 x 475, centred on the target's middle
  // at (600, 400).
  EXPECT_NEAR(box.right - box.left, 950, 2);
  EXPECT_NEAR(box.bottom - box.top, 475, 2);
  EXPECT_NEAR((box.left + box.right) / 2, 600, 2);
  EXPECT_NEAR((box.top + box.bottom) / 2, 400, 2);
  for (const auto& s : device.segments) EXPECT_EQ(s.rgb, 0x000000u);
}

TEST_F(DwgRendererTest, LoadFailsWithoutAView) {
  CDwgRenderer renderer;
  EXPECT_FALSE(renderer.Load(nullptr));
  page_recorder device;
  renderer.Draw(device);  // nothing loaded: nothing drawn
  EXPECT_TRUE(device.fills.empty());
}

}  // namespace
}  // namespace vubra
