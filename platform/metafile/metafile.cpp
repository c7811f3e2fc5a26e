/*
 * Turns the bytes of a Windows metafile into a list of checked records that a player can walk.
 * load reads a file under a process-wide size limit and hands the bytes to read, which takes the
 * optional placeable header, then the metafile header, then steps from record to record by their
 * word counts. Records with a known function are copied into 16-bit words and must pass
 * check_record before they are stored, because the player indexes those words without looking at
 * their number again. The first failure stores its reason through fail and ends the reading
 * without a result.
 */
#include "platform/metafile/metafile.h"

#include <atomic>

#include "platform/metafile/dib.h"
#include "platform/metafile/records.h"
#include "platform/regular_file.h"

namespace platform::metafile {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;

std::atomic<std::uint64_t> g_max_file_bytes{Metafile::kDefaultMaxFileBytes};

// Little-endian, with no bounds check: the caller must have made sure that at + 1 lies inside b.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16;
}

// The result is false in each case, so a call can end a chain of conditions or stand before a
// comma and std::nullopt. A null error drops the text.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Words a record needs at least for its function; for lists, the count words decide the rest.
bool check_record(const Record& record, int objects, std::string* error) {
  const auto& p = record.params;
  const std::size_t n = p.size();
  auto need = [&](std::size_t words) { return n >= words || fail(error, "a record is cut short"); };
  // The player makes exactly this many object slots, so an index that passes here can be used
  // there directly.
  auto object = [&](std::size_t at) {
    return need(at + 1) && (p[at] < objects || fail(error, "a record names an object the file does not have"));
  };
  switch (record.function) {
    case kSetBkMode:
    case kSetMapMode:
    case kSetPolyFillMode:
    case kSetTextAlign:
    case kRestoreDC:
      return need(1);
    case kSetBkColor:
    case kSetTextColor:
    case kSetWindowOrg:
    case kSetWindowExt:
    case kOffsetWindowOrg:
    case kLineTo:
    case kMoveTo:
      return need(2);
    case kScaleWindowExt:
    case kIntersectClipRect:
    case kEllipse:
    case kRectangle:
    case kCreateBrushIndirect:
      return need(4);
    case kCreatePenIndirect:
      return need(5);
    case kRoundRect:
      return need(6);
    case kArc:
    case kPie:
    case kChord:
      return need(8);
    case kCreateFontIndirect:
      return need(9);
    case kSelectObject:
    case kDeleteObject:
      return object(0);
    case kPolygon:
    // The count is signed. A negative one is sized as zero here so that it reaches its own message
    // below; three points need 1 + 2 * 3 = 7 words.
    case kPolyline:
      return need(1) && need(1 + 2 * std::size_t(std::int16_t(p[0]) < 0 ? 0 : p[0])) &&
             (std::int16_t(p[0]) >= 0 || fail(error, "a record has a negative point count"));
    // Checked in stages, since each size comes from words that must first be known to exist: the
    // number of polygons, their point counts, then the points. Two polygons of 3 and 4 points need
    // 1 + 2 + 14 = 17 words.
    case kPolyPolygon: {
      if (!need(1)) return false;
      const std::size_t polygons = p[0];
      if (!need(1 + polygons)) return false;
      std::size_t points = 0;
      for (std::size_t i = 0; i < polygons; ++i) points += p[1 + i];
      return need(1 + polygons + 2 * points);
    }
    // The text bytes are padded to a whole word and followed by y and x: five characters need 1 +
    // 3 + 2 = 6 words.
    case kTextOut:
      return need(1) && need(1 + (std::size_t(p[0]) + 1) / 2 + 2);
    case kExtTextOut: {
      if (!need(4)) return false;
      // The four rectangle words are there only when one of these flags is set, and the text moves
      // behind them. step works out the same offset, so both must change together.
      const std::size_t rect = (p[3] & (kEtoOpaque | kEtoClipped)) ? 4 : 0;
      return need(4 + rect + (std::size_t(p[2]) + 1) / 2);
    }
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib: {
      const std::size_t fixed = blit_fixed_words(record);
      if (!need(fixed)) return false;
      if (!has_bitmap(record)) return true;
      const auto bytes = record_bytes(record, fixed);
      const bool indexes = record.function == kStretchDib && p[2] == 1;
      // Only damage refuses the file. A bitmap of an unsupported kind passes, and the player
      // leaves that one picture out.
      return check_dib(bytes, nullptr, indexes) != DibCheck::Damaged || fail(error, "a bitmap does not fit its record");
    }
    default:
      return true;
  }
}

}  // namespace

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx) and takes half the font height
// for each: four characters at height 12 are 24 wide.
double Canvas::text_width(const std::string& utf8, const Font& font) {
  std::size_t characters = 0;
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  return 0.5 * font.height * double(characters);
}

std::optional<Metafile> Metafile::read(std::span<const std::uint8_t> bytes, std::string* error) {
  Metafile file;
  std::size_t start = 0;
  if (bytes.size() < 4) return fail(error, "the file is too short to be a metafile"), std::nullopt;
  if (u32(bytes, 0) == kPlaceableKey) {
    if (bytes.size() < kPlaceableSize) return fail(error, "the placeable header is cut short"), std::nullopt;
    file.m_placeable.present = true;
    file.m_placeable.left = std::int16_t(u16(bytes, 6));
    file.m_placeable.top = std::int16_t(u16(bytes, 8));
    file.m_placeable.right = std::int16_t(u16(bytes, 10));
    file.m_placeable.bottom = std::int16_t(u16(bytes, 12));
    file.m_placeable.units_per_inch = u16(bytes, 14);
    start = kPlaceableSize;
  }
  // start is 0 or a placeable header already known to fit, so the subtraction cannot wrap.
  if (bytes.size() - start < kHeaderSize) return fail(error, "the metafile header is cut short"), std::nullopt;
  const auto header = bytes.subspan(start);
  const int type = u16(header, 0);
  if (type != 1 && type != 2) return fail(error, "the file is not a Windows metafile"), std::nullopt;
  const std::size_t header_words = u16(header, 2);
  // The size field is checked against the file before anything is read after the header.
  const std::uint64_t size = std::uint64_t(u32(header, 6)) * 2;
  if (size > header.size()) return fail(error, "the metafile is longer than the file"), std::nullopt;
  if (header_words * 2 < kHeaderSize || header_words * 2 > size)
    return fail(error, "the metafile header has a wrong size"), std::nullopt;
  file.m_objects = u16(header, 10);
  // Bytes after the size the header states are ignored, and records are measured against this
  // shorter span.
  const auto body = header.first(std::size_t(size));
  std::size_t at = header_words * 2;
  while (at < body.size()) {
    if (body.size() - at < 6) return fail(error, "a record is cut short"), std::nullopt;
    const std::uint64_t words = u32(body, at);
    // Three words are the 32-bit size and the function, so a smaller count is refused; it would
    // also let the loop stand still at zero. The 64-bit count keeps words * 2 from overflowing.
    if (words < 3 || words * 2 > body.size() - at) return fail(error, "a record is cut short"), std::nullopt;
    Record record;
    record.function = u16(body, at + 4);
    // The end record stops the walk, but a file that simply runs out at a record's end is accepted
    // too.
    if (record.function == kEof) break;
    const bool known = is_known(record.function);
    if (known) {
      // A record of 5 words has 2 parameters, which start 6 bytes into it.
      record.params.resize(std::size_t(words - 3));
      for (std::size_t i = 0; i < record.params.size(); ++i) record.params[i] = u16(body, at + 6 + 2 * i);
      if (!check_record(record, file.m_objects, error)) return std::nullopt;
      file.m_records.push_back(std::move(record));
    }
    // Unknown records are passed over by their length alone.
    at += std::size_t(words * 2);
  }
  return file;
}

std::uint64_t Metafile::max_file_bytes() { return g_max_file_bytes.load(); }

void Metafile::set_max_file_bytes(std::uint64_t bytes) { g_max_file_bytes.store(bytes); }

std::optional<Metafile> Metafile::load(const std::filesystem::path& path, std::string* error) {
  // Only a regular file is read: a FIFO or a device named as a picture is refused instead of blocking or
  // filling the memory.
  std::vector<std::uint8_t> bytes;
  switch (read_regular_file(path, max_file_bytes(), bytes)) {
    case file_read::read:
      break;
    case file_read::missing:
      return fail(error, "cannot open " + path.string()), std::nullopt;
    case file_read::not_regular:
      return fail(error, "not a regular file: " + path.string()), std::nullopt;
    case file_read::too_large:
      return fail(error,
                  "the metafile is larger than " + std::to_string(max_file_bytes()) + " bytes: " + path.string()),
             std::nullopt;
    case file_read::unreadable:
      return fail(error, "cannot read " + path.string()), std::nullopt;
  }
  return read(bytes, error);
}

}  // namespace platform::metafile
