/*
 * Tests the coding of UTF-16 text as narrow text and back, through the free functions and through
 * qn_crypter used directly. A mode letter picks hex, base64, escaped UTF-8 or plain UTF-8. The two
 * helpers run the free functions and check the result code, so most tests just compare strings.
 */
#include "kernel/base/qn_crypter.h"

#include <gtest/gtest.h>

#include <string>

using namespace qnlab;

namespace {

std::string encoded(int32_t mode, const char16_t* text) {
  qn_result result;
  qn_astring out;
  qn_encode_string(result, mode, text, -1, out);
  EXPECT_EQ(result.code, 1);
  return out.c_str();
}

std::u16string decoded(int32_t mode, const char* text, int32_t expected_code = 1) {
  qn_result result;
  qn_wstring out;
  qn_decode_string(result, mode, text, -1, out);
  EXPECT_EQ(result.code, expected_code) << text;
  return out.c_str();
}

}  // namespace

TEST(QnCrypter, StringCodingByMode) {
  const struct {
    int32_t mode;
    const char16_t* text;
    const char* coded;
  } cases[] = {
      {'B', u"A", "4100"},
      {'C', u"A", "QQA="},
      {'D', u"a<b", "a&lt;b"},
      {'D', u"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {'D', u"Gr\u00f6\u00dfe",
       "Gr\xc3\xb6\xc3\x9f"
       "e"},
      {'B', u"\u00e9", "E900"},
      {'C', u"ab", "YQBiAA=="},
      {'C', u"abc", "YQBiAGMA"},
      // Mode 'A' keeps the text whole (as UTF-8); its plain UTF-16 bytes could not be narrow text.
      {'A', u"Latin", "Latin"},
      {'X', u"a<b", "a&lt;b"},
  };
  // Rows are checked in both directions. U+0041 is the bytes 41 00 in little-endian UTF-16, hence
  // "4100" in hex and "QQA=" in base64. Mode 'X' gives the same coding as 'D'.
  for (const auto& c : cases) {
    EXPECT_EQ(encoded(c.mode, c.text), c.coded) << c.coded;
    EXPECT_EQ(decoded(c.mode, c.coded), c.text) << c.coded;
  }
}

TEST(QnCrypter, HexDecodingAcceptsBothCases) {
  EXPECT_EQ(decoded('B', "4100"), u"A");
  EXPECT_EQ(decoded('B', "4A00"), u"J");
  EXPECT_EQ(decoded('B', "4a00"), u"J");
  EXPECT_EQ(decoded('B', "4a004"), u"J") << "an odd last digit is ignored";
}

TEST(QnCrypter, RoundTripsKeepEveryText) {
  // Texts that look like entities, a surrogate pair and a text long enough for base64 line feeds.
  std::u16string long_text;
  // 500 units are 1000 bytes of UTF-16 and so 1336 base64 characters, well past the 256 after
  // which a line feed comes.
  for (int i = 0; i < 500; ++i) {
    long_text += static_cast<char16_t>(u'a' + i % 26);
  }
  // "&lt;" must come back as four characters, so encoding has to escape the ampersand and decoding
  // may undo just one level.
  const std::u16string texts[] = {u"&lt;", u"a &amp;lt; b", u"x\U0001F600y", u"\u4e00\u4e8c", long_text};
  for (int32_t mode : {'B', 'C', 'D', 'A'}) {
    for (const auto& text : texts) {
      EXPECT_EQ(decoded(mode, encoded(mode, text.c_str()).c_str()), text) << static_cast<char>(mode);
    }
  }
}

TEST(QnCrypter, Base64BreaksLinesEvery256Characters) {
  qn_crypter crypter;
  std::string bytes(192 * 2, 'z');  // exactly 512 characters of base64
  ASSERT_TRUE(crypter.set_input(bytes.data(), bytes.size()));
  ASSERT_TRUE(crypter.encode('C'));
  const std::string out(reinterpret_cast<const char*>(crypter.get_output()), crypter.get_output_length());
  // 512 characters plus the one line feed between the two halves.
  ASSERT_EQ(out.size(), 513u);
  EXPECT_EQ(out[256], '\n');
  EXPECT_NE(out.back(), '\n') << "never after the last group";

  qn_crypter back;
  ASSERT_TRUE(back.set_input(out.data(), out.size()));
  ASSERT_TRUE(back.decode('C'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.get_output()), back.get_output_length()), bytes);
}

TEST(QnCrypter, EmptyInputAndBadTextFail) {
  qn_crypter crypter;
  EXPECT_FALSE(crypter.set_input("", 0));
  EXPECT_FALSE(crypter.encode('B'));
  EXPECT_FALSE(crypter.decode('B'));

  // Unlike the class, which refuses zero bytes, the free functions turn an empty text into an
  // empty text with code 1.
  EXPECT_EQ(encoded('D', u""), "");
  EXPECT_EQ(decoded('D', ""), u"");

  // An unpaired surrogate has no UTF-8 form: the text is refused, not cut.
  qn_result result;
  qn_astring out;
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  qn_encode_string(result, 'D', lone, -1, out);
  EXPECT_EQ(result.code, -17);
}

// A stored text with bytes that are not UTF-8 keeps everything behind them: one U+FFFD for each maximal
// subpart of an ill-formed sequence.
TEST(QnCrypter, Utf8DecodingReplacesIllFormedBytes) {
  // ED allows only 80 to 9F as its second byte and F4 only 80 to 8F, so in those rows every byte
  // is replaced singly, while E2 82 is a valid beginning and gives one U+FFFD. Literals are split
  // before "B" because a hex escape would take it as a digit.
  const struct {
    const char* what;
    const char* coded;
    std::u16string text;
  } cases[] = {
      {"lone 0xFF", "A\xff&lt;B rest", u"A\xFFFD<B rest"},
      {"cut sequence inside",
       "A\xc3"
       "B",
       u"A\xFFFD"
       u"B"},
      {"cut sequence at the end", "ab\xe2\x82", u"ab\xFFFD"},
      {"encoded surrogate",
       "A\xed\xa0\x80"
       "B",
       u"A\xFFFD\xFFFD\xFFFD"
       u"B"},
      {"overlong form only", "\xc0\xaf", u"\xFFFD\xFFFD"},
      {"above U+10FFFF",
       "A\xf4\x90\x80\x80"
       "B",
       u"A\xFFFD\xFFFD\xFFFD\xFFFD"
       u"B"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded('D', c.coded), c.text) << c.what;
}

TEST(QnCrypter, CurrentModeStartsAtUtf8) {
  EXPECT_EQ(qn_get_string_coding_mode(), 'D');
  qn_set_string_coding_mode('B');
  EXPECT_EQ(qn_get_string_coding_mode(), 'B');
  // The mode outlives the test, so the starting value is put back.
  qn_set_string_coding_mode('D');
}
