// CRC-32 of ISO 3309 and zlib (reflected polynomial 0xEDB88320), the hash cached by the kernel strings.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 when the data is null or its first byte is 0, so an empty text hashes to 0.
std::uint32_t qn_crc32(const void* data, std::size_t byte_count);

// The same CRC over the UTF-16LE bytes of the code units, low byte first, whatever the machine's
// byte order; 0 when the text is null or the low byte of its first code unit is 0.
std::uint32_t qn_crc32_utf16le(const char16_t* text, std::size_t unit_count);
