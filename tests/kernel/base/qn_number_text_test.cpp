#include "kernel/base/qn_number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string text_of(double value, int decimals = qn_default_decimals) {
  char buffer[qn_number_text_size];
  return qn_double_to_text(value, decimals, buffer);
}

std::u16string wtext_of(double value, int decimals = qn_default_decimals) {
  char16_t buffer[qn_number_wtext_size];
  return qn_double_to_wtext(value, decimals, buffer);
}

TEST(QnNumberText, PrintsFixedPointWithTrailingZerosRemoved) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.5, -1, "2.5"},
      {3.0, -1, "3"},
      {0.0, -1, "0"},
      {100.0, -1, "100"},
      {1.0 / 3.0, -1, "0.33333333"},
      {1.0 / 3.0, 0, "0.33333333"},  // below 8 gives 8
      {1.0 / 3.0, 12, "0.333333333333"},
      {1.0 / 3.0, 40, "0.33333333333333331482961625624739"},  // above 32 gives 32
      {1e-9, -1, "0"},
      {-1e-9, -1, "-0"},
      {-2.75, 8, "-2.75"},
      {0.123456789, -1, "0.12345679"},
      {1e20, -1, "100000000000000000000"},
      {std::numeric_limits<double>::infinity(), -1, "inf"},
      {-std::numeric_limits<double>::infinity(), -1, "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(c.value, c.decimals), c.text) << c.value;
    const std::string narrow = c.text;
    EXPECT_EQ(wtext_of(c.value, c.decimals), std::u16string(narrow.begin(), narrow.end()));
  }
}

// The text must be the C runtime's "%1.<n>f" in the "C" locale, trimmed.
TEST(QnNumberText, MatchesTheCRuntimesFixedFormat) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-12, 60);
  std::uniform_int_distribution<int> decimals(8, 32);
  for (int i = 0; i < 2000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int n = decimals(random);
    char expected[512];
    std::snprintf(expected, sizeof expected, "%1.*f", n, value);
    qn_trim_zeros(expected);
    ASSERT_EQ(text_of(value, n), expected) << value << " with " << n;
  }
}

TEST(QnNumberText, HugeMagnitudesStayBoundedAndReadBack) {
  for (double value : {1e140, -1e145, 1.5e200, -DBL_MAX, DBL_MAX}) {
    for (int decimals : {8, 32}) {
      const std::string text = text_of(value, decimals);
      ASSERT_LT(text.size(), static_cast<std::size_t>(qn_number_text_size));
      EXPECT_EQ(qn_text_to_double(text.c_str()), value) << text;
      const std::u16string wide = wtext_of(value, decimals);
      EXPECT_EQ(wide, std::u16string(text.begin(), text.end()));
    }
  }
  EXPECT_EQ(text_of(1.5e200), "1.5e+200");
}

TEST(QnNumberText, ReadsLikeStrtodInTheCLocale) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2.5", 2.5},
      {"1,5", 1.0},
      {"  -2.5e3xyz", -2500.0},
      {"0x10", 16.0},
      {"+.5", 0.5},
      {" 1e400", std::numeric_limits<double>::infinity()},
      {"-inf", -std::numeric_limits<double>::infinity()},
      {"abc", 0.0},
      {"", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qn_text_to_double(c.text), c.value) << c.text;
    const std::string narrow = c.text;
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(qn_wtext_to_double(wide.c_str()), c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(qn_text_to_double("nan")));
  EXPECT_EQ(qn_text_to_double(nullptr), 0.0);
  EXPECT_EQ(qn_wtext_to_double(nullptr), 0.0);
  EXPECT_EQ(qn_wtext_to_double(u"3.5\u20AC"), 3.5);  // reading stops at the first non-number character
  EXPECT_EQ(qn_wtext_to_double(u"3\u0664"), 3.0);    // digits of other scripts do not continue it
}

TEST(QnNumberText, ReadsWholeNumbersAndSaturates) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {" 42abc", 42},
      {"-7", -7},
      {"x1", 0},
      {"", 0},
      {"2.9", 2},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qn_text_to_int(c.text), c.value) << c.text;
    const std::string narrow = c.text;
    EXPECT_EQ(qn_wtext_to_int(std::u16string(narrow.begin(), narrow.end()).c_str()), c.value) << c.text;
  }
}

TEST(QnNumberText, TrimsZerosOnlyAfterASeparator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1.500", "1.5"}, {"2.000", "2"}, {"1,50", "1,5"}, {"3,0", "3"},    {"0.0", "0"},
      {"2.5", "2.5"},   {"100", "100"}, {"", ""},        {"-0.00", "-0"},
  };
  for (const auto& c : cases) {
    std::string narrow = c.in;
    qn_trim_zeros(narrow.data());
    EXPECT_STREQ(narrow.c_str(), c.out) << c.in;
    std::u16string wide(narrow.size(), u'\0');
    const std::string in = c.in;
    wide.assign(in.begin(), in.end());
    qn_trim_wzeros(wide.data());
    const std::string out = c.out;
    EXPECT_EQ(std::u16string(wide.c_str()), std::u16string(out.begin(), out.end()));
  }
  qn_trim_zeros(nullptr);
  qn_trim_wzeros(nullptr);
}

TEST(QnNumberText, ConvertsOnEightThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        const double value = t * 1000.25 + i * 0.5;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%1.8f", value);
        qn_trim_zeros(expected);
        char buffer[qn_number_text_size];
        if (std::strcmp(qn_double_to_text(value, 8, buffer), expected) != 0) ++failures[t];
        if (qn_text_to_double(buffer) != value) ++failures[t];
        if (qn_text_to_double("1,5") != 1.0) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

// Plain decimal texts are read without strtod; the value must be strtod's to the last bit, for texts at
// the edges of that path (15 and 16 significant digits, 22 and 23 decimals, leading zeros, signs, what
// ends the number) and for many answers as the kernel formats them.
TEST(QnNumberText, PlainDecimalsReadToTheBitAsStrtod) {
  const auto check = [](const std::string& narrow) {
    const double expected = std::strtod(narrow.c_str(), nullptr);
    const std::u16string wide(narrow.begin(), narrow.end());
    const double read = qn_text_to_double(narrow.c_str());
    const double wide_read = qn_wtext_to_double(wide.c_str());
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << narrow << ": " << read;
    EXPECT_EQ(std::memcmp(&wide_read, &expected, sizeof read), 0) << narrow << ": " << wide_read;
  };
  for (const char* text : {"0.1",
                           "-0",
                           "-0.0",
                           "+0.5",
                           ".5",
                           "5.",
                           "007.250",
                           "123456789012345",
                           "1234567890123456",
                           "9007199254740993",
                           "0.30000000000000004",
                           "0.1234567890123456789012",
                           "0.12345678901234567890123",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "999999999999999.9",
                           "99999999999999.9",
                           "4503599627370497.5",
                           "1.5e3",
                           "1.5E3",
                           "0x1A",
                           "12x",
                           "3.25abc",
                           "1.2.3",
                           "--1",
                           "+-1",
                           "-.",
                           "."}) {
    check(text);
  }
  std::mt19937_64 random(42);
  std::uniform_int_distribution<int> digits_of(1, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 == 0 ? "-" : "";
    const int digits = digits_of(random);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    check(text);
    char buffer[qn_number_text_size];
    check(qn_double_to_text(std::ldexp(static_cast<double>(random() % 100000000), -static_cast<int>(random() % 40)),
                            qn_default_decimals, buffer));
  }
}

}  // namespace
