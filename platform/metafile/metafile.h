// Windows metafiles (".wmf", with or without the placeable header) read and played without Windows: the
// catalogues' help and article pictures use the common drawing records, which are played onto a small
// canvas interface already mapped to the target rectangle. Every record is checked once when the file is
// read (sizes against the file, point counts, object indexes and bitmap sizes against their record), so
// playing trusts what it walks; records that are not drawing records are skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::metafile {

struct Point {
  double x = 0, y = 0;
};
struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
};
struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
// style: the dash kinds 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
struct Pen {
  bool visible = true;
  Color color;
  double width = 1;
  int style = 0;
};
// hatch: -1 solid, else the hatch kinds 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal,
// 4 cross, 5 diagonal cross.
struct Brush {
  bool visible = true;
  Color color;
  int hatch = -1;
};
// height in device units, angle in degrees counter-clockwise.
struct Font {
  std::string face;
  double height = 12;
  int weight = 400;
  bool italic = false, underline = false, strikeout = false;
  double angle = 0;
};
// Pixels with the top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
struct PlaceableHeader {
  bool present = false;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint16_t units_per_inch = 0;
};

// What a player draws on: one call per shape, already mapped to device units.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void polyline(const std::vector<Point>& points, const Pen& pen) = 0;
  // Closed rings, filled (winding or alternate rule) and then outlined.
  virtual void polygon(const std::vector<std::vector<Point>>& rings, bool winding, const Pen& pen,
                       const Brush& brush) = 0;
  // at is the top-left corner of the text's cell, already aligned.
  virtual void text(const Point& at, const std::string& utf8, const Font& font, Color color, bool opaque_background,
                    Color background) = 0;
  virtual void image(const Image& image, const Rect& target) = 0;
  // Null: no clipping.
  virtual void clip(const Rect* rect) = 0;
  // Text metrics for right, centred and baseline alignment; a canvas that can measure says better.
  virtual double text_width(const std::string& utf8, const Font& font);
  virtual double text_ascent(const Font& font) { return font.height * 0.8; }
};

// One record as checked: its function and its parameters, 16-bit words.
struct Record {
  std::uint16_t function = 0;
  std::vector<std::uint16_t> params;
};

class Metafile {
 public:
  // Reads a Windows metafile; nullopt (and a readable reason) when it is not one or is damaged.
  static std::optional<Metafile> read(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  // Reads a named file: only a regular file (after links) of at most max_file_bytes.
  static std::optional<Metafile> load(const std::filesystem::path& path, std::string* error = nullptr);

  // Catalogue pictures are a few kilobytes; a larger file is refused unread.
  static constexpr std::uint64_t kDefaultMaxFileBytes = 16u << 20;
  // The longest file load reads, process-wide; kDefaultMaxFileBytes until set.
  static std::uint64_t max_file_bytes();
  static void set_max_file_bytes(std::uint64_t bytes);

  const PlaceableHeader& placeable() const { return m_placeable; }
  const std::vector<Record>& records() const { return m_records; }
  int object_count() const { return m_objects; }

  // Plays the records so that the picture's window (its window origin and extent, else the placeable
  // bounds) maps onto target. False when there is nothing to play.
  bool play(Canvas& canvas, const Rect& target) const;

 private:
  PlaceableHeader m_placeable;
  std::vector<Record> m_records;
  int m_objects = 0;
};

// Record functions the player knows.
enum Function : std::uint16_t {
  kEof = 0x0000,
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetPolyFillMode = 0x0106,
  kSetTextColor = 0x0209,
  kSetTextAlign = 0x012E,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kScaleWindowExt = 0x0410,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kIntersectClipRect = 0x0416,
  kArc = 0x0817,
  kEllipse = 0x0418,
  kPie = 0x081A,
  kChord = 0x0830,
  kRectangle = 0x041B,
  kRoundRect = 0x061C,
  kSaveDC = 0x001E,
  kRestoreDC = 0x0127,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kPolyPolygon = 0x0538,
  kTextOut = 0x0521,
  kExtTextOut = 0x0A32,
  kCreatePenIndirect = 0x02FA,
  kCreateBrushIndirect = 0x02FC,
  kCreateFontIndirect = 0x02FB,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kDibCreatePatternBrush = 0x0142,
  kCreateRegion = 0x06FF,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41,
  kStretchDib = 0x0F43,
};

}  // namespace platform::metafile
