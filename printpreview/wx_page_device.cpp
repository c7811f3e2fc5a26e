// The page device over a wxDC, and the program's logos.
#include "printpreview/wx_page_device.h"

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "printpreview/pdf_pages.h"

namespace {

wxColour Colour(std::uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The lines wait in batches per colour, up to a bound that keeps a page's waiting points small.
constexpr std::size_t kMaxWaitingPoints = 1 << 12;

// Points of a line within half a pixel of the context of the straight way past them show nothing.
constexpr double kThinningPixels = 0.5;

}  // namespace

wxBitmap LoadLogoBitmap(vubra::LogoId id) {
  static std::map<int, wxBitmap> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  // The one drawing of the logos, shared with the PDF pages of print mode.
  cairo_surface_t* surface = DrawLogoSurface(id);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  wxImage image(w, h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
  }
  cairo_surface_destroy(surface);
  return cache[id] = wxBitmap(image, 1);
}

CWxPageDevice::CWxPageDevice(wxDC& dc, bool printing, int pageWidth, int pageHeight, int ppiX, int ppiY,
                             const wxFont* captionFont)
    : m_dc(dc),
      m_printing(printing),
      m_pageWidth(pageWidth),
      m_pageHeight(pageHeight),
      m_ppiX(ppiX),
      m_ppiY(ppiY),
      m_captionFont(captionFont) {}

CWxPageDevice::~CWxPageDevice() { Flush(); }

void CWxPageDevice::GetPrintableSize(int& width, int& height) const {
  width = m_pageWidth;
  height = m_pageHeight;
}

void CWxPageDevice::GetPixelsPerInch(int& x, int& y) const {
  x = m_ppiX;
  y = m_ppiY;
}

void CWxPageDevice::GetClientSize(int& width, int& height) const { m_dc.GetSize(&width, &height); }

void CWxPageDevice::SetAnisotropic(int extent, int lx, int ly) {
  Flush();
  double sx = 1;
  double sy = 1;
  m_dc.GetUserScale(&sx, &sy);
  m_dc.SetUserScale(sx * lx / extent, sy * ly / extent);
  m_dcPenKnown = false;  // a pen is set anew for the new scale
}

void CWxPageDevice::SelectCaptionFont() {
  m_previousFont = m_dc.GetFont();
  if (m_captionFont != nullptr && m_captionFont->IsOk()) m_dc.SetFont(*m_captionFont);
}

void CWxPageDevice::RestoreFont() {
  if (m_previousFont.IsOk()) m_dc.SetFont(m_previousFont);
}

void CWxPageDevice::GetTextExtent(const std::wstring& text, int& width, int& height) {
  wxCoord w = 0;
  wxCoord h = 0;
  m_dc.GetTextExtent(wxString(text), &w, &h);
  width = w;
  height = h;
}

void CWxPageDevice::TextOut(int x, int y, const std::wstring& text) {
  Flush();
  m_dc.SetTextForeground(*wxBLACK);
  m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  m_dc.DrawText(wxString(text), x, y);
}

void CWxPageDevice::DrawLogo(vubra::LogoId id, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Flush();
  wxImage image = LoadLogoBitmap(id).ConvertToImage();
  image.Rescale(width, height, wxIMAGE_QUALITY_NORMAL);
  m_dc.DrawBitmap(wxBitmap(image), x, y, false);
}

void CWxPageDevice::SelectPen(std::uint32_t rgb) {
  if (m_penSet && rgb == m_pen) return;
  m_lines.EndRun();
  m_pen = rgb;
  m_penSet = true;
  UsePen(rgb);
}

void CWxPageDevice::UsePen(std::uint32_t rgb) {
  if (m_dcPenKnown && m_dcPen == rgb) return;
  m_dc.SetPen(wxPen(Colour(rgb), 0));
  m_dcPen = rgb;
  m_dcPenKnown = true;
}

void CWxPageDevice::SelectBrush(std::uint32_t rgb) { m_dc.SetBrush(wxBrush(Colour(rgb))); }

void CWxPageDevice::MoveTo(int x, int y) { m_lines.MoveTo(x, y); }

void CWxPageDevice::LineTo(int x, int y) {
  m_lines.LineTo(x, y, m_pen);
  if (m_lines.Points() > kMaxWaitingPoints) Flush();
}

void CWxPageDevice::SetPixel(int x, int y, std::uint32_t rgb) {
  m_lines.Pixel(x, y, rgb);
  if (m_lines.Points() > kMaxWaitingPoints) Flush();
}

void CWxPageDevice::Flush() {
  if (m_lines.Empty()) return;
  // The page's units on the context: a preview shows a page of printer pixels on a few screen pixels.
  double userX = 1;
  double userY = 1;
  double logicalX = 1;
  double logicalY = 1;
  m_dc.GetUserScale(&userX, &userY);
  m_dc.GetLogicalScale(&logicalX, &logicalY);
  const double pixelsPerUnit = std::min(std::abs(userX * logicalX), std::abs(userY * logicalY));
  if (pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit)) m_lines.Thin(kThinningPixels / pixelsPerUnit);
  // A context that draws through a graphics context takes each colour's runs as one path, stroked once
  // (a stroke apiece would cost more than the drawing); another draws them run by run.
  wxGraphicsContext* gc = m_dc.GetGraphicsContext();
  for (const CLineBatches::Batch& batch : m_lines.Batches()) {
    UsePen(batch.rgb);
    wxGraphicsPath path;
    if (gc != nullptr) path = gc->CreatePath();
    for (std::size_t run = 0; run < batch.runStarts.size(); ++run) {
      const std::size_t first = batch.runStarts[run];
      const std::size_t end = batch.RunEnd(run);
      if (gc != nullptr) {
        path.MoveToPoint(batch.points[first].x, batch.points[first].y);
        for (std::size_t i = first + 1; i < end; ++i) path.AddLineToPoint(batch.points[i].x, batch.points[i].y);
        continue;
      }
      m_run.clear();
      for (std::size_t i = first; i < end; ++i) m_run.emplace_back(batch.points[i].x, batch.points[i].y);
      m_dc.DrawLines(static_cast<int>(m_run.size()), m_run.data());
    }
    if (gc != nullptr && !batch.runStarts.empty()) gc->StrokePath(path);
    for (const vubra::CDwgPoint& p : batch.pixels) m_dc.DrawPoint(p.x, p.y);
  }
  m_lines.Clear();
  if (m_penSet) UsePen(m_pen);
}

void CWxPageDevice::Polygon(const std::vector<vubra::CDwgPoint>& points) {
  Flush();
  std::vector<wxPoint> corners;
  corners.reserve(points.size());
  for (const vubra::CDwgPoint& p : points) corners.emplace_back(p.x, p.y);
  if (!corners.empty()) m_dc.DrawPolygon(static_cast<int>(corners.size()), corners.data(), 0, 0, wxWINDING_RULE);
}

void CWxPageDevice::FillRect(const vubra::CDwgRect& rect, std::uint32_t rgb) {
  Flush();
  const wxPen pen = m_dc.GetPen();
  const wxBrush brush = m_dc.GetBrush();
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(Colour(rgb)));
  m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  m_dc.SetPen(pen);
  m_dc.SetBrush(brush);
}
