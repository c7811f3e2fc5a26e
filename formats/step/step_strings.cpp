#include "formats/step/step_strings.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string_view>

#include "platform/replacement_file.h"

namespace step_strings {
namespace {

// The character beyond ASCII that starts at text[i] (UTF-8), with i moved past it; a byte that starts no
// well-formed character is U+FFFD and moves i by one. Line breaks of the writer between its bytes are passed.
// `cut`, when given, tells whether the text ended before the character was told: more bytes may change it.
char32_t next_character(std::string_view text, std::size_t& i, bool* cut = nullptr) {
  if (cut != nullptr) *cut = false;
  const auto lead = static_cast<unsigned char>(text[i]);
  const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  char32_t code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
  std::size_t at = i + 1;
  bool continued = true;
  for (int k = 1; k < length && continued; ++k, ++at) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (cut != nullptr) *cut = at >= text.size();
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
// The file goes through in blocks: what a block's last bytes become may hang on the next block's first ones (a
// character's further bytes, whether a run goes on after line breaks), so those bytes wait for it.
class string_encoder {
 public:
  // Appends to `out` what the file's next bytes become; `last` when they end the file.
  void encode(std::string_view block, bool last, std::string& out) {
    held_.append(block);
    const std::string_view text = held_;
    std::size_t i = 0;
    while (i < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (in_string_ && byte >= 0x80) {
        // A byte that starts no well-formed character is U+FFFD.
        std::size_t after = i;
        bool cut = false;
        const char32_t code = next_character(text, after, &cut);
        if (cut && !last) break;
        append_code(code, out);
        i = after;
        continue;
      }
      if (run_digits_ != 0) {
        if (byte == '\n' || byte == '\r') {
          std::size_t next = i;
          while (next < text.size() && (text[next] == '\n' || text[next] == '\r')) ++next;
          if (next == text.size() && !last) break;
          if (next < text.size() && static_cast<unsigned char>(text[next]) >= 0x80) {
            i = next;
            continue;
          }
        }
        out += "\\X0\\";
        run_digits_ = 0;
      }
      if (byte == '\'') in_string_ = !in_string_;
      out += text[i++];
    }
    if (last && run_digits_ != 0) {
      out += "\\X0\\";
      run_digits_ = 0;
    }
    held_.erase(0, i);
  }

 private:
  void append_code(char32_t code, std::string& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const int digits = code > 0xFFFF ? 8 : 4;
    if (digits != run_digits_) {
      if (run_digits_ != 0) out += "\\X0\\";
      out += digits == 8 ? "\\X4\\" : "\\X2\\";
      run_digits_ = digits;
    }
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
  }

  std::string held_;  // the end of the last block, waiting for the next
  bool in_string_ = false;
  int run_digits_ = 0;  // the hex digits per character of the run being written, 0 outside one
};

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

bool encode_file(const std::string& file, std::size_t block_size) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string block(std::max<std::size_t>(block_size, 1), '\0');
  const auto read_block = [&in, &block] {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    return std::string_view(block.data(), static_cast<std::size_t>(in.gcount()));
  };
  // The usual file has no such character: it is read once and stays as it is.
  bool beyond_ascii = false;
  while (in && !beyond_ascii) {
    const std::string_view bytes = read_block();
    beyond_ascii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  if (in.bad()) return false;
  if (!beyond_ascii) return true;
  in.clear();
  in.seekg(0);
  int cause = 0;
  {
    platform::replacement_file out(file, platform::new_file_mode());
    string_encoder encoder;
    std::string encoded;
    while (in && out.ok()) {
      const std::string_view bytes = read_block();
      encoded.clear();
      encoder.encode(bytes, !in, encoded);
      out.write(encoded);
    }
    if (in.bad()) {
      cause = errno != 0 ? errno : EIO;
    } else {
      // The file read is let go before the new content takes its place, which may be written into it.
      in.close();
      if (out.commit()) return true;
      cause = out.error();
    }
  }
  // The caller's reason, as the write leaves it.
  errno = cause;
  return false;
}

}  // namespace step_strings
