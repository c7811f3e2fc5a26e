// TrueType fonts over FreeType, found through fontconfig.
#include "outside/dxf/dxf_truetype_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace qndxf {
namespace {

// Pieces of curves are cut into at most this many chords, however large the text is drawn.
constexpr double max_curve_chords = 64;

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Family names compare without case and blanks: "DejaVu Sans" and "dejavusans" are one font.
std::string family_key(std::string_view text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The process's FreeType library; faces are made under its lock (FreeType's library is not thread-safe).
struct freetype {
  FT_Library library = nullptr;
  std::mutex mutex;
  freetype() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~freetype() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};
freetype& library() {
  // Kept to the end of the process: fonts held by statics elsewhere close their faces in it at exit.
  static freetype* instance = new freetype;
  return *instance;
}

// Our own fontconfig configuration over the system's font folders, made once and kept to the end of the
// process. It reads no configuration files: the lookups here need no substitution rules, and fontconfig's
// parsing of its files loses memory that only FcFini would give back, which a library cannot call while
// its program may still use fontconfig. It names the font caches the system's configuration names:
// without them every process scans every font file (seconds) and complains once per folder on standard
// error that it has no cache to write.
FcConfig* font_config() {
  static FcConfig* config = [] {
    FcConfig* made = FcConfigCreate();
    static const char caches[] =
        "<?xml version=\"1.0\"?><fontconfig><cachedir>/var/cache/fontconfig</cachedir>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(caches), FcFalse);
    for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"})
      FcConfigAppFontAddDir(made, reinterpret_cast<const FcChar8*>(folder));
    return made;
  }();
  return config;
}

// The font files fontconfig lists, by lower-case file name ("dejavusans.ttf").
const std::map<std::string, std::filesystem::path>& listed_files() {
  static const std::map<std::string, std::filesystem::path> files = [] {
    std::map<std::string, std::filesystem::path> result;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = font_config() != nullptr ? FcFontList(font_config(), pattern, objects) : nullptr;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
        const std::filesystem::path path(reinterpret_cast<const char*>(file));
        result.emplace(lower(path.filename().string()), path);
      }
    }
    if (set != nullptr) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return result;
  }();
  return files;
}

// The file of the font fontconfig matches for a family, when the match is that family (fontconfig
// always answers with some font; another family is not the one asked for).
std::filesystem::path family_file(const std::string& family) {
  std::filesystem::path found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(font_config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = font_config() != nullptr ? FcFontMatch(font_config(), pattern, &result) : nullptr;
  if (match != nullptr) {
    FcChar8* name = nullptr;
    bool same = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      same = same || family_key(reinterpret_cast<const char*>(name)) == family_key(family);
    FcChar8* file = nullptr;
    if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

// Where a style's font name leads: a listed file of that name, or the font of that family.
std::filesystem::path resolve(std::string_view name) {
  // Only the last part of a path counts ("C:\Windows\Fonts\arial.ttf" names arial.ttf); an MTEXT font code
  // may carry "|b0|i0" after the family.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  name = name.substr(0, name.find('|'));
  const std::string key = lower(name);
  if (key.empty() || ends_with(key, ".shx")) return {};
  for (const char* extension : {".ttf", ".ttc", ".otf"}) {
    if (!ends_with(key, extension)) continue;
    const auto& files = listed_files();
    auto it = files.find(key);
    return it == files.end() ? std::filesystem::path() : it->second;
  }
  // Without a font file extension the name is a family.
  return family_file(std::string(name));
}

std::size_t chords_for(double bend, double factor, double chord_error) {
  // A quadratic piece cut into n chords strays at most |p0 - 2 c + p1| / (4 n^2) from its curve; a
  // cubic one 3 max(|p0 - 2 c1 + c2|, |c1 - 2 c2 + p1|) / (4 n^2).
  const double n = std::ceil(std::sqrt(factor * bend / (4 * chord_error)));
  if (!(n >= 1)) return 1;
  return static_cast<std::size_t>(std::min(n, max_curve_chords));
}

double length(dxf_vec v) { return std::hypot(v.x, v.y); }
dxf_vec bend(dxf_vec a, dxf_vec b, dxf_vec c) { return {a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y}; }

// A contour as chords: the pieces mapped by m (curves stay curves under an affine map) and cut there.
std::vector<dxf_vec> flatten(const dxf_truetype_font::contour& contour, const dxf_matrix& m, double chord_error) {
  std::vector<dxf_vec> points{m.apply(contour.start)};
  for (const dxf_truetype_font::piece& piece : contour.pieces) {
    const dxf_vec p0 = points.back();
    if (piece.order == 1) {
      points.push_back(m.apply(piece.p[0]));
    } else if (piece.order == 2) {
      const dxf_vec c = m.apply(piece.p[0]);
      const dxf_vec p1 = m.apply(piece.p[1]);
      const std::size_t n = chords_for(length(bend(p0, c, p1)), 1, chord_error);
      for (std::size_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double u = 1 - t;
        points.push_back(
            {u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
      }
    } else {
      const dxf_vec c1 = m.apply(piece.p[0]);
      const dxf_vec c2 = m.apply(piece.p[1]);
      const dxf_vec p1 = m.apply(piece.p[2]);
      const std::size_t n = chords_for(std::max(length(bend(p0, c1, c2)), length(bend(c1, c2, p1))), 3, chord_error);
      for (std::size_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double d = 3 * u * t * t;
        const double e = t * t * t;
        points.push_back({a * p0.x + b * c1.x + d * c2.x + e * p1.x, a * p0.y + b * c1.y + d * c2.y + e * p1.y});
      }
    }
  }
  // The closing point repeats the first.
  if (points.size() > 1 && points.back().x == points.front().x && points.back().y == points.front().y)
    points.pop_back();
  return points;
}

double signed_area(const std::vector<dxf_vec>& points) {
  double area = 0;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    area += points[j].x * points[i].y - points[i].x * points[j].y;
  return area / 2;
}

bool inside(dxf_vec p, const std::vector<dxf_vec>& polygon) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const dxf_vec a = polygon[i];
    const dxf_vec b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Which contour each hole belongs to: a contour inside an odd number of others is a hole of the smallest
// of them. Decided once per glyph on a coarse outline in font units, since an affine map keeps it.
void find_holes(std::vector<dxf_truetype_font::contour>& contours) {
  std::vector<std::vector<dxf_vec>> outlines;
  std::vector<double> areas;
  for (const auto& contour : contours) {
    outlines.push_back(flatten(contour, {}, 1.0));
    areas.push_back(std::abs(signed_area(outlines.back())));
  }
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (outlines[i].empty()) continue;
    int depth = 0;
    int smallest = -1;
    for (std::size_t j = 0; j < contours.size(); ++j) {
      if (j == i || outlines[j].size() < 3 || areas[j] <= areas[i] || !inside(outlines[i].front(), outlines[j]))
        continue;
      ++depth;
      if (smallest < 0 || areas[j] < areas[static_cast<std::size_t>(smallest)]) smallest = static_cast<int>(j);
    }
    contours[i].parent = depth % 2 == 1 ? smallest : -1;
  }
}

// Joins a hole into an outline along the shortest bridge between their points: the bridge is walked there
// and back, so it adds no area, and it runs over ink, so its outline does not show.
void join_hole(std::vector<dxf_vec>& outline, const std::vector<dxf_vec>& hole) {
  std::size_t best_o = 0;
  std::size_t best_h = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t o = 0; o < outline.size(); ++o) {
    for (std::size_t h = 0; h < hole.size(); ++h) {
      const double d = std::hypot(outline[o].x - hole[h].x, outline[o].y - hole[h].y);
      if (d < best) {
        best = d;
        best_o = o;
        best_h = h;
      }
    }
  }
  std::vector<dxf_vec> joined(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(best_o) + 1);
  for (std::size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(best_h + k) % hole.size()]);
  joined.insert(joined.end(), outline.begin() + static_cast<std::ptrdiff_t>(best_o), outline.end());
  outline = std::move(joined);
}

struct decomposer {
  std::vector<dxf_truetype_font::contour> contours;
  static dxf_vec vec(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }
  static int move_to(const FT_Vector* to, void* user) {
    static_cast<decomposer*>(user)->contours.push_back({vec(to), {}, -1});
    return 0;
  }
  static int line_to(const FT_Vector* to, void* user) { return static_cast<decomposer*>(user)->add({1, {vec(to)}}); }
  static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    return static_cast<decomposer*>(user)->add({2, {vec(control), vec(to)}});
  }
  static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    return static_cast<decomposer*>(user)->add({3, {vec(c1), vec(c2), vec(to)}});
  }
  int add(const dxf_truetype_font::piece& piece) {
    if (contours.empty()) return 1;
    contours.back().pieces.push_back(piece);
    return 0;
  }
};

}  // namespace

struct dxf_truetype_font::face_holder {
  FT_Face face = nullptr;
  ~face_holder() {
    if (face != nullptr) {
      std::lock_guard lock(library().mutex);
      FT_Done_Face(face);
    }
  }
};

dxf_truetype_font::dxf_truetype_font(std::unique_ptr<face_holder> face, std::filesystem::path file)
    : face_(std::move(face)), file_(std::move(file)) {
  FT_Face f = face_->face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) cap_height_ = os2->sCapHeight;
  if (cap_height_ <= 0) {
    // Without the table's figure, the top of the capital H.
    const glyph& h = glyph_of(U'H');
    for (const contour& c : h.contours) {
      cap_height_ = std::max(cap_height_, c.start.y);
      for (const piece& p : c.pieces)
        for (int i = 0; i < p.order; ++i) cap_height_ = std::max(cap_height_, p.p[i].y);
    }
  }
  if (cap_height_ <= 0) cap_height_ = 0.7 * f->units_per_EM;
}

dxf_truetype_font::~dxf_truetype_font() = default;

std::shared_ptr<const dxf_truetype_font> dxf_truetype_font::load(const std::filesystem::path& file) {
  freetype& ft = library();
  auto holder = std::make_unique<face_holder>();
  {
    std::lock_guard lock(ft.mutex);
    if (ft.library == nullptr || FT_New_Face(ft.library, file.c_str(), 0, &holder->face) != 0) return nullptr;
  }
  if (!FT_IS_SCALABLE(holder->face) || holder->face->units_per_EM == 0 ||
      FT_Select_Charmap(holder->face, FT_ENCODING_UNICODE) != 0)
    return nullptr;
  return std::shared_ptr<const dxf_truetype_font>(new dxf_truetype_font(std::move(holder), file));
}

std::shared_ptr<const dxf_truetype_font> dxf_truetype_font::find(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const dxf_truetype_font>> by_name;
  static std::map<std::filesystem::path, std::shared_ptr<const dxf_truetype_font>> by_file;
  const std::string key(name);
  std::lock_guard lock(mutex);
  auto it = by_name.find(key);
  if (it != by_name.end()) return it->second;
  // A drawing names few fonts, but a hostile one could name a new one in every text: names looked up are
  // kept up to a bound, beyond which a name is looked up each time it is drawn.
  constexpr std::size_t max_names = 4096;
  std::shared_ptr<const dxf_truetype_font> font;
  const std::filesystem::path file = resolve(name);
  if (!file.empty()) {
    auto known = by_file.find(file);
    if (known != by_file.end()) {
      font = known->second;
    } else {
      font = load(file);
      by_file.emplace(file, font);
    }
  }
  if (by_name.size() < max_names) by_name.emplace(key, font);
  return font;
}

std::shared_ptr<const dxf_truetype_font> dxf_truetype_font::fallback() {
  static const std::shared_ptr<const dxf_truetype_font> font = find("DejaVuSans.ttf");
  return font;
}

const dxf_truetype_font::glyph& dxf_truetype_font::glyph_of(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  glyph g;
  FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, c);
  if (index != 0 && FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    g.present = true;
    g.advance = static_cast<double>(f->glyph->metrics.horiAdvance);
    decomposer d;
    const FT_Outline_Funcs funcs{
        decomposer::move_to, decomposer::line_to, decomposer::conic_to, decomposer::cubic_to, 0, 0};
    if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &d) == 0) {
      g.contours = std::move(d.contours);
      find_holes(g.contours);
    }
  }
  // A hostile text cannot grow the cache beyond the characters there are; it holds each at most once.
  return glyphs_.emplace(c, std::move(g)).first->second;
}

bool dxf_truetype_font::has_glyph(char32_t c) const {
  std::lock_guard lock(mutex_);
  return glyph_of(c).present;
}

double dxf_truetype_font::advance(char32_t c) const {
  std::lock_guard lock(mutex_);
  return glyph_of(c).advance;
}

std::size_t dxf_truetype_font::fill_glyph(char32_t c, const dxf_matrix& to_device, double chord_error,
                                          const std::function<void(std::span<const dxf_vec>)>& polygon) const {
  const glyph* g = nullptr;
  {
    std::lock_guard lock(mutex_);
    g = &glyph_of(c);  // entries stay where they are once made
  }
  if (!(chord_error > 0)) chord_error = 0.25;
  std::vector<std::vector<dxf_vec>> outlines;
  outlines.reserve(g->contours.size());
  for (const contour& contour : g->contours) outlines.push_back(flatten(contour, to_device, chord_error));
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < g->contours.size(); ++i) {
    if (g->contours[i].parent >= 0 || outlines[i].size() < 3) continue;
    std::vector<dxf_vec> joined = outlines[i];
    const bool positive = signed_area(joined) > 0;
    for (std::size_t h = 0; h < g->contours.size(); ++h) {
      if (g->contours[h].parent != static_cast<int>(i) || outlines[h].size() < 3) continue;
      // A hole runs against its outline, so winding fill leaves it open whatever the font's direction.
      std::vector<dxf_vec> hole = outlines[h];
      if ((signed_area(hole) > 0) == positive) std::reverse(hole.begin(), hole.end());
      join_hole(joined, hole);
    }
    polygon(joined);
    ++drawn;
  }
  return drawn;
}

}  // namespace qndxf
