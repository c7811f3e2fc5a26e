// Breaking cell texts into lines with cairo's text measures.
#include "outside/report_engine/core/report_text.h"

#include "platform/text_codec.h"

namespace report_engine {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// A context of this thread that measures as a PDF page draws: a user unit is one millimetre, a device
// unit one point.
class Measurer {
 public:
  Measurer() : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {
    cairo_scale(cr_, 1 / kMmPerPoint, 1 / kMmPerPoint);
    UseTextMetrics(cr_);
  }
  ~Measurer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;

  // The font is chosen in a saved state and let go with it, so the thread's context holds no font between
  // texts and cairo's font caches stay free to be released.
  void Use(double sizePoints, bool bold) {
    cairo_save(cr_);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, sizePoints * kMmPerPoint);
  }
  void Release() { cairo_restore(cr_); }
  double Width(const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    return extents.x_advance;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The thread's measurer with a font, until the end of the scope.
class MeasuringFont {
 public:
  MeasuringFont(Measurer& measurer, double sizePoints, bool bold) : measurer_(measurer) {
    measurer_.Use(sizePoints, bold);
  }
  ~MeasuringFont() { measurer_.Release(); }
  MeasuringFont(const MeasuringFont&) = delete;
  MeasuringFont& operator=(const MeasuringFont&) = delete;
  double Width(const std::string& text) { return measurer_.Width(text); }

 private:
  Measurer& measurer_;
};

Measurer& ThreadMeasurer() {
  thread_local Measurer measurer;
  return measurer;
}

// The length of the UTF-8 character that starts at `at`.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

}  // namespace

void UseTextMetrics(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

std::vector<std::string> WrapText(const std::wstring& text, double width, double sizePoints, bool bold) {
  std::string utf8 = platform::wide_to_utf8(text);
  for (char& c : utf8)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (utf8.find_first_not_of(' ') == std::string::npos) return {};
  MeasuringFont measure(ThreadMeasurer(), sizePoints, bold);
  // Most cells hold one line: measured once.
  if (measure.Width(utf8) <= width) return {utf8};
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = utf8.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = utf8.find(' ', start);
    if (end == std::string::npos) end = utf8.size();
    std::string word = utf8.substr(start, end - start);
    // The blanks between two words on a line stay as the text has them (a line's separator of three).
    const std::string joined = line.empty() ? word : line + utf8.substr(at, start - at) + word;
    at = end;
    if (measure.Width(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // A word wider than the cell fills lines character by character; each line takes one at least.
    while (measure.Width(word) > width) {
      std::size_t cut = CharacterLength(word, 0);
      while (cut < word.size()) {
        const std::size_t next = cut + CharacterLength(word, cut);
        if (measure.Width(word.substr(0, next)) > width) break;
        cut = next;
      }
      if (cut >= word.size()) break;
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace report_engine
