// A page device that records what is drawn on it, in place of a printer's context.
#pragma once

#include <string>
#include <vector>

#include "printpreview/core/page_printer.h"

namespace vubra::test {

// Stands in for a printer's context so that tests can look at what page code drew. The public
// fields at the top are both the answers given to the page code (size, resolution, printing or
// preview) and settings a test may change before drawing. Drawing calls append to one list per
// kind, in call order, and nothing is cleared between pages. Lines depend on two pieces of state,
// the current pen colour and the current position, which each segment captures as it is added.
class page_recorder : public CPageDevice {
 public:
  struct segment {
    CDwgPoint from, to;
    std::uint32_t rgb;
  };
  struct text {
    int x, y;
    std::wstring value;
  };
  struct logo {
    LogoId id;
    int x, y, width, height;
  };

  int width = 3300;
  int height = 2550;
  int ppi_x = 300;
  int ppi_y = 300;
  bool printing = true;
  int anisotropic_extent = 0;
  bool caption_font = false;

  std::vector<segment> segments;
  std::vector<CDwgPoint> pixels;
  std::vector<std::vector<CDwgPoint>> polygons;
  std::vector<CDwgRect> fills;
  std::vector<text> texts;
  std::vector<logo> logos;
  std::uint32_t pen = 0;

  bool IsPrinting() const override { return printing; }
  void GetPrintableSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  void GetPixelsPerInch(int& x, int& y) const override {
    x = ppi_x;
    y = ppi_y;
  }
  void GetClientSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  void SetAnisotropic(int extent, int, int) override { anisotropic_extent = extent; }
  void SelectCaptionFont() override { caption_font = true; }
  void RestoreFont() override { caption_font = false; }
  // A fixed-pitch font: 10 units wide and 20 high per character.
  void GetTextExtent(const std::wstring& value, int& w, int& h) override {
    w = static_cast<int>(value.size()) * 10;
    h = 20;
  }
  void TextOut(int x, int y, const std::wstring& value) override { texts.push_back({x, y, value}); }
  void DrawLogo(LogoId id, int x, int y, int w, int h) override { logos.push_back({id, x, y, w, h}); }

  void SelectPen(std::uint32_t rgb) override { pen = rgb; }
  void SelectBrush(std::uint32_t) override {}
  // Moving records nothing. It only sets where the next LineTo starts.
  void MoveTo(int x, int y) override { at_ = {x, y}; }
  void LineTo(int x, int y) override {
    // The end of one line becomes the start of the next: MoveTo(0,0), LineTo(5,0), LineTo(5,5)
    // gives the segments (0,0)-(5,0) and (5,0)-(5,5).
    segments.push_back({at_, {x, y}, pen});
    at_ = {x, y};
  }
  void SetPixel(int x, int y, std::uint32_t) override { pixels.push_back({x, y}); }
  void Polygon(const std::vector<CDwgPoint>& points) override { polygons.push_back(points); }
  void FillRect(const CDwgRect& rect, std::uint32_t) override { fills.push_back(rect); }

  // The box of every segment drawn inside `area`.
  CDwgRect drawn_within(const CDwgRect& area) const {
    // The box starts inside out, so the first point found sets all four sides. If no point lies in
    // the area, left stays greater than right, which is how a caller can tell an empty result.
    CDwgRect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const segment& s : segments) {
      for (CDwgPoint p : {s.from, s.to}) {
        // End points are tested one by one, with the area's edges counted as inside. A line that
        // crosses the area with both ends outside adds nothing, and one that leaves it adds just
        // its inner end.
        if (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom) continue;
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
      }
    }
    return box;
  }

 private:
  CDwgPoint at_;
};

}  // namespace vubra::test
