// The page device over a wxDC: what the renderer and the page layout draw reaches the printer's (or the
// preview's) context through it.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include "printpreview/core/page_printer.h"
#include "printpreview/line_batches.h"

class CWxPageDevice : public vubra::CPageDevice {
 public:
  // `pageWidth` x `pageHeight` are the printable size in printer pixels at `ppiX` x `ppiY`.
  CWxPageDevice(wxDC& dc, bool printing, int pageWidth, int pageHeight, int ppiX, int ppiY, const wxFont* captionFont);
  ~CWxPageDevice() override;
  CWxPageDevice(const CWxPageDevice&) = delete;
  CWxPageDevice& operator=(const CWxPageDevice&) = delete;

  bool IsPrinting() const override { return m_printing; }
  void GetPrintableSize(int& width, int& height) const override;
  void GetPixelsPerInch(int& x, int& y) const override;
  void GetClientSize(int& width, int& height) const override;
  void SetAnisotropic(int extent, int lx, int ly) override;
  void SelectCaptionFont() override;
  void RestoreFont() override;
  void GetTextExtent(const std::wstring& text, int& width, int& height) override;
  void TextOut(int x, int y, const std::wstring& text) override;
  void DrawLogo(vubra::LogoId id, int x, int y, int width, int height) override;

  void SelectPen(std::uint32_t rgb) override;
  void SelectBrush(std::uint32_t rgb) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void SetPixel(int x, int y, std::uint32_t rgb) override;
  void Polygon(const std::vector<vubra::CDwgPoint>& points) override;
  void FillRect(const vubra::CDwgRect& rect, std::uint32_t rgb) override;

 private:
  // Draws the lines and pixels gathered since the last call, one pen per colour; every other drawing
  // call does it first, so that what is drawn later covers them as before.
  void Flush();
  // Sets a pen of colour `rgb` on the context unless the one there already is.
  void UsePen(std::uint32_t rgb);

  wxDC& m_dc;
  bool m_printing;
  int m_pageWidth;
  int m_pageHeight;
  int m_ppiX;
  int m_ppiY;
  const wxFont* m_captionFont;
  wxFont m_previousFont;
  std::uint32_t m_pen = 0;
  bool m_penSet = false;
  std::uint32_t m_dcPen = 0;  // the colour of the pen on the context, when m_dcPenKnown
  bool m_dcPenKnown = false;
  CLineBatches m_lines;
  std::vector<wxPoint> m_run;
};

// The monochrome logo bitmaps of the program, drawn at their sizes.
wxBitmap LoadLogoBitmap(vubra::LogoId id);
