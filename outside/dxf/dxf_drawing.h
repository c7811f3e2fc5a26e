// What a DXF drawing holds once read: layers, line types, blocks and the entities of the drawing and of
// each block, as plain records that do not depend on the parser underneath.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "outside/dxf/dxf_list.h"

namespace qndxf {

// A table name an entity refers to (its layer, its line type): a pointer to the name held once in the
// drawing's name pool, so that a million entities on one layer do not carry a million copies of its name.
// It reads as a std::string_view and compares with any text; it can be given a string literal. A name
// lives as long as the drawing it was read into (or a copy of it).
class dxf_name {
 public:
  dxf_name() = default;
  template <std::size_t N>
  dxf_name(const char (&literal)[N]) : text_(literal) {}  // NOLINT: literals live for ever

  std::string_view view() const { return text_ != nullptr ? std::string_view(text_) : std::string_view(); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  bool empty() const { return text_ == nullptr || *text_ == '\0'; }
  // Equal names of one pool are one pointer: a cheap key for look-ups during a drawing.
  const void* identity() const { return text_; }

  friend bool operator==(const dxf_name& name, std::string_view text) { return name.view() == text; }
  friend std::ostream& operator<<(std::ostream& out, const dxf_name& name) { return out << name.view(); }

 private:
  friend class dxf_name_pool;
  struct pooled {};
  dxf_name(const char* text, pooled) : text_(text) {}
  const char* text_ = nullptr;
};

// The names of one drawing, each held once; names handed out stay valid as long as the pool.
class dxf_name_pool {
 public:
  dxf_name intern(std::string_view text);

 private:
  std::deque<std::string> names_;  // a deque never moves its strings, so their texts stay put
  std::unordered_set<std::string_view> index_;
};

struct dxf_point {
  double x = 0;
  double y = 0;
  double z = 0;
};

// What every entity carries: layer, line type ("BYLAYER" when the file names none) and colour number
// (256 by layer, 0 by block). Kept small: a drawing may hold millions of LINEs, and each pays for every
// field here.
struct dxf_common {
  dxf_name layer;
  dxf_name line_type;
  std::int32_t color = 256;
  double line_type_scale = 1;  // group 48, times the drawing's $LTSCALE
};

// Entities that lie in a plane (arcs, circles, 2D polylines, TEXT, INSERT, SOLID, TRACE, HATCH) give their
// points in the object coordinate system of their extrusion direction (group 210), placed by the
// arbitrary-axis rule; (0, 0, -1) is the mirror image of a part. ELLIPSE and MTEXT give world
// points and take the direction as their plane's normal. (A LINE's points are world points whatever its
// extrusion, so it does not carry one.)
struct dxf_planar : dxf_common {
  dxf_point extrusion{0, 0, 1};
};

struct dxf_line : dxf_common {
  dxf_point start;
  dxf_point end;
};

// Angles in degrees, counter-clockwise from start to end.
struct dxf_arc : dxf_planar {
  dxf_point center;
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;
};

struct dxf_circle : dxf_planar {
  dxf_point center;
  double radius = 0;
};

// TEXT, and ATTRIB (the attributes following an INSERT, drawn at their own placement).
struct dxf_text : dxf_planar {
  dxf_point position;
  // The alignment point, which places the text when a justification other than left/baseline is set.
  dxf_point alignment;
  double height = 0;
  double x_scale = 1;
  double angle = 0;  // degrees
  std::int32_t horizontal = 0;
  std::int32_t vertical = 0;
  double oblique = 0;           // degrees, slant of the characters
  std::int32_t generation = 0;  // 2 backwards, 4 upside down
  std::string text;             // UTF-8 once read
  std::string style;
};

// POLYLINE with its VERTEX sequence, or LWPOLYLINE. A bulge is the tangent of a quarter of the arc
// angle to the next vertex (0 for a straight piece).
// Widths are the outline's width at the vertex and at the next one; a polyline with any width is drawn
// as a filled outline.
struct dxf_vertex {
  dxf_point point;
  double bulge = 0;
  double start_width = 0;
  double end_width = 0;
};
struct dxf_polyline : dxf_planar {
  std::vector<dxf_vertex> vertices;
  bool closed = false;
  bool world = false;  // a 3D polyline: world points, no object coordinate system
};

struct dxf_insert : dxf_planar {
  std::string block;
  dxf_point position;
  dxf_point scale{1, 1, 1};
  double angle = 0;  // degrees
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
};

struct dxf_point_entity : dxf_common {
  dxf_point position;
};

// SOLID and TRACE: filled quadrilaterals whose corners come in the order 1, 2, 4, 3 around the outline;
// a triangle repeats its third corner as the fourth.
struct dxf_solid : dxf_planar {
  dxf_point corners[4];
  bool trace = false;
};

// A DIMENSION is drawn as the anonymous block ("*D1", ...) that holds its lines, arrows and text.
struct dxf_dimension : dxf_common {
  std::string block;
};

// MTEXT: a text block of paragraphs with inline formatting codes, wrapped at the reference width.
struct dxf_mtext : dxf_planar {
  dxf_point position;           // world point
  dxf_point direction;          // the text's x axis in world coordinates; zero when `angle` gives it
  double angle = 0;             // degrees in the object coordinate system, used without a direction
  double height = 0;            // capital height of the first line
  double width = 0;             // reference width; 0 does not wrap
  std::int32_t attachment = 1;  // 1 top left ... 9 bottom right, row by row
  double line_spacing = 1;      // factor on the standard line distance
  std::string text;             // groups 3 in order, then 1; UTF-8 once read
  std::string style;
};

// A NURBS curve in world coordinates. Without control points it runs through its fit points.
struct dxf_spline : dxf_common {
  std::int32_t degree = 3;
  std::int32_t flags = 0;  // 1 closed, 2 periodic, 4 rational
  std::vector<double> knots;
  std::vector<dxf_point> control_points;
  std::vector<double> weights;  // one per control point, or empty for all 1
  std::vector<dxf_point> fit_points;
};

// An ellipse or its arc, in world coordinates: the major axis as a vector from the centre, the minor
// axis `ratio` times as long, counter-clockwise about the extrusion direction; parameters in radians.
struct dxf_ellipse : dxf_planar {
  dxf_point center;
  dxf_point major;
  double ratio = 1;
  double start = 0;
  double end = 0;
};

// One piece of a hatch boundary (in the hatch's object coordinates). Angles in degrees; a clockwise arc
// or elliptic arc gives its angles mirrored, as the file stores them.
struct dxf_hatch_edge {
  enum kind : std::int32_t { line = 1, arc = 2, elliptic_arc = 3, spline = 4 };
  kind type = line;
  dxf_point start;    // line start, arc or ellipse centre
  dxf_point end;      // line end, ellipse major axis (from the centre)
  double radius = 0;  // arc radius, ellipse axis ratio
  double start_angle = 0;
  double end_angle = 0;
  bool counter_clockwise = true;
  dxf_spline curve;  // for a spline edge
};

struct dxf_hatch_loop {
  std::int32_t flags = 0;             // 2 a polyline loop
  std::vector<dxf_vertex> vertices;   // a polyline loop (closed)
  std::vector<dxf_hatch_edge> edges;  // a loop of edges
};

// One line family of a hatch pattern: lines through `base` at `angle` degrees, repeated by `offset`,
// dashed by `dashes` (positive drawn, negative gap, 0 a dot).
struct dxf_pattern_line {
  double angle = 0;
  dxf_point base;
  dxf_point offset;
  std::vector<double> dashes;
};

struct dxf_hatch : dxf_planar {
  double elevation = 0;
  std::string pattern;  // such as "ANSI31" or "SOLID"
  bool solid = false;
  double pattern_angle = 0;  // degrees
  double pattern_scale = 1;
  std::vector<dxf_hatch_loop> loops;
  // The pattern as the file states it (already scaled and turned); used for patterns we do not know.
  std::vector<dxf_pattern_line> pattern_lines;
};

// LEADER: a path of vertices with an arrow head at the first one.
struct dxf_leader : dxf_common {
  std::vector<dxf_point> vertices;
  bool arrow = true;
  bool spline = false;  // path type 1: drawn through its vertices as a curve
};

// 3DFACE: three or four world corners; flags 1, 2, 4, 8 leave out the edges starting at corner 1 to 4.
struct dxf_face : dxf_common {
  dxf_point corners[4];
  std::int32_t invisible_edges = 0;
};

// XLINE (endless both ways) and RAY (endless from its start).
struct dxf_xline : dxf_common {
  dxf_point start;
  dxf_point direction;
  bool ray = false;
};

// dxf_list, not std::vector: a list of a million entities grows in blocks instead of copying itself
// (dxf_list.h).
struct dxf_entities {
  dxf_list<dxf_line> lines;
  dxf_list<dxf_arc> arcs;
  dxf_list<dxf_circle> circles;
  dxf_list<dxf_text> texts;
  dxf_list<dxf_polyline> polylines;
  dxf_list<dxf_insert> inserts;
  dxf_list<dxf_point_entity> points;
  dxf_list<dxf_solid> solids;
  dxf_list<dxf_dimension> dimensions;
  dxf_list<dxf_mtext> mtexts;
  dxf_list<dxf_spline> splines;
  dxf_list<dxf_ellipse> ellipses;
  dxf_list<dxf_hatch> hatches;
  dxf_list<dxf_leader> leaders;
  dxf_list<dxf_face> faces;
  dxf_list<dxf_xline> xlines;

  // Gives the unused pages of every list's last block back (dxf_list::release_spare_pages).
  void release_spare_pages() noexcept {
    each_list(*this, [](auto& list) { list.release_spare_pages(); });
  }

  std::size_t count() const {
    std::size_t total = 0;
    each_list(*this, [&total](const auto& list) { total += list.size(); });
    return total;
  }

 private:
  // Calls f with every list in turn.
  template <typename Self, typename F>
  static void each_list(Self& self, F&& f) {
    f(self.lines), f(self.arcs), f(self.circles), f(self.texts), f(self.polylines), f(self.inserts);
    f(self.points), f(self.solids), f(self.dimensions), f(self.mtexts), f(self.splines), f(self.ellipses);
    f(self.hatches), f(self.leaders), f(self.faces), f(self.xlines);
  }
};

struct dxf_layer {
  std::string name;
  std::int32_t flags = 0;  // 1 frozen, 4 locked
  bool off = false;
  std::int32_t color = 7;
  std::string line_type;
};

struct dxf_line_type {
  std::string name;
  std::string description;
  // Dash lengths: positive drawn, negative gap, 0 a dot.
  std::vector<double> pattern;
};

// A text style: the font file it names (a .shx shape font, a .ttf/.otf file or a font's name) and the
// defaults its texts take.
struct dxf_text_style {
  std::string name;
  std::string font_file;      // group 3
  std::string big_font_file;  // group 4
  double height = 0;          // fixed height, 0 when the texts give their own
  double width_factor = 1;
  double oblique = 0;  // degrees
};

struct dxf_block {
  std::string name;
  dxf_point base;
  dxf_entities entities;
};

struct dxf_drawing {
  std::string version;         // $ACADVER, such as "AC1009"; empty when the header has none
  std::string code_page;       // $DWGCODEPAGE, such as "ANSI_1252"; texts are converted to UTF-8 on reading
  double line_type_scale = 1;  // $LTSCALE
  double arrow_size = 2.5;     // $DIMASZ times $DIMSCALE: the arrow heads of leaders
  std::vector<dxf_layer> layers;
  std::vector<dxf_line_type> line_types;
  std::vector<dxf_text_style> styles;
  std::vector<dxf_block> blocks;
  dxf_entities entities;
  // Entity types the reader met but does not collect (MTEXT, HATCH, SPLINE, ...), each named once in
  // the order first met.
  std::vector<std::string> skipped;
  // The layer and line type names the entities point to; shared by copies of the drawing.
  std::shared_ptr<dxf_name_pool> names = std::make_shared<dxf_name_pool>();

  const dxf_layer* find_layer(const std::string& name) const;
  const dxf_line_type* find_line_type(const std::string& name) const;
  const dxf_text_style* find_style(const std::string& name) const;
  // By the index of block names when it is up to date (index_blocks), else by a search.
  const dxf_block* find_block(const std::string& name) const;
  // Indexes the blocks by name, so that each look-up takes the same time however many there are.
  void index_blocks();

  std::unordered_map<std::string, std::size_t> block_index;  // upper-case name -> place in blocks
};

}  // namespace qndxf
