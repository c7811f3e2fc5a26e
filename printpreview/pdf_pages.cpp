// The cairo page device and the PDF document of a job.
#include "printpreview/pdf_pages.h"

#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <wx/string.h>

#include <algorithm>
#include <string>

#include "outside/dxf/dxf_stroke_font.h"
#include "platform/replacement_file.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"
#include "printpreview/core/kit_services.h"

namespace {

// Turns a job's pages into a PDF on a cairo stream surface: WritePdfPages gives each page a
// CCairoPageDevice measured in printer pixels and passes it to the caller's drawPage. Lines,
// pixels and convex polygons wait in two batches until Flush, which draws the polygons first; the
// calls that draw at once flush beforehand, so the painting order holds. WritePdfFile and
// RenderPdfPages differ in their sink, a replacement file or a string. Logos are drawn as images
// of their own and scaled onto the page.
constexpr double kPointsPerMm = 72.0 / 25.4;

// The lines wait in batches per colour, up to a bound that keeps a page's waiting points small.
constexpr std::size_t kMaxWaitingPoints = 1 << 12;

// Points of a line within half a printer pixel of the straight way past them show nothing on paper.
constexpr double kThinningTolerance = 0.5;

// The closure is the address of the `sink` in WritePdfPages. A false answer becomes a cairo write
// error, which the status checks there pick up.
cairo_status_t WritePiece(void* closure, const unsigned char* data, unsigned int length) {
  const auto& write = *static_cast<std::function<bool(std::string_view)>*>(closure);
  return write(std::string_view(reinterpret_cast<const char*>(data), length)) ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

std::string Utf8(const std::wstring& text) { return wxString(text).utf8_string(); }

}  // namespace

CCairoPageDevice::CCairoPageDevice(cairo_t* cr, int pageWidth, int pageHeight, int ppi)
    : m_cr(cr), m_pageWidth(pageWidth), m_pageHeight(pageHeight), m_ppi(ppi) {
  // Lines are a printer pixel wide, as a zero-width pen draws them.
  cairo_set_line_width(m_cr, 1.0);
  // Butt caps end a stroke at its last point; square caps would make the one-pixel strokes that
  // Flush draws for single pixels two pixels long.
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
  cairo_select_font_face(m_cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // A sixth of an inch, or 12 points: 100 pixels at 600 ppi.
  cairo_set_font_size(m_cr, std::max(1, ppi / 6));
}

// What still waits is drawn here, so the device must go while the context still has the page's
// scale and before the page is shown.
CCairoPageDevice::~CCairoPageDevice() { Flush(); }

void CCairoPageDevice::GetPrintableSize(int& width, int& height) const {
  width = m_pageWidth;
  height = m_pageHeight;
}

void CCairoPageDevice::GetPixelsPerInch(int& x, int& y) const { x = y = m_ppi; }

// Waiting points are in the old units and must be drawn before the scale changes. The new scale
// multiplies the current one and lasts until the page's cairo_restore; an extent of zero or less
// leaves the units alone.
void CCairoPageDevice::SetAnisotropic(int extent, int lx, int ly) {
  Flush();
  if (extent > 0) cairo_scale(m_cr, static_cast<double>(lx) / extent, static_cast<double>(ly) / extent);
}

void CCairoPageDevice::SelectCaptionFont() {
  m_captionFont = true;
  cairo_select_font_face(m_cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(m_cr, std::max(1, vubra::CaptionFontHeight(m_ppi, m_ppi)));
}

void CCairoPageDevice::RestoreFont() {
  if (!m_captionFont) return;
  m_captionFont = false;
  cairo_select_font_face(m_cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(m_cr, std::max(1, m_ppi / 6));
}

void CCairoPageDevice::GetTextExtent(const std::wstring& text, int& width, int& height) {
  cairo_font_extents_t font;
  cairo_font_extents(m_cr, &font);
  cairo_text_extents_t extents;
  cairo_text_extents(m_cr, Utf8(text).c_str(), &extents);
  // The advance, not the inked width, so trailing spaces count; adding 0.5 rounds, 12.6 to 13. The
  // height comes from the font and is the same for any text.
  width = static_cast<int>(extents.x_advance + 0.5);
  height = static_cast<int>(font.ascent + font.descent + 0.5);
}

void CCairoPageDevice::TextOut(int x, int y, const std::wstring& text) {
  // (x, y) is the top left corner of the text, as on a window.
  Flush();
  cairo_font_extents_t font;
  cairo_font_extents(m_cr, &font);
  SetSource(0x000000);
  // cairo places text by its baseline, so the ascent is added: with y 200 and an ascent of 90 the
  // baseline lies at 290.
  cairo_move_to(m_cr, x, y + font.ascent);
  cairo_show_text(m_cr, Utf8(text).c_str());
  cairo_new_path(m_cr);
}

void CCairoPageDevice::DrawLogo(vubra::LogoId id, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Flush();
  cairo_surface_t* logo = DrawLogoSurface(id);
  const int w = cairo_image_surface_get_width(logo);
  const int h = cairo_image_surface_get_height(logo);
  if (cairo_surface_status(logo) == CAIRO_STATUS_SUCCESS && w > 0 && h > 0) {
    cairo_save(m_cr);
    cairo_translate(m_cr, x, y);
    // The image is stretched to the size asked for: one 200 pixels wide drawn 600 wide is scaled
    // by 3. The restore below undoes the scale, the shift and the source.
    cairo_scale(m_cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
    cairo_set_source_surface(m_cr, logo, 0, 0);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
  }
  cairo_surface_destroy(logo);
}

void CCairoPageDevice::SelectPen(std::uint32_t rgb) {
  // Each batch is stroked in one colour, so a run cannot go on across a change of pen.
  if (rgb != m_pen) m_lines.EndRun();
  m_pen = rgb;
}

// No flush is needed: polygons that wait keep their colour in the batch.
void CCairoPageDevice::SelectBrush(std::uint32_t rgb) { m_brush = rgb; }

void CCairoPageDevice::MoveTo(int x, int y) { m_lines.MoveTo(x, y); }

void CCairoPageDevice::LineTo(int x, int y) {
  m_lines.LineTo(x, y, m_pen);
  if (m_lines.Points() > kMaxWaitingPoints) Flush();
}

void CCairoPageDevice::Flush() {
  // The polygons waiting came before every line of another colour (see Polygon).
  if (!m_polygons.Empty()) {
    cairo_new_path(m_cr);
    for (std::size_t i = 0; i < m_polygons.Count(); ++i) AddOutline(m_polygons.Corners(i));
    FillAndOutline(m_polygons.Rgb(), m_polygons.Rgb());
    m_polygons.Clear();
  }
  if (m_lines.Empty()) return;
  m_lines.Thin(kThinningTolerance);
  // Pixel centres: a line one pixel wide along them covers the pixels a printer's pen would.
  for (const CLineBatches::Batch& batch : m_lines.Batches()) {
    cairo_new_path(m_cr);
    for (std::size_t run = 0; run < batch.runStarts.size(); ++run) {
      const std::size_t first = batch.runStarts[run];
      const std::size_t end = batch.RunEnd(run);
      cairo_move_to(m_cr, batch.points[first].x + 0.5, batch.points[first].y + 0.5);
      for (std::size_t i = first + 1; i < end; ++i)
        cairo_line_to(m_cr, batch.points[i].x + 0.5, batch.points[i].y + 0.5);
    }
    // A pixel: a line one pixel long along its middle covers its square.
    for (const vubra::CDwgPoint& p : batch.pixels) {
      // Pixel (10, 20) becomes a line from (10, 20.5) to (11, 20.5).
      cairo_move_to(m_cr, p.x, p.y + 0.5);
      cairo_line_to(m_cr, p.x + 1, p.y + 0.5);
    }
    SetSource(batch.rgb);
    cairo_stroke(m_cr);
  }
  m_lines.Clear();
}

void CCairoPageDevice::SetPixel(int x, int y, std::uint32_t rgb) {
  m_lines.Pixel(x, y, rgb);
  if (m_lines.Points() > kMaxWaitingPoints) Flush();
}

void CCairoPageDevice::Polygon(const std::vector<vubra::CDwgPoint>& points) {
  if (points.empty()) return;
  // A convex polygon outlined in its fill's colour waits with the others of that colour as long as
  // nothing of another colour waits before it (drawn first, it could not be covered as it was).
  const bool joins = m_brush == m_pen && CPolygonBatch::IsConvex(points);
  // Lines of the polygon's own colour may go on waiting: Flush draws them after it, but in one
  // colour the order does not show.
  if (!joins || (!m_polygons.Empty() && m_polygons.Rgb() != m_brush) || !m_lines.AllOf(m_brush)) Flush();
  if (joins) {
    m_polygons.Add(points, m_brush);
    if (m_polygons.PointCount() > kMaxWaitingPoints) Flush();
    return;
  }
  cairo_new_path(m_cr);
  AddOutline(points);
  FillAndOutline(m_brush, m_pen);
}

// Needs at least one corner; Polygon turns away empty outlines before they get here.
void CCairoPageDevice::AddOutline(std::span<const vubra::CDwgPoint> points) {
  cairo_move_to(m_cr, points[0].x + 0.5, points[0].y + 0.5);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(m_cr, points[i].x + 0.5, points[i].y + 0.5);
  cairo_close_path(m_cr);
}

void CCairoPageDevice::FillAndOutline(std::uint32_t brush, std::uint32_t pen) {
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
  SetSource(brush);
  // The fill keeps the path for the outline; the stroke then clears it for the next shape.
  cairo_fill_preserve(m_cr);
  SetSource(pen);
  cairo_stroke(m_cr);
}

void CCairoPageDevice::FillRect(const vubra::CDwgRect& rect, std::uint32_t rgb) {
  Flush();
  SetSource(rgb);
  // No half pixel is added here: the edges of a filled rectangle lie between pixels, so left 10
  // and width 5 cover pixels 10 to 14.
  cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(m_cr);
}

void CCairoPageDevice::SetSource(std::uint32_t rgb) {
  // Red is in the high byte: 0xFF8000 gives 1.0, about 0.5 and 0.
  cairo_set_source_rgb(m_cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

bool WritePdfPages(const PdfPaper& paper, int pages,
                   const std::function<void(vubra::CPageDevice& device, int page)>& drawPage,
                   const std::function<bool(std::string_view bytes)>& write) {
  // The longer side always goes across, whichever way the paper is given. A4 is 841.89 by 595.28
  // points, cut down to 7015 by 4960 pixels at 600 per inch.
  const double widthPt = std::max(paper.widthMm, paper.heightMm) * kPointsPerMm;
  const double heightPt = std::min(paper.widthMm, paper.heightMm) * kPointsPerMm;
  const int widthPx = static_cast<int>(widthPt / 72.0 * kPdfPixelsPerInch);
  const int heightPx = static_cast<int>(heightPt / 72.0 * kPdfPixelsPerInch);
  // cairo keeps the address of this copy, so it must live until the surface is finished.
  std::function<bool(std::string_view)> sink = write;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WritePiece, &sink, widthPt, heightPt);
  cairo_t* cr = cairo_create(surface);
  // cairo keeps the first error in the context, so one check per page is enough to stop the job.
  for (int page = 1; page <= pages && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page) {
    cairo_save(cr);
    // One printer pixel is 72 / 600 = 0.12 points. The save and restore keep this scale from
    // multiplying up from page to page.
    cairo_scale(cr, 72.0 / kPdfPixelsPerInch, 72.0 / kPdfPixelsPerInch);
    {
      // The inner block destroys the device, and so flushes it, before the scale is restored and
      // the page is shown.
      CCairoPageDevice device(cr, widthPx, heightPx, kPdfPixelsPerInch);
      drawPage(device, page);
    }
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  // Finishing writes the rest of the document, so a write can still fail after the context's
  // status was read.
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok && finished;
}

std::string WritePdfFile(const std::filesystem::path& path, mode_t mode, const PdfPaper& paper, int pages,
                         const std::function<void(vubra::CPageDevice& device, int page)>& drawPage) {
  platform::replacement_file file(path, mode);
  const bool drawn =
      file.ok() && WritePdfPages(paper, pages, drawPage, [&file](std::string_view bytes) { return file.write(bytes); });
  // A file still in order means that the drawing failed; returning without the commit leaves the
  // target alone. A file in error goes on to the commit below and is reported with its own reason.
  if (file.ok() && !drawn) return "The pages could not be drawn.";
  if (!file.commit()) return platform::wide_to_utf8(platform::write_failure_text(L"The PDF file", path, file.error()));
  return {};
}

std::string RenderPdfPages(const PdfPaper& paper, int pages,
                           const std::function<void(vubra::CPageDevice& device, int page)>& drawPage) {
  std::string bytes;
  const bool written = WritePdfPages(paper, pages, drawPage, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  // Part of a document must not pass for a whole one: PrintPages takes an empty string as failure.
  if (!written) bytes.clear();
  return bytes;
}

cairo_surface_t* DrawLogoSurface(vubra::LogoId id) {
  int width = 0;
  int height = 0;
  vubra::LogoSize(id, width, height);
  const char* word = id == vubra::kLogo104 ? "QUANTREL" : id == vubra::kLogo106 ? "QUANTREL CAD" : "QUANTREL PRINT";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
  cairo_t* cr = cairo_create(surface);
  // Monochrome, as the bitmaps are: no grey edges.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  qndxf::dxf_stroke_font font;
  std::string file;
  // Without the stroke font the logo is only the rule on white.
  if (vubra::KitFindFile(qndxf::dxf_stroke_font::default_file_name, file) && font.load(file)) {
    std::u32string text;
    for (const char* p = word; *p != '\0'; ++p) text += static_cast<char32_t>(*p);
    // The smaller scale wins, so the word stays within 90% of the width and its capitals within
    // 60% of the height.
    const double scale =
        std::min((width * 0.9) / font.advance(text), height * 0.6 / qndxf::dxf_stroke_font::cap_height);
    const double left = (width - font.advance(text) * scale) / 2;
    // At height 100 the baseline is at 75, capitals reach up to 15 at most and the rule starts at
    // 92. The font's y runs upwards and cairo's downwards, hence the subtraction below.
    const double base = height * 0.75;
    // The division is between integers and gives 0 below height 25, so the width is held at 1 or
    // more.
    cairo_set_line_width(cr, std::max(1, height / 25));
    for (const auto& stroke : font.strokes(text)) {
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        const double x = left + stroke[i].x * scale;
        const double y = base - stroke[i].y * scale;
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_stroke(cr);
    }
  }
  const int rule = std::max(2, height / 12);
  cairo_rectangle(cr, 0, height - rule, width, rule);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

PdfPaper DefaultPaper() {
  PdfPaper paper;
  // A null name asks GTK for the default paper; if it gives none, the 297 by 210 of PdfPaper
  // stays. Portrait sizes are passed on as they are, since WritePdfPages turns them.
  if (GtkPaperSize* size = gtk_paper_size_new(nullptr)) {
    paper.widthMm = gtk_paper_size_get_width(size, GTK_UNIT_MM);
    paper.heightMm = gtk_paper_size_get_height(size, GTK_UNIT_MM);
    gtk_paper_size_free(size);
  }
  return paper;
}
