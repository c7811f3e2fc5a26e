// Page drawing, PDF, page pictures, workbook and the preview's layout file.
#include "outside/report_engine/core/report_render.h"

#include <cairo-pdf.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <sstream>

#include "outside/report_engine/core/report_text.h"
#include "platform/owned_folder.h"
#include "platform/replace_file.h"
#include "platform/replacement_file.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

namespace report_engine {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.35;
constexpr double kSectionGap = 3.0;
constexpr double kCellPadding = 1.0;
constexpr double kTableEnd = 2.0;

std::string Utf8(const std::wstring& text) { return platform::wide_to_utf8(text); }

// The font that texts are drawn with; selected only when it changes. Its state lives in the cairo context,
// so it is set outside the saves that rows and cells make.
struct TextFont {
  double size = -1.0;
  bool bold = false;
  void Use(cairo_t* cr, double sizePoints, bool useBold) {
    if (sizePoints == size && useBold == bold) return;
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           useBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, sizePoints * kMmPerPoint);
    size = sizePoints;
    bold = useBold;
  }
};

// The lines of a cell's text one below the other, each aligned in the cell; clipped to the cell's width.
void DrawCellLines(cairo_t* cr, const TextFont& font, const std::vector<std::string>& lines, double x, double y,
                   double width, char align) {
  if (lines.empty() || width <= 0.0) return;
  const double size = font.size * kMmPerPoint;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, size * kLineSpacing * static_cast<double>(lines.size()));
  cairo_clip(cr);
  for (const std::string& line : lines) {
    double left = x;
    if (align == 'r' || align == 'c') {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, line.c_str(), &extents);
      left = align == 'r' ? x + width - extents.x_advance : x + (width - extents.x_advance) / 2;
    }
    cairo_move_to(cr, std::max(x, left), y + size);
    cairo_show_text(cr, line.c_str());
    y += size * kLineSpacing;
  }
  cairo_restore(cr);
}

// Lines of a header, summary or footer, each aligned within the margins; the y below them and their gap.
double DrawRuns(cairo_t* cr, TextFont& font, const ReportProject& p, std::vector<TextRun>::const_iterator first,
                std::vector<TextRun>::const_iterator last, double y) {
  const double top = y;
  for (auto run = first; run != last; ++run) {
    font.Use(cr, run->size, run->bold);
    DrawCellLines(cr, font, {run->text}, p.left, y, p.width - p.left - p.right, run->align);
    y += run->Height();
  }
  return y == top ? y : y + kSectionGap;
}

double DrawLines(cairo_t* cr, TextFont& font, const Layout& layout, const std::vector<ReportLine>& lines, double y,
                 int pageNumber) {
  const std::vector<TextRun> runs = ReportJob::LineRuns(layout, lines, pageNumber);
  return DrawRuns(cr, font, layout.project, runs.begin(), runs.end(), y);
}

// Big-endian 32-bit number of a PNG header.
std::uint32_t BigEndian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

cairo_status_t ReadStream(void* closure, unsigned char* data, unsigned int length) {
  auto* in = static_cast<std::istream*>(closure);
  in->read(reinterpret_cast<char*>(data), length);
  return in->gcount() == static_cast<std::streamsize>(length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}

// The picture of a regular PNG file within the size rule; null otherwise.
cairo_surface_t* LoadPicture(const std::wstring& file) {
  const std::string path = Utf8(file);
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return nullptr;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return nullptr;
  const long long width = BigEndian(header + 16);
  const long long height = BigEndian(header + 20);
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) return nullptr;
  in.seekg(0);
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadStream, &in);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

void DrawPicture(cairo_t* cr, const std::wstring& file, double x, double y, double width, double height) {
  cairo_surface_t* picture = LoadPicture(file);
  if (picture == nullptr) return;
  const double w = cairo_image_surface_get_width(picture);
  const double h = cairo_image_surface_get_height(picture);
  const double scale = std::min(width / w, height / h);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(picture);
}

void DrawRule(cairo_t* cr, double x0, double x1, double y, double width) {
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y);
  cairo_line_to(cr, x1, y);
  cairo_stroke(cr);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void PutText(std::ostream& out, const std::wstring& text) {
  const std::string utf8 = Utf8(text);
  out << utf8.size() << ':' << utf8;
}

// Millimetres as screen pixels of a workbook (96 per inch).
std::uint32_t Pixels(double millimetres) { return static_cast<std::uint32_t>(millimetres * 96.0 / 25.4 + 0.5); }

// A bill's number text ("3", "-12.50", "1.23e+03") as a number and the cell format that shows it with the
// same decimals ("0", "0.00", "0.00E+00"); false for every other text, which stays a string.
bool ReadNumber(const std::string& text, double& value, std::string& format) {
  if (text.empty() || text.size() > 64 || text.find_first_not_of("0123456789.-+eE") != std::string::npos) return false;
  const char* const end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc() || stop != end || !std::isfinite(value)) return false;
  const std::size_t exponent = text.find_first_of("eE");
  const std::size_t point = text.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : std::min(exponent, text.size()) - point - 1;
  format = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
  if (exponent != std::string::npos) format += "E+00";
  return true;
}

// The row's picture inside its cell, scaled to the column's width and picture height and moving and sizing
// with the cell; the row is made as high as the picture. A file that is no drawable picture leaves the
// cell empty.
void InsertPicture(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const ReportColumn& column,
                   const std::wstring& file, std::list<std::string>& pictures) {
  cairo_surface_t* picture = LoadPicture(file);
  if (picture == nullptr) return;
  // Written again from the decoded picture, so the workbook gets a sound PNG whatever the file held.
  std::string& bytes = pictures.emplace_back();
  const bool encoded = cairo_surface_write_to_png_stream(picture, &AppendToString, &bytes) == CAIRO_STATUS_SUCCESS;
  const double width = cairo_image_surface_get_width(picture);
  const double height = cairo_image_surface_get_height(picture);
  cairo_surface_destroy(picture);
  if (!encoded) return;
  constexpr double kPadding = 2.0;  // pixels
  const double boxWidth = std::max(1.0, Pixels(column.width) - 2 * kPadding);
  const double boxHeight = Pixels(column.pictureHeight);
  const double scale = std::min(boxWidth / width, boxHeight / height);
  worksheet_set_row_pixels(sheet, row, static_cast<std::uint32_t>(boxHeight + 2 * kPadding), nullptr);
  lxw_image_options options{};
  options.x_offset = static_cast<std::int32_t>(kPadding + (boxWidth - width * scale) / 2);
  options.y_offset = static_cast<std::int32_t>(kPadding);
  options.x_scale = scale;
  options.y_scale = scale;
  options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
  worksheet_insert_image_buffer_opt(sheet, row, col, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                    &options);
}

bool GetText(std::istream& in, std::wstring& text) {
  std::size_t size = 0;
  char colon = 0;
  if (!(in >> size) || !in.get(colon) || colon != ':' || size > (1u << 24)) return false;
  std::string utf8(size, '\0');
  if (!in.read(utf8.data(), static_cast<std::streamsize>(size))) return false;
  text = platform::utf8_to_wide(utf8);
  return true;
}

}  // namespace

void DrawPage(cairo_t* cr, const Layout& layout, int pageNumber) {
  const ReportProject& p = layout.project;
  const HeaderPlan header = ReportJob::PlanHeader(layout);
  const int headerPages = header.HeaderPages();
  if (layout.pages.empty() || pageNumber < 1 || pageNumber > headerPages + static_cast<int>(layout.pages.size()))
    return;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, p.width, p.height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Texts are drawn with the metrics their cells' lines were measured with.
  UseTextMetrics(cr);
  TextFont font;
  double y = p.top;
  // The header's first lines may fill pages of their own before the table starts.
  const auto run = [&](std::size_t index) { return header.runs.begin() + static_cast<std::ptrdiff_t>(index); };
  if (pageNumber <= headerPages) {
    DrawRuns(cr, font, p, run(header.starts[pageNumber - 1]), run(header.starts[pageNumber]), y);
    DrawLines(cr, font, layout, p.footer,
              p.height - p.bottom - ReportJob::LinesHeight(layout, p.footer, pageNumber) + kSectionGap, pageNumber);
    cairo_restore(cr);
    return;
  }
  const int tablePage = pageNumber - headerPages;
  if (tablePage == 1) y = DrawRuns(cr, font, p, run(header.starts.back()), header.runs.end(), y);
  const std::vector<const ReportColumn*> columns = ReportJob::VisibleColumns(layout);
  const std::vector<double> widths = ReportJob::TextWidths(layout, columns);
  const double right = p.width - p.right;
  // The label row.
  double x = p.left;
  font.Use(cr, p.textSize, true);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    DrawCellLines(cr, font, WrapText(ReportJob::LabelText(layout, *columns[c]), widths[c], p.textSize, true),
                  x + kCellPadding, y + kCellPadding, widths[c], columns[c]->align);
    x += columns[c]->width;
  }
  y += ReportJob::HeadingHeight(layout);
  DrawRule(cr, p.left, right, y, 0.3);
  // The rows, each clipped to its height and to the body.
  const double bodyEnd = y + ReportJob::BodyHeight(layout, header, tablePage);
  font.Use(cr, p.textSize, false);
  for (const PlacedRow& row : layout.pages[tablePage - 1].rows) {
    cairo_save(cr);
    cairo_rectangle(cr, p.left, y, right - p.left, std::max(0.0, std::min(row.height, bodyEnd - y)));
    cairo_clip(cr);
    x = p.left;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ReportColumn* column = columns[c];
      const auto value = row.fields.find(column->field);
      if (value != row.fields.end()) {
        if (column->pictureHeight > 0.0)
          DrawPicture(cr, value->second, x + kCellPadding, y + 0.5, widths[c], column->pictureHeight);
        else
          DrawCellLines(cr, font, WrapText(value->second, widths[c], p.textSize, false), x + kCellPadding,
                        y + kCellPadding, widths[c], column->align);
      }
      x += column->width;
    }
    cairo_restore(cr);
    y += row.height;
    DrawRule(cr, p.left, right, std::min(y, bodyEnd), 0.1);
  }
  // The summary under the table's last row.
  if (layout.tableEnded && tablePage == static_cast<int>(layout.pages.size()))
    DrawLines(cr, font, layout, p.summary, std::min(y, bodyEnd) + kTableEnd, pageNumber);
  // The footer at the bottom margin.
  DrawLines(cr, font, layout, p.footer,
            p.height - p.bottom - ReportJob::LinesHeight(layout, p.footer, pageNumber) + kSectionGap, pageNumber);
  cairo_restore(cr);
}

namespace {

// Drawn bytes to their file, with the mode the umask gives (the bill is the user's file), never more. False with
// the sentence and errno of a write the system refused; `drawn` false is a page that could not be drawn.
bool WriteDrawn(bool drawn, const std::string& bytes, const std::filesystem::path& path, std::string& error) {
  if (!drawn) {
    error = "cannot draw " + path.string();
    errno = 0;
    return false;
  }
  int cause = 0;
  if (!platform::replace_file(path, bytes, platform::new_file_mode(), &cause)) {
    error = "cannot write " + path.string() + ": " + platform::write_failure_reason(path, cause);
    errno = cause;
    return false;
  }
  return true;
}

}  // namespace

bool WritePdf(const Layout& layout, const std::filesystem::path& path, std::string& error) {
  const double points = 72.0 / 25.4;
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&AppendToString, &bytes, layout.project.width * points,
                                                                 layout.project.height * points);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, points, points);
  for (int page = 1, pages = ReportJob::PageCount(layout); page <= pages; ++page) {
    DrawPage(cr, layout, page);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return WriteDrawn(drawn, bytes, path, error);
}

bool WritePagePictures(const Layout& layout, const std::filesystem::path& folder, double dotsPerInch,
                       std::string& error) {
  const double scale = dotsPerInch / 25.4;
  const int width = static_cast<int>(layout.project.width * scale + 0.5);
  const int height = static_cast<int>(layout.project.height * scale + 0.5);
  for (int page = 1, pages = ReportJob::PageCount(layout); page <= pages; ++page) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    DrawPage(cr, layout, page);
    cairo_destroy(cr);
    std::string bytes;
    const bool encoded = cairo_surface_write_to_png_stream(surface, &AppendToString, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!WriteDrawn(encoded, bytes, folder / ("page-" + std::to_string(page) + ".png"), error)) return false;
  }
  return true;
}

namespace {

// The workbook's write; `cause` is the errno of a step the system refused. Apart from WriteWorkbook, so that
// the errno it sets is not that of a destructor's step (the scratch folder's removal).
bool WriteWorkbookFile(const Layout& layout, const std::filesystem::path& path, std::string& error, int& cause) {
  // The old binary format is not written: a name that asks for it is refused rather than given other content.
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".xls") {
    error = path.filename().string() + " asks for the old Excel format (.xls), which is not written: name it .xlsx";
    return false;
  }
  // The library writes its file by name, with a plain fopen: it writes the name the programs' one writer gives
  // it, and its scratch files go to a fresh folder of the program's own.
  platform::replacement_file out(path, platform::new_file_mode());
  const std::string name = out.library_path();
  const platform::owned_folder scratchFolder("workbook-");
  if (name.empty() || scratchFolder.path().empty()) {
    error = "cannot create " + path.string() + ": " +
            (name.empty() ? platform::write_failure_reason(path, out.error()) : "no private temporary folder");
    cause = name.empty() ? out.error() : 0;
    return false;
  }
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char*>(scratchFolder.path().c_str());
  lxw_workbook* workbook = workbook_new_opt(name.c_str(), &options);
  if (workbook == nullptr) {
    error = "cannot create " + path.string();
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);
  std::map<std::string, lxw_format*> numberFormats;
  // The pictures' bytes stay until the workbook is closed.
  std::list<std::string> pictures;
  const std::vector<const ReportColumn*> columns = ReportJob::VisibleColumns(layout);
  lxw_row_t row = 0;
  for (lxw_col_t c = 0; c < columns.size(); ++c) {
    worksheet_write_string(sheet, row, c, Utf8(ReportJob::LabelText(layout, *columns[c])).c_str(), bold);
    if (columns[c]->pictureHeight > 0.0)
      worksheet_set_column_pixels(sheet, c, c, Pixels(columns[c]->width), nullptr);
    else
      worksheet_set_column(sheet, c, c, columns[c]->width / 2.0, nullptr);
  }
  for (const Page& page : layout.pages) {
    for (const PlacedRow& placed : page.rows) {
      ++row;
      for (lxw_col_t c = 0; c < columns.size(); ++c) {
        const ReportColumn& column = *columns[c];
        const auto value = placed.fields.find(column.field);
        if (value == placed.fields.end() || value->second.empty()) continue;
        double number = 0.0;
        std::string shown;
        if (column.pictureHeight > 0.0) {
          InsertPicture(sheet, row, c, column, value->second, pictures);
        } else if (column.number && ReadNumber(Utf8(value->second), number, shown)) {
          lxw_format*& format = numberFormats[shown];
          if (format == nullptr) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, shown.c_str());
          }
          worksheet_write_number(sheet, row, c, number, format);
        } else {
          // A text is a string cell even when it starts with "=": never a formula.
          worksheet_write_string(sheet, row, c, Utf8(value->second).c_str(), nullptr);
        }
      }
    }
  }
  // A write the system refused leaves its errno; the library's own errors leave none.
  errno = 0;
  const lxw_error result = workbook_close(workbook);
  if (result != LXW_NO_ERROR) {
    cause = errno;
    error = "cannot write " + path.string() + ": " +
            (cause != 0 ? platform::system_reason(cause) : std::string(lxw_strerror(result)));
    return false;
  }
  if (!out.commit()) {
    cause = out.error();
    error = "cannot write " + path.string() + ": " + platform::write_failure_reason(path, cause);
    return false;
  }
  return true;
}

}  // namespace

bool WriteWorkbook(const Layout& layout, const std::filesystem::path& path, std::string& error) {
  int cause = 0;
  const bool written = WriteWorkbookFile(layout, path, error, cause);
  if (!written) errno = cause;
  return written;
}

std::string SaveLayout(const Layout& layout) {
  std::ostringstream out;
  for (const auto* names : {&layout.variables, &layout.labels}) {
    out << names->size() << ' ';
    for (const auto& [name, value] : *names) {
      PutText(out, name);
      PutText(out, value);
    }
  }
  out << layout.pages.size() << ' ';
  for (const Page& page : layout.pages) {
    out << page.used << ' ' << page.rows.size() << ' ';
    for (const PlacedRow& row : page.rows) {
      out << row.height << ' ' << row.fields.size() << ' ';
      for (const auto& [name, value] : row.fields) {
        PutText(out, name);
        PutText(out, value);
      }
    }
  }
  out << (layout.tableEnded ? " 1" : " 0");
  return out.str();
}

bool LoadLayout(const std::string& bytes, Layout& layout) {
  std::istringstream in(bytes);
  std::size_t count = 0;
  Layout read;
  read.project = layout.project;
  for (auto* names : {&read.variables, &read.labels}) {
    if (!(in >> count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      std::wstring name, value;
      if (!GetText(in, name) || !GetText(in, value)) return false;
      (*names)[name] = value;
    }
  }
  if (!(in >> count)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    Page page;
    std::size_t rows = 0;
    if (!(in >> page.used >> rows)) return false;
    for (std::size_t r = 0; r < rows; ++r) {
      PlacedRow row;
      std::size_t fields = 0;
      if (!(in >> row.height >> fields)) return false;
      for (std::size_t f = 0; f < fields; ++f) {
        std::wstring name, value;
        if (!GetText(in, name) || !GetText(in, value)) return false;
        row.fields[name] = value;
      }
      page.rows.push_back(std::move(row));
    }
    read.pages.push_back(std::move(page));
  }
  int tableEnded = 0;
  if (!(in >> tableEnded)) return false;
  read.tableEnded = tableEnded != 0;
  layout = std::move(read);
  return true;
}

}  // namespace report_engine
