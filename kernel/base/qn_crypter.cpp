// Byte coding of stored kernel texts.
#include "kernel/base/qn_crypter.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "kernel/base/qn_utf.h"

namespace qnlab {

namespace {

std::atomic<int32_t> current_coding_mode{QN_CODING_UTF8};

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t base64_line = 256;

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return 0;
}

int base64_value(unsigned char c) {
  const char* found = c == 0 ? nullptr : std::strchr(base64_alphabet, c);
  return found == nullptr ? 0 : static_cast<int>(found - base64_alphabet);
}

void encode_hex(const unsigned char* in, size_t n, std::string& out) {
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out += hex_digits[in[i] >> 4];
    out += hex_digits[in[i] & 0x0F];
  }
}

void decode_hex(const unsigned char* in, size_t n, std::string& out) {
  out.reserve(n / 2);
  for (size_t i = 0; i + 1 < n; i += 2) {
    out += static_cast<char>((hex_value(in[i]) << 4) | hex_value(in[i + 1]));
  }
}

void encode_base64(const unsigned char* in, size_t n, std::string& out) {
  out.reserve(4 * (n / 3 + 1) + n / 192 + 1);
  size_t line = 0;
  for (size_t i = 0; i < n; i += 3) {
    if (line == base64_line) {
      out += '\n';
      line = 0;
    }
    const unsigned b0 = in[i];
    const unsigned b1 = i + 1 < n ? in[i + 1] : 0;
    const unsigned b2 = i + 2 < n ? in[i + 2] : 0;
    out += base64_alphabet[b0 >> 2];
    out += base64_alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    out += i + 1 < n ? base64_alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < n ? base64_alphabet[b2 & 0x3F] : '=';
    line += 4;
  }
}

void decode_base64(const unsigned char* in, size_t n, std::string& out) {
  out.reserve(3 * (n / 4 + 1));
  size_t i = 0;
  while (i < n) {
    if (in[i] == '\n') {
      ++i;
      if (i >= n) {
        break;
      }
    }
    // A last group cut short counts as padded.
    unsigned char group[4] = {'=', '=', '=', '='};
    for (size_t k = 0; k < 4 && i < n; ++k, ++i) {
      group[k] = in[i];
    }
    const unsigned v0 = static_cast<unsigned>(base64_value(group[0]));
    const unsigned v1 = static_cast<unsigned>(base64_value(group[1]));
    const unsigned v2 = static_cast<unsigned>(base64_value(group[2]));
    const unsigned v3 = static_cast<unsigned>(base64_value(group[3]));
    out += static_cast<char>((v0 << 2) | (v1 >> 4));
    if (group[2] != '=') {
      out += static_cast<char>(((v1 & 0x0F) << 4) | (v2 >> 2));
      if (group[3] != '=') {
        out += static_cast<char>(((v2 & 0x03) << 6) | v3);
      }
    }
  }
}

// The escaped form of the five XML special characters; other bytes unchanged.
void escape_xml(const unsigned char* in, size_t n, std::string& out) {
  out.reserve(n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    switch (in[i]) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += static_cast<char>(in[i]);
    }
  }
}

// Resolves the five entities in one pass from the left, so "&amp;lt;" gives "&lt;".
void unescape_xml(const char* in, size_t n, std::string& out) {
  static constexpr struct {
    const char* entity;
    size_t length;
    char character;
  } entities[] = {{"&quot;", 6, '"'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}};
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    bool replaced = false;
    if (in[i] == '&') {
      for (const auto& e : entities) {
        if (n - i >= e.length && std::memcmp(in + i, e.entity, e.length) == 0) {
          out += e.character;
          i += e.length;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out += in[i++];
    }
  }
}

// UTF-16LE bytes to UTF-8; false when the text holds an unpaired surrogate, which UTF-8 cannot carry.
bool qn_utf16le_bytes_to_utf8(const unsigned char* in, size_t n, std::string& out) {
  std::u16string units(n / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
  }
  out.assign(3 * units.size(), '\0');
  const char16_t* source = units.data();
  char* target = out.data();
  const qn_utf_result converted =
      qn_utf16_to_utf8(&source, units.data() + units.size(), &target, out.data() + out.size(), qn_utf_strict);
  out.resize(static_cast<size_t>(target - out.data()));
  return converted == qn_utf_ok;
}

// UTF-8 to UTF-16LE bytes; each ill-formed part of a sequence, a cut one at the end too, becomes one U+FFFD
// and the text goes on behind it. Never more units than bytes.
bool qn_utf8_to_utf16le_bytes(const unsigned char* in, size_t n, std::string& out) {
  std::u16string units(n, u'\0');
  const char* source = reinterpret_cast<const char*>(in);
  char16_t* target = units.data();
  if (qn_utf8_to_utf16(&source, source + n, &target, units.data() + units.size(), qn_utf_lenient) ==
      qn_utf_source_exhausted)
    *target++ = u'\xFFFD';
  const size_t converted = static_cast<size_t>(target - units.data());
  out.clear();
  out.reserve(2 * converted);
  for (size_t i = 0; i < converted; ++i) {
    out += static_cast<char>(units[i] & 0xFF);
    out += static_cast<char>(units[i] >> 8);
  }
  return true;
}

int32_t string_mode(int32_t mode) { return mode == QN_CODING_HEX || mode == QN_CODING_BASE64 ? mode : QN_CODING_UTF8; }

}  // namespace

int32_t qn_get_string_coding_mode() { return current_coding_mode.load(std::memory_order_relaxed); }

void qn_set_string_coding_mode(int32_t mode) { current_coding_mode.store(mode, std::memory_order_relaxed); }

qn_crypter::~qn_crypter() = default;

bool qn_crypter::set_input(const void* bytes, size_t n) {
  if (bytes == nullptr || n == 0) {
    return false;
  }
  try {
    input.resize(n + 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(input.data(), bytes, n);
  input[n] = 0;
  input[n + 1] = 0;
  input_length = n;
  return true;
}

void qn_crypter::set_output_length(size_t n) {
  output.resize(n + 2);
  output[n] = 0;
  output[n + 1] = 0;
  output_length = n;
}

bool qn_crypter::encode(int32_t mode) {
  if (input_length == 0) {
    return false;
  }
  try {
    std::string coded;
    switch (mode) {
      case QN_CODING_HEX:
        encode_hex(input.data(), input_length, coded);
        break;
      case QN_CODING_BASE64:
        encode_base64(input.data(), input_length, coded);
        break;
      case QN_CODING_UTF8:
        if (!qn_utf16le_bytes_to_utf8(input.data(), input_length, coded)) {
          return false;
        }
        break;
      default:
        coded.assign(reinterpret_cast<const char*>(input.data()), input_length);
    }
    set_output_length(coded.size());
    std::memcpy(output.data(), coded.data(), coded.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool qn_crypter::decode(int32_t mode) {
  if (input_length == 0) {
    return false;
  }
  try {
    std::string plain;
    switch (mode) {
      case QN_CODING_HEX:
        decode_hex(input.data(), input_length, plain);
        break;
      case QN_CODING_BASE64:
        decode_base64(input.data(), input_length, plain);
        break;
      case QN_CODING_UTF8:
        if (!qn_utf8_to_utf16le_bytes(input.data(), input_length, plain)) {
          return false;
        }
        break;
      default:
        plain.assign(reinterpret_cast<const char*>(input.data()), input_length);
    }
    if (plain.empty()) {
      return false;
    }
    set_output_length(plain.size());
    std::memcpy(output.data(), plain.data(), plain.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void qn_encode_string(qn_result& result, int32_t mode, const char16_t* text, int32_t length, qn_astring& out) {
  out.clear();
  if (text == nullptr) {
    return;
  }
  size_t units = 0;
  if (length < 1) {
    while (text[units] != 0) {
      ++units;
    }
  } else {
    units = static_cast<size_t>(length);
  }
  if (units == 0) {
    return;
  }
  try {
    std::string bytes;
    bytes.reserve(2 * units);
    for (size_t i = 0; i < units; ++i) {
      bytes += static_cast<char>(text[i] & 0xFF);
      bytes += static_cast<char>(text[i] >> 8);
    }
    qn_crypter crypter;
    if (!crypter.set_input(bytes.data(), bytes.size())) {
      result.code = -19;
      return;
    }
    if (!crypter.encode(string_mode(mode))) {
      result.code = -17;
      return;
    }
    if (crypter.get_output_length() == 0) {
      result.code = -16;
      return;
    }
    std::string escaped;
    escape_xml(crypter.get_output(), crypter.get_output_length(), escaped);
    out.assign(escaped.c_str());
  } catch (const std::bad_alloc&) {
    result.code = -4;
  }
}

void qn_decode_string(qn_result& result, int32_t mode, const char* text, int32_t length, qn_wstring& out) {
  out.clear();
  if (text == nullptr) {
    return;
  }
  const size_t n = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  if (n == 0) {
    return;
  }
  try {
    // Entities first: the coded forms of 'B' and 'C' never contain them, so a text that holds
    // "&lt;" itself comes back unchanged.
    std::string unescaped;
    unescape_xml(text, n, unescaped);
    qn_crypter crypter;
    if (!crypter.set_input(unescaped.data(), unescaped.size())) {
      result.code = -19;
      return;
    }
    if (!crypter.decode(string_mode(mode))) {
      result.code = -18;
      return;
    }
    const size_t units = crypter.get_output_length() / 2;
    if (units == 0) {
      result.code = -16;
      return;
    }
    std::u16string wide(units, u'\0');
    const unsigned char* bytes = crypter.get_output();
    for (size_t i = 0; i < units; ++i) {
      wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    // A NUL unit ends the text, as it would for any C text.
    out.assign(wide.c_str());
  } catch (const std::bad_alloc&) {
    result.code = -4;
  }
}

void qn_escape_xml_text(const char* text, qn_astring& out) {
  std::string escaped;
  if (text != nullptr) escape_xml(reinterpret_cast<const unsigned char*>(text), std::strlen(text), escaped);
  out.assign(escaped.c_str());
}

void qn_unescape_xml_text(const char* text, qn_astring& out) {
  std::string plain;
  if (text != nullptr) unescape_xml(text, std::strlen(text), plain);
  out.assign(plain.c_str());
}

}  // namespace qnlab
