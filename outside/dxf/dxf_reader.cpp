// The DXF reader: the file's groups checked one by one and handed to dxflib's parser, which feeds a
// collector that fills our records. dxflib trusts the counts a file announces (it sizes arrays by them) and
// stops quietly at the first line it cannot take, so both are checked before it sees a group.
#include "outside/dxf/dxf_reader.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <streambuf>
#include <type_traits>

#include "outside/dxf/dxf_entity_records.h"
#include "platform/text_codec.h"

namespace qndxf {
namespace {

// dxflib reads lines into a buffer of this size and fails on longer ones.
constexpr std::size_t max_line_length = 1000;

// Whether `c` is white space as std::isspace tells; the printable ASCII characters that nearly every
// byte of a drawing is never are, whatever the locale, so most bytes are answered without asking it.
bool is_space(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte <= ' ' || byte >= 0x7F) && std::isspace(byte) != 0;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool parse_int(std::string_view text, long long& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// `text` in upper case into `to`, which keeps its buffer.
void assign_upper(std::string& to, std::string_view text) {
  to.assign(text);
  for (char& c : to) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Group codes whose value sizes an array inside dxflib, per entity type.
bool is_count_code(const std::string& entity, long long code) {
  if (entity == "LWPOLYLINE") return code == 90;
  if (entity == "SPLINE") return code == 72 || code == 73 || code == 74;
  if (entity == "LEADER") return code == 76;
  return false;
}

// Whether the entity type has any of the codes above.
bool has_count_codes(const std::string& entity) {
  return entity == "LWPOLYLINE" || entity == "SPLINE" || entity == "LEADER";
}

std::string at_line(std::size_t line) { return " (line " + std::to_string(line) + ")"; }

// Entity types the collector below takes; any other entity of the ENTITIES or BLOCKS section is named
// in the drawing's skipped list.
bool is_collected(std::string_view entity) {
  static constexpr std::string_view names[] = {
      "LINE",   "ARC",     "CIRCLE",    "TEXT",   "INSERT",     "POLYLINE", "VERTEX", "SEQEND", "POINT",
      "SOLID",  "TRACE",   "DIMENSION", "BLOCK",  "LWPOLYLINE", "ENDBLK",   "ENDSEC", "MTEXT",  "HATCH",
      "SPLINE", "ELLIPSE", "ATTRIB",    "ATTDEF", "LEADER",     "3DFACE",   "XLINE",  "RAY"};
  return std::find(std::begin(names), std::end(names), entity) != std::end(names);
}

// Reads the file's groups and checks each before dxflib's parser gets it: every group is a code line (an
// integer from -5 to 1071) and a value line, no line is longer than dxflib's buffer or holds a NUL byte,
// and a count that dxflib sizes an array by is bounded by what the rest of the file can hold. dxflib pulls
// the checked groups (pull); at the first fault the file ends for it and the fault is the error. Only a
// small window of the file is held at a time: the file is neither read whole nor copied whole. Each
// checked group also passes the reader of the records dxflib does not hand over whole.
class group_reader {
 public:
  // `size` bounds the counts: every counted item takes at least one group of at least 4 bytes after it.
  group_reader(std::istream& source, std::uintmax_t size, std::vector<std::string>& skipped,
               dxf_entity_records& records)
      : source_(source),
        size_(std::min<std::uintmax_t>(size, dxf_max_file_bytes)),
        skipped_(skipped),
        records_(records) {}

  // Up to `n` bytes of checked groups; 0 at the end of the file or at the first fault.
  std::size_t pull(char* out, std::size_t n) {
    while (ready_ == handed_) {
      if (!error_.empty() || !fill()) return 0;
    }
    const std::size_t k = std::min(n, ready_ - handed_);
    std::memcpy(out, buffer_.data() + handed_, k);
    handed_ += k;
    return k;
  }

  // Checks the rest of the file that dxflib left unread (it stops at the EOF group) and what needs the
  // whole file: a section, the EOF group at the end. The error, empty for a sound file.
  std::string finish() {
    do {
      handed_ = ready_;  // dxflib is done: checked groups are let go unread
    } while (error_.empty() && fill());
    if (!error_.empty()) return error_;
    if (groups_ == 0 && !code_pending_) return fail("empty file");
    if (code_pending_) return fail("truncated: a group code without its value" + at_line(lines_));
    if (!seen_section_) return fail("no SECTION: not a DXF file");
    if (!last_was_eof_) return fail("truncated: the file does not end with EOF");
    return {};
  }

 private:
  // Lets go of what dxflib has taken, reads more and checks the whole lines in it; false at the end of
  // the file or at a fault.
  bool fill() {
    buffer_.erase(0, handed_);
    scan_ -= handed_;
    ready_ -= handed_;
    clean_to_ -= handed_;
    handed_ = 0;
    if (source_done_) return false;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    source_.read(buffer_.data() + old, static_cast<std::streamsize>(kChunk));
    const std::size_t got = static_cast<std::size_t>(source_.gcount());
    buffer_.resize(old + got);
    if (got == 0) source_done_ = true;
    read_ += got;
    if (read_ > dxf_max_file_bytes) return fail("file too large"), false;
    if (lines_ == 0 && buffer_.compare(0, 18, "AutoCAD Binary DXF") == 0)
      return fail("binary DXF files are not supported"), false;
    check_lines();
    return error_.empty();
  }

  void check_lines() {
    for (;;) {
      std::size_t end = buffer_.find('\n', scan_);
      std::size_t next = end + 1;
      if (end == std::string::npos) {
        if (buffer_.size() - scan_ > max_line_length) return void(fail("line too long" + at_line(lines_ + 1)));
        // The last line of a file may end without a line feed.
        if (!source_done_ || scan_ == buffer_.size()) return;
        end = next = buffer_.size();
      }
      const std::string_view line(buffer_.data() + scan_, end - scan_);
      scan_ = next;
      ++lines_;
      if (line.size() > max_line_length) return void(fail("line too long" + at_line(lines_)));
      if (holds_nul(end)) return void(fail("not a text file" + at_line(lines_)));
      if (!code_pending_) {
        if (trim(line).empty()) {
          // Blank lines may end a file; anywhere else a blank code line is a bad group code.
          if (blank_from_ == 0) blank_from_ = lines_;
          continue;
        }
        if (blank_from_ != 0) return void(fail("bad group code" + at_line(blank_from_)));
        if (!parse_int(trim(line), code_) || code_ < -5 || code_ > 1071)
          return void(fail("bad group code" + at_line(lines_)));
        code_pending_ = true;
        continue;
      }
      code_pending_ = false;
      ++groups_;
      if (!check_group(trim(line))) return;
      records_.group(static_cast<int>(code_), line);
      ready_ = scan_;
    }
  }

  // Whether the line just taken, which ends at `end`, holds a NUL byte. The lines before it hold none, so
  // the buffer is searched once up to its first NUL (or its end), not line by line.
  bool holds_nul(std::size_t end) {
    if (end > clean_to_) {
      const char* from = buffer_.data() + clean_to_;
      const void* nul = std::memchr(from, '\0', buffer_.size() - clean_to_);
      clean_to_ =
          nul != nullptr ? clean_to_ + static_cast<std::size_t>(static_cast<const char*>(nul) - from) : buffer_.size();
    }
    return end > clean_to_;
  }

  bool check_group(std::string_view value) {
    last_was_eof_ = false;
    if (code_ == 0) {
      assign_upper(entity_, value);
      last_was_eof_ = entity_ == "EOF";
      counted_ = has_count_codes(entity_);
      if (entity_ == "SECTION") seen_section_ = true;
      if (entity_ == "SECTION" || entity_ == "ENDSEC") section_.clear();
      if ((section_ == "ENTITIES" || section_ == "BLOCKS") && !is_collected(entity_) &&
          std::find(skipped_.begin(), skipped_.end(), entity_) == skipped_.end())
        skipped_.push_back(entity_);
    } else if (code_ == 2 && entity_ == "SECTION" && section_.empty()) {
      section_ = upper(value);
    } else if (counted_ && is_count_code(entity_, code_)) {
      long long count = 0;
      if (!parse_int(value, count) || count < 0 || static_cast<unsigned long long>(count) > size_ / 4) {
        fail("count out of range in " + entity_ + at_line(lines_));
        return false;
      }
    }
    return true;
  }

  std::string fail(std::string error) {
    error_ = std::move(error);
    return error_;
  }

  static constexpr std::size_t kChunk = 1 << 16;
  std::istream& source_;
  std::uintmax_t size_;
  std::vector<std::string>& skipped_;
  dxf_entity_records& records_;
  std::string buffer_;        // the window: bytes taken by dxflib, checked groups, then unchecked lines
  std::size_t handed_ = 0;    // end of the bytes dxflib has taken
  std::size_t ready_ = 0;     // end of the checked groups
  std::size_t scan_ = 0;      // start of the next unchecked line
  std::size_t clean_to_ = 0;  // the bytes before it hold no NUL (it is the first NUL, or the end)
  bool source_done_ = false;
  std::uintmax_t read_ = 0;
  std::size_t lines_ = 0;
  std::size_t groups_ = 0;
  std::size_t blank_from_ = 0;  // the first of a run of blank code lines, 0 when none
  bool code_pending_ = false;
  long long code_ = 0;
  std::string entity_;
  std::string section_;
  bool seen_section_ = false;
  bool last_was_eof_ = false;
  bool counted_ = false;  // the entity has groups that count items
  std::string error_;
};

dxf_point point(double x, double y, double z) { return {x, y, z}; }

// dxflib hands some entities over without groups we draw (a text's oblique angle, a dimension's block
// name); the parser still holds the entity's groups while it calls the collector, so they are read there.
class collector : public DL_CreationAdapter {
 public:
  collector(dxf_drawing& drawing, DL_Dxf& parser) : drawing_(drawing), parser_(parser) {}

  const std::vector<dxf_polyline_place>& lightweight_places() const { return lightweight_places_; }

  void setVariableString(const std::string& key, const std::string& value, int) override {
    if (key == "$ACADVER") drawing_.version = value;
    if (key == "$DWGCODEPAGE") drawing_.code_page = value;
  }
  void setVariableDouble(const std::string& key, double value, int) override {
    if (key == "$LTSCALE" && std::isfinite(value) && value > 0) drawing_.line_type_scale = value;
    if (key == "$DIMASZ" && std::isfinite(value) && value >= 0) arrow_size_ = value;
    if (key == "$DIMSCALE" && std::isfinite(value) && value > 0) arrow_scale_ = value;
    drawing_.arrow_size = arrow_size_ * arrow_scale_;
  }
  void addLayer(const DL_LayerData& data) override {
    dxf_layer layer;
    layer.name = data.name;
    layer.flags = data.flags;
    layer.color = getAttributes().getColor();
    layer.off = data.off || layer.color < 0;
    if (layer.color < 0) layer.color = -layer.color;
    layer.line_type = getAttributes().getLinetype();
    drawing_.layers.push_back(std::move(layer));
  }
  // dxflib reports a line type's dashes as it meets them and the line type itself at the record's end.
  void addLinetype(const DL_LinetypeData& data) override {
    dxf_line_type type{data.name, data.description, std::move(pending_dashes_)};
    pending_dashes_.clear();
    drawing_.line_types.push_back(std::move(type));
  }
  void addLinetypeDash(double length) override { pending_dashes_.push_back(length); }
  void addTextStyle(const DL_StyleData& data) override {
    dxf_text_style style;
    style.name = data.name;
    style.font_file = data.primaryFontFile;
    style.big_font_file = data.bigFontFile;
    if (std::isfinite(data.fixedTextHeight) && data.fixedTextHeight > 0) style.height = data.fixedTextHeight;
    if (std::isfinite(data.widthFactor) && data.widthFactor > 0) style.width_factor = data.widthFactor;
    if (std::isfinite(data.obliqueAngle)) style.oblique = data.obliqueAngle;
    drawing_.styles.push_back(std::move(style));
  }
  void addBlock(const DL_BlockData& data) override {
    drawing_.blocks.push_back({data.name, point(data.bpx, data.bpy, data.bpz), {}});
    in_block_ = true;
  }
  void endBlock() override { in_block_ = false; }

  void addLine(const DL_LineData& data) override {
    dxf_line line = common<dxf_line>();
    line.start = point(data.x1, data.y1, data.z1);
    line.end = point(data.x2, data.y2, data.z2);
    target().lines.push_back(std::move(line));
  }
  void addArc(const DL_ArcData& data) override {
    dxf_arc arc = common<dxf_arc>();
    arc.center = point(data.cx, data.cy, data.cz);
    arc.radius = data.radius;
    arc.start_angle = data.angle1;
    arc.end_angle = data.angle2;
    target().arcs.push_back(std::move(arc));
  }
  void addCircle(const DL_CircleData& data) override {
    dxf_circle circle = common<dxf_circle>();
    circle.center = point(data.cx, data.cy, data.cz);
    circle.radius = data.radius;
    target().circles.push_back(std::move(circle));
  }
  void addText(const DL_TextData& data) override {
    dxf_text text = common<dxf_text>();
    text.position = point(data.ipx, data.ipy, data.ipz);
    text.alignment = point(data.apx, data.apy, data.apz);
    text.height = data.height;
    text.x_scale = data.xScaleFactor;
    text.angle = data.angle * 180 / std::numbers::pi;  // dxflib gives text angles in radians
    text.horizontal = data.hJustification;
    text.vertical = data.vJustification;
    text.oblique = parser_.getRealValue(51, 0.0);
    text.generation = data.textGenerationFlags;
    text.text = data.text;
    text.style = data.style;
    target().texts.push_back(std::move(text));
  }
  // Polygon and polyface meshes (flags 16 and 64) hold faces, not an outline; they are skipped.
  // dxflib reports a LWPOLYLINE (which has a vertex count, group 90) with all its vertices at once and
  // a POLYLINE before its VERTEX records.
  void addPolyline(const DL_PolylineData& data) override {
    skip_vertices_ = (data.flags & (16 | 64)) != 0;
    if (skip_vertices_) {
      note_skipped("POLYLINE mesh");
      return;
    }
    dxf_polyline polyline = common<dxf_polyline>();
    polyline.closed = (data.flags & 1) != 0;
    polyline.world = (data.flags & 8) != 0;
    lightweight_ = parser_.hasValue(90);
    if (lightweight_) {
      elevation_ = parser_.getRealValue(38, 0.0);
      default_widths_[0] = default_widths_[1] = parser_.getRealValue(43, 0.0);
      lightweight_places_.push_back(
          {in_block_ ? static_cast<long>(drawing_.blocks.size()) - 1 : -1, target().polylines.size()});
    } else {
      elevation_ = parser_.getRealValue(30, 0.0);
      default_widths_[0] = parser_.getRealValue(40, 0.0);
      default_widths_[1] = parser_.getRealValue(41, 0.0);
    }
    target().polylines.push_back(std::move(polyline));
  }
  void addVertex(const DL_VertexData& data) override {
    auto& polylines = target().polylines;
    if (skip_vertices_ || polylines.empty()) return;
    dxf_vertex vertex{point(data.x, data.y, data.z), data.bulge, default_widths_[0], default_widths_[1]};
    if (!polylines.back().world) vertex.point.z = elevation_;
    if (!lightweight_) {
      vertex.start_width = parser_.getRealValue(40, default_widths_[0]);
      vertex.end_width = parser_.getRealValue(41, default_widths_[1]);
    }
    polylines.back().vertices.push_back(vertex);
  }
  void addPoint(const DL_PointData& data) override {
    dxf_point_entity entity = common<dxf_point_entity>();
    entity.position = point(data.x, data.y, data.z);
    target().points.push_back(std::move(entity));
  }
  void addSolid(const DL_SolidData& data) override { add_solid(data, false); }
  void addTrace(const DL_TraceData& data) override { add_solid(data, true); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { add_dimension(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { add_dimension(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { add_dimension(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { add_dimension(); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { add_dimension(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { add_dimension(); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { add_dimension(); }
  void addInsert(const DL_InsertData& data) override {
    dxf_insert insert = common<dxf_insert>();
    insert.block = data.name;
    insert.position = point(data.ipx, data.ipy, data.ipz);
    insert.scale = point(data.sx, data.sy, data.sz);
    insert.angle = data.angle;
    insert.columns = data.cols;
    insert.rows = data.rows;
    insert.column_spacing = data.colSp;
    insert.row_spacing = data.rowSp;
    target().inserts.push_back(std::move(insert));
  }

 private:
  template <typename T>
  T common() {
    T record;
    const DL_Attributes attributes = getAttributes();
    record.layer = intern(attributes.getLayer());
    record.line_type = intern(attributes.getLinetype());
    record.color = attributes.getColor();
    const double scale = attributes.getLinetypeScale();
    if (std::isfinite(scale) && scale > 0) record.line_type_scale = scale;
    if constexpr (std::is_base_of_v<dxf_planar, T>)
      record.extrusion =
          point(parser_.getRealValue(210, 0.0), parser_.getRealValue(220, 0.0), parser_.getRealValue(230, 1.0));
    return record;
  }
  void add_solid(const DL_TraceData& data, bool trace) {
    dxf_solid solid = common<dxf_solid>();
    for (int i = 0; i < 4; ++i) solid.corners[i] = point(data.x[i], data.y[i], data.z[i]);
    solid.trace = trace;
    target().solids.push_back(std::move(solid));
  }
  void add_dimension() {
    dxf_dimension dimension = common<dxf_dimension>();
    dimension.block = parser_.getStringValue(2, "");
    if (!dimension.block.empty()) target().dimensions.push_back(std::move(dimension));
  }
  void note_skipped(const std::string& name) {
    auto& skipped = drawing_.skipped;
    if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) skipped.push_back(name);
  }
  // Entities after one another mostly name the same layer and line type: those two are kept at hand.
  dxf_name intern(const std::string& text) {
    for (const auto& [name, pooled] : recent_)
      if (name == text) return pooled;
    const dxf_name pooled = drawing_.names->intern(text);
    recent_[next_recent_] = {text, pooled};
    next_recent_ = (next_recent_ + 1) % recent_.size();
    return pooled;
  }
  dxf_entities& target() { return in_block_ ? drawing_.blocks.back().entities : drawing_.entities; }

  dxf_drawing& drawing_;
  DL_Dxf& parser_;
  std::array<std::pair<std::string, dxf_name>, 2> recent_;
  std::size_t next_recent_ = 0;
  bool in_block_ = false;
  bool skip_vertices_ = false;
  bool lightweight_ = false;
  double elevation_ = 0;
  double default_widths_[2] = {0, 0};
  std::vector<double> pending_dashes_;
  std::vector<dxf_polyline_place> lightweight_places_;
  double arrow_size_ = 2.5;
  double arrow_scale_ = 1;
};

// Every INSERT and DIMENSION names a defined block. The blocks are found through their name index, so
// that the check stays proportional to the file however many blocks it defines.
std::string check_references(const dxf_drawing& drawing) {
  auto check = [&](const dxf_entities& entities) -> std::string {
    for (const dxf_insert& insert : entities.inserts)
      if (drawing.find_block(insert.block) == nullptr) return "INSERT of undefined block \"" + insert.block + "\"";
    for (const dxf_dimension& dimension : entities.dimensions)
      if (drawing.find_block(dimension.block) == nullptr)
        return "DIMENSION of undefined block \"" + dimension.block + "\"";
    return {};
  };
  std::string error = check(drawing.entities);
  for (const dxf_block& block : drawing.blocks)
    if (error.empty()) error = check(block.entities);
  return error;
}

// The iconv name of a $DWGCODEPAGE value ("ANSI_1252", "DOS850", ...); empty when the texts are UTF-8
// already or the code page is unknown to us (the texts then keep their bytes).
std::string iconv_name(const dxf_drawing& drawing) {
  // From AutoCAD 2007 (AC1021) on, DXF texts are UTF-8 whatever the code page says.
  if (drawing.version >= "AC1021" || drawing.code_page.empty()) return {};
  const std::string page = upper(drawing.code_page);
  for (const char* prefix : {"ANSI_", "DOS"}) {
    const std::size_t length = std::char_traits<char>::length(prefix);
    if (page.size() > length && page.compare(0, length, prefix) == 0) {
      const std::string number = page.substr(length);
      if (number == "65001") return {};
      if (number.find_first_not_of("0123456789") == std::string::npos) return "CP" + number;
    }
  }
  if (page.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + page.substr(8);
  return {};
}

// "\U+00E4" names a character by its code point in any DXF text.
std::string decode_unicode_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
      unsigned value = 0;
      auto [end, error] = std::from_chars(text.data() + i + 3, text.data() + i + 7, value, 16);
      if (error == std::errc() && end == text.data() + i + 7 && platform::is_scalar_value(value)) {
        platform::append_utf8(out, value);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void decode_texts(dxf_drawing& drawing) {
  const std::string from = iconv_name(drawing);
  auto decode_one = [&](std::string& text) {
    if (!from.empty()) {
      // A byte the code page leaves unassigned becomes "?"; other texts keep their place.
      auto converted = platform::iconv_convert(text, "UTF-8", from.c_str(), [](std::string& out, std::string_view) {
        out += '?';
        return std::size_t{1};
      });
      if (converted) text = std::move(*converted);
    }
    text = decode_unicode_escapes(text);
  };
  auto decode = [&](dxf_entities& entities) {
    for (dxf_text& text : entities.texts) decode_one(text.text);
    for (dxf_mtext& mtext : entities.mtexts) decode_one(mtext.text);
  };
  decode(drawing.entities);
  for (dxf_block& block : drawing.blocks) decode(block.entities);
}

}  // namespace

dxf_read_result read_dxf_stream(std::istream& in, std::uintmax_t size, dxf_drawing& drawing) {
  drawing = {};
  dxf_read_result result;
  if (size > dxf_max_file_bytes) return {false, "file too large"};
  std::vector<std::string> skipped;
  dxf_entity_records records(*drawing.names);
  group_reader groups(in, size, skipped, records);
  // dxflib reads the checked groups as a C stream: its line reading there is the faster of its two.
  cookie_io_functions_t functions{};
  functions.read = [](void* cookie, char* out, std::size_t n) -> ssize_t {
    return static_cast<ssize_t>(static_cast<group_reader*>(cookie)->pull(out, n));
  };
  FILE* checked = fopencookie(&groups, "r", functions);
  if (checked == nullptr) return {false, "cannot read the file"};
  try {
    DL_Dxf parser;
    collector sink(drawing, parser);
    // An empty stream readies the parser for a file, as its own reading does first.
    std::istringstream nothing;
    parser.in(nothing, &sink);
    while (parser.readDxfGroups(checked, &sink)) {
    }
    result.error = groups.finish();
    if (result.error.empty()) {
      records.add_to(drawing, sink.lightweight_places());
      drawing.index_blocks();
      result.error = check_references(drawing);
      for (std::string& name : skipped) drawing.skipped.push_back(std::move(name));
      decode_texts(drawing);
      // The drawing is complete: its lists cost what they hold.
      drawing.entities.release_spare_pages();
      for (dxf_block& block : drawing.blocks) block.entities.release_spare_pages();
    }
  } catch (const std::exception& e) {
    result.error = std::string("DXF parser failed: ") + e.what();
  }
  std::fclose(checked);
  if (result.error.empty() && in.bad()) result.error = "read error";
  result.ok = result.error.empty();
  if (!result.ok) drawing = {};
  return result;
}

dxf_read_result read_dxf_text(std::string_view text, dxf_drawing& drawing) {
  // Read in place: a stream over the caller's text, not a copy of it.
  struct view_buffer : std::streambuf {
    explicit view_buffer(std::string_view text) {
      char* begin = const_cast<char*>(text.data());  // only ever read
      setg(begin, begin, begin + text.size());
    }
  } buffer(text);
  std::istream in(&buffer);
  return read_dxf_stream(in, text.size(), drawing);
}

dxf_read_result read_dxf_file(const std::filesystem::path& path, dxf_drawing& drawing) {
  drawing = {};
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return {false, "cannot read " + path.string() + ": " + error.message()};
  if (size > dxf_max_file_bytes) return {false, "file too large: " + path.string()};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, "cannot read " + path.string()};
  return read_dxf_stream(in, size, drawing);
}

}  // namespace qndxf
