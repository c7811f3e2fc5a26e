// Block structures that ask for endless work: arrays of blocks that insert themselves or each other,
// arrays nested into arrays, and block chains long enough that a search through the blocks for each
// reference would take minutes. Each must end in seconds, in bounded memory, with what can be drawn
// drawn.
#include <gtest/gtest.h>

#include <string>

#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "outside/dxf/dxf_test_text.h"
#include "support/thread_seconds.h"

namespace qndxf {
namespace {

using qn_test::thread_seconds;
using test::block;
using test::entities_file;
using test::groups;
using test::section;

class line_counter final : public dxf_device {
 public:
  std::size_t strokes = 0;
  bool saw_top_line = false;
  void color(int) override {}
  void move_to(dxf_vec) override { ++strokes; }
  void line_to(dxf_vec p) override { saw_top_line = saw_top_line || (p.x == 100 && p.y == 100); }
  void polygon(std::span<const dxf_vec>) override {}
};

std::string insert(const std::string& name, int columns = 1, int rows = 1) {
  return groups({{0, "INSERT"},
                 {8, "0"},
                 {2, name},
                 {10, "0"},
                 {20, "0"},
                 {41, "1"},
                 {42, "1"},
                 {70, std::to_string(columns)},
                 {71, std::to_string(rows)},
                 {44, "1"},
                 {45, "1"}});
}

TEST(DxfBlockBudget, ArraysOfRefusedOrNestedBlocksEndQuickly) {
  const std::string line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  const std::string top_line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "100"}});
  struct budget_case {
    const char* name;
    std::string blocks;
    std::string top;
  } cases[] = {
      // 10^10 cells of a block inside itself, every one refused.
      {"self insert array", block("B", line + insert("B", 100000, 100000)), insert("B")},
      {"largest array counts", block("B", line + insert("B", 2147483647, 2147483647)), insert("B")},
      // Two blocks inserting each other: each cell of A draws B, whose insert of A is refused.
      {"mutual arrays", block("A", line + insert("B", 100000, 100000)) + block("B", line + insert("A", 100000, 100000)),
       insert("A")},
      // No cycle at all, but 10^12 cells of a LINE.
      {"nested arrays", block("A", insert("B", 1000, 1000)) + block("B", insert("C", 1000, 1000)) + block("C", line),
       insert("A", 1, 1)},
  };
  for (const budget_case& c : cases) {
    dxf_drawing drawing;
    const dxf_read_result read = read_dxf_text(entities_file(top_line + c.top, section("BLOCKS", c.blocks)), drawing);
    ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
    line_counter device;
    const double start = thread_seconds();
    const dxf_render_stats stats = render_dxf(drawing, device, {});
    EXPECT_LT(thread_seconds() - start, 10.0) << c.name;  // endless before: 10^10 cells and more
    EXPECT_TRUE(device.saw_top_line) << c.name;
    EXPECT_GE(device.strokes, 2u) << c.name;  // the top LINE and at least one LINE of the block
    EXPECT_LE(stats.block_instances, dxf_render_options{}.max_block_instances) << c.name;
  }
}

TEST(DxfBlockIndex, ALongBlockChainIsRefusedForItsUndefinedBlock) {
  // Block N0 inserts N1, ..., the last inserts a block that is not defined.
  constexpr int count = 10000;
  std::string blocks;
  blocks.reserve(static_cast<std::size_t>(count) * 110);
  for (int i = 0; i < count; ++i)
    blocks += block(std::string("N").append(std::to_string(i)), insert(std::string("N").append(std::to_string(i + 1))));
  dxf_drawing drawing;
  const double start = thread_seconds();
  const dxf_read_result read = read_dxf_text(entities_file(insert("N0"), section("BLOCKS", blocks)), drawing);
  EXPECT_LT(thread_seconds() - start, 30.0);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error, "INSERT of undefined block \"N10000\"");
}

TEST(DxfBlockIndex, LooksUpEachOfManyBlocksInConstantTime) {
  // 200,000 look-ups among 100,000 blocks: minutes for a search through the list each time.
  dxf_drawing drawing;
  constexpr std::size_t count = 100000;
  drawing.blocks.resize(count);
  for (std::size_t i = 0; i < count; ++i) drawing.blocks[i].name = "Block" + std::to_string(i);
  drawing.index_blocks();
  const double start = thread_seconds();
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    found += drawing.find_block("BLOCK" + std::to_string(i)) == &drawing.blocks[i];  // names ignore case
    found += drawing.find_block("missing" + std::to_string(i)) == nullptr;
  }
  EXPECT_LT(thread_seconds() - start, 5.0);
  EXPECT_EQ(found, 2 * count);
}

}  // namespace
}  // namespace qndxf
