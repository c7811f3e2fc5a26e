// XML text helpers: escaping with character references and conversion by encoding number.
#include "configurator/services/vep_xml_helper_tools.h"

#include <array>
#include <string_view>

#include "platform/code_page.h"

namespace {

struct Reference {
  char character;
  std::string_view text;
};

constexpr std::array<Reference, 4> kReferences{{
    {'>', "&#62;"},
    {'<', "&#60;"},
    {'&', "&#38;"},
    {'"', "&#34;"},
}};

const Reference* ReferenceFor(wchar_t ch) {
  for (const auto& reference : kReferences) {
    if (static_cast<wchar_t>(reference.character) == ch) return &reference;
  }
  return nullptr;
}

std::string UpToTerminator(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::uint32_t VepXMLHelperTools::CodePageOf(int encoding) {
  switch (encoding) {
    case 1:
      return code_page::kOem;
    case 2:
      return code_page::kMac;
    case 3:
      return code_page::kThreadAnsi;
    case 4:
      return code_page::kSymbol;
    case 5:
      return code_page::kUtf7;
    case 6:
      return code_page::kUtf8;
    default:
      return code_page::kAnsi;
  }
}

std::string VepXMLHelperTools::ToUtf8(const std::string& text, int encoding) {
  const auto wide = code_page::Decode(UpToTerminator(text), CodePageOf(encoding));
  return wide ? WideToUtf8(*wide) : std::string();
}

std::string VepXMLHelperTools::WideToEncoding(const std::wstring& text, int encoding) {
  const std::wstring terminated = text.substr(0, text.find(L'\0'));
  return code_page::Encode(terminated, CodePageOf(encoding)).value_or(std::string());
}

std::string VepXMLHelperTools::WideToUtf8(const std::wstring& text) { return WideToEncoding(text, 6); }

std::string VepXMLHelperTools::EscapeXmlW(const std::wstring& text, int encoding, bool toUtf8) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (const wchar_t ch : text) {
    if (const Reference* reference = ReferenceFor(ch))
      escaped.append(reference->text.begin(), reference->text.end());
    else
      escaped.push_back(ch);
  }
  return toUtf8 ? WideToUtf8(escaped) : WideToEncoding(escaped, encoding);
}

std::string VepXMLHelperTools::EscapeXmlToEncoding(const std::string& text, int encoding, bool toUtf8) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || (byte >= 127 && byte <= 183)) continue;
    if (const Reference* reference = ReferenceFor(static_cast<wchar_t>(byte)))
      escaped += reference->text;
    else
      escaped.push_back(ch);
  }
  return toUtf8 ? ToUtf8(escaped, encoding) : escaped;
}

std::wstring VepXMLHelperTools::UnescapeXml(const std::string& text, int encoding) {
  // One pass: a reference that an earlier replacement produced ("&#38;#34;" gives "&#34;") stays text.
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Reference* found = nullptr;
    if (text[pos] == '&') {
      for (const auto& reference : kReferences) {
        if (std::string_view(text).substr(pos, reference.text.size()) == reference.text) found = &reference;
      }
    }
    if (found) {
      plain.push_back(found->character);
      pos += found->text.size();
    } else {
      plain.push_back(text[pos++]);
    }
  }
  return code_page::Decode(UpToTerminator(plain), CodePageOf(encoding)).value_or(std::wstring());
}
