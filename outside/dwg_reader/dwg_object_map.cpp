// What an R2000 drawing holds for GDAL's CAD driver to read: the objects its object map points at. The driver
// reads nothing else of weight, so bytes no object covers (padding, or garbage after the drawing) cost it nothing.
#include <algorithm>
#include <cstdint>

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
  // Sections: a big-endian size counting itself and the records of handle and location, each relative to the one
  // before it in the section (only the locations matter here), then a CRC; a section of size 2 ends the map.
  while (at + 2 <= bytes.size() && held < bytes.size()) {
    const std::size_t size = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
    if (size <= 2 || at + 2 + size > bytes.size()) break;
    const std::size_t end = at + size;
    std::size_t record = at + 2;
    std::int64_t location = 0;
    for (bool first = true; record < end; first = false) {
      std::int64_t handle_step = 0;
      std::int64_t location_step = 0;
      if (!modular_char(bytes, record, end, false, handle_step) ||
          !modular_char(bytes, record, end, true, location_step))
        break;
      // Steps are below 2^56: held within +-2^62 the sum cannot overflow, and stays outside the file.
      location = std::clamp<std::int64_t>(first ? location_step : location + location_step, -(std::int64_t{1} << 62),
                                          std::int64_t{1} << 62);
      held += object_bytes_at(bytes, location);
    }
    held += size + 2;
    at += size + 2;
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(held, bytes.size()));
}

}  // namespace qndwg
