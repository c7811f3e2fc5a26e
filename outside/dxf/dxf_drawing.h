// What a DXF drawing holds once read: layers, line types, blocks and the entities of the drawing and of
// each block, as plain records that do not depend on the parser underneath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qndxf {

struct dxf_point {
  double x = 0;
  double y = 0;
  double z = 0;
};

// What every entity carries: layer, line type ("BYLAYER" when the file names none) and colour number
// (256 by layer, 0 by block).
struct dxf_common {
  std::string layer;
  std::string line_type;
  std::int32_t color = 256;
  double line_type_scale = 1;  // group 48, times the drawing's $LTSCALE
};

struct dxf_line : dxf_common {
  dxf_point start;
  dxf_point end;
};

// Angles in degrees, counter-clockwise from start to end.
struct dxf_arc : dxf_common {
  dxf_point center;
  double radius = 0;
  double start_angle = 0;
  double end_angle = 0;
};

struct dxf_circle : dxf_common {
  dxf_point center;
  double radius = 0;
};

struct dxf_text : dxf_common {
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
struct dxf_vertex {
  dxf_point point;
  double bulge = 0;
};
struct dxf_polyline : dxf_common {
  std::vector<dxf_vertex> vertices;
  bool closed = false;
};

struct dxf_insert : dxf_common {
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
struct dxf_solid : dxf_common {
  dxf_point corners[4];
  bool trace = false;
};

// A DIMENSION is drawn as the anonymous block ("*D1", ...) that holds its lines, arrows and text.
struct dxf_dimension : dxf_common {
  std::string block;
};

struct dxf_entities {
  std::vector<dxf_line> lines;
  std::vector<dxf_arc> arcs;
  std::vector<dxf_circle> circles;
  std::vector<dxf_text> texts;
  std::vector<dxf_polyline> polylines;
  std::vector<dxf_insert> inserts;
  std::vector<dxf_point_entity> points;
  std::vector<dxf_solid> solids;
  std::vector<dxf_dimension> dimensions;

  std::size_t count() const {
    return lines.size() + arcs.size() + circles.size() + texts.size() + polylines.size() + inserts.size() +
           points.size() + solids.size() + dimensions.size();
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
  std::vector<dxf_layer> layers;
  std::vector<dxf_line_type> line_types;
  std::vector<dxf_text_style> styles;
  std::vector<dxf_block> blocks;
  dxf_entities entities;
  // Entity types the reader met but does not collect (MTEXT, HATCH, SPLINE, ...), each named once in
  // the order first met.
  std::vector<std::string> skipped;

  const dxf_layer* find_layer(const std::string& name) const;
  const dxf_line_type* find_line_type(const std::string& name) const;
  const dxf_text_style* find_style(const std::string& name) const;
  const dxf_block* find_block(const std::string& name) const;
};

}  // namespace qndxf
