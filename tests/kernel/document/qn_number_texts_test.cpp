// Kept number texts: whatever was formatted before, in whatever order, a number's text is the one
// formatting it afresh gives.
#include "kernel/document/qn_number_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "document_test_support.h"
#include "kernel/document/qnfloat.h"

namespace {

using namespace qnlab;
using qn_test::utf8;

TEST(KeptNumberTexts, GiveWhatFormattingAfreshGives) {
  std::vector<double> numbers = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 0.1,
                                 1.0 / 3.0,
                                 12.5,
                                 123456789.125,
                                 1e-9,
                                 1e60,
                                 -1e60,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
  // More numbers than places, so that numbers share places and push each other out.
  for (int i = 0; i < 300; ++i) numbers.push_back(i * 0.25 - 20);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      // Forwards, backwards, and each number twice in a row.
      const double number = numbers[pass == 1 ? numbers.size() - 1 - k : k];
      qn_wstring fresh;
      qn_format_number(number, fresh);
      for (int twice = 0; twice < (pass == 2 ? 2 : 1); ++twice) {
        qn_wstring kept(u"stale text");
        qn_kept_number_text(number, kept);
        ASSERT_EQ(utf8(kept), utf8(fresh)) << number;
      }
    }
  }
}

}  // namespace
