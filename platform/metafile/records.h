// What the reader and the player share about records: which are kept, the layout of the bitmap records and
// the text-output options.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/metafile/metafile.h"

namespace platform::metafile {

inline constexpr std::uint16_t kEtoOpaque = 2;
inline constexpr std::uint16_t kEtoClipped = 4;

// Records the player draws or that take an object slot (so that later indexes stay right).
bool is_known(std::uint16_t function);

// Words before a bitmap record's bitmap; without a bitmap the record is a pattern fill and is not drawn.
std::size_t blit_fixed_words(const Record& record);
bool has_bitmap(const Record& record);

// The record's parameters from a word on, as the bytes they were in the file.
std::vector<std::uint8_t> record_bytes(const Record& record, std::size_t from_word);

}  // namespace platform::metafile
