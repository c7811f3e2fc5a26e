#include "platform/metafile/records.h"

namespace platform::metafile {

bool is_known(std::uint16_t function) {
  switch (function) {
    case kSetBkColor:
    case kSetBkMode:
    case kSetMapMode:
    case kSetPolyFillMode:
    case kSetTextColor:
    case kSetTextAlign:
    case kSetWindowOrg:
    case kSetWindowExt:
    case kOffsetWindowOrg:
    case kScaleWindowExt:
    case kLineTo:
    case kMoveTo:
    case kIntersectClipRect:
    case kArc:
    case kEllipse:
    case kPie:
    case kChord:
    case kRectangle:
    case kRoundRect:
    case kSaveDC:
    case kRestoreDC:
    case kPolygon:
    case kPolyline:
    case kPolyPolygon:
    case kTextOut:
    case kExtTextOut:
    case kCreatePenIndirect:
    case kCreateBrushIndirect:
    case kCreateFontIndirect:
    case kCreatePalette:
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
    case kCreateRegion:
    case kSelectObject:
    case kDeleteObject:
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
      return true;
    default:
      return false;
  }
}

// The raster operation (two words), then the source and target places; the stretching records add the
// source size, the device-independent one its colour use.
std::size_t blit_fixed_words(const Record& record) {
  switch (record.function) {
    case kDibBitBlt:
      return 8;
    case kDibStretchBlt:
      return 10;
    default:  // kStretchDib
      return 11;
  }
}

// The bitmap-less forms of the two block transfers are one word longer than their fixed part and no more:
// the file format tells them by the record size alone.
bool has_bitmap(const Record& record) {
  if (record.function == kStretchDib) return record.params.size() > blit_fixed_words(record);
  // The high byte of the function is the parameter count of the bitmap-less form.
  const std::size_t bitmapless = record.function >> 8;
  return record.params.size() != bitmapless && record.params.size() > blit_fixed_words(record);
}

std::vector<std::uint8_t> record_bytes(const Record& record, std::size_t from_word) {
  std::vector<std::uint8_t> bytes;
  if (from_word >= record.params.size()) return bytes;
  bytes.reserve((record.params.size() - from_word) * 2);
  for (std::size_t i = from_word; i < record.params.size(); ++i) {
    bytes.push_back(std::uint8_t(record.params[i] & 0xFF));
    bytes.push_back(std::uint8_t(record.params[i] >> 8));
  }
  return bytes;
}

}  // namespace platform::metafile
