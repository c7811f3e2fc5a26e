// The MTEXT code parser and the greedy line filler.
#include "outside/dxf/dxf_mtext_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "outside/dxf/dxf_stroke_font.h"

namespace qndxf {
namespace {

constexpr char32_t no_break_space = 0xA0;

// A piece of a paragraph: a run without spaces, a run of spaces, or a stack.
struct atom {
  dxf_mtext_item item;
  bool space = false;
  std::size_t format_version = 0;  // the parser's format version when the atom was started
};
using paragraph = std::vector<atom>;

std::string narrow(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// A number as a code gives it; `relative` set when it ends in "x" (a factor on the current value).
bool code_number(std::u32string_view text, double& value, bool& relative) {
  std::string s = narrow(text);
  relative = !s.empty() && (s.back() == 'x' || s.back() == 'X');
  if (relative) s.pop_back();
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

class parser {
 public:
  parser(std::u32string_view text, double height, std::size_t max_atoms) : text_(text), max_atoms_(max_atoms) {
    format_.height = height;
    paragraphs_.emplace_back();
  }

  std::vector<paragraph> run() {
    while (at_ < text_.size() && atoms_ <= max_atoms_) {
      const char32_t c = text_[at_++];
      if (c == U'\\' && at_ < text_.size()) {
        code(text_[at_++]);
      } else if (c == U'{') {
        if (stack_.size() < 64) stack_.push_back(format_);
      } else if (c == U'}') {
        if (!stack_.empty()) {
          format_ = stack_.back();
          stack_.pop_back();
          ++format_version_;
        }
      } else if (c == U'^' && at_ < text_.size() && (text_[at_] == U'I' || text_[at_] == U'J')) {
        if (text_[at_++] == U'J')
          new_paragraph();
        else
          append(U' ');
      } else {
        append(c);
        if (atoms_ <= max_atoms_) append_plain_run(c == U' ');
      }
    }
    return std::move(paragraphs_);
  }

 private:
  // The value of a code up to its ";" (or the end).
  std::u32string_view argument() {
    const std::size_t end = std::min(text_.find(U';', at_), text_.size());
    const std::u32string_view value = text_.substr(at_, end - at_);
    at_ = std::min(end + 1, text_.size());
    return value;
  }

  void code(char32_t c) {
    double value = 0;
    bool relative = false;
    ++format_version_;  // the code may change the format
    switch (c) {
      case U'P':
      case U'N':
      case U'X':
        new_paragraph();
        break;
      case U'~':
        append(no_break_space);
        break;
      case U'\\':
      case U'{':
      case U'}':
        append(c);
        break;
      case U'L':
        format_.underline = true;
        break;
      case U'l':
        format_.underline = false;
        break;
      case U'O':
        format_.overline = true;
        break;
      case U'o':
        format_.overline = false;
        break;
      case U'K':
      case U'k':
        break;
      case U'f':
      case U'F': {
        const std::u32string_view name = argument();
        std::string font;
        for (char32_t n : name.substr(0, name.find(U'|'))) platform_append(font, n);
        format_.font = font;
        break;
      }
      case U'H':
        if (code_number(argument(), value, relative) && value > 0)
          format_.height = relative ? format_.height * value : value;
        break;
      case U'W':
        if (code_number(argument(), value, relative) && value > 0)
          format_.width_factor = relative ? format_.width_factor * value : value;
        break;
      case U'Q':
        if (code_number(argument(), value, relative)) format_.oblique = value;
        break;
      case U'T':
        if (code_number(argument(), value, relative) && value > 0)
          format_.tracking = relative ? format_.tracking * value : value;
        break;
      case U'C':
        if (code_number(argument(), value, relative) && value >= 0 && value <= 256)
          format_.color = static_cast<int>(value);
        break;
      case U'c':
      case U'A':
      case U'p':
      case U'q':
        argument();  // true colour, vertical alignment, paragraph layout: not drawn differently
        break;
      case U'S':
        stack(argument());
        break;
      case U'U':
      case U'u':
        unicode_escape();
        break;
      default:
        break;  // an unknown code is dropped with its letter
    }
  }

  // "\U+XXXX": the character of that code point (the reader resolves these already; texts laid out
  // from elsewhere may still hold them).
  void unicode_escape() {
    if (at_ + 5 > text_.size() || text_[at_] != U'+') return;
    char32_t value = 0;
    for (std::size_t i = 1; i <= 4; ++i) {
      const char32_t c = text_[at_ + i];
      const int digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                        : c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a' + 10)
                        : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A' + 10)
                                                 : -1;
      if (digit < 0) return;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    at_ += 5;
    append(value);
  }

  static void platform_append(std::string& out, char32_t c) {
    // Font names are ASCII in practice; anything else would not be found by name anyway.
    out += c < 128 ? static_cast<char>(c) : '_';
  }

  // "\Supper^lower;", "upper/lower" or "upper#lower"; "\^" and "\/" stand for themselves.
  void stack(std::u32string_view value) {
    dxf_mtext_item item;
    item.format = format_;
    item.stacked = true;
    std::u32string* part = &item.text;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const char32_t c = value[i];
      if (c == U'\\' && i + 1 < value.size()) {
        *part += value[++i];
      } else if ((c == U'^' || c == U'/' || c == U'#') && part == &item.text) {
        item.stack_kind = c;
        part = &item.lower;
      } else {
        *part += c;
      }
    }
    add(paragraphs_.back(), {std::move(item), false});
  }

  // A paragraph counts as an item of its own: its line is laid out and placed even when empty.
  void new_paragraph() {
    ++atoms_;
    paragraphs_.emplace_back();
  }

  void add(paragraph& p, atom a) {
    ++atoms_;
    p.push_back(std::move(a));
  }

  void append(char32_t c) {
    paragraph& p = paragraphs_.back();
    const bool space = c == U' ';
    // An atom started since the last code has the current format without comparing it.
    const bool joins = !p.empty() && p.back().space == space && !p.back().item.stacked &&
                       (p.back().format_version == format_version_ || same(p.back().item.format, format_));
    if (!joins) {
      ++atoms_;
      atom& started = p.emplace_back();
      started.item.format = format_;
      started.space = space;
      started.format_version = format_version_;
    }
    p.back().item.text += c == no_break_space ? U' ' : c;
  }

  // The characters from at_ on that neither start a code, a group or a caret code nor change from blank
  // to not blank (`space`) or back, added at once to the atom the character before them went to, as
  // append would add them one by one.
  void append_plain_run(bool space) {
    std::size_t end = at_;
    while (end < text_.size()) {
      const char32_t c = text_[end];
      if (c == U'\\' || c == U'{' || c == U'}' || c == U'^' || (c == U' ') != space) break;
      ++end;
    }
    std::u32string& text = paragraphs_.back().back().item.text;
    for (std::size_t i = at_; i < end; ++i) text += text_[i] == no_break_space ? U' ' : text_[i];
    at_ = end;
  }

  static bool same(const dxf_mtext_format& a, const dxf_mtext_format& b) {
    return a.font == b.font && a.height == b.height && a.width_factor == b.width_factor && a.oblique == b.oblique &&
           a.tracking == b.tracking && a.color == b.color && a.underline == b.underline && a.overline == b.overline;
  }

  std::u32string_view text_;
  std::size_t at_ = 0;
  dxf_mtext_format format_;
  std::vector<dxf_mtext_format> stack_;
  std::vector<paragraph> paragraphs_;
  std::size_t format_version_ = 0;
  std::size_t max_atoms_;
  std::size_t atoms_ = 0;
};

double item_width(const dxf_mtext_item& item, const dxf_mtext_measure& measure) {
  if (!item.stacked) return measure(item.format, item.text);
  dxf_mtext_format small = item.format;
  small.height *= mtext_stack_scale;
  return std::max(measure(small, item.text), measure(small, item.lower));
}

}  // namespace

std::vector<dxf_mtext_line> layout_mtext(std::string_view text, double height, double wrap_width,
                                         const dxf_mtext_measure& measure, std::size_t max_items) {
  const std::u32string characters = decode_dxf_text(text);
  std::vector<dxf_mtext_line> lines;
  std::size_t items = 0;
  for (paragraph& words : parser(characters, height, max_items).run()) {
    if (!lines.empty() && ++items > max_items) break;
    dxf_mtext_line line;
    line.height = words.empty() ? height : 0;
    std::size_t i = 0;
    while (i < words.size()) {
      // The next word: atoms up to a space, or one space.
      std::size_t end = i + 1;
      if (!words[i].space)
        while (end < words.size() && !words[end].space) ++end;
      double width = 0;
      for (std::size_t j = i; j < end; ++j) width += words[j].item.width = item_width(words[j].item, measure);
      if (words[i].space && line.items.empty()) {
        i = end;  // a wrapped line does not start with a space
        continue;
      }
      if (!words[i].space && wrap_width > 0 && !line.items.empty() && line.width + width > wrap_width) {
        while (!line.items.empty() && !line.items.back().stacked &&
               line.items.back().text.find_first_not_of(U' ') == std::u32string::npos) {
          line.width -= line.items.back().width;
          line.items.pop_back();
        }
        lines.push_back(std::move(line));
        line = {};
      }
      if ((items += end - i) > max_items) break;
      for (std::size_t j = i; j < end; ++j) {
        dxf_mtext_item& item = line.items.emplace_back(std::move(words[j].item));
        item.x = line.width;
        line.width += item.width;
        line.height = std::max(line.height, item.format.height);
      }
      i = end;
    }
    lines.push_back(std::move(line));
    if (items > max_items) break;
  }
  return lines;
}

}  // namespace qndxf
