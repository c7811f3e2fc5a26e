// Composition of the drawing generator stand-in's sheets.
#include "outside/drawing_generator/sheet_composer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_reader.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "platform/replace_file.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"

namespace tarvik_mini {
namespace {

constexpr double kMargin = 10;       // border to the sheet's edge, mm
constexpr double kPadding = 4;       // inside cells and around the grids, mm
constexpr double kLineHeight = 5;    // text rows, mm
constexpr double kTextHeight = 2.5;  // mm
constexpr double kColumnWidth = 95;  // title block columns, mm
constexpr int kColumnRows = 10;      // rows per title block column
constexpr double kChordError = 0.05;
// A PDF surface measures in points, 72 to the inch of 25.4 mm, so 10 mm are about 28.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

qndxf::dxf_box Box(double x0, double y0, double x1, double y1) {
  qndxf::dxf_box box;
  box.add({x0, y0});
  box.add({x1, y1});
  return box;
}

// Device units are millimetres with y upwards, as in the drawings; the cairo matrix does the rest.
class cairo_device : public qndxf::dxf_device {
 public:
  explicit cairo_device(cairo_t* context) : context_(context) {}
  ~cairo_device() override { flush(); }

  void color(int aci) override {
    // cairo strokes a whole path with the source colour set at that moment, so lines collected in
    // the old colour must be stroked before it changes.
    flush();
    // On white paper the foreground colour and white are black.
    const std::uint32_t rgb = aci == 7 || aci == 255 ? 0 : qndxf::aci_rgb(aci);
    cairo_set_source_rgb(context_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  // Only move_to marks a path as open; line_to relies on a move_to before it, or flush would not
  // stroke the line.
  void move_to(qndxf::dxf_vec p) override {
    cairo_move_to(context_, p.x, p.y);
    open_ = true;
  }
  void line_to(qndxf::dxf_vec p) override { cairo_line_to(context_, p.x, p.y); }
  void polygon(std::span<const qndxf::dxf_vec> corners) override {
    // Pending lines share cairo's one current path with the polygon; without this flush cairo_fill
    // would fill them as well and they would never be stroked.
    flush();
    if (corners.empty()) return;
    cairo_move_to(context_, corners[0].x, corners[0].y);
    for (std::size_t i = 1; i < corners.size(); ++i) cairo_line_to(context_, corners[i].x, corners[i].y);
    cairo_close_path(context_);
    cairo_fill(context_);
  }
  // Strokes everything collected since the last flush in one call. cairo_stroke also clears the
  // path, so a second flush has nothing to do.
  void flush() {
    if (open_) cairo_stroke(context_);
    open_ = false;
  }

 private:
  cairo_t* context_;
  bool open_ = false;
};

class sheet {
 public:
  // The context must already be set up in millimetres: the line width is in user units, so 0.25
  // means a quarter of a millimetre at whatever scale the output has.
  sheet(cairo_t* context, const qndxf::dxf_stroke_font& font, std::ostream& errors)
      : context_(context), device_(context), font_(font), errors_(errors) {
    cairo_set_line_width(context_, 0.25);
    cairo_set_line_cap(context_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
    device_.color(7);
  }

  // Draws the page from the bottom up: frame, title block, then the grids in the height left over.
  // False means that a frame or view file could not be read; the rest of the page is drawn all the
  // same.
  bool compose(CTarvikLiteOperationLayout& operation) {
    bool all_views = true;
    const CTarvikLiteParamList& params = operation.GetTextParams();
    // The title block grows upwards to at most kColumnRows rows; further parameters open another
    // column. 3 parameters give 5 * 3 + 2 = 17 mm, 12 give the full 52 mm.
    const int title_rows = std::min(params.GetCount(), kColumnRows);
    const double title_height = title_rows == 0 ? 0 : kLineHeight * title_rows + 2;
    const qndxf::dxf_box inner = Box(kMargin, kMargin, sheet_width - kMargin, sheet_height - kMargin);
    if (!operation.GetFrame().File.empty()) {
      // draw_file stands on the left of &&, here and for the views below, so that an earlier
      // failure never keeps a later file from being drawn.
      all_views = draw_file(operation.GetFrame().File, inner, 0) && all_views;
    } else {
      rectangle(inner);
    }
    if (title_height > 0) title_block(params, title_height);

    const auto& grids = operation.GetGrids();
    const double top = sheet_height - kMargin - kPadding;
    // With a title block of 17 mm the grids begin at 10 + 17 + 4 = 31 mm above the sheet's lower
    // edge. The grids share the height up to the top equally, whatever their row counts.
    const double bottom = kMargin + title_height + kPadding;
    const double band = grids.empty() ? 0 : (top - bottom) / static_cast<double>(grids.size());
    for (std::size_t g = 0; g < grids.size(); ++g) {
      const CTarvikLiteLayoutGrid& grid = grids[g];
      // A grid without rows or columns counts as having one, which keeps the divisions below
      // defined.
      const int rows = std::max(grid.GetRows(), 1);
      const int cols = std::max(grid.GetCols(), 1);
      const double grid_top = top - band * static_cast<double>(g);
      const double cell_width = (sheet_width - 2 * (kMargin + kPadding)) / cols;
      const double cell_height = band / rows;
      for (const auto& view : grid.GetViews()) {
        // Such a view is reported and skipped, but it does not make the result false as an
        // unreadable file does.
        if (view.GetRow() < 0 || view.GetRow() >= rows || view.GetCol() < 0 || view.GetCol() >= cols) {
          errors_ << "view " << ToNarrow(view.GetId()) << " lies outside its grid\n";
          continue;
        }
        const double x0 = kMargin + kPadding + cell_width * view.GetCol();
        // Row 0 is the top row although y points upwards, so y1 is the cell's upper edge and falls
        // as the row number grows.
        const double y1 = grid_top - cell_height * view.GetRow();
        const qndxf::dxf_box cell =
            Box(x0 + kPadding, y1 - cell_height + kPadding, x0 + cell_width - kPadding, y1 - kPadding);
        if (view.GetType() == CTarvikLiteLayoutView::TYPE_FILE) {
          // Scale 0 asks draw_file to fit the drawing into its cell; a view's own scale counts
          // only under natural scaling, and only when it is above 0.
          const double scale = operation.GetNaturalScaling() ? view.GetScale() : 0;
          all_views = draw_file(view.GetFile(), cell, scale) && all_views;
        } else if (view.GetType() == CTarvikLiteLayoutView::TYPE_TEXTBLOCK) {
          text_block(operation, ToNarrow(view.GetId()), cell);
        }
      }
    }
    device_.flush();
    return all_views;
  }

 private:
  void rectangle(const qndxf::dxf_box& box) {
    device_.move_to(box.min);
    device_.line_to({box.max.x, box.min.y});
    device_.line_to(box.max);
    device_.line_to({box.min.x, box.max.y});
    device_.line_to(box.min);
  }

  // Texts go through the DXF renderer too, as TEXT entities in millimetres, so every letter is stroked
  // by the same font.
  void texts(const std::vector<std::pair<qndxf::dxf_vec, std::string>>& lines) {
    qndxf::dxf_drawing drawing;
    for (const auto& [position, text] : lines) {
      qndxf::dxf_text entity;
      entity.layer = "0";
      entity.color = 7;
      entity.position = {position.x, position.y, 0};
      entity.alignment = entity.position;
      entity.height = kTextHeight;
      entity.text = text;
      drawing.entities.texts.push_back(entity);
    }
    qndxf::dxf_render_options options;
    options.font = &font_;
    options.chord_error = kChordError;
    qndxf::render_dxf(drawing, device_, options);
    device_.color(7);
  }

  // "name: value" rows in columns of kColumnRows at the sheet's bottom right.
  void title_block(const CTarvikLiteParamList& params, double height) {
    // Rounds up to whole columns: 10 parameters give 19 / 10 = 1 column, 11 give 20 / 10 = 2.
    const int columns = (params.GetCount() + kColumnRows - 1) / kColumnRows;
    const double x0 = std::max(kMargin, sheet_width - kMargin - kColumnWidth * columns);
    rectangle(Box(x0, kMargin, sheet_width - kMargin, kMargin + height));
    std::vector<std::pair<qndxf::dxf_vec, std::string>> lines;
    for (int i = 0; i < params.GetCount(); ++i) {
      const CTarvikLiteParam* param = params.GetAt(i);
      // Parameters run down a column before the next one starts. Index 12 is column 1, row 2: x is
      // x0 + 2 + 95, and with a height of 52 mm y is 10 + 52 - 15 = 47, its text starting 1.2 mm
      // above that.
      const double x = x0 + 2 + kColumnWidth * (i / kColumnRows);
      const double y = kMargin + height - kLineHeight * (i % kColumnRows + 1);
      lines.push_back({{x, y + 1.2}, ToNarrow(param->GetNameRef() + L": " + param->GetValueRef())});
    }
    texts(lines);
  }

  // The first block with the view's id is used; when none matches, the cell stays empty without a
  // message.
  void text_block(CTarvikLiteOperationLayout& operation, const std::string& id, const qndxf::dxf_box& cell) {
    for (const auto& block : operation.GetTextBlocks()) {
      if (block.GetId() != id) continue;
      std::vector<std::pair<qndxf::dxf_vec, std::string>> lines;
      double y = cell.max.y - kLineHeight;
      for (const auto& line : block.GetLines()) {
        // Lines that would start below the cell are dropped, so a long block does not run into the
        // cell underneath.
        if (y < cell.min.y) break;
        lines.push_back({{cell.min.x, y}, ToNarrow(line)});
        y -= kLineHeight;
      }
      texts(lines);
      return;
    }
  }

  // A DXF file fitted into the box (scale 0) or drawn at the scale around the box's centre.
  bool draw_file(const std::string& file, const qndxf::dxf_box& box, double scale) {
    // A view without a file name is left blank and counts as drawn, as does a readable file with
    // nothing to show further down.
    if (file.empty()) return true;
    qndxf::dxf_drawing drawing;
    const qndxf::dxf_read_result read = qndxf::read_dxf_file(file, drawing);
    if (!read.ok) {
      errors_ << file << ": " << read.error << "\n";
      return false;
    }
    qndxf::dxf_render_options options;
    options.font = &font_;
    const qndxf::dxf_box extents = qndxf::dxf_extents(drawing, options);
    if (extents.empty()) return true;
    if (scale > 0) {
      const qndxf::dxf_vec from = extents.center();
      const qndxf::dxf_vec to = box.center();
      // Read from right to left: the drawing's centre goes to the origin, is scaled there, then
      // moves to the box's centre. At scale 0.5 a point 20 to the right of the drawing's centre
      // lands 10 mm to the right of the box's.
      options.transform = qndxf::dxf_matrix::translate(to.x, to.y) * qndxf::dxf_matrix::scale(scale, scale) *
                          qndxf::dxf_matrix::translate(-from.x, -from.y);
    } else {
      options.transform = qndxf::dxf_matrix::fit(extents, box);
    }
    options.chord_error = kChordError;
    cairo_save(context_);
    cairo_rectangle(context_, box.min.x, box.min.y, box.width(), box.height());
    cairo_clip(context_);
    qndxf::render_dxf(drawing, device_, options);
    // The last lines must be stroked while the clip is still in force; after cairo_restore they
    // could run beyond it.
    device_.flush();
    cairo_restore(context_);
    device_.color(7);
    return true;
  }

  cairo_t* context_;
  cairo_device device_;
  const qndxf::dxf_stroke_font& font_;
  std::ostream& errors_;
};

struct surface_deleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct context_deleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Sets the page up in millimetres with y upwards, scaled by `per_mm` device units and centred.
void to_millimetres(cairo_t* context, double width, double height, double per_mm) {
  // Puts the origin at the sheet's lower left corner. cairo counts y downwards from the top, so in
  // a picture 1000 pixels high whose sheet takes 800 the lower edge lies at 1000 - 100 = 900; the
  // negative y scale then turns the axis upwards.
  cairo_translate(context, (width - sheet_width * per_mm) / 2, height - (height - sheet_height * per_mm) / 2);
  cairo_scale(context, per_mm, -per_mm);
}

int parse_colour(const std::string& text, double rgb[3]) {
  // White stands unless the text is '#' with six characters after it that begin as a hexadecimal
  // number. "#FF8000" gives 1.0, about 0.5 and 0.
  unsigned value = 0xFFFFFF;
  if (text.size() == 7 && text[0] == '#') std::sscanf(text.c_str() + 1, "%6x", &value);
  rgb[0] = ((value >> 16) & 0xFF) / 255.0;
  rgb[1] = ((value >> 8) & 0xFF) / 255.0;
  rgb[2] = (value & 0xFF) / 255.0;
  return 0;
}

// Collects what cairo writes: the output goes to its file only once it is whole.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  // The closure is the std::string handed over with this function; cairo delivers the output in
  // pieces, which are joined here in order.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Writes one output: the page is made in memory and written through the programs' one writer. False when
// its type is not written here or the file cannot be written; `refused` is then the errno of the write the
// system refused (0 for any other failure).
bool write_output(CTarvikLiteOperationLayout& operation, const CTarvikLiteOutput& output,
                  const qndxf::dxf_stroke_font& font, std::ostream& errors, bool& all_views, int& refused) {
  const std::string target = output.GetFile();
  // Declared before the surface so that it is destroyed after it: a PDF surface may still write
  // into it while being closed on an early return.
  std::string bytes;
  std::unique_ptr<cairo_surface_t, surface_deleter> surface;
  double width = 0;
  double height = 0;
  double per_mm = 0;
  if (output.GetType() == CTarvikLiteOutput::TYPE_PDF) {
    width = sheet_width * kPointsPerMm;
    height = sheet_height * kPointsPerMm;
    per_mm = kPointsPerMm;
    surface.reset(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height));
  } else if (output.GetType() == CTarvikLiteOutput::TYPE_PNG) {
    const CTarvikLitePixelOptions& pixels = output.GetPixelOptions();
    // Checked before the surface is created, since each pixel takes 4 bytes: 20000 by 20000 pixels
    // already need 1.6 GB.
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Width > 20000 || pixels.Height > 20000) {
      errors << target << ": picture size out of range\n";
      return false;
    }
    width = pixels.Width;
    height = pixels.Height;
    // The smaller ratio lets the whole sheet fit; the strips left over on the other axis show only
    // the background.
    per_mm = std::min(width / sheet_width, height / sheet_height);
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.Width, pixels.Height));
  } else {
    errors << target << ": output type " << CTarvikLiteOutput::TypeName(output.GetType()) << " is not written\n";
    return false;
  }
  // cairo reports a failed creation through the status of the surface it returns, not through a
  // null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    errors << target << ": cannot be created\n";
    return false;
  }
  std::unique_ptr<cairo_t, context_deleter> context(cairo_create(surface.get()));
  double background[3];
  parse_colour(output.GetType() == CTarvikLiteOutput::TYPE_PNG ? output.GetPixelOptions().Color : "#FFFFFF",
               background);
  cairo_set_source_rgb(context.get(), background[0], background[1], background[2]);
  cairo_paint(context.get());
  to_millimetres(context.get(), width, height, per_mm);
  {
    // The page holds a plain pointer to the context and flushes to it when destroyed, so its scope
    // must end before the context is released.
    sheet page(context.get(), font, errors);
    all_views = page.compose(operation) && all_views;
  }
  cairo_show_page(context.get());
  context.reset();
  bool written = true;
  if (output.GetType() == CTarvikLiteOutput::TYPE_PNG) {
    // The pixels are encoded only now that the page is complete, and before the surface is
    // finished, after which they can no longer be read.
    written = cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) == CAIRO_STATUS_SUCCESS;
  }
  // Finishing makes a PDF surface write the rest of its document, so bytes is whole only after
  // this, and the status is asked afterwards to catch an error from that last step.
  cairo_surface_finish(surface.get());
  written = written && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
  surface.reset();
  if (!written) {
    errors << target << ": cannot be drawn\n";
    return false;
  }
  if (!platform::replace_file(target, bytes, platform::new_file_mode(), &refused)) {
    errors << target << ": cannot be written: " << platform::write_failure_reason(target, refused) << "\n";
    return false;
  }
  return true;
}

}  // namespace

// The exit code names the gravest failure: no usable layout, then a write the system refused, then
// another output not written, then a view that could not be read. A missing font is only reported.
int run(const std::string& layout_file, std::ostream& errors) {
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  if (!reader.Read(&layout, layout_file, "")) {
    errors << layout_file << ": not a readable layout file\n";
    return exit_layout;
  }
  qndxf::dxf_stroke_font font;
  if (!font.load(qndxf::dxf_stroke_font::system_file())) errors << "no stroke font: texts are left out\n";

  int layouts = 0;
  bool outputs_written = true;
  bool all_views = true;
  int refused = 0;  // the first write the system refused
  for (auto& operation : layout.GetOperations()) {
    auto* found = dynamic_cast<CTarvikLiteOperationLayout*>(operation.get());
    // Operations of other kinds are passed over, so a file holding nothing else ends as one
    // without a layout.
    if (found == nullptr) continue;
    ++layouts;
    // The sheet is composed anew for each output drawn, so a view file that cannot be read is
    // reported once for each of them.
    for (const auto& output : found->GetOutputs()) {
      int error = 0;
      outputs_written = write_output(*found, output, font, errors, all_views, error) && outputs_written;
      if (refused == 0) refused = error;
    }
  }
  if (layouts == 0) {
    errors << layout_file << ": no layout operation\n";
    return exit_layout;
  }
  // The errno is added to the base code so that the caller can subtract it again: errno 28 ends as
  // exit_write_refused + 28 if the limit allows it. A larger one falls through to exit_output, as
  // its output was not written.
  if (refused > 0 && refused <= CTarvikLiteInterface::kMaxToldError) return exit_write_refused + refused;
  if (!outputs_written) return exit_output;
  return all_views ? exit_done : exit_missing_view;
}

}  // namespace tarvik_mini
