// The Windows code pages that application files may be written in, mapped to their Linux converters.
// Shared by the text conversions and the XML text helpers; the coding itself is the platform's text codec.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace code_page {

// The ANSI code pages are the process's narrow code page, which is UTF-8 here (paths, narrow texts).
constexpr std::uint32_t kAnsi = 0;
constexpr std::uint32_t kOem = 1;  // the OEM code page: 850, as on Western European Windows
constexpr std::uint32_t kMac = 2;  // the Macintosh code page
constexpr std::uint32_t kThreadAnsi = 3;
constexpr std::uint32_t kSymbol = 42;  // the symbol font's private-use mapping
constexpr std::uint32_t kUtf7 = 65000;
constexpr std::uint32_t kUtf8 = 65001;

// Bytes of the code page to wide text; bytes a single-byte code page leaves unassigned keep their value, an
// ill-formed sequence of a multibyte code page becomes U+FFFD (in UTF-8 one for each maximal subpart);
// nullopt for a code page we cannot convert.
std::optional<std::wstring> Decode(std::string_view bytes, std::uint32_t codePage);

// Wide text to bytes of the code page; characters the code page cannot hold become "?", as Windows does
// without a default character, and in UTF-8 a lone surrogate or a value above U+10FFFF becomes U+FFFD.
// nullopt for a code page we cannot convert.
std::optional<std::string> Encode(std::wstring_view text, std::uint32_t codePage);

}  // namespace code_page
