// Conversions between the narrow texts of the data classes (UTF-8 on Linux) and the application's wide
// texts, and from the Windows code pages that some files are written in.
#pragma once

#include <cstdint>
#include <string>

// Narrow text to wide text. Valid UTF-8 is decoded as UTF-8; any other bytes (catalogues written with a
// single-byte code page) become the characters of the same value, so their umlauts survive. Stops at the
// first zero byte.
std::wstring ToWide(std::string text);

// Wide text to UTF-8, the inverse of ToWide for UTF-8 input. Stops at the first zero character. A character
// that has no UTF-8 form (a lone surrogate, a value above U+10FFFF) becomes U+FFFD.
std::string ToNarrow(std::wstring text);

// Bytes in the given Windows code page (65001 UTF-8, 65000 UTF-7, 1252, 850, ...) to wide text. Stops at the
// first zero byte; invalid sequences become U+FFFD (one per maximal subpart in UTF-8); an unknown code page
// gives the empty text.
std::wstring CodePageToWide(std::string text, std::uint32_t codePage);

// CodePageToWide with UTF-8.
std::wstring Utf8ToWide(std::string text);
