// The data sheet page, drawn with cairo in millimetres: title band, picture on the left, views on the
// right, then two columns of name and value lines for the answers and the attributes.
#include "outside/kernel_library/drawing/data_sheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_geom_assembly.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/drawing/drawing_cairo.h"
#include "outside/kernel_library/drawing/drawing_output.h"
#include "outside/kernel_library/drawing/mesh_renderer.h"
#include "outside/kernel_library/drawing/projector.h"

namespace qnlab::drawing {
namespace {

constexpr double points_per_mm = 72.0 / 25.4;
// The names of the library's own block of switches at the head of every question list.
constexpr std::u16string_view internal_questions[] = {u"DrawingMode", u"DimSketch", u"SaveConfig", u"Details",
                                                      u"InternalParameters"};

std::string utf8(std::u16string_view text) {
  const std::u16string copy(text);
  std::unique_ptr<char[]> narrow = qn_wide_to_utf8(copy.c_str());
  return narrow ? std::string(narrow.get()) : std::string();
}

using text_line = data_sheet_line;

std::string kernel_text(const qn_wstring& text) {
  return utf8(std::u16string_view(text.c_str(), static_cast<std::size_t>(text.length())));
}

void draw_text(cairo_t* cr, double x, double y, double size, const std::string& text, bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// A block of name/value lines under a heading; returns the y below it. Lines past the bottom are left out.
double draw_lines(cairo_t* cr, double x, double y, double width, double bottom, const std::string& heading,
                  const std::vector<text_line>& lines) {
  if (lines.empty()) return y;
  cairo_set_source_rgb(cr, 0, 0, 0);
  draw_text(cr, x, y, 4.0, heading, true);
  y += 6;
  for (const text_line& line : lines) {
    if (y > bottom) break;
    cairo_save(cr);
    cairo_rectangle(cr, x, y - 4, width, 5);
    cairo_clip(cr);
    draw_text(cr, x, y, 3.0, line.name);
    draw_text(cr, x + width * 0.45, y, 3.0, line.value);
    cairo_restore(cr);
    y += 4.5;
  }
  return y + 4;
}

void paint_picture(cairo_t* cr, const qnGeomScene& scene, int view, double x, double y, double size) {
  render_settings settings;
  settings.width = settings.height = 600;
  settings.rotation = *standard_view_rotation(std::clamp(view, 1, 7));
  const picture image = render_meshes(scene_meshes(scene), settings);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < image.height; ++row)
      std::copy_n(image.argb.data() + static_cast<std::size_t>(row) * image.width, image.width,
                  reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride));
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / image.width, size / image.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(surface);
}

// The article the sheet is about: the order number and description of the first root product that has
// them, as the article's STEP product is named.
std::string article_title(const qnGeomScene& scene) {
  qnGeomAssemblyChildList* roots = const_cast<qnGeomScene&>(scene).get_component_list();
  for (std::int32_t i = 0; roots != nullptr && i < roots->size(); ++i) {
    const qnGeomAssemblyEntry* entry = roots->get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (product == nullptr) continue;
    const qnGeomAttribute* number = product->find_attribute(u"ORDERNO", true);
    const qnGeomAttribute* description = product->find_attribute(u"DESCRIPTION", true);
    std::string title = number != nullptr ? utf8(number->get_value()) : std::string();
    const std::string text = description != nullptr ? utf8(description->get_value()) : std::string();
    if (!text.empty()) title += (title.empty() ? "" : " ") + text;
    if (!title.empty()) return title;
  }
  return {};
}

bool is_internal(std::u16string_view name) {
  return std::find(std::begin(internal_questions), std::end(internal_questions), name) != std::end(internal_questions);
}

}  // namespace

std::vector<data_sheet_line> lines_from_text(const std::string& text) {
  std::vector<data_sheet_line> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::string row = text.substr(begin, end - begin);
    const std::size_t tab = row.find('\t');
    if (!row.empty())
      lines.push_back({row.substr(0, tab), tab == std::string::npos ? std::string() : row.substr(tab + 1)});
    begin = end + 1;
  }
  return lines;
}

std::vector<data_sheet_line> question_lines(const qnQuestAnswList& questions) {
  int start = 0;
  for (int index = 0; index < questions.size(); ++index) {
    const qnQuestAnswItem* item = questions.item_at(index);
    if (item != nullptr && std::u16string_view(item->get_name().c_str()) == u"InternalParameters") start = index + 1;
  }
  std::vector<data_sheet_line> lines;
  for (int index = start; index < questions.size(); ++index) {
    const qnQuestAnswItem* item = questions.item_at(index);
    if (item == nullptr || is_internal(std::u16string_view(item->get_name().c_str()))) continue;
    const std::string answer = kernel_text(item->get_answer_text(true));
    // A marker announces the next question as a heading or a remark: both are left out.
    if (answer == "==" || answer == "==i") {
      ++index;
      continue;
    }
    if (item->get_kind() == qnQuestAnswItem::kind_group || item->get_kind() == qnQuestAnswItem::kind_info_heading)
      continue;
    std::string caption = kernel_text(item->get_question_text(true));
    if (caption.empty()) caption = kernel_text(item->get_name());
    lines.push_back({caption, answer});
  }
  return lines;
}

bool write_data_sheet(const qnGeomScene& scene, const data_sheet_layout& layout, const std::filesystem::path& target,
                      const data_sheet_content& content) {
  const double width = std::clamp(layout.width_mm, 100, 1000), height = std::clamp(layout.height_mm, 100, 1000);
  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &bytes, width * points_per_mm, height * points_per_mm);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, points_per_mm, points_per_mm);  // page units: millimetres
  const double margin = 12;
  qnGeomQuestAnswerConfiguration& configuration = const_cast<qnGeomScene&>(scene).get_configuration();

  std::string title = layout.title;
  if (title.empty()) title = article_title(scene);
  if (title.empty()) title = std::filesystem::path(utf8(configuration.get_file())).filename().string();
  if (title.empty()) title = "Data sheet";
  cairo_set_source_rgb(cr, 0, 0, 0);
  draw_text(cr, margin, margin + 6, 7, title, true);
  cairo_set_line_width(cr, 0.3);
  cairo_move_to(cr, margin, margin + 10);
  cairo_line_to(cr, width - margin, margin + 10);
  cairo_stroke(cr);

  // Picture left, views stacked on the right, each framed.
  const double top = margin + 14, area = (width - 2 * margin - 6) / 2;
  paint_picture(cr, scene, layout.picture_view, margin, top, area);
  const std::size_t view_count = std::min<std::size_t>(layout.views.size(), 3);
  for (std::size_t i = 0; i < view_count; ++i) {
    const double box = area / std::max<std::size_t>(view_count, 1);
    std::unique_ptr<qnGeomScene> projected = project_scene(scene, layout.views[i], false, 1);
    if (projected == nullptr) continue;
    const double vx = margin + area + 6, vy = top + i * box;
    cairo_save(cr);
    cairo_rectangle(cr, vx, vy, area, box);
    cairo_clip(cr);
    // Lines and texts as a printed drawing has them: a visible edge 0.35 mm, thin lines 0.13 mm, no text
    // under 2.2 mm, and texts kept off each other and off the holes.
    paint_drawings(cr, collect_drawings(*projected), vx, vy, area, box, 0.7, {0.1, 2.2, true});
    cairo_restore(cr);
  }
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 0.2);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_rectangle(cr, margin, top, area, area);
  cairo_rectangle(cr, margin + area + 6, top, area, area);
  cairo_stroke(cr);

  const double column = (width - 2 * margin - 6) / 2, bottom = height - margin;
  double y = top + area + 10;
  if (layout.answers) {
    std::vector<text_line> answers;
    if (content.answers) {
      answers = *content.answers;
    } else {
      for (const qnGeomQuestAnswerEntry& entry : configuration.entries()) {
        const std::u16string_view name = entry.get_name();
        if (!name.empty() && !is_internal(name)) answers.push_back({utf8(name), utf8(entry.get_value())});
      }
    }
    draw_lines(cr, margin, y, column, bottom, "Configuration", answers);
  }
  if (layout.attributes) {
    std::vector<text_line> attributes;
    if (content.attributes) attributes = *content.attributes;
    if (!content.attributes)
      for_each_part(scene, [&](qnGeomPart& part) {
        qnGeomAttributeList& list = part.get_attributes();
        for (std::int32_t i = 0; i < list.size(); ++i)
          if (const qnGeomAttribute* a = list.get_attribute(i); a != nullptr && a->get_name()[0] != 0) {
            const std::string name = utf8(a->get_name());
            attributes.push_back(
                {name, name == "WEIGHT" && !content.weight.empty() ? content.weight : utf8(a->get_value())});
          }
      });
    draw_lines(cr, margin + column + 6, y, column, bottom, "Attributes", attributes);
  }
  cairo_show_page(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished && write_file_atomically(target, bytes);
}

}  // namespace qnlab::drawing
