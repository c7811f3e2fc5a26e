// Page layout and printing of one drawing page.
#include "printpreview/core/page_printer.h"

#include <algorithm>
#include <cmath>

#include "outside/dwg_kit/dwg_kit.h"
#include "platform/text_codec.h"

namespace vubra {
namespace {

// Lays out and draws one page of a drawing list on a page device. PrintDrawingPage settles the
// page size, takes the drawing from the cache and has the renderer fit it into DrawingArea, or
// writes the reason there when no drawing came back. DrawCaptionLogosAndFrame then adds the rest,
// using the pure size helpers. All of them share one W and H, so those must be corrected for
// unequal resolutions before anything is placed.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

void LogoSize(LogoId id, int& width, int& height) {
  switch (id) {
    case kLogo103:
      width = 878;
      height = 136;
      return;
    case kLogo104:
      width = 520;
      height = 72;
      return;
    case kLogo106:
      width = 840;
      height = 256;
      return;
  }
  width = height = 0;
}

// A sixth of an inch at the coarser of the two resolutions: 600 by 1200 gives 600 / 6 = 100.
int CaptionFontHeight(int ppiX, int ppiY) { return std::min(ppiX, ppiY) / 6; }

CDwgRect DrawingArea(int width, int height, const PageFlags& flags) {
  CDwgRect area{8, 8, width - 8, height - 8};
  area.bottom -= (area.bottom - area.top) / 8;
  // The sixteenth is taken from the height already shortened for the caption. On a 1000 by 816
  // page the bottom goes from 808 to 708, then the top from 8 to 8 + 700 / 16 = 51.
  if (flags.Any()) area.top += (area.bottom - area.top) / 16;
  return area;
}

CaptionBox LayoutCaption(int width, int height, const std::vector<std::wstring>& lines, int tafelgrundWidth,
                         int tafelgrundHeight) {
  CaptionBox box;
  // With no lines the box still gets the height of one.
  const int n = std::max<int>(1, static_cast<int>(lines.size()));
  const int cy = tafelgrundHeight;
  // The measured sample word has ten letters, so this is their average width, raised by one so
  // that it is never zero.
  box.charWidth = tafelgrundWidth / 10 + 1;
  std::size_t longest = 0;
  for (const std::wstring& line : lines) longest = std::max(longest, line.size());
  const long long chars = std::max<long long>(static_cast<long long>(longest) + 2, 40);
  // At least 40 characters wide, but no more than half the page. On a 2000 wide page with
  // charWidth 21 and a longest line of 20, 40 * 21 = 840 stays below 1000, so left is 1160.
  const long long boxWidth = std::min<long long>(chars * box.charWidth, width / 2);
  box.left = width - static_cast<int>(boxWidth);
  // Each line takes its height plus a quarter as the gap above it, and half a line stays free
  // below. For height 1000, cy 40 and two lines, top is 1000 - 20 - 100 = 880 and the lines start
  // at 890 and 940.
  box.top = height - cy / 2 - (n * cy * 5) / 4;
  for (int k = 0; k < static_cast<int>(lines.size()); ++k)
    box.linePositions.push_back({box.left + box.charWidth, box.top + (k + 1) * (cy / 4) + k * cy});
  return box;
}

void LogoPrintedSize(int pageWidth, int bitmapWidth, int bitmapHeight, int& width, int& height) {
  if (bitmapWidth <= 0) {
    width = height = 0;
    return;
  }
  // The scale is rounded to a multiple of 0.0025. A page 4960 wide and a bitmap of 878 by 136 give
  // 215 steps, a scale of 0.5375 and a printed size of 471 by 73.
  const double s = std::floor(static_cast<double>(pageWidth) / bitmapWidth * 38.095238095238095 + 0.5) * 0.0025;
  width = static_cast<int>(s * bitmapWidth);
  height = static_cast<int>(s * bitmapHeight);
}

namespace {

// What every printed page carries around its drawing: the caption box at the bottom right, the logos along
// the top and the frame.
void DrawCaptionLogosAndFrame(CPageDevice& dc, const std::wstring& caption, int W, int H, const PageFlags& flags) {
  dc.SelectPen(kBlack);
  if (!caption.empty()) {
    // The separator is the two characters backslash and n, not a line break.
    const std::vector<std::wstring> lines = SplitString(caption, L"\\n");
    dc.SelectCaptionFont();
    int cx = 0;
    int cy = 0;
    // Measured after the caption font is selected, because the box is sized from this extent.
    dc.GetTextExtent(L"Tafelgrund", cx, cy);
    const CaptionBox box = LayoutCaption(W, H, lines, cx, cy);
    for (std::size_t k = 0; k < lines.size(); ++k) dc.TextOut(box.linePositions[k].x, box.linePositions[k].y, lines[k]);
    dc.RestoreFont();
    // Only the left and top edges are drawn; the page frame below closes the other two sides.
    dc.MoveTo(box.left, H);
    dc.LineTo(box.left, box.top);
    dc.LineTo(W, box.top);
  }
  int bw = 0;
  int bh = 0;
  int w = 0;
  int h = 0;
  if (flags.logo2) {
    LogoSize(kLogo104, bw, bh);
    LogoPrintedSize(W, bw, bh, w, h);
    dc.DrawLogo(kLogo104, W / 100, H / 100, w, h);
  }
  if (flags.logo || flags.logo3) {
    // Both logos would stand in the top right corner, so logo wins when both flags are set. The
    // one for logo2 stands on the left, independent of them.
    const LogoId id = flags.logo ? kLogo103 : kLogo106;
    LogoSize(id, bw, bh);
    LogoPrintedSize(W, bw, bh, w, h);
    dc.DrawLogo(id, W - W / 100 - w, H / 100, w, h);
  }
  dc.MoveTo(0, 0);
  dc.LineTo(0, H - 1);
  dc.LineTo(W - 1, H - 1);
  dc.LineTo(W - 1, 0);
  dc.LineTo(0, 0);
}

}  // namespace

void PrintDrawingPage(CPageDevice& dc, CDwgRenderer& renderer, CDrawingCache& drawings, const CDrawingList& list,
                      int page, const PageFlags& flags) {
  const int i = page - 1;
  if (i < 0 || i >= static_cast<int>(list.Count())) return;
  dwg_kit::drawing* drawing = drawings.Get(list, static_cast<std::size_t>(i));
  const std::string& reason = drawings.Reason(list, static_cast<std::size_t>(i));

  int W = 0;
  int H = 0;
  if (dc.IsPrinting()) {
    dc.GetPrintableSize(W, H);
    int lx = 0;
    int ly = 0;
    dc.GetPixelsPerInch(lx, ly);
    // With unequal resolutions the coarser axis is stretched to the finer one's units. At 600 by
    // 1200 a width of 4800 becomes 9600 and the height stays. The checks for zero keep the
    // divisions below defined.
    if (lx != ly && lx > 0 && ly > 0) {
      dc.SetAnisotropic(std::max(lx, ly), lx, ly);
      if (ly < lx)
        H = static_cast<int>(std::lround(static_cast<double>(H) * lx / ly));
      else
        W = static_cast<int>(std::lround(static_cast<double>(W) * ly / lx));
    }
  } else {
    dc.GetClientSize(W, H);
  }
  const CDwgRect pageRect{0, 0, W, H};
  const std::wstring& caption = list.Captions()[i];
  if (drawing == nullptr) {
    // A drawing that cannot be had (missing, unreadable, damaged, refused by the kit) leaves no blank page: its
    // page says why where the drawing would stand, framed and captioned like every page, so that a printed stack
    // shows which drawing it was and that it is missing.
    const CDwgRect area = DrawingArea(W, H, flags);
    dc.SelectCaptionFont();
    dc.TextOut(area.left, area.top, platform::utf8_to_wide(reason));
    dc.RestoreFont();
    DrawCaptionLogosAndFrame(dc, caption, W, H, flags);
    return;
  }
  if (!renderer.Load(drawing)) {
    dc.FillRect(pageRect, kWhite);
    return;
  }
  renderer.SetColorMode(false);
  renderer.SetViewRect(pageRect);
  renderer.SetTargetRect(DrawingArea(W, H, flags));
  renderer.Draw(dc);
  renderer.FreeDrawing();
  // Comes after the drawing, so that the caption, logos and frame are drawn over it.
  DrawCaptionLogosAndFrame(dc, caption, W, H, flags);
}

}  // namespace vubra
