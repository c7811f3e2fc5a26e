// Device-independent bitmaps inside metafile records: checked against the record that holds them and
// turned into RGBA rows, top row first.
#include "platform/metafile/dib.h"

#include <cstring>

namespace platform::metafile {

namespace {

// Large enough for any catalogue picture, small enough that a hostile header cannot ask for gigabytes.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

DibCheck check_dib(std::span<const std::uint8_t> bytes, DibLayout* layout, bool palette_indexes) {
  if (bytes.size() < 40) return DibCheck::Damaged;
  const std::uint32_t header = u32(bytes, 0);
  // The old 12-byte core header is not used by catalogue pictures.
  if (header == 12) return DibCheck::Unsupported;
  if (header < 40 || header > bytes.size()) return DibCheck::Damaged;
  const std::int64_t width = std::int32_t(u32(bytes, 4));
  const std::int64_t height = std::int32_t(u32(bytes, 8));
  const int planes = u16(bytes, 12);
  const int bits = u16(bytes, 14);
  const std::uint32_t compression = u32(bytes, 16);
  std::uint32_t colours = u32(bytes, 32);
  const std::int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || rows == 0 || planes != 1) return DibCheck::Damaged;
  if (width > kMaxSide || rows > kMaxSide || width * rows > kMaxPixels) return DibCheck::Damaged;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return DibCheck::Damaged;
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (colours > 256) return DibCheck::Damaged;
  const std::uint64_t table = std::uint64_t(colours) * (palette_indexes ? 2 : 4);
  const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
  const std::uint64_t offset = header + table;
  if (offset > bytes.size()) return DibCheck::Damaged;
  // Compressed bitmaps carry their own length; the others must hold every row.
  if (compression == 0 && offset + stride * std::uint64_t(rows) > bytes.size()) return DibCheck::Damaged;
  if (compression != 0 || bits == 16 || palette_indexes) return DibCheck::Unsupported;
  if (layout) {
    layout->width = int(width);
    layout->height = int(rows);
    layout->bits = bits;
    layout->top_down = height < 0;
    layout->colours = colours;
    layout->table = header;
    layout->offset = std::size_t(offset);
    layout->stride = std::size_t(stride);
  }
  return DibCheck::Ok;
}

std::optional<Image> decode_dib(std::span<const std::uint8_t> bytes) {
  DibLayout layout;
  if (check_dib(bytes, &layout, false) != DibCheck::Ok) return std::nullopt;
  Image image;
  image.width = layout.width;
  image.height = layout.height;
  image.rgba.resize(std::size_t(layout.width) * layout.height * 4);
  auto colour = [&](std::uint32_t index, std::uint8_t* out) {
    if (index >= layout.colours) index = 0;
    const std::size_t at = layout.table + index * 4;  // blue, green, red, reserved
    out[0] = bytes[at + 2], out[1] = bytes[at + 1], out[2] = bytes[at], out[3] = 255;
  };
  for (int row = 0; row < layout.height; ++row) {
    const int source = layout.top_down ? row : layout.height - 1 - row;
    const std::uint8_t* line = bytes.data() + layout.offset + std::size_t(source) * layout.stride;
    std::uint8_t* out = image.rgba.data() + std::size_t(row) * layout.width * 4;
    for (int x = 0; x < layout.width; ++x, out += 4) {
      switch (layout.bits) {
        case 1:
          colour((line[x / 8] >> (7 - x % 8)) & 1, out);
          break;
        case 4:
          colour((line[x / 2] >> (x % 2 ? 0 : 4)) & 15, out);
          break;
        case 8:
          colour(line[x], out);
          break;
        case 24:
          out[0] = line[x * 3 + 2], out[1] = line[x * 3 + 1], out[2] = line[x * 3], out[3] = 255;
          break;
        default:  // 32: blue, green, red, unused
          out[0] = line[x * 4 + 2], out[1] = line[x * 4 + 1], out[2] = line[x * 4], out[3] = 255;
          break;
      }
    }
  }
  return image;
}

}  // namespace platform::metafile
