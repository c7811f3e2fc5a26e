// The entity list over many full blocks, and blocks handed on from one list to the next.
#include "outside/dxf/dxf_list.h"

#include <gtest/gtest.h>

#include <string>

namespace qndxf {
namespace {

struct entry {
  long number = 0;
  std::string name;      // owns memory: a list that loses or repeats an element shows under the sanitizers
  char body[1000] = {};  // few elements fill a block
};

TEST(DxfList, KeepsEveryElementAcrossBlocksAndListsThatFollowOneAnother) {
  // More than a few full blocks, and a last block only partly filled.
  const long count = 5 * static_cast<long>(dxf_list<entry>::block_size) + 7;
  for (int round = 0; round < 3; ++round) {
    dxf_list<entry> list;
    for (long i = 0; i < count; ++i) list.push_back({i * 3 + round, "entry number " + std::to_string(i), {}});
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    long i = 0;
    for (const entry& e : list) {
      ASSERT_EQ(e.number, i * 3 + round);
      ASSERT_EQ(e.name, "entry number " + std::to_string(i));
      ++i;
    }
    EXPECT_EQ(list.back().number, (count - 1) * 3 + round);
    // A copy and a moved list hold the same elements; the moved-from list is empty.
    dxf_list<entry> copy = list;
    dxf_list<entry> moved = std::move(list);
    EXPECT_TRUE(list.empty());  // NOLINT: checked after the move on purpose
    ASSERT_EQ(copy.size(), moved.size());
    EXPECT_EQ(copy[count / 2].name, moved[count / 2].name);
  }
}

TEST(DxfList, AListWhoseSparePagesAreGivenBackKeepsItsElementsAndGrowsOn) {
  // Last blocks nearly empty, half full and full, given back and then filled on past their end.
  const long block = static_cast<long>(dxf_list<entry>::block_size);
  for (const long count : {2 * block + 1, 2 * block + block / 2, 3 * block, 5L}) {
    SCOPED_TRACE(count);
    dxf_list<entry> list;
    for (long i = 0; i < count; ++i) list.push_back({i, "entry " + std::to_string(i), {}});
    list.release_spare_pages();
    for (long i = count; i < count + block + 3; ++i) list.push_back({i, "entry " + std::to_string(i), {}});
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count + block + 3));
    for (long i = 0; i < count + block + 3; ++i) {
      ASSERT_EQ(list[static_cast<std::size_t>(i)].number, i);
      ASSERT_EQ(list[static_cast<std::size_t>(i)].name, "entry " + std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace qndxf
