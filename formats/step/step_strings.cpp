#include "formats/step/step_strings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"

namespace step_strings {
namespace {

// The character beyond ASCII that starts at text[i] (UTF-8), with i moved past it; a byte that starts no
// well-formed character is U+FFFD and moves i by one. Line breaks of the writer between its bytes are passed.
char32_t next_character(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  char32_t code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
  std::size_t at = i + 1;
  bool continued = true;
  for (int k = 1; k < length && continued; ++k, ++at) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    const auto next = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    continued = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3F);
  }
  const bool well_formed = length != 0 && continued &&
                           !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
                           !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
  i = well_formed ? at : i + 1;
  return well_formed ? code : 0xFFFD;
}

// OpenCASCADE's STEP reader takes a string of at most 16,380 bytes between its quotes, the line breaks its
// writer puts at 72 columns included, and refuses the whole file for a longer one ("input buffer overflow").
// A text the writer puts into one string fills at most 15,000 characters of the file.
constexpr std::size_t kMostStringCharacters = 15000;

// The writer puts a text's bytes into the file as they are, where a STEP string holds only the characters
// 0x20 to 0x7E: every other character is written as its code in a \X2\ (four hex digits, characters of the
// basic plane) or \X4\ (eight hex digits) run, ended by \X0\. The writer breaks long strings over lines
// (readers ignore line breaks inside strings), at any byte: breaks inside a run of other characters are
// dropped with it. Quotes inside strings are doubled, so each quote enters or leaves a string.
std::string encode_strings(std::string_view file) {
  std::string out;
  out.reserve(file.size() + file.size() / 8);
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto append_hex = [&](char32_t code, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
  };
  bool in_string = false;
  std::size_t i = 0;
  while (i < file.size()) {
    const auto byte = static_cast<unsigned char>(file[i]);
    if (byte == '\'') in_string = !in_string;
    if (!in_string || byte < 0x80) {
      out += file[i++];
      continue;
    }
    // A run of characters beyond ASCII, decoded; a byte that starts no well-formed character is U+FFFD.
    std::vector<char32_t> codes;
    while (i < file.size()) {
      const auto lead = static_cast<unsigned char>(file[i]);
      if (lead == '\n' || lead == '\r') {
        std::size_t next = i;
        while (next < file.size() && (file[next] == '\n' || file[next] == '\r')) ++next;
        if (next < file.size() && static_cast<unsigned char>(file[next]) >= 0x80) {
          i = next;
          continue;
        }
        break;
      }
      if (lead < 0x80) break;
      codes.push_back(next_character(file, i));
    }
    for (std::size_t k = 0; k < codes.size();) {
      const bool wide = codes[k] > 0xFFFF;
      out += wide ? "\\X4\\" : "\\X2\\";
      for (; k < codes.size() && (codes[k] > 0xFFFF) == wide; ++k) append_hex(codes[k], wide ? 8 : 4);
      out += "\\X0\\";
    }
  }
  return out;
}

}  // namespace

void to_one_line(std::string& text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
}

shortened shorten(std::string& text) {
  shortened result;
  std::size_t filled = 0, cut = text.size(), i = 0;
  int run = 0;  // the hex digits per character of the run being written, 0 outside one
  while (i < text.size()) {
    const std::size_t start = i;
    std::size_t size;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      size = text[i] == '\'' || text[i] == '\\' ? 2 : 1;
      run = 0;
      ++i;
    } else {
      const int digits = next_character(text, i) > 0xFFFF ? 8 : 4;
      size = digits + (run == digits ? 0 : 8);
      run = digits;
    }
    if (cut == text.size() && filled + size > kMostStringCharacters) {
      cut = start;
      result.kept = result.had;
    }
    filled += size;
    ++result.had;
  }
  if (cut == text.size()) return {};
  text.resize(cut);
  return result;
}

bool encode_file(const std::string& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return false;
  }
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return true;
  return platform::replace_file(file, encode_strings(bytes), platform::new_file_mode());
}

}  // namespace step_strings
