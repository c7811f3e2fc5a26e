// Exchange text tools: escaping, unescaping and code-page conversion of exchange XML texts.
#include "kernel/scene/qn_exchange_tools.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "kernel/base/qn_number_text.h"
#include "kernel/scene/qn_code_page.h"

namespace qnlab {
namespace {

const char* reference_of(char32_t c) {
  switch (c) {
    case '>':
      return "&#62;";
    case '<':
      return "&#60;";
    case '&':
      return "&#38;";
    case '"':
      return "&#34;";
    default:
      return nullptr;
  }
}

// Escapes and filters UTF-16 text before it is written in a code page.
std::u16string escaped_wide(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (const char* ref = reference_of(c)) {
      for (const char* p = ref; *p != 0; ++p) out.push_back(static_cast<char16_t>(*p));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Surrogates pass on as they are; the code-page writer decides what a lone one becomes.
      out.push_back(c);
    } else if (qn_is_xml_char(c)) {
      out.push_back(c);
    }
  }
  return out;
}

// Drops what XML does not allow from text that is already escaped.
std::u16string xml_chars_of(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if ((c >= 0xD800 && c <= 0xDFFF) || qn_is_xml_char(c)) out.push_back(c);
  }
  return out;
}

// Whether a well-formed reference starts at text[pos] ("&"): a character reference to a character XML
// allows, or one of the five predefined entities.
bool starts_reference(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find(';', pos);
  if (end == std::string_view::npos) return false;
  const std::string_view body = text.substr(pos + 1, end - pos - 1);
  if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return true;
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t value = 0;
  const auto [rest, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  return ec == std::errc() && rest == digits.data() + digits.size() && qn_is_xml_char(value);
}

}  // namespace

int qnExchangeTools::code_page_of(int encoding) {
  switch (encoding) {
    case 1:
      return qn_cp_oem;
    case 2:
      return qn_cp_mac;
    case 3:
      return qn_cp_thread_ansi;
    case 4:
      return qn_cp_symbol;
    case 5:
      return qn_cp_utf7;
    case 6:
      return qn_cp_utf8;
    default:
      return qn_cp_ansi;
  }
}

std::string qnExchangeTools::to_utf8(std::string_view text, int encoding) {
  return qn_wide_to_code_page(qn_code_page_to_wide(text, code_page_of(encoding)), qn_cp_utf8);
}

std::string qnExchangeTools::wide_to_encoding(std::u16string_view text, int encoding) {
  return qn_wide_to_code_page(text, code_page_of(encoding));
}

std::string qnExchangeTools::wide_to_utf8(std::u16string_view text) { return wide_to_encoding(text, 6); }

std::u16string qnExchangeTools::encoding_to_wide(std::string_view text, int encoding) {
  return qn_code_page_to_wide(text, code_page_of(encoding));
}

std::string qnExchangeTools::escape_xml(std::u16string_view text, int encoding, bool utf8) {
  const std::u16string escaped = escaped_wide(text);
  return utf8 ? wide_to_utf8(escaped) : wide_to_encoding(escaped, encoding);
}

std::string qnExchangeTools::escape_xml_narrow(std::string_view text, int encoding, bool utf8) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32) continue;
    if (const char* ref = reference_of(static_cast<unsigned char>(c))) {
      out += ref;
    } else {
      out.push_back(c);
    }
  }
  if (!utf8) return out;
  // Printable ASCII reads the same in every code page but the symbol one and UTF-7.
  const int code_page = code_page_of(encoding);
  if (code_page != qn_cp_symbol && code_page != qn_cp_utf7 &&
      std::all_of(out.begin(), out.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return out;
  }
  // Reading in the code page may still give characters XML does not allow (U+FFFE, U+FFFF).
  return wide_to_utf8(xml_chars_of(qn_code_page_to_wide(out, code_page)));
}

std::u16string qnExchangeTools::unescape_xml(std::string_view text, int encoding) {
  static constexpr struct {
    std::string_view reference;
    char character;
  } references[] = {{"&#62;", '>'}, {"&#60;", '<'}, {"&#38;", '&'}, {"&#34;", '"'}};
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    bool replaced = false;
    if (text[pos] == '&') {
      for (const auto& r : references) {
        if (text.substr(pos, r.reference.size()) == r.reference) {
          plain.push_back(r.character);
          pos += r.reference.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) plain.push_back(text[pos++]);
  }
  return encoding_to_wide(plain, encoding);
}

namespace {

bool is_fit_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7F && c != '<' && c != '"' && c != '&';
}

// Eight bytes at a time: the high bit of a byte of the result is set when that byte is zero; the other
// bytes' bits may be wrong, but the whole is non-zero exactly when some byte is zero.
constexpr std::uint64_t byte_ones = 0x0101010101010101ull;
constexpr std::uint64_t byte_highs = 0x8080808080808080ull;
constexpr std::uint64_t any_zero_byte(std::uint64_t w) { return (w - byte_ones) & ~w & byte_highs; }

// Non-zero exactly when some byte of w is not fit for an attribute value.
constexpr std::uint64_t any_unfit_byte(std::uint64_t w) {
  // Bytes below 0x20 or from 0x80 on.
  const std::uint64_t below_space = (w - byte_ones * 0x20) & ~w & byte_highs;
  const std::uint64_t high = w & byte_highs;
  return below_space | high | any_zero_byte(w ^ (byte_ones * 0x7F)) | any_zero_byte(w ^ (byte_ones * '<')) |
         any_zero_byte(w ^ (byte_ones * '"')) | any_zero_byte(w ^ (byte_ones * '&'));
}

}  // namespace

bool qnExchangeTools::is_fit_for_attribute(std::string_view text) {
  // Attribute texts such as file names run to tens of bytes and are checked on every document write.
  std::size_t pos = 0;
  for (; pos + sizeof(std::uint64_t) <= text.size(); pos += sizeof(std::uint64_t)) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + pos, sizeof w);
    if (any_unfit_byte(w) != 0) return false;
  }
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), is_fit_byte);
}

std::string qnExchangeTools::guard_attribute_text(std::string_view text) {
  if (is_fit_for_attribute(text)) return std::string(text);

  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '<' || c == '"' || (c == '&' && !starts_reference(text, pos))) {
      out += reference_of(static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
  // Ill-formed UTF-8 becomes U+FFFD and disallowed characters go; well-formed text comes back unchanged.
  return qn_wide_to_code_page(xml_chars_of(qn_code_page_to_wide(out, qn_cp_utf8)), qn_cp_utf8);
}

std::string qnExchangeTools::int_to_text(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::u16string qnExchangeTools::int_to_wtext(std::int32_t value) {
  const std::string narrow = int_to_text(value);
  return std::u16string(narrow.begin(), narrow.end());
}

std::string qnExchangeTools::double_to_text(double value) {
  char buffer[qn_number_text_size];
  return qn_double_to_text(value, 16, buffer);
}

}  // namespace qnlab
