// Code-page conversions over the platform's text codec: UTF-8 directly, the others through iconv.
#include "platform/code_page.h"

#include "platform/text_codec.h"

namespace code_page {
namespace {

bool IsUtf8(std::uint32_t codePage) { return codePage == kUtf8 || codePage == kAnsi || codePage == kThreadAnsi; }

bool IsSingleByte(std::uint32_t codePage) { return codePage != kUtf7 && codePage != kUtf8; }

// iconv's name for a Windows code page; empty when we have no converter for it.
std::string IconvName(std::uint32_t codePage) {
  switch (codePage) {
    case kOem:
      return "CP850";
    case kMac:
    case 10000:
      return "MACINTOSH";
    case kUtf7:
      return "UTF-7";
    default:
      if (codePage < 100) return {};
      return "CP" + std::to_string(codePage);
  }
}

wchar_t SymbolToWide(unsigned char byte) {
  return byte < 0x20 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(0xF000 + byte);
}

bool IsCp1252Hole(char32_t code) {
  return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

}  // namespace

std::optional<std::wstring> Decode(std::string_view bytes, std::uint32_t codePage) {
  if (IsUtf8(codePage)) return platform::utf8_to_wide(bytes);
  if (codePage == kSymbol) {
    std::wstring result;
    for (const char byte : bytes) result.push_back(SymbolToWide(static_cast<unsigned char>(byte)));
    return result;
  }
  const std::string name = IconvName(codePage);
  if (name.empty()) return std::nullopt;
  const bool singleByte = IsSingleByte(codePage);
  // A byte the code page leaves unassigned keeps its value (Windows maps CP1252's five holes so); an
  // ill-formed multibyte sequence becomes U+FFFD.
  const auto utf8 = platform::iconv_convert(bytes, "UTF-8", name.c_str(), [&](std::string& out, std::string_view rest) {
    platform::append_utf8(out, singleByte ? static_cast<unsigned char>(rest[0]) : platform::replacement_character);
    return std::size_t{1};
  });
  if (!utf8) return std::nullopt;
  return platform::utf8_to_wide(*utf8);
}

std::optional<std::string> Encode(std::wstring_view text, std::uint32_t codePage) {
  if (IsUtf8(codePage)) return platform::wide_to_utf8(text);
  if (codePage == kSymbol) {
    std::string result;
    for (const wchar_t ch : text) {
      const auto code = static_cast<std::uint32_t>(ch);
      if (code < 0x20)
        result.push_back(static_cast<char>(code));
      else if (code >= 0xF020 && code <= 0xF0FF)
        result.push_back(static_cast<char>(code - 0xF000));
      else
        result.push_back('?');
    }
    return result;
  }
  const std::string name = IconvName(codePage);
  if (name.empty()) return std::nullopt;
  return platform::iconv_convert(platform::wide_to_utf8(text), name.c_str(), "UTF-8",
                                 [&](std::string& out, std::string_view rest) {
                                   const platform::utf8_character refused = platform::decode_utf8(rest, 0);
                                   const bool hole = codePage == 1252 && IsCp1252Hole(refused.value);
                                   out.push_back(hole ? static_cast<char>(refused.value) : '?');
                                   return refused.length;
                                 });
}

}  // namespace code_page
