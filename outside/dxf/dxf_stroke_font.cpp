// The Hershey stroke font over libhersheyfont, and the decoding of DXF text values.
#include "outside/dxf/dxf_stroke_font.h"

extern "C" {
#include <hersheyfont.h>
}

#include <cctype>

#include "platform/text_codec.h"

namespace qndxf {
namespace {

// Latin-1 letters with a diacritic drawn as their base letter (U+00C0 to U+00FF; 0 where none).
constexpr char latin1_base[] =
    "AAAAAAACEEEEIIII"   // C0-CF
    "DNOOOOOxOUUUUYTs"   // D0-DF (D7, D8 and DF are composed below)
    "aaaaaaaceeeeiiii"   // E0-EF
    "dnooooo?ouuuuyty";  // F0-FF

}  // namespace

dxf_stroke_font::dxf_stroke_font() = default;
dxf_stroke_font::~dxf_stroke_font() {
  if (font_ != nullptr) hershey_font_free(font_);
}
// Ownership of the handle moves: the source is left null, so its destructor frees nothing.
dxf_stroke_font::dxf_stroke_font(dxf_stroke_font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
dxf_stroke_font& dxf_stroke_font::operator=(dxf_stroke_font&& other) noexcept {
  if (this != &other) {
    // The handle held so far is freed before it is overwritten; the self-assignment test above
    // keeps this from freeing the very font being taken over.
    if (font_ != nullptr) hershey_font_free(font_);
    font_ = other.font_;
    other.font_ = nullptr;
  }
  return *this;
}

std::filesystem::path dxf_stroke_font::system_file(std::string_view file_name) {
  return std::filesystem::path("/usr/share/hershey-fonts") / file_name;
}

bool dxf_stroke_font::load(const std::filesystem::path& jhf_file) {
  // The old font goes first, so a failed load leaves the object without a font, not with the
  // previous one.
  if (font_ != nullptr) hershey_font_free(font_);
  font_ = hershey_jhf_font_load(jhf_file.c_str());
  // A file can load and still hold no usable glyphs; an 'A' without width is taken as the sign of
  // that and counts as a failed load.
  if (font_ != nullptr && hershey_font_glyph(font_, 'A')->width == 0) {
    hershey_font_free(font_);
    font_ = nullptr;
  }
  return font_ != nullptr;
}

// Lists the ASCII glyphs that together draw one character, each with an offset in font units and a
// scale. The list is never empty, which glyph_advance relies on when it takes the front part.
std::vector<dxf_stroke_font::part> dxf_stroke_font::compose(char32_t c) const {
  if (c >= 32 && c < 127) return {{static_cast<unsigned char>(c), 0, 0, 1}};
  switch (c) {
    case 0xB0:  // degree: a small o at the capital height
      // Half size and raised by 21 * 0.55 = 11.55 units, so the ring stands in the upper part of
      // the capital height.
      return {{'o', 0, cap_height * 0.55, 0.5}};
    case 0xB1:  // plus-minus
      return {{'+', 0, 2, 1}, {'-', 0, -5, 1}};
    case 0xD7:
      return {{'x', 0, 0, 1}};
    case 0xDF:  // sharp s
      return {{'s', 0, 0, 1}, {'s', glyph_advance('s'), 0, 1}};
    case 0xD8:
    case 0xF8:
    case 0x2205:
    case 0x2300:  // diameter
      // Centres the slash on the O: with an O 22 units wide and a slash of 20, it starts at 11 -
      // 10 = 1.
      return {{'O', 0, 0, 1}, {'/', glyph_advance('O') / 2 - glyph_advance('/') / 2, 0, 1}};
    default:
      // The table is indexed from U+00C0: U+00E9 gives index 41, which is 'e'.
      if (c >= 0xC0 && c <= 0xFF) return {{static_cast<unsigned char>(latin1_base[c - 0xC0]), 0, 0, 1}};
      return {{'?', 0, 0, 1}};
  }
}

double dxf_stroke_font::glyph_advance(char32_t c) const {
  if (font_ == nullptr) return 0;
  // Texts are mostly printable ASCII: their glyphs are the font's own, without composing them.
  if (has_glyph(c)) return hershey_font_glyph(font_, static_cast<unsigned char>(c))->width;
  if (c == 0xDF) return 2 * glyph_advance('s');
  // Half the width, to match the 0.5 scale in compose; the general case below ignores a part's
  // scale.
  if (c == 0xB0) return hershey_font_glyph(font_, 'o')->width * 0.5;
  std::vector<part> parts = compose(c);
  // The first part alone sets the advance, since the remaining composed characters lay their parts
  // over each other. The sharp s, whose parts stand side by side, is handled above.
  return hershey_font_glyph(font_, parts.front().glyph)->width;
}

double dxf_stroke_font::advance(std::u32string_view text) const {
  double width = 0;
  for (char32_t c : text) width += glyph_advance(c);
  return width;
}

std::vector<std::vector<dxf_vec>> dxf_stroke_font::glyph_strokes(char32_t c) const {
  std::vector<std::vector<dxf_vec>> result;
  if (font_ == nullptr) return result;
  const auto add = [&](const part& p) {
    const hershey_glyph* glyph = hershey_font_glyph(font_, p.glyph);
    for (const hershey_path* path = glyph->paths; path != nullptr; path = path->next) {
      std::vector<dxf_vec>& stroke = result.emplace_back();
      stroke.reserve(path->nverts);
      for (unsigned short i = 0; i < path->nverts; ++i)
        stroke.push_back({p.dx + path->verts[i].x * p.scale, p.dy + path->verts[i].y * p.scale});
    }
  };
  if (has_glyph(c)) {
    add({static_cast<unsigned char>(c), 0, 0, 1});
    return result;
  }
  for (const part& p : compose(c)) add(p);
  return result;
}

std::vector<std::vector<dxf_vec>> dxf_stroke_font::strokes(std::u32string_view text) const {
  std::vector<std::vector<dxf_vec>> result;
  double x = 0;
  for (char32_t c : text) {
    for (std::vector<dxf_vec>& stroke : glyph_strokes(c)) {
      // Glyph strokes start at x = 0, so each is shifted by the advances of the characters before
      // it.
      for (dxf_vec& p : stroke) p.x += x;
      result.push_back(std::move(stroke));
    }
    x += glyph_advance(c);
  }
  return result;
}

std::u32string decode_dxf_text(std::string_view utf8) {
  std::u32string text = platform::utf8_to_utf32(utf8);
  // Most texts hold no control code: their characters are the text.
  if (text.find(U"%%") == std::u32string::npos) return text;
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code needs two percent signs and a character after them; a "%%" at the very end of the
    // text is copied as it stands.
    if (text[i] != U'%' || i + 2 >= text.size() || text[i + 1] != U'%') {
      out += text[i];
      continue;
    }
    const char32_t code = text[i + 2];
    switch (code) {
      case U'd':
      case U'D':
        out += U'\u00B0';
        break;
      case U'p':
      case U'P':
        out += U'\u00B1';
        break;
      case U'c':
      case U'C':
        out += U'\u2300';
        break;
      case U'%':
        out += U'%';
        break;
      case U'u':
      case U'U':
      case U'o':
      case U'O':
        break;
      default:
        if (code >= U'0' && code <= U'9') {
          // "%%nnn": up to three digits give a character number.
          char32_t value = 0;
          std::size_t digits = 0;
          while (digits < 3 && i + 2 + digits < text.size() && text[i + 2 + digits] >= U'0' &&
                 text[i + 2 + digits] <= U'9') {
            // "%%065" runs through 0, 6 and 65, giving 'A'.
            value = value * 10 + (text[i + 2 + digits] - U'0');
            ++digits;
          }
          out += value;
          // The step below covers the two signs and one digit, so only the further digits are
          // added here: for "%%065" that is 2, then 2, then the loop's 1, five characters in all.
          i += digits - 1;
        } else {
          // An unknown code stays in the text unchanged, signs included.
          out += U"%%";
          out += code;
        }
    }
    i += 2;
  }
  return out;
}

}  // namespace qndxf
