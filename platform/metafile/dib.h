// Device-independent bitmaps as metafile records carry them: the info header, the colour table and the
// rows, bottom row first unless the height is negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/metafile/metafile.h"

namespace platform::metafile {

enum class DibCheck {
  Ok,
  // Well formed but of a kind that is not drawn (compressed, 16-bit, palette indexes, the core header).
  Unsupported,
  // Sizes that do not fit the bytes, or a picture too large to be one.
  Damaged,
};

struct DibLayout {
  int width = 0, height = 0, bits = 0;
  bool top_down = false;
  std::uint32_t colours = 0;
  std::size_t table = 0, offset = 0, stride = 0;
};

// Checks a bitmap against the bytes that hold it; palette_indexes for a colour table of 16-bit indexes.
DibCheck check_dib(std::span<const std::uint8_t> bytes, DibLayout* layout = nullptr, bool palette_indexes = false);

// The pixels of a bitmap that checks Ok.
std::optional<Image> decode_dib(std::span<const std::uint8_t> bytes);

}  // namespace platform::metafile
