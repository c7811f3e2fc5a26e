// The preview's page device on a wx memory context, as the preview window draws a page: lines wait in
// batches per colour and are drawn with their colours' pens when something else is drawn, and the shape
// drawn then is outlined in the pen selected for it, not in the pen of the last batch.
#include "printpreview/wx_page_device.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// The square whose outline the cases look at, and lines away from it.
const std::vector<vubra::CDwgPoint> kSquare{{20, 20}, {60, 20}, {60, 60}, {20, 60}};

void Line(vubra::CPageDevice& device, std::uint32_t rgb, int y) {
  device.SelectPen(rgb);
  device.MoveTo(70, y);
  device.LineTo(95, y);
}

void Square(vubra::CPageDevice& device, std::uint32_t pen) {
  device.SelectPen(pen);
  device.SelectBrush(0xFFFFFF);
  device.Polygon(kSquare);
}

// Which of red, green and blue a pixel shows most of, or "white" when it is none of them.
std::string ColourAt(const wxImage& image, int x, int y) {
  const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
  if (r > 200 && g > 200 && b > 200) return "white";
  if (r > g && r > b) return "red";
  if (g > r && g > b) return "green";
  if (b > r && b > g) return "blue";
  return "grey";
}

// The colours seen across the square's left side, at the middle of its height.
std::vector<std::string> LeftSide(const std::function<void(vubra::CPageDevice&)>& draw) {
  wxBitmap bitmap(100, 100, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    CWxPageDevice device(dc, false, 100, 100, 96, 96, nullptr);
    draw(device);
  }
  const wxImage image = bitmap.ConvertToImage();
  std::vector<std::string> seen;
  for (int x = 17; x <= 23; ++x)
    if (const std::string colour = ColourAt(image, x, 40); colour != "white") seen.push_back(colour);
  return seen;
}

TEST(WxPageDevice, AShapeDrawnAfterBatchedLinesTakesItsOwnPen) {
  const struct {
    const char* what;
    std::function<void(vubra::CPageDevice&)> draw;
    const char* outline;
  } cases[] = {
      {"after lines of another colour",
       [](vubra::CPageDevice& d) {
         Line(d, kRed, 5);
         Square(d, kBlue);
       },
       "blue"},
      {"after lines of its colour and then of another",
       [](vubra::CPageDevice& d) {
         Line(d, kBlue, 5);
         Line(d, kRed, 10);
         Square(d, kBlue);
       },
       "blue"},
      {"after a pixel of another colour",
       [](vubra::CPageDevice& d) {
         d.SelectPen(kBlue);
         d.SetPixel(80, 80, kRed);
         d.Polygon(kSquare);
       },
       "blue"},
      {"in the colour of the batch drawn before the shape before it",
       [](vubra::CPageDevice& d) {
         Line(d, kRed, 5);
         Square(d, kGreen);
         Square(d, kRed);
       },
       "red"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> seen = LeftSide(c.draw);
    ASSERT_FALSE(seen.empty()) << "the outline is drawn";
    for (const std::string& colour : seen) EXPECT_EQ(colour, c.outline);
  }
}

}  // namespace
