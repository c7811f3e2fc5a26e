// A walk over the groups of the ENTITIES and BLOCKS sections, one entity record at a time. Counts that a
// record announces are never trusted: every list grows only by the groups that are there.
#include "outside/dxf/dxf_entity_records.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace qndxf {
namespace {

// One code with its value. The value is a view, so a group lasts only as long as the text behind
// it; for a record that is values_, until the next record clears it.
struct group {
  int code = 0;
  std::string_view value;
};

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// A number from the start of the text; what follows it is ignored, so "2.5 mm" gives 2.5.
// std::from_chars refuses a leading plus, hence the strip. Empty, unreadable or out-of-range text
// gives the fallback, but "inf" and "nan" are read as such, so a caller that needs a finite value
// must check.
double real(std::string_view text, double fallback = 0) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : fallback;
}

// The first parse stops at a decimal point, so "1.0" gives 1 and "2.9" gives 2. The second, as a
// real, is reached by texts the first refuses: ".5" gives 0.
long integer(std::string_view text, long fallback = 0) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc()) return value;
  // Some writers put integers as reals ("1.0").
  const double as_real = real(text, static_cast<double>(fallback));
  // The bound keeps the cast within a 32-bit long, which some platforms have. A NaN fails the
  // comparison and so gives the fallback as well.
  return std::abs(as_real) < 2e9 ? static_cast<long>(as_real) : fallback;
}

// Text values keep their spaces (an MTEXT is split into pieces anywhere); only the line end goes.
std::string_view text_value(std::string_view value) {
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
  return value;
}

// The groups of one entity record, without its leading 0 group.
using record = std::vector<group>;

// What every entity carries; true when the group was one of these. The extrusion direction is kept by
// the entities that lie in a plane.
template <typename T>
bool common_group(const group& g, T& entity, dxf_name_pool& names) {
  switch (g.code) {
    case 8:
      // Interning gives entities on one layer the same pointer, and the name then no longer
      // depends on the record's text.
      entity.layer = names.intern(trim(g.value));
      return true;
    case 6:
      entity.line_type = names.intern(trim(g.value));
      return true;
    case 62:
      entity.color = static_cast<std::int32_t>(integer(g.value, 256));
      return true;
    case 48: {
      const double scale = real(g.value, 1);
      // A zero, negative, infinite or NaN scale is passed over, and the entity keeps the 1 it
      // started with.
      if (std::isfinite(scale) && scale > 0) entity.line_type_scale = scale;
      return true;
    }
    case 210:
    case 220:
    case 230:
      // Types without an extrusion still report these groups as taken, so that no reader mistakes
      // them for its own.
      if constexpr (std::is_base_of_v<dxf_planar, T>) {
        double& axis = g.code == 210 ? entity.extrusion.x : g.code == 220 ? entity.extrusion.y : entity.extrusion.z;
        // An unreadable axis falls back to its part of (0, 0, 1), the direction an entity has when
        // the record gives none.
        axis = real(g.value, g.code == 230 ? 1 : 0);
      }
      return true;
    default:
      return false;
  }
}

template <typename T>
T with_defaults() {
  // The names used when a record has no group 8 or 6. They point at literals and not into the
  // pool, so they equal a pooled name of the same text but differ from it in identity().
  T entity;
  entity.layer = "0";
  entity.line_type = "BYLAYER";
  return entity;
}

// Sets the coordinate of `p` that a 10/20/30-style code names (base 10 gives 10, 20, 30).
bool coordinate(const group& g, int base, dxf_point& p) {
  // Returns whether the code was one of the three, so that calls can be chained with ||: base 10,
  // then base 11 for 11, 21 and 31, and the first that fits ends the chain.
  if (g.code == base)
    p.x = real(g.value);
  else if (g.code == base + 10)
    p.y = real(g.value);
  else if (g.code == base + 20)
    p.z = real(g.value);
  else
    return false;
  return true;
}

dxf_mtext read_mtext(const record& groups, dxf_name_pool& names) {
  auto mtext = with_defaults<dxf_mtext>();
  // The closing piece waits here until all groups are seen, so that it ends the text even when a
  // group 1 stands before a group 3.
  std::string last;
  for (const group& g : groups) {
    if (common_group(g, mtext, names) || coordinate(g, 10, mtext.position) || coordinate(g, 11, mtext.direction))
      continue;
    switch (g.code) {
      case 40:
        mtext.height = real(g.value);
        break;
      case 41:
        mtext.width = real(g.value);
        break;
      case 44:
        mtext.line_spacing = real(g.value, 1);
        break;
      case 50:
        mtext.angle = real(g.value);
        break;
      case 71:
        mtext.attachment = static_cast<std::int32_t>(integer(g.value, 1));
        break;
      case 7:
        mtext.style = std::string(trim(g.value));
        break;
      case 3:
        // Pieces are joined exactly as they come: a space at the end of one may be the only one
        // between two words.
        mtext.text += text_value(g.value);
        break;
      case 1:
        last = std::string(text_value(g.value));
        break;
      default:
        break;
    }
  }
  mtext.text += last;
  return mtext;
}

// TEXT-like placement of an ATTRIB; its vertical justification is group 74, not 73.
dxf_text read_attribute(const record& groups, dxf_name_pool& names) {
  auto text = with_defaults<dxf_text>();
  // Holds when the record has no group 7; a later one replaces it.
  text.style = "STANDARD";
  for (const group& g : groups) {
    if (common_group(g, text, names) || coordinate(g, 10, text.position) || coordinate(g, 11, text.alignment)) continue;
    switch (g.code) {
      case 1:
        text.text = std::string(text_value(g.value));
        break;
      case 7:
        text.style = std::string(trim(g.value));
        break;
      case 40:
        text.height = real(g.value);
        break;
      case 41:
        text.x_scale = real(g.value, 1);
        break;
      case 50:
        text.angle = real(g.value);
        break;
      case 51:
        text.oblique = real(g.value);
        break;
      case 71:
        text.generation = static_cast<std::int32_t>(integer(g.value));
        break;
      case 72:
        text.horizontal = static_cast<std::int32_t>(integer(g.value));
        break;
      case 74:
        text.vertical = static_cast<std::int32_t>(integer(g.value));
        break;
      default:
        break;
    }
  }
  return text;
}

// The first group 70 decides, by its lowest bit: 9 (8 + 1) is invisible, 8 is not. A record
// without the group counts as visible.
bool attribute_invisible(const record& groups) {
  for (const group& g : groups)
    if (g.code == 70) return (integer(g.value) & 1) != 0;
  return false;
}

// SPLINE: 70 flags, 71 degree, 40 knots, 41 weights, 10 control points, 11 fit points.
void spline_group(const group& g, dxf_spline& spline) {
  switch (g.code) {
    case 70:
      spline.flags = static_cast<std::int32_t>(integer(g.value));
      break;
    case 71:
      spline.degree = static_cast<std::int32_t>(integer(g.value, 3));
      break;
    case 40:
      spline.knots.push_back(real(g.value));
      break;
    case 41:
      // An unreadable weight still takes its place as 1, since weights are matched to control
      // points by position.
      spline.weights.push_back(real(g.value, 1));
      break;
    case 10:
      // A 10 opens a new point, and the 20 and 30 after it fill in the last one opened. A 20 or 30
      // before the first 10 has no point to go to and is dropped. Fit points work the same way
      // with 11, 21 and 31.
      spline.control_points.push_back({real(g.value), 0, 0});
      break;
    case 20:
      if (!spline.control_points.empty()) spline.control_points.back().y = real(g.value);
      break;
    case 30:
      if (!spline.control_points.empty()) spline.control_points.back().z = real(g.value);
      break;
    case 11:
      spline.fit_points.push_back({real(g.value), 0, 0});
      break;
    case 21:
      if (!spline.fit_points.empty()) spline.fit_points.back().y = real(g.value);
      break;
    case 31:
      if (!spline.fit_points.empty()) spline.fit_points.back().z = real(g.value);
      break;
    default:
      break;
  }
}

dxf_spline read_spline(const record& groups, dxf_name_pool& names) {
  auto spline = with_defaults<dxf_spline>();
  for (const group& g : groups)
    if (!common_group(g, spline, names)) spline_group(g, spline);
  return spline;
}

dxf_ellipse read_ellipse(const record& groups, dxf_name_pool& names) {
  auto ellipse = with_defaults<dxf_ellipse>();
  // A record without group 42 is a full ellipse; the 0 that the struct starts with would leave a
  // sweep of nothing.
  ellipse.end = 2 * std::numbers::pi;
  for (const group& g : groups) {
    if (common_group(g, ellipse, names) || coordinate(g, 10, ellipse.center) || coordinate(g, 11, ellipse.major))
      continue;
    if (g.code == 40) ellipse.ratio = real(g.value, 1);
    if (g.code == 41) ellipse.start = real(g.value);
    if (g.code == 42) ellipse.end = real(g.value, 2 * std::numbers::pi);
  }
  return ellipse;
}

dxf_leader read_leader(const record& groups, dxf_name_pool& names) {
  auto leader = with_defaults<dxf_leader>();
  for (const group& g : groups) {
    if (common_group(g, leader, names)) continue;
    switch (g.code) {
      case 71:
        // A missing or unreadable group leaves the arrow head on; only a number that reads as 0
        // takes it off.
        leader.arrow = integer(g.value, 1) != 0;
        break;
      case 72:
        leader.spline = integer(g.value) == 1;
        break;
      case 10:
        leader.vertices.push_back({real(g.value), 0, 0});
        break;
      case 20:
        if (!leader.vertices.empty()) leader.vertices.back().y = real(g.value);
        break;
      case 30:
        if (!leader.vertices.empty()) leader.vertices.back().z = real(g.value);
        break;
      default:
        break;
    }
  }
  return leader;
}

dxf_face read_face(const record& groups, dxf_name_pool& names) {
  auto face = with_defaults<dxf_face>();
  for (const group& g : groups) {
    if (common_group(g, face, names)) continue;
    if (g.code == 70) face.invisible_edges = static_cast<std::int32_t>(integer(g.value));
    // Corner i takes the codes 10 + i, 20 + i and 30 + i, so 13, 23 and 33 set the fourth. No code
    // fits two corners, so each group can be offered to all four.
    for (int i = 0; i < 4; ++i) coordinate(g, 10 + i, face.corners[i]);
  }
  return face;
}

dxf_xline read_xline(const record& groups, bool ray, dxf_name_pool& names) {
  auto xline = with_defaults<dxf_xline>();
  xline.ray = ray;
  for (const group& g : groups)
    if (!common_group(g, xline, names) && !coordinate(g, 10, xline.start)) coordinate(g, 11, xline.direction);
  return xline;
}

// HATCH: a header, the boundary loops, then the pattern. The loops are read by their structure (each
// edge type has its own groups), so that the codes they share with the header and pattern do not mix.
class hatch_reader {
 public:
  // Keeps references only: the record and the pool must outlive the reader. The position moves
  // forward and is not reset, so one reader serves for one read().
  hatch_reader(const record& groups, dxf_name_pool& names) : groups_(groups), names_(names) {}

  dxf_hatch read() {
    auto hatch = with_defaults<dxf_hatch>();
    // Each turn consumes at least one group, so the loop ends. read_loops and read_pattern move
    // the same position on; where they stop early, the rest of their groups come back through this
    // switch, and those it does not know are skipped.
    while (at_ < groups_.size()) {
      const group& g = groups_[at_++];
      if (common_group(g, hatch, names_)) continue;
      switch (g.code) {
        case 30:
          hatch.elevation = real(g.value);
          break;
        case 2:
          hatch.pattern = upper(trim(g.value));
          break;
        case 70:
          hatch.solid = integer(g.value) != 0;
          break;
        case 91:
          read_loops(hatch, integer(g.value));
          break;
        case 52:
          hatch.pattern_angle = real(g.value);
          break;
        case 41:
          hatch.pattern_scale = real(g.value, 1);
          break;
        case 78:
          read_pattern(hatch, integer(g.value));
          break;
        default:
          break;
      }
    }
    return hatch;
  }

 private:
  // The next group if it has `code`; otherwise the position stays.
  const group* take(int code) {
    if (at_ < groups_.size() && groups_[at_].code == code) return &groups_[at_++];
    return nullptr;
  }
  // The fallback serves both for a missing group and for one that is there but unreadable.
  double take_real(int code, double fallback = 0) {
    const group* g = take(code);
    return g != nullptr ? real(g->value, fallback) : fallback;
  }
  long take_int(int code, long fallback = 0) {
    const group* g = take(code);
    return g != nullptr ? integer(g->value, fallback) : fallback;
  }
  // A count no larger than what the groups left could hold.
  std::size_t bounded(long count) const {
    // Checked before the cast, which would turn -1 into a huge count. Every counted item needs at
    // least one group, so a count of 1000000 with 12 groups left becomes 12 and loses nothing.
    if (count <= 0) return 0;
    return std::min(static_cast<std::size_t>(count), groups_.size() - at_);
  }

  void read_loops(dxf_hatch& hatch, long count) {
    for (std::size_t i = 0, n = bounded(count); i < n && at_ < groups_.size(); ++i) {
      const group* flags = take(92);
      // Without the 92 the form of the loop is unknown. The loops read so far stay in the hatch.
      if (flags == nullptr) return;
      dxf_hatch_loop loop;
      loop.flags = static_cast<std::int32_t>(integer(flags->value));
      // Bit 2 tells which groups follow: flags of 7 (1 + 2 + 4) mean a vertex list, flags of 5 a
      // list of edges.
      if ((loop.flags & 2) != 0) {
        read_polyline_loop(loop);
      } else {
        // A failed edge ends the list, but the edges before it are kept and the loop is still
        // added below.
        const std::size_t edges = bounded(take_int(93));
        for (std::size_t e = 0; e < edges; ++e)
          if (!read_edge(loop)) break;
      }
      // The boundary objects the loop came from: handles, nothing to draw.
      const std::size_t sources = bounded(take_int(97));
      // The condition does the work: it takes one handle per turn and stops at the first group
      // that is not a 330. Handles left standing would hide the 92 of the next loop.
      for (std::size_t s = 0; s < sources && take(330) != nullptr; ++s) {
      }
      hatch.loops.push_back(std::move(loop));
    }
  }

  void read_polyline_loop(dxf_hatch_loop& loop) {
    // The groups are expected in the order 72, 73, 93, then the vertices, since take looks only at
    // the next group.
    const bool has_bulge = take_int(72) != 0;
    // Taken although its value is dropped: left in place, it would keep the 93 from being found,
    // and the loop would have no vertices.
    take(73);  // closed: a boundary always is
    const std::size_t vertices = bounded(take_int(93));
    for (std::size_t v = 0; v < vertices; ++v) {
      const group* x = take(10);
      if (x == nullptr) return;
      dxf_vertex vertex;
      vertex.point.x = real(x->value);
      vertex.point.y = take_real(20);
      // A vertex without its own 42 is followed by a straight piece, as the fallback is 0.
      if (has_bulge) vertex.bulge = take_real(42);
      loop.vertices.push_back(vertex);
    }
  }

  // Reads one edge by its type, in the fixed order of that type's groups. False means that no edge
  // could be read, and the caller then stops.
  bool read_edge(dxf_hatch_loop& loop) {
    const group* type = take(72);
    if (type == nullptr) return false;
    dxf_hatch_edge edge;
    switch (integer(type->value)) {
      case 1:
        edge.type = dxf_hatch_edge::line;
        // The order matters, as each call moves the position. Values in braces are evaluated from
        // left to right, so the 10 is taken before the 20; arguments in parentheses would not
        // promise that.
        edge.start = {take_real(10), take_real(20), 0};
        edge.end = {take_real(11), take_real(21), 0};
        break;
      case 2:
        edge.type = dxf_hatch_edge::arc;
        edge.start = {take_real(10), take_real(20), 0};
        edge.radius = take_real(40);
        edge.start_angle = take_real(50);
        edge.end_angle = take_real(51);
        // An arc that does not state its direction runs counter-clockwise.
        edge.counter_clockwise = take_int(73, 1) != 0;
        break;
      case 3:
        edge.type = dxf_hatch_edge::elliptic_arc;
        edge.start = {take_real(10), take_real(20), 0};
        edge.end = {take_real(11), take_real(21), 0};
        // The axis ratio; a missing one gives 1, a circle, where 0 would flatten the ellipse to a
        // line.
        edge.radius = take_real(40, 1);
        edge.start_angle = take_real(50);
        edge.end_angle = take_real(51);
        edge.counter_clockwise = take_int(73, 1) != 0;
        break;
      case 4:
        edge.type = dxf_hatch_edge::spline;
        read_spline_edge(edge.curve);
        break;
      default:
        // The groups of an unknown type cannot be told apart from those of the next edge, so
        // reading stops here.
        return false;
    }
    loop.edges.push_back(std::move(edge));
    return true;
  }

  void read_spline_edge(dxf_spline& curve) {
    curve.degree = static_cast<std::int32_t>(take_int(94, 3));
    const bool rational = take_int(73) != 0;
    const bool periodic = take_int(74) != 0;
    // The two separate groups become the bits a SPLINE entity has in its group 70: rational and
    // periodic together give 6.
    curve.flags = (rational ? 4 : 0) | (periodic ? 2 : 0);
    // Both counts stand ahead of both lists, so they are taken before the first knot is read.
    const std::size_t knots = bounded(take_int(95));
    const std::size_t controls = bounded(take_int(96));
    for (std::size_t k = 0; k < knots; ++k) {
      const group* g = take(40);
      if (g == nullptr) break;
      curve.knots.push_back(real(g->value));
    }
    for (std::size_t c = 0; c < controls; ++c) {
      const group* x = take(10);
      if (x == nullptr) break;
      curve.control_points.push_back({real(x->value), take_real(20), 0});
      // The weight is optional and follows its own point, so it is tried after each one. Without
      // it the next group is already the 10 of the next point.
      if (const group* w = take(42)) curve.weights.push_back(real(w->value, 1));
    }
    const std::size_t fits = bounded(take_int(97));
    for (std::size_t f = 0; f < fits; ++f) {
      const group* x = take(11);
      if (x == nullptr) break;
      curve.fit_points.push_back({real(x->value), take_real(21), 0});
    }
    // The start tangent (12, 22) and the end tangent (13, 23) are not kept, but they must be
    // passed over so that the next edge finds its 72 and the loop its 97.
    for (int tangent_code : {12, 13})
      if (take(tangent_code) != nullptr) take(tangent_code + 10);
    // Weights on a curve that calls itself not rational do not count; an empty list stands for all
    // 1.
    if (!rational) curve.weights.clear();
  }

  // Each line begins with its angle (53), followed by base, offset, dash count and dashes in that
  // order. A missing 53 ends the pattern with the lines read so far; a short dash list is kept as
  // far as it goes.
  void read_pattern(dxf_hatch& hatch, long count) {
    for (std::size_t i = 0, n = bounded(count); i < n; ++i) {
      const group* angle = take(53);
      if (angle == nullptr) return;
      dxf_pattern_line line;
      line.angle = real(angle->value);
      line.base = {take_real(43), take_real(44), 0};
      line.offset = {take_real(45), take_real(46), 0};
      const std::size_t dashes = bounded(take_int(79));
      for (std::size_t d = 0; d < dashes; ++d) {
        const group* dash = take(49);
        if (dash == nullptr) break;
        line.dashes.push_back(real(dash->value));
      }
      hatch.pattern_lines.push_back(std::move(line));
    }
  }

  const record& groups_;
  dxf_name_pool& names_;
  // The next group to read, shared by all the methods: what one of them takes, the next does not
  // see.
  std::size_t at_ = 0;
};

// LWPOLYLINE widths: 43 for all, or 40 and 41 after a vertex's 10/20.
std::vector<std::pair<double, double>> lightweight_widths(const record& groups) {
  std::vector<std::pair<double, double>> widths;
  double constant = 0;
  for (const group& g : groups) {
    if (g.code == 43) constant = real(g.value);
    // One entry per vertex, so that the length can later be compared with the polyline's. With a
    // 43 of 0.5, two vertices and a 40 of 1 after the second, the result is (0.5, 0.5) and (1,
    // 0.5). A 40 or 41 before the first vertex belongs to none and is ignored.
    if (g.code == 10) widths.emplace_back(constant, constant);
    if (g.code == 40 && !widths.empty()) widths.back().first = real(g.value);
    if (g.code == 41 && !widths.empty()) widths.back().second = real(g.value);
  }
  // A constant width given after the vertices still holds for every vertex without its own.
  for (auto& [start, end] : widths) {
    if (start == 0 && end == 0) start = end = constant;
  }
  return widths;
}

bool has_code(const record& groups, int code) {
  return std::any_of(groups.begin(), groups.end(), [code](const group& g) { return g.code == code; });
}

// The records whose groups are kept until they end: what the readers above take, the BLOCK record
// (its name) and LWPOLYLINE (its widths).
bool kept(const std::string& type) {
  // The names are upper case, as the caller has already made the type. A reader added to
  // end_record needs its type here too, or its groups are not kept and the record is dropped.
  static const char* const names[] = {"BLOCK", "LWPOLYLINE", "MTEXT",  "ATTRIB", "SPLINE", "ELLIPSE",
                                      "HATCH", "LEADER",     "3DFACE", "XLINE",  "RAY"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return type == name; });
}

}  // namespace

// Takes the file's groups one by one. A 0 group closes the record before it and opens the next;
// the others are stored if the open record is of a kept type.
void dxf_entity_records::group(int code, std::string_view value) {
  if (code != 0) {
    if (code == 2 && in_section_head_) section_ = upper(trim(value));
    if (keep_) {
      // An offset and a size instead of a view: values_ may move its text as it grows, which would
      // leave earlier views dangling.
      groups_.push_back({code, values_.size(), value.size()});
      values_.append(value);
    }
    return;
  }
  // Must come first: it still needs the type, groups and values of the record that ends, all of
  // which are replaced below.
  end_record();
  value = trim(value);
  type_.assign(value);
  for (char& c : type_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  keep_ = kept(type_);
  in_section_head_ = type_ == "SECTION";
  values_.clear();
  groups_.clear();
}

dxf_entities& dxf_entity_records::current() {
  // -1 stands for the drawing's own entities, outside any block.
  const long block = in_block_ ? block_ordinal_ : -1;
  // Only the last container is compared, so a new one opens whenever the place changes. Returning
  // to an earlier place gives it a second container, and add_to joins the two.
  if (containers_.empty() || containers_.back().block != block)
    containers_.push_back({block, in_block_ ? block_name_ : std::string(), {}});
  return containers_.back().entities;
}

void dxf_entity_records::end_record() {
  // Tested before keep_, since ENDBLK is not a kept type and would otherwise leave the block open.
  if (type_ == "ENDBLK") in_block_ = false;
  if (!keep_) return;
  record groups;
  groups.reserve(groups_.size());
  // Views can be made now that values_ is complete. They hold until the next record clears it, so
  // the readers copy whatever text they keep.
  for (const kept_group& g : groups_) groups.push_back({g.code, std::string_view(values_).substr(g.offset, g.size)});
  if (type_ == "BLOCK") {
    // Every BLOCK record counts, even one without a name, because add_to first tries this number
    // as the block's place in the drawing.
    ++block_ordinal_;
    in_block_ = true;
    block_name_.clear();
    for (const auto& g : groups)
      if (g.code == 2) block_name_ = trim(g.value);
    return;
  }
  // dxflib reports a LWPOLYLINE in whatever section it stands.
  if (type_ == "LWPOLYLINE") {
    // A record without a vertex count gets no number, so it does not shift the places of the
    // polylines after it.
    if (!has_code(groups, 90)) return;
    auto widths = lightweight_widths(groups);
    // Counted before the widths are looked at: a polyline without widths still takes a place in
    // the list that add_to is given.
    const std::size_t place = lightweight_count_++;
    const bool any =
        std::any_of(widths.begin(), widths.end(), [](const auto& w) { return w.first != 0 || w.second != 0; });
    // Lists of zeros are not stored, as a vertex has zero widths to begin with.
    if (any) widths_.emplace_back(place, std::move(widths));
    return;
  }
  // Checked after LWPOLYLINE, which is numbered in any section; the other types count only in
  // these two.
  if (section_ != "ENTITIES" && section_ != "BLOCKS") return;
  if (type_ == "MTEXT")
    current().mtexts.push_back(read_mtext(groups, names_));
  else if (type_ == "ATTRIB" && !attribute_invisible(groups))
    current().texts.push_back(read_attribute(groups, names_));
  else if (type_ == "SPLINE")
    current().splines.push_back(read_spline(groups, names_));
  else if (type_ == "ELLIPSE")
    current().ellipses.push_back(read_ellipse(groups, names_));
  else if (type_ == "HATCH")
    current().hatches.push_back(hatch_reader(groups, names_).read());
  else if (type_ == "LEADER")
    current().leaders.push_back(read_leader(groups, names_));
  else if (type_ == "3DFACE")
    current().faces.push_back(read_face(groups, names_));
  else if (type_ == "XLINE" || type_ == "RAY")
    current().xlines.push_back(read_xline(groups, type_ == "RAY", names_));
}

namespace {

// An empty list takes the records' list whole: moving them one by one would hold both lists at once.
template <typename T>
void append(dxf_list<T>& to, dxf_list<T>& from) {
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  // A list that already has items keeps them in front, and the records' items follow in file
  // order.
  for (T& item : from) to.push_back(std::move(item));
  from.clear();
}

}  // namespace

// Called once all groups have been passed in and the drawing has its blocks and polylines.
// Collected entities go to their blocks first, then the widths to the polylines, where
// `lightweight` gives the place of each numbered LWPOLYLINE.
void dxf_entity_records::add_to(dxf_drawing& drawing, const std::vector<dxf_polyline_place>& lightweight) {
  // The last record may have no 0 group after it to close it. Clearing keep_ afterwards stops a
  // later 0 group from adding the same record again.
  end_record();
  keep_ = false;
  std::unordered_map<std::string, std::size_t> block_index;
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i) block_index.emplace(upper(drawing.blocks[i].name), i);
  for (container& from : containers_) {
    dxf_entities* to = nullptr;
    if (from.block < 0) {
      to = &drawing.entities;
    } else {
      // dxflib fills the blocks in the file's order; a name that does not match its place (a block
      // dxflib left out) is looked up by name.
      const std::size_t ordinal = static_cast<std::size_t>(from.block);
      // The place is tried before the name, so that two blocks of the same name each get their own
      // entities. The index knows only the first of them.
      if (ordinal < drawing.blocks.size() && drawing.blocks[ordinal].name == from.name) {
        to = &drawing.blocks[ordinal].entities;
      } else if (auto it = block_index.find(upper(from.name)); it != block_index.end()) {
        to = &drawing.blocks[it->second].entities;
      }
    }
    // A block found neither by place nor by name has nowhere to put its entities, and they go when
    // the containers are cleared.
    if (to == nullptr) continue;
    append(to->mtexts, from.entities.mtexts);
    append(to->texts, from.entities.texts);
    append(to->splines, from.entities.splines);
    append(to->ellipses, from.entities.ellipses);
    append(to->hatches, from.entities.hatches);
    append(to->leaders, from.entities.leaders);
    append(to->faces, from.entities.faces);
    append(to->xlines, from.entities.xlines);
  }
  containers_.clear();
  for (const auto& [place_index, widths] : widths_) {
    // The places were stored in rising order, so once one lies beyond the list, all later ones do
    // too.
    if (place_index >= lightweight.size()) break;
    const dxf_polyline_place place = lightweight[place_index];
    dxf_entities* container = nullptr;
    // A negative block means the drawing itself, as in the containers. A block number or polyline
    // index out of range leaves the widths unused.
    if (place.block < 0)
      container = &drawing.entities;
    else if (static_cast<std::size_t>(place.block) < drawing.blocks.size())
      container = &drawing.blocks[static_cast<std::size_t>(place.block)].entities;
    if (container == nullptr || place.index >= container->polylines.size()) continue;
    auto& vertices = container->polylines[place.index].vertices;
    if (vertices.size() != widths.size()) continue;  // not the polyline these widths belong to
    for (std::size_t i = 0; i < widths.size(); ++i) {
      vertices[i].start_width = widths[i].first;
      vertices[i].end_width = widths[i].second;
    }
  }
  // Emptied like the containers, so that a second call does not apply the same widths again.
  widths_.clear();
}

}  // namespace qndxf
