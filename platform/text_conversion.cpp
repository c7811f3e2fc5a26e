// Narrow/wide conversions with explicit codecs: the C locale, which may be "C" in unattended runs,
// never decides how text is read.
#include "platform/text_conversion.h"

#include "platform/code_page.h"
#include "platform/text_codec.h"

namespace {

template <typename Text>
void CutAtTerminator(Text& text) {
  const auto end = text.find(typename Text::value_type{});
  if (end != Text::npos) text.resize(end);
}

}  // namespace

std::wstring ToWide(std::string text) {
  CutAtTerminator(text);
  if (platform::is_valid_utf8(text)) return platform::utf8_to_wide(text);
  std::wstring result;
  result.reserve(text.size());
  for (const char byte : text) result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return result;
}

std::string ToNarrow(std::wstring text) {
  CutAtTerminator(text);
  return platform::wide_to_utf8(text);
}

std::wstring CodePageToWide(std::string text, std::uint32_t codePage) {
  CutAtTerminator(text);
  if (text.empty()) return {};
  return code_page::Decode(text, codePage).value_or(std::wstring());
}

std::wstring Utf8ToWide(std::string text) { return CodePageToWide(std::move(text), code_page::kUtf8); }
