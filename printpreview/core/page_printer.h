// One printed page of the drawing list: the drawing fitted into the page above a caption box at the
// bottom right, optional logos along the top, and a frame around the page. The page is drawn through a
// device interface (a wxDC behind it in the program, a recorder in the tests), so its geometry is
// tested without a printer.
#pragma once

#include <string>

#include "printpreview/core/drawing_cache.h"
#include "printpreview/core/drawing_list.h"
#include "printpreview/core/dwg_renderer.h"

namespace vubra {

// The logo bitmaps, monochrome, and their sizes in pixels.
enum LogoId { kLogo103 = 103, kLogo104 = 104, kLogo106 = 106 };
void LogoSize(LogoId id, int& width, int& height);

class CPageDevice : public CDwgDevice {
 public:
  // A printer's (or the print preview's) context, as opposed to a window.
  virtual bool IsPrinting() const = 0;
  virtual void GetPrintableSize(int& width, int& height) const = 0;  // pixels
  virtual void GetPixelsPerInch(int& x, int& y) const = 0;
  virtual void GetClientSize(int& width, int& height) const = 0;  // of the view, when not printing
  // Logical units become 1/extent inch on both axes: window extent (extent, extent) on viewport (lx, ly).
  virtual void SetAnisotropic(int extent, int lx, int ly) = 0;
  virtual void SelectCaptionFont() = 0;
  virtual void RestoreFont() = 0;
  virtual void GetTextExtent(const std::wstring& text, int& width, int& height) = 0;
  virtual void TextOut(int x, int y, const std::wstring& text) = 0;
  virtual void DrawLogo(LogoId id, int x, int y, int width, int height) = 0;
};

struct PageFlags {
  bool logo = false;
  bool logo2 = false;
  bool logo3 = false;
  bool Any() const { return logo || logo2 || logo3; }
};

// The caption font's height for a printer of these resolutions.
int CaptionFontHeight(int ppiX, int ppiY);

// Where the drawing goes on a page of W x H: inset by 8, the lowest eighth left to the caption, and a
// sixteenth at the top for logos when any is shown.
CDwgRect DrawingArea(int width, int height, const PageFlags& flags);

// The caption box: its left and top edges, the character width and where each line is written.
struct CaptionBox {
  int left = 0;
  int top = 0;
  int charWidth = 0;
  std::vector<CDwgPoint> linePositions;
};
CaptionBox LayoutCaption(int width, int height, const std::vector<std::wstring>& lines, int tafelgrundWidth,
                         int tafelgrundHeight);

// The printed size of a logo on a page W wide: about 2/21 of the width in steps of 1/400 of the bitmap.
void LogoPrintedSize(int pageWidth, int bitmapWidth, int bitmapHeight, int& width, int& height);

// Prints page `page` (from 1) of the list with its drawing taken from `drawings` (read there once); a drawing
// that cannot be opened (the cache names it on standard error) has the reason on its page where the drawing
// would stand, with the caption, logos and frame of every page.
void PrintDrawingPage(CPageDevice& dc, CDwgRenderer& renderer, CDrawingCache& drawings, const CDrawingList& list,
                      int page, const PageFlags& flags);

}  // namespace vubra
