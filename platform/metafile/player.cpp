// Playing checked records onto a canvas. The picture's window (the last window origin and extent the file
// set, else the placeable bounds) maps onto the target rectangle; curves become point lists here, so a
// canvas only draws lines, polygons, text, images and clips.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "platform/metafile/dib.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/records.h"
#include "platform/text_codec.h"

namespace platform::metafile {

namespace {

constexpr int kMapIsotropic = 7;
// The alignment values overlap: centre (6) contains the bit of right (2), and baseline (24)
// contains the bit of bottom (8). They have to be masked and compared whole, not tested as single
// flags.
constexpr std::uint16_t kTaUpdateCp = 1;
constexpr std::uint16_t kTaRight = 2;
constexpr std::uint16_t kTaCenter = 6;
constexpr std::uint16_t kTaBottom = 8;
constexpr std::uint16_t kTaBaseline = 24;
// Points per full ellipse; enough for smooth curves at picture sizes.
constexpr int kCurveSteps = 72;
// Saved drawing states kept at most: a picture nests a few; a file of nothing but saves would otherwise
// keep a copy of the whole state (font face included) for every record. Saves beyond it are ignored.
constexpr std::size_t kMaxSavedStates = 1024;

// Record words are stored unsigned, but coordinates are signed: 0xFFFF is -1.
std::int16_t s16(std::uint16_t word) { return std::int16_t(word); }
// Red is the low byte and green the high byte of the first word, blue the low byte of the second:
// 0x8040, 0x0020 gives red 0x40, green 0x80, blue 0x20.
Color colour_of(const std::vector<std::uint16_t>& p, std::size_t at) {
  return Color{std::uint8_t(p[at] & 0xFF), std::uint8_t(p[at] >> 8), std::uint8_t(p[at + 1] & 0xFF)};
}

// Pens, brushes and fonts keep logical sizes; the state maps them when they are used.
struct LogicalPen {
  Pen pen;
  // In logical units. device_pen overwrites pen.width with the mapped value, so pen.width is not
  // used from here.
  double width = 0;
};
struct LogicalFont {
  Font font;
  // In logical units and possibly negative; zero selects a default height in device_font.
  double height = 0;
};
// Stands in a slot for an object that is not drawn with. Selecting one leaves the state as it was.
struct OtherObject {};
using Object = std::variant<std::monostate, LogicalPen, Brush, LogicalFont, OtherObject>;

// What a save copies and a restore brings back. Selected objects are held by value, so deleting an
// object from its slot does not change what is being drawn with. The slots themselves are not part
// of the state.
struct State {
  LogicalPen pen;
  Brush brush{true, Color{255, 255, 255}, -1};
  LogicalFont font{Font{}, 0};
  Color text_colour{0, 0, 0};
  Color background{255, 255, 255};
  bool opaque = true;
  std::uint16_t align = 0;
  bool winding = false;
  // Only kMapIsotropic changes the mapping; other modes stretch the window to the target.
  int map_mode = 1;
  // Origin and extent are tracked apart, so a file may set one and still take the other from the
  // fallback in window.
  bool origin_set = false, extent_set = false;
  double window_x = 0, window_y = 0, window_w = 1, window_h = 1;
  // In logical units, mapped only when it is used, so a later window change moves it.
  Point position;
  bool clipped = false;
  // In device units, mapped when it was set, so a later window change does not move it. Only
  // meaningful while clipped is true.
  Rect clip;
};

// Plays one file once. step dispatches each record: state records change m_state, object records
// fill or empty m_objects, and drawing records map their coordinates through the state as it
// stands at that moment and call the canvas. Parameters are indexed without checks, so the records
// must have come through Metafile::read.
class Player {
 public:
  Player(const Metafile& file, Canvas& canvas, const Rect& target)
      : m_file(file), m_canvas(canvas), m_target(target), m_objects(std::size_t(file.object_count())) {}

  void play() {
    for (const Record& record : m_file.records()) step(record);
    // A file may end with a clip still set; the canvas is handed back without one.
    m_canvas.clip(nullptr);
  }

 private:
  // The window as it stands: the file's own origin and extent, else the placeable bounds, else one logical
  // unit a device unit from the target's corner.
  void window(double& x, double& y, double& w, double& h) const {
    const PlaceableHeader& placeable = m_file.placeable();
    // Bounds with no width or no height are not used at all, not even for the origin.
    const bool bounds = placeable.present && placeable.right != placeable.left && placeable.bottom != placeable.top;
    x = m_state.origin_set ? m_state.window_x : bounds ? placeable.left : 0;
    y = m_state.origin_set ? m_state.window_y : bounds ? placeable.top : 0;
    w = m_state.extent_set ? m_state.window_w
        : bounds           ? placeable.right - placeable.left
                           : m_target.right - m_target.left;
    h = m_state.extent_set ? m_state.window_h
        : bounds           ? placeable.bottom - placeable.top
                           : m_target.bottom - m_target.top;
    // scales divides by both, and a file can set an extent of zero.
    if (w == 0) w = 1;
    if (h == 0) h = 1;
  }
  // Gives the factors and offsets for device = offset + logical * scale. With a target from 0 to
  // 200 and a window starting at -50 and 100 wide, sx is 2 and ox is 100, so logical 0 lands at
  // 100. A negative extent gives a negative scale, which flips that direction.
  void scales(double& sx, double& sy, double& ox, double& oy) const {
    double x, y, w, h;
    window(x, y, w, h);
    const double tw = m_target.right - m_target.left, th = m_target.bottom - m_target.top;
    sx = tw / w, sy = th / h;
    double left = m_target.left, top = m_target.top;
    if (m_state.map_mode == kMapIsotropic) {
      // For a target of 200 by 100 and a window of 100 by 100 the scales are 2 and 1. Both become
      // 1, and left moves in by (200 - 100) / 2 = 50.
      const double s = std::min(std::abs(sx), std::abs(sy));
      // The shorter scale for both directions, the picture centred in the other.
      left += (tw - s * std::abs(w)) / 2, top += (th - s * std::abs(h)) / 2;
      // s has no sign, so the flips are put back from the original scales.
      sx = std::copysign(s, sx), sy = std::copysign(s, sy);
    }
    // Makes the window origin land on left, top whichever way the axes run.
    ox = left - x * sx, oy = top - y * sy;
  }
  Point map(double x, double y) const {
    double sx, sy, ox, oy;
    scales(sx, sy, ox, oy);
    return Point{ox + x * sx, oy + y * sy};
  }
  // Without the sign, because it scales lengths such as pen widths and must stay positive in a
  // flipped window.
  double scale_x() const {
    double sx, sy, ox, oy;
    scales(sx, sy, ox, oy);
    return std::abs(sx);
  }
  double scale_y() const {
    double sx, sy, ox, oy;
    scales(sx, sy, ox, oy);
    return std::abs(sy);
  }
  Pen device_pen() const {
    Pen pen = m_state.pen.pen;
    // At least one device unit, so thin and zero-width lines stay visible when the picture is
    // reduced.
    pen.width = std::max(1.0, m_state.pen.width * scale_x());
    return pen;
  }
  Font device_font() const {
    Font font = m_state.font.font;
    // The sign of the logical height is dropped. The default of 12 is already in device units and
    // is not scaled.
    font.height = m_state.font.height == 0 ? 12.0 : std::abs(m_state.font.height) * scale_y();
    return font;
  }

  // Points of an ellipse's arc, logical, counter-clockwise as seen from start angle to end angle.
  std::vector<Point> arc(double left, double top, double right, double bottom, double x1, double y1, double x2,
                         double y2, bool full) const {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
    double a1 = 0, a2 = 2 * std::numbers::pi;
    if (!full) {
      // The two points give only directions from the centre and need not lie on the curve. y grows
      // downwards, so it is subtracted from cy to make angles grow counter-clockwise.
      a1 = std::atan2(cy - y1, x1 - cx);
      a2 = std::atan2(cy - y2, x2 - cx);
      // Keeps the sweep positive. Equal start and end angles therefore give the whole ellipse, not
      // an empty arc.
      if (a2 <= a1) a2 += 2 * std::numbers::pi;
    }
    // In proportion to the sweep: a quarter turn takes 18 steps and yields 19 points. The minimum
    // of two gives even a tiny arc three points.
    const int steps = std::max(2, int(std::ceil((a2 - a1) / (2 * std::numbers::pi) * kCurveSteps)));
    std::vector<Point> points;
    points.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
      const double a = a1 + (a2 - a1) * i / steps;
      points.push_back(map(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    return points;
  }
  void fill(std::vector<Point> ring) {
    // A polygon record may have a count of zero or one, which leaves nothing to fill or outline.
    if (ring.size() < 2) return;
    m_canvas.polygon({std::move(ring)}, m_state.winding, device_pen(), m_state.brush);
  }
  // Here x comes before y, unlike the single coordinates in most records. The caller answers for 2
  // * count words being present from at.
  std::vector<Point> points(const std::vector<std::uint16_t>& p, std::size_t at, std::size_t count) const {
    std::vector<Point> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(map(s16(p[at + 2 * i]), s16(p[at + 2 * i + 1])));
    return result;
  }
  std::vector<Point> rectangle(double left, double top, double right, double bottom) const {
    return {map(left, top), map(right, top), map(right, bottom), map(left, bottom)};
  }
  std::vector<Point> round_rectangle(double left, double top, double right, double bottom, double w, double h) const {
    // w and h are the full axes of the corner ellipse, so half of each is the radius. It is held
    // to half the side so that corners do not overlap: w = 300 on a side of 100 gives 50, not 150.
    const double rx = std::min(std::abs(w) / 2, std::abs(right - left) / 2);
    const double ry = std::min(std::abs(h) / 2, std::abs(bottom - top) / 2);
    std::vector<Point> ring;
    // Centre and start angle of each corner, from top right counter-clockwise. The arcs follow one
    // another in the ring, so the straight sides arise between the end of one and the start of the
    // next.
    const double corners[4][3] = {{right - rx, top + ry, 0},
                                  {left + rx, top + ry, std::numbers::pi / 2},
                                  {left + rx, bottom - ry, std::numbers::pi},
                                  {right - rx, bottom - ry, 3 * std::numbers::pi / 2}};
    for (const auto& corner : corners) {
      for (int i = 0; i <= kCurveSteps / 4; ++i) {
        const double a = corner[2] + (std::numbers::pi / 2) * i / (kCurveSteps / 4);
        ring.push_back(map(corner[0] + rx * std::cos(a), corner[1] - ry * std::sin(a)));
      }
    }
    return ring;
  }

  // Takes the lowest free slot, because files name objects by the index this rule gives them. If
  // slot 1 is deleted while 0 and 2 are in use, the next object becomes 1. With all slots taken
  // the object is dropped.
  void add_object(Object object) {
    for (Object& slot : m_objects) {
      if (std::holds_alternative<std::monostate>(slot)) {
        slot = std::move(object);
        return;
      }
    }
  }
  // At most one of the three tests matches. An empty slot matches none and leaves the state
  // unchanged.
  void select(std::size_t index) {
    const Object& object = m_objects[index];
    if (const auto* pen = std::get_if<LogicalPen>(&object)) m_state.pen = *pen;
    if (const auto* brush = std::get_if<Brush>(&object)) m_state.brush = *brush;
    if (const auto* font = std::get_if<LogicalFont>(&object)) m_state.font = *font;
  }
  void restore(std::int16_t which) {
    // Negative: that many states back; positive: the state saved as that number.
    std::size_t keep = m_saved.size();
    if (which < 0) {
      if (std::size_t(-which) > m_saved.size()) return;
      // With four states saved, -1 keeps three and returns to the newest, and -2 keeps two and
      // returns to the one before it.
      keep = m_saved.size() + which;
    } else {
      if (which == 0 || std::size_t(which) > m_saved.size()) return;
      // Saved states are numbered from 1, so state 2 is at index 1.
      keep = std::size_t(which) - 1;
    }
    m_state = m_saved[keep];
    // The restored state leaves the stack together with those saved after it. It has to be copied
    // out before this.
    m_saved.resize(keep);
    // The canvas holds its own clip and would otherwise keep the one from before the restore.
    apply_clip();
  }
  void apply_clip() {
    if (m_state.clipped)
      m_canvas.clip(&m_state.clip);
    else
      m_canvas.clip(nullptr);
  }

  std::string text_of(const std::vector<std::uint16_t>& p, std::size_t at, std::size_t count) const {
    const auto bytes = record_bytes(Record{0, p}, at);
    // The count comes from the record, so it is limited to the bytes that are there; it also
    // leaves out a padding byte after odd-length text.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), std::min(count, bytes.size()));
    auto text = iconv_convert(raw, "UTF-8", "CP1252", [](std::string& out, std::string_view) {
      append_utf8(out, replacement_character);
      return std::size_t(1);
    });
    // If the conversion gives no result, the bytes go on unchanged.
    return text ? *text : std::string(raw);
  }
  void draw_text(double x, double y, const std::string& text, const Rect* opaque_box) {
    const Font font = device_font();
    // With kTaUpdateCp the text starts at the current position and the record's own coordinates
    // are ignored. Alignment is then applied in device units, after mapping.
    Point at = (m_state.align & kTaUpdateCp) ? map(m_state.position.x, m_state.position.y) : map(x, y);
    const double width = m_canvas.text_width(text, font);
    // Yields 0 for left, 2 for right and 6 for centre, so the comparisons tell right and centre
    // apart.
    const std::uint16_t horizontal = m_state.align & kTaCenter;
    if (horizontal == kTaCenter)
      at.x -= width / 2;
    else if (horizontal == kTaRight)
      at.x -= width;
    const std::uint16_t vertical = m_state.align & kTaBaseline;
    if (vertical == kTaBaseline)
      at.y -= m_canvas.text_ascent(font);
    else if (vertical == kTaBottom)
      at.y -= font.height;
    if (opaque_box) {
      // The background box is filled without an outline and before the text, which would otherwise
      // be covered.
      Pen none;
      none.visible = false;
      const Rect& r = *opaque_box;
      m_canvas.polygon({{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}}, false, none,
                       Brush{true, m_state.background, -1});
    }
    // When the box has been painted, the text's own background is turned off.
    m_canvas.text(at, text, font, m_state.text_colour, m_state.opaque && !opaque_box, m_state.background);
    // The width is in device units and the position is logical: 30 units at scale 2 advance it by
    // 15. The scale is zero when the target has no width, and then the position stays.
    if ((m_state.align & kTaUpdateCp) && scale_x() > 0) m_state.position.x += width / scale_x();
  }
  // Sorts the corners, since a negative extent or swapped coordinates can map left to the right of
  // right.
  Rect device_rect(double left, double top, double right, double bottom) const {
    const Point a = map(left, top), b = map(right, bottom);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  void blit(const Record& record) {
    if (!has_bitmap(record)) return;
    const auto& p = record.params;
    const std::size_t fixed = blit_fixed_words(record);
    auto image = decode_dib(record_bytes(record, fixed));
    // Also the way out for bitmaps that the reading accepted but that are not of a drawn kind.
    if (!image) return;
    // Places after the raster operation: source y, x, (size), target height, width, y, x.
    double dx, dy, dw, dh, sx, sy, sw, sh;
    const auto w = [&](std::size_t i) { return double(s16(p[i])); };
    if (record.function == kDibBitBlt) {
      // This record has one size for both source and target.
      sy = w(2), sx = w(3), dh = sh = w(4), dw = sw = w(5), dy = w(6), dx = w(7);
    } else {
      // kStretchDib has one more word before the source size, so its places start at 3 instead of
      // 2.
      const std::size_t b = record.function == kStretchDib ? 3 : 2;
      sh = w(b), sw = w(b + 1), sy = w(b + 2), sx = w(b + 3), dh = w(b + 4), dw = w(b + 5), dy = w(b + 6),
      dx = w(b + 7);
    }
    // Device-independent sources count rows from the bottom; a part of the bitmap is cut out.
    if (record.function == kStretchDib) sy = image->height - sy - sh;
    // The source part is cut to the bitmap. Using left and top as the lower limits below keeps
    // right and bottom from falling before them, so an empty or negative source size ends in a
    // zero size and draws nothing.
    const int left = std::clamp(int(sx), 0, image->width), top = std::clamp(int(sy), 0, image->height);
    const int right = std::clamp(int(sx + sw), left, image->width);
    const int bottom = std::clamp(int(sy + sh), top, image->height);
    if (right - left <= 0 || bottom - top <= 0) return;
    // The usual case of a whole bitmap skips the copy.
    if (left != 0 || top != 0 || right != image->width || bottom != image->height) {
      Image part;
      part.width = right - left, part.height = bottom - top;
      // Four bytes a pixel; the first factor is widened so that the product is not computed in
      // int.
      part.rgba.resize(std::size_t(part.width) * part.height * 4);
      for (int row = 0; row < part.height; ++row)
        std::copy_n(image->rgba.data() + (std::size_t(top + row) * image->width + left) * 4,
                    std::size_t(part.width) * 4, part.rgba.data() + std::size_t(row) * part.width * 4);
      image = std::move(part);
    }
    m_canvas.image(*image, device_rect(dx, dy, dx + dw, dy + dh));
  }

  void step(const Record& record) {
    const auto& p = record.params;
    // Most records hold their parameters from last to first, which is why y is read before x and
    // bottom before left below.
    auto v = [&](std::size_t i) { return double(s16(p[i])); };
    switch (record.function) {
      case kSetBkColor:
        m_state.background = colour_of(p, 0);
        break;
      case kSetBkMode:
        m_state.opaque = p[0] == 2;
        break;
      case kSetMapMode:
        m_state.map_mode = p[0];
        break;
      case kSetPolyFillMode:
        m_state.winding = p[0] == 2;
        break;
      case kSetTextColor:
        m_state.text_colour = colour_of(p, 0);
        break;
      case kSetTextAlign:
        m_state.align = p[0];
        break;
      case kSetWindowOrg:
        m_state.window_y = v(0), m_state.window_x = v(1), m_state.origin_set = true;
        break;
      case kSetWindowExt:
        m_state.window_h = v(0), m_state.window_w = v(1), m_state.extent_set = true;
        break;
      case kOffsetWindowOrg: {
        double x, y, w, h;
        window(x, y, w, h);
        // Starts from the window in effect, so a file without an origin of its own shifts the
        // placeable one. From then on the result counts as the file's own origin.
        m_state.window_x = x + v(1), m_state.window_y = y + v(0), m_state.origin_set = true;
        break;
      }
      case kScaleWindowExt:
        // y denominator, y numerator, x denominator, x numerator.
        if (p[0] && p[2]) {
          double x, y, w, h;
          window(x, y, w, h);
          // The product is taken in double: a width of 100 scaled by 3 over 2 becomes 150. A zero
          // numerator gives a zero extent, which window turns into 1.
          m_state.window_h = h * v(1) / v(0), m_state.window_w = w * v(3) / v(2), m_state.extent_set = true;
        }
        break;
      case kMoveTo:
        m_state.position = Point{v(1), v(0)};
        break;
      case kLineTo: {
        const Point to{v(1), v(0)};
        // The start is mapped with the present window, even if it was set under another one.
        m_canvas.polyline({map(m_state.position.x, m_state.position.y), map(to.x, to.y)}, device_pen());
        m_state.position = to;
        break;
      }
      case kIntersectClipRect: {
        Rect r = device_rect(v(3), v(2), v(1), v(0));
        if (m_state.clipped)
          r = Rect{std::max(r.left, m_state.clip.left), std::max(r.top, m_state.clip.top),
                   std::min(r.right, m_state.clip.right), std::min(r.bottom, m_state.clip.bottom)};
        // Clips that do not meet would give a negative size. Cutting 0 to 10 with 20 to 30 gives
        // left 20 and right 10, and right is raised to 20: an empty clip, which still hides
        // everything.
        r.right = std::max(r.right, r.left), r.bottom = std::max(r.bottom, r.top);
        m_state.clip = r, m_state.clipped = true;
        apply_clip();
        break;
      }
      case kArc:
        // The words are end y and x, start y and x, then bottom, right, top and left.
        m_canvas.polyline(arc(v(7), v(6), v(5), v(4), v(3), v(2), v(1), v(0), false), device_pen());
        break;
      case kPie: {
        auto ring = arc(v(7), v(6), v(5), v(4), v(3), v(2), v(1), v(0), false);
        // The centre joins both ends of the arc, as the canvas closes the ring.
        ring.push_back(map((v(7) + v(5)) / 2, (v(6) + v(4)) / 2));
        fill(std::move(ring));
        break;
      }
      case kChord:
        // No centre is added, so the closing side runs straight between the ends of the arc.
        fill(arc(v(7), v(6), v(5), v(4), v(3), v(2), v(1), v(0), false));
        break;
      case kEllipse:
        // The four zeros stand for the start and end points, which a full ellipse does not read.
        fill(arc(v(3), v(2), v(1), v(0), 0, 0, 0, 0, true));
        break;
      case kRectangle:
        fill(rectangle(v(3), v(2), v(1), v(0)));
        break;
      case kRoundRect:
        fill(round_rectangle(v(5), v(4), v(3), v(2), v(1), v(0)));
        break;
      case kSaveDC:
        if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
        break;
      case kRestoreDC:
        restore(s16(p[0]));
        break;
      case kPolygon:
        // The reading refused negative counts, so the cast cannot wrap to a huge number.
        fill(points(p, 1, std::size_t(s16(p[0]))));
        break;
      case kPolyline:
        m_canvas.polyline(points(p, 1, std::size_t(s16(p[0]))), device_pen());
        break;
      case kPolyPolygon: {
        std::vector<std::vector<Point>> rings;
        // The first point follows all the counts; at then moves on by two words a point.
        std::size_t at = 1 + p[0];
        for (std::size_t i = 0; i < p[0]; ++i) {
          rings.push_back(points(p, at, p[1 + i]));
          at += 2 * std::size_t(p[1 + i]);
        }
        // The rings go in one call so that the fill rule works across them and an inner ring can
        // leave a hole. Separate calls would fill it.
        m_canvas.polygon(rings, m_state.winding, device_pen(), m_state.brush);
        break;
      }
      case kTextOut: {
        const std::size_t count = p[0];
        // Skips the padded text to reach y and x: with five characters, y is word 4 and x is word
        // 5.
        const std::size_t at = 1 + (count + 1) / 2;
        draw_text(v(at + 1), v(at), text_of(p, 1, count), nullptr);
        break;
      }
      case kExtTextOut: {
        const std::size_t count = p[2];
        const bool boxed = p[3] & (kEtoOpaque | kEtoClipped);
        const std::size_t at = boxed ? 8 : 4;
        Rect box;
        // Unlike the other rectangles, this one is stored as left, top, right, bottom.
        if (boxed) box = device_rect(v(4), v(5), v(6), v(7));
        const bool clip = p[3] & kEtoClipped;
        if (clip) {
          // Set on the canvas but not in m_state, so apply_clip can bring the picture's own clip
          // back after the text.
          m_canvas.clip(&box);
        }
        draw_text(v(1), v(0), text_of(p, at, count), (p[3] & kEtoOpaque) ? &box : nullptr);
        if (clip) apply_clip();
        break;
      }
      case kCreatePenIndirect: {
        LogicalPen pen;
        pen.pen.style = p[0] & 0x0F;
        // Style 5 is the invisible pen. This must be read before the next line turns styles above
        // 4 into solid.
        pen.pen.visible = pen.pen.style != 5;
        if (pen.pen.style > 4) pen.pen.style = 0;
        pen.width = std::abs(v(1));
        pen.pen.color = colour_of(p, 3);
        add_object(pen);
        break;
      }
      case kCreateBrushIndirect: {
        Brush brush;
        const int style = p[0];
        brush.visible = style != 1;
        brush.color = colour_of(p, 1);
        // Only style 2 has a hatch, and only kinds 0 to 5 are known; anything else is filled
        // solid.
        brush.hatch = style == 2 && p[3] <= 5 ? p[3] : -1;
        add_object(brush);
        break;
      }
      case kCreateFontIndirect: {
        LogicalFont font;
        font.height = v(0);
        // Stored in tenths of a degree: 900 is 90 degrees.
        font.font.angle = v(2) / 10.0;
        font.font.weight = s16(p[4]);
        // Two flags share each word, italic in the low byte and underline in the high byte.
        font.font.italic = p[5] & 0xFF;
        font.font.underline = p[5] >> 8;
        font.font.strikeout = p[6] & 0xFF;
        const auto face = record_bytes(record, 9);
        // The name ends at the first zero byte or after 32 bytes. A record of just nine words has
        // an empty name.
        const auto end = std::find(face.begin(), face.begin() + std::min<std::size_t>(face.size(), 32), 0);
        font.font.face =
            text_of(std::vector<std::uint16_t>(p.begin() + 9, p.end()), 0, std::size_t(end - face.begin()));
        add_object(font);
        break;
      }
      case kCreatePalette:
      case kCreatePatternBrush:
      case kDibCreatePatternBrush:
      case kCreateRegion:
        // Not drawn, but they hold a slot: later objects must land where the file expects them.
        add_object(OtherObject{});
        break;
      case kSelectObject:
        select(p[0]);
        break;
      case kDeleteObject:
        // Frees the slot for the next created object. A state that had selected the old one keeps
        // its copy.
        m_objects[p[0]] = std::monostate{};
        break;
      case kDibBitBlt:
      case kDibStretchBlt:
      case kStretchDib:
        blit(record);
        break;
      default:
        break;
    }
  }

  // Held by reference, like the canvas, so both must outlive the player.
  const Metafile& m_file;
  Canvas& m_canvas;
  Rect m_target;
  // Sized once from the file's object count and not grown, which keeps checked indexes valid.
  std::vector<Object> m_objects;
  State m_state;
  std::vector<State> m_saved;
};

}  // namespace

// True means that records were walked, not that something was drawn: a file with only state
// records also returns true.
bool Metafile::play(Canvas& canvas, const Rect& target) const {
  if (m_records.empty()) return false;
  Player(*this, canvas, target).play();
  return true;
}

}  // namespace platform::metafile
