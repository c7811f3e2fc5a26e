// Hostile DWG files: cut short, with bytes overwritten, only a header, or larger than the reader takes.
// Each is refused or read without a crash, and the refusals say why; a file past the size cap is refused
// before GDAL sees a byte of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "outside/dwg_reader/dwg_reader.h"
#include "qn_test_paths.h"

namespace qndwg {
namespace {

std::vector<unsigned char> sample(const std::string& name) {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expect_survives(const std::vector<unsigned char>& bytes, const std::string& what) {
  qndxf::dxf_drawing drawing;
  const dwg_read_result result = read_dwg(bytes, drawing);
  if (!result.ok) {
    EXPECT_FALSE(result.error.empty()) << what;
  }
}

TEST(HostileDwg, FilesCutShortAreRefusedOrReadWithoutACrash) {
  const std::vector<unsigned char> whole = sample("triple_circles.dwg");
  ASSERT_GT(whole.size(), 100000u);
  for (std::size_t length : {6ul, 7ul, 25ul, 128ul, 1000ul, 10000ul, whole.size() / 2, whole.size() - 1}) {
    const std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    expect_survives(cut, "cut at " + std::to_string(length));
  }
  qndxf::dxf_drawing drawing;
  const dwg_read_result header_only = read_dwg(std::vector<unsigned char>{'A', 'C', '1', '0', '1', '5'}, drawing);
  EXPECT_FALSE(header_only.ok);
}

TEST(HostileDwg, OverwrittenBytesAreRefusedOrReadWithoutACrash) {
  const std::vector<unsigned char> whole = sample("1arc.dwg");
  ASSERT_FALSE(whole.empty());
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int round = 0; round < 40; ++round) {
    std::vector<unsigned char> bytes = whole;
    // A run of bytes overwritten somewhere behind the version, from a few bytes to a few hundred.
    const std::size_t at = 6 + next() % (bytes.size() - 6);
    const std::size_t run = 1 + next() % 256;
    for (std::size_t i = at; i < std::min(bytes.size(), at + run); ++i)
      bytes[i] = static_cast<unsigned char>(next() >> 24);
    expect_survives(bytes, "round " + std::to_string(round));
  }
}

TEST(HostileDwg, FilesBeyondTheSizeCapAreRefusedBeforeGdalReadsThem) {
  std::vector<unsigned char> bytes(dwg_max_file_bytes + 1, 0);
  const char head[] = "AC1015";
  std::copy(head, head + 6, bytes.begin());
  qndxf::dxf_drawing drawing;
  const dwg_read_result result = read_dwg(bytes, drawing);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "The DWG file is larger than 64 MB");
}

}  // namespace
}  // namespace qndwg
