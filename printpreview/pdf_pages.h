// The pages of a job without a dialog, drawn straight onto cairo into a PDF document: a file port gets
// the document as it is, a CUPS queue gets it as its job. The layout is the printer's (CPageDevice at a
// printer resolution), so the PDF shows what a printer would print.
#pragma once

#include <cairo.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "printpreview/core/page_printer.h"
#include "printpreview/line_batches.h"
#include "printpreview/polygon_batch.h"

// A page device on a cairo context whose user units are the printer pixels of the page.
class CCairoPageDevice : public vubra::CPageDevice {
 public:
  CCairoPageDevice(cairo_t* cr, int pageWidth, int pageHeight, int ppi);
  ~CCairoPageDevice() override;
  CCairoPageDevice(const CCairoPageDevice&) = delete;
  CCairoPageDevice& operator=(const CCairoPageDevice&) = delete;

  bool IsPrinting() const override { return true; }
  void GetPrintableSize(int& width, int& height) const override;
  void GetPixelsPerInch(int& x, int& y) const override;
  void GetClientSize(int& width, int& height) const override { GetPrintableSize(width, height); }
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

  // Draws the polygons and strokes the lines drawn since the last call, one path per colour; every other
  // drawing call does it first, so that what is drawn later covers them as before.
  void Flush();

 private:
  void SetSource(std::uint32_t rgb);
  void AddOutline(std::span<const vubra::CDwgPoint> points);
  // Fills the current path with the winding rule and outlines it.
  void FillAndOutline(std::uint32_t brush, std::uint32_t pen);

  cairo_t* m_cr;
  int m_pageWidth;
  int m_pageHeight;
  int m_ppi;
  bool m_captionFont = false;
  std::uint32_t m_pen = 0;
  std::uint32_t m_brush = 0xFFFFFF;
  CLineBatches m_lines;
  CPolygonBatch m_polygons;
};

// The program's logo bitmap `id` at its size, black on white (our own logos: the company word stroked in
// the Hershey font above a rule); drawn by cairo alone, so print mode needs no window system. The
// caller destroys the surface.
cairo_surface_t* DrawLogoSurface(vubra::LogoId id);

// The paper of a job in millimetres, landscape (width the longer side).
struct PdfPaper {
  double widthMm = 297;
  double heightMm = 210;
};

// The user's default paper (from the locale, through the toolkit's paper table, which needs no display).
PdfPaper DefaultPaper();

// The printer resolution the PDF pages are laid out at.
inline constexpr int kPdfPixelsPerInch = 600;

// Draws pages 1..`pages` through `drawPage` onto landscape PDF pages of `paper`, handing the document's
// bytes to `write` piece by piece as cairo makes them (a write that answers false ends the document);
// false when cairo or a write failed.
bool WritePdfPages(const PdfPaper& paper, int pages,
                   const std::function<void(vubra::CPageDevice& device, int page)>& drawPage,
                   const std::function<bool(std::string_view bytes)>& write);

// The same document written into the file `path` as cairo makes it, through the programs' one writer
// (platform/replacement_file.h): into a new file in a private folder beside it that is renamed into place once
// whole, so a document that fails leaves `path` as it was (a device or FIFO is written into); a replaced file
// keeps its mode, a new one gets `mode`. An error text for the user, which names the file and the system's
// reason when the file could not be written (platform/write_failure.h); empty when the file was written.
std::string WritePdfFile(const std::filesystem::path& path, mode_t mode, const PdfPaper& paper, int pages,
                         const std::function<void(vubra::CPageDevice& device, int page)>& drawPage);

// The same document as one string (a queue takes it whole); empty when cairo failed.
std::string RenderPdfPages(const PdfPaper& paper, int pages,
                           const std::function<void(vubra::CPageDevice& device, int page)>& drawPage);
