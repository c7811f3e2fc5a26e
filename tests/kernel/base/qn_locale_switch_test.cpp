#include "kernel/base/qn_locale_switch.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

std::string numeric_locale() { return std::setlocale(LC_NUMERIC, nullptr); }

TEST(QnLocaleSwitch, RestoresTheCategoryAfterwards) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
  {
    qn_locale_switch to_c(5, 0);
    EXPECT_EQ(numeric_locale(), "C");
  }
  EXPECT_EQ(numeric_locale(), "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(QnLocaleSwitch, CategoryZeroChangesNothing) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
  {
    qn_locale_switch none(0, 0);
    EXPECT_EQ(numeric_locale(), "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
  }
  EXPECT_EQ(numeric_locale(), "C");  // nothing was saved, so nothing is put back
}

TEST(QnLocaleSwitch, RestoresALongCompositeName) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
  ASSERT_NE(std::setlocale(LC_TIME, "C.UTF-8"), nullptr);
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ASSERT_GT(before.size(), 100u);
  { qn_locale_switch all(1, 0); }
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
