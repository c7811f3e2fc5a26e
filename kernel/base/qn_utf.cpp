// UTF-16 <-> UTF-8 conversion of the kernel's texts: the cursor routines of the kernel's interface over the
// platform's text codec, which decides what is well-formed and what stands for what is not.
#include "kernel/base/qn_utf.h"

#include <new>
#include <string_view>

#include "kernel/base/qn_text_helpers.h"
#include "platform/text_codec.h"

namespace {

constexpr char32_t high_first = 0xD800, high_last = 0xDBFF, low_first = 0xDC00, low_last = 0xDFFF;

bool is_high(char32_t c) { return c >= high_first && c <= high_last; }
bool is_low(char32_t c) { return c >= low_first && c <= low_last; }

}  // namespace

qn_utf_result qn_utf16_to_utf8(const char16_t** source, const char16_t* source_end, char** target, char* target_end,
                               qn_utf_mode mode) {
  const char16_t* in = *source;
  char* out = *target;
  qn_utf_result result = qn_utf_ok;
  while (in < source_end) {
    const char16_t* start = in;
    char32_t c = *in++;
    if (is_high(c)) {
      if (in == source_end) {
        in = start;
        result = qn_utf_source_exhausted;
        break;
      }
      if (is_low(*in)) {
        c = ((c - high_first) << 10) + (*in++ - low_first) + 0x10000;
      } else if (mode == qn_utf_strict) {
        in = start;
        result = qn_utf_source_illegal;
        break;
      }
    } else if (is_low(c) && mode == qn_utf_strict) {
      in = start;
      result = qn_utf_source_illegal;
      break;
    }
    // A lone surrogate that lenient mode lets through is written as U+FFFD by the codec.
    char bytes[4];
    const std::size_t n = platform::encode_utf8(c, bytes);
    if (n > static_cast<std::size_t>(target_end - out)) {
      in = start;
      result = qn_utf_target_exhausted;
      break;
    }
    for (std::size_t i = 0; i < n; ++i) *out++ = bytes[i];
  }
  *source = in;
  *target = out;
  return result;
}

qn_utf_result qn_utf8_to_utf16(const char** source, const char* source_end, char16_t** target, char16_t* target_end,
                               qn_utf_mode mode) {
  const char* in = *source;
  char16_t* out = *target;
  qn_utf_result result = qn_utf_ok;
  while (in < source_end) {
    const platform::utf8_character c =
        platform::decode_utf8(std::string_view(in, static_cast<std::size_t>(source_end - in)), 0);
    if (!c.ok && c.truncated) {
      result = qn_utf_source_exhausted;  // more input may complete it
      break;
    }
    if (!c.ok && mode == qn_utf_strict) {
      result = qn_utf_source_illegal;
      break;
    }
    char16_t units[2];
    const std::size_t n = platform::encode_utf16(c.value, units);
    if (n > static_cast<std::size_t>(target_end - out)) {
      result = qn_utf_target_exhausted;
      break;
    }
    for (std::size_t i = 0; i < n; ++i) *out++ = units[i];
    in += c.length;
  }
  *source = in;
  *target = out;
  return result;
}

bool qn_is_legal_utf8(const char* bytes, int length) {
  if (bytes == nullptr || length < 1 || length > 4) return false;
  const platform::utf8_character c =
      platform::decode_utf8(std::string_view(bytes, static_cast<std::size_t>(length)), 0);
  return c.ok && c.length == static_cast<std::size_t>(length);
}

std::unique_ptr<char[]> qn_wide_to_utf8(const char16_t* text) {
  const std::size_t n = static_cast<std::size_t>(qn_wcslen(text));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[3 * n + 2]);
  if (!buffer) return buffer;
  char* out = buffer.get();
  if (n > 0) qn_utf16_to_utf8(&text, text + n, &out, out + 3 * n, qn_utf_strict);
  out[0] = out[1] = '\0';
  return buffer;
}

std::unique_ptr<char16_t[]> qn_utf8_to_wide(const char* text) {
  std::size_t n = 0;
  while (text != nullptr && text[n] != '\0') ++n;
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[n + 2]);
  if (!buffer) return buffer;
  char16_t* out = buffer.get();
  // A text read from a file may hold bytes that are not UTF-8: each ill-formed part becomes one U+FFFD and the
  // rest of the text is kept (a part cut off by the end of the text too), never more units than bytes.
  if (n > 0 && qn_utf8_to_utf16(&text, text + n, &out, out + n, qn_utf_lenient) == qn_utf_source_exhausted)
    *out++ = u'\xFFFD';
  out[0] = out[1] = u'\0';
  return buffer;
}
