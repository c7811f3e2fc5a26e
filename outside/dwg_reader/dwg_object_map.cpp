// What an R2000 drawing holds for GDAL's CAD driver to read: the objects its object map points at, as the driver
// keeps them (one location per handle). The driver reads nothing else of weight, so bytes no object covers
// (padding, or garbage after the drawing) cost it nothing, and neither do map records that repeat a handle.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "outside/dwg_reader/dwg_reader.h"

namespace qndwg {
namespace {

// Byte fields of the file header: the number of section locators and where they start (9 bytes each:
// number, offset, size); the driver takes the third as the object map.
constexpr std::size_t kLocatorCountAt = 0x15;
constexpr std::size_t kLocatorsAt = 0x19;
constexpr std::size_t kLocatorSize = 9;
constexpr std::size_t kObjectMapLocator = 2;
// Objects the driver reads at most; it skips a larger one unread.
constexpr std::uint64_t kLargestObject = 65536;
// Map records looked at, at most: more objects than a drawing the reader takes could hold (each object
// takes more than the 16 bytes a record and its object have on average then). Records past them buy nothing.
constexpr std::size_t kMostRecords = std::size_t{1} << 22;

// One record of the object map; its location when it lies within the file (and below 4 GB: the reader takes
// far smaller files), else kNowhere.
struct map_record {
  std::int64_t handle;
  std::uint32_t location;
  std::uint32_t order;  // in the map
};
constexpr std::uint32_t kNowhere = UINT32_MAX;

std::uint32_t little_endian_32(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A modular char at `at` (7 bits a byte, the high bit continuing; in the last byte of a signed one 0x40 is
// the sign); false when it runs past `end`.
bool modular_char(std::span<const unsigned char> bytes, std::size_t& at, std::size_t end, bool is_signed,
                  std::int64_t& value) {
  std::uint64_t magnitude = 0;
  for (int shift = 0; at < end && shift < 56; shift += 7) {
    const unsigned char byte = bytes[at++];
    if ((byte & 0x80) != 0) {
      magnitude |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      continue;
    }
    const bool negative = is_signed && (byte & 0x40) != 0;
    magnitude |= static_cast<std::uint64_t>(is_signed ? byte & 0x3f : byte & 0x7f) << shift;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }
  return false;
}

// The bytes the object at `location` takes: its size (a modular short), the data and a 2-byte CRC; none
// for an object the driver does not read.
std::uint64_t object_bytes_at(std::span<const unsigned char> bytes, std::int64_t location) {
  if (location < 0 || static_cast<std::uint64_t>(location) + 2 > bytes.size()) return 0;
  auto at = static_cast<std::size_t>(location);
  std::uint64_t size = 0;
  std::size_t size_bytes = 0;
  for (int shift = 0; shift <= 15 && at + 2 <= bytes.size(); shift += 15) {
    const unsigned word = bytes[at] | static_cast<unsigned>(bytes[at + 1]) << 8;
    at += 2;
    size_bytes += 2;
    size |= static_cast<std::uint64_t>(word & 0x7fff) << shift;
    if ((word & 0x8000) == 0) break;
  }
  if (size > kLargestObject) return 0;
  return std::min<std::uint64_t>(size + size_bytes + 2, bytes.size() - static_cast<std::size_t>(location));
}

}  // namespace

std::size_t dwg_object_bytes(std::span<const unsigned char> bytes) {
  if (bytes.size() < kLocatorsAt) return 0;
  const std::uint32_t locators = little_endian_32(bytes, kLocatorCountAt);
  const std::size_t locator = kLocatorsAt + kObjectMapLocator * kLocatorSize;
  if (locators <= kObjectMapLocator || locator + kLocatorSize > bytes.size()) return 0;
  std::size_t at = little_endian_32(bytes, locator + 1);
  std::uint64_t held = 0;
  std::vector<map_record> records;
  // Sections: a big-endian size counting itself and the records of handle and location, each relative to the one
  // before it in the section, then a CRC; a section of size 2 ends the map.
  while (at + 2 <= bytes.size() && records.size() < kMostRecords) {
    const std::size_t size = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
    if (size <= 2 || at + 2 + size > bytes.size()) break;
    const std::size_t end = at + size;
    std::size_t record = at + 2;
    std::int64_t handle = 0;
    std::int64_t location = 0;
    for (bool first = true; record < end && records.size() < kMostRecords; first = false) {
      std::int64_t handle_step = 0;
      std::int64_t location_step = 0;
      if (!modular_char(bytes, record, end, false, handle_step) ||
          !modular_char(bytes, record, end, true, location_step))
        break;
      // Steps are below 2^56: held within +-2^62 the sums cannot overflow, and stay outside the file.
      constexpr std::int64_t kFar = std::int64_t{1} << 62;
      handle = std::clamp<std::int64_t>(first ? handle_step : handle + handle_step, -kFar, kFar);
      location = std::clamp<std::int64_t>(first ? location_step : location + location_step, -kFar, kFar);
      const bool inside = location >= 0 && static_cast<std::uint64_t>(location) < bytes.size() && location < kNowhere;
      records.push_back({handle, inside ? static_cast<std::uint32_t>(location) : kNowhere,
                         static_cast<std::uint32_t>(records.size())});
    }
    held += size + 2;
    at += size + 2;
  }
  // The driver keeps the first location of each handle (records that name a handle again change nothing
  // there), and an object several handles point at is still one object: the bytes held are those the kept
  // objects cover, each byte once.
  std::sort(records.begin(), records.end(), [](const map_record& a, const map_record& b) {
    return a.handle != b.handle ? a.handle < b.handle : a.order < b.order;
  });
  std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;  // [begin, end) of each kept object
  for (std::size_t i = 0; i < records.size(); ++i) {
    if ((i > 0 && records[i].handle == records[i - 1].handle) || records[i].location == kNowhere) continue;
    const std::uint64_t length = object_bytes_at(bytes, records[i].location);
    if (length > 0)
      covered.emplace_back(records[i].location,
                           static_cast<std::uint32_t>(std::min<std::uint64_t>(records[i].location + length, kNowhere)));
  }
  records = {};
  std::sort(covered.begin(), covered.end());
  std::uint32_t reach = 0;
  for (const auto& [begin, end] : covered) {
    if (end <= reach) continue;
    held += end - std::max(begin, reach);
    reach = end;
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(held, bytes.size()));
}

}  // namespace qndwg
