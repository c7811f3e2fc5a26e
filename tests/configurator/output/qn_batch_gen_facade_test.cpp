#include "configurator/output/qn_batch_gen_facade.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchGenFacade, ErrorPositionComparesAnswersFromTheStartQuestion) {
  struct Case {
    const wchar_t* accepted;
    int start;
    const wchar_t* expected;
    int position;
  };
  const Case cases[] = {
      {L"0|1|10|20|30|", 2, L"10|20|30|", -1},
      {L"0|1|10|25|30|", 2, L"10|20|30|", 1},
      {L"0|1|9|20|30|", 2, L"10|20|30|", 0},
      {L"0|1|10|20|31|", 2, L"10|20|30|", 2},
      {L"x|10|20|30|", 0, L"10|20|30|", -1},  // contained anywhere
      {L"0|1|YES|20|", 2, L"yes|20|", -1},    // letter case is no difference
      {L"0|1|10|", 2, L"10|20|30|", 1},       // the accepted text ends early
      {L"0|", 5, L"10|20|", 0},               // fewer fields than the start
      {L"", 3, L"10|", 0},
      {L"0|1|10|2|", 2, L"10|20|", 1},  // a shorter answer fails at its own position
      {L"0|1|10|20|30|", 2, L"", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qnBatchGenFacade::FindErrorPosition(c.accepted, c.start, c.expected), c.position) << c.accepted;
}

TEST(BatchGenFacade, RequestsOtherThanCreateAreRefusedUnchanged) {
  qnBatchGenFacade facade;
  EXPECT_FALSE(facade.Perform(nullptr));
  EXPECT_FALSE(facade.LoadModel(L"", L"a|b"));
  EXPECT_FALSE(facade.PerformArticle(L"W-1020")) << "no GUI helper";
  EXPECT_FALSE(facade.PerformProductgroup(nullptr));
  EXPECT_EQ(facade.GetAssembly(), -1);
}

}  // namespace
