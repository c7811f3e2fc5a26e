// The page device over a wxDC: what the renderer and the page layout draw reaches the printer's (or the
// preview's) context through it.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include "printpreview/core/page_printer.h"

class CWxPageDevice : public vubra::CPageDevice {
 public:
  // `pageWidth` x `pageHeight` are the printable size in printer pixels at `ppiX` x `ppiY`.
  CWxPageDevice(wxDC& dc, bool printing, int pageWidth, int pageHeight, int ppiX, int ppiY, const wxFont* captionFont);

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
  wxDC& m_dc;
  bool m_printing;
  int m_pageWidth;
  int m_pageHeight;
  int m_ppiX;
  int m_ppiY;
  const wxFont* m_captionFont;
  wxFont m_previousFont;
  wxPoint m_at;
};

// The monochrome logo bitmaps of the program, drawn at their sizes.
wxBitmap LoadLogoBitmap(vubra::LogoId id);
