// Hostile DWG files: cut short, with bytes overwritten, only a header, larger than the reader takes, or
// padded with an object map whose records repeat what it holds.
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

// A modular char as the object map holds it: 7 bits a byte, the high bit continuing; a signed one has the sign
// in 0x40 of its last byte.
void put_modular(std::vector<unsigned char>& out, std::int64_t value, bool is_signed) {
  const bool negative = is_signed && value < 0;
  auto magnitude = static_cast<std::uint64_t>(negative ? -value : value);
  const std::uint64_t last = is_signed ? 0x40 : 0x80;
  while (magnitude >= last) {
    out.push_back(static_cast<unsigned char>((magnitude & 0x7f) | 0x80));
    magnitude >>= 7;
  }
  out.push_back(static_cast<unsigned char>(magnitude | (negative ? 0x40 : 0)));
}

void put_section(std::vector<unsigned char>& out, const std::vector<unsigned char>& records) {
  const std::size_t size = records.size() + 2;
  out.push_back(static_cast<unsigned char>(size >> 8));
  out.push_back(static_cast<unsigned char>(size));
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), {0, 0});  // the CRC, which the count does not look at
}

// `bare` with `padding` bytes behind it that hold a fake object header of 32,767 bytes every `kFakeStride`
// bytes, and its object map moved behind them; `extra` sections follow the map's own. The map's first
// handle goes to `first_handle`.
constexpr std::int64_t kFakeStride = 32771;  // a fake object: size field, 32,767 bytes and CRC
std::vector<unsigned char> padded_with_map(const std::vector<unsigned char>& bare, std::size_t padding,
                                           const std::vector<unsigned char>& extra, std::int64_t& first_handle) {
  constexpr std::size_t kMapLocator = 0x19 + 2 * 9;
  std::uint32_t map = 0;
  for (int i = 0; i < 4; ++i) map |= static_cast<std::uint32_t>(bare[kMapLocator + 1 + i]) << (8 * i);
  std::size_t end = map;
  first_handle = 0;
  for (int shift = 0;; shift += 7) {  // the first record's handle: an unsigned modular char
    const unsigned char byte = bare[map + 2 + shift / 7];
    first_handle |= static_cast<std::int64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  while (((bare[end] << 8) | bare[end + 1]) > 2) end += ((bare[end] << 8) | bare[end + 1]) + 2;
  std::vector<unsigned char> bytes = bare;
  const std::size_t moved = bare.size() + padding;
  for (int i = 0; i < 4; ++i) bytes[kMapLocator + 1 + i] = static_cast<unsigned char>(moved >> (8 * i));
  bytes.resize(moved, 0);
  for (std::size_t fake = bare.size(); fake + 2 <= moved; fake += kFakeStride) {
    bytes[fake] = 0xff;
    bytes[fake + 1] = 0x7f;
  }
  bytes.insert(bytes.end(), bare.begin() + map, bare.begin() + static_cast<std::ptrdiff_t>(end));
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  bytes.insert(bytes.end(), {0, 2, 0, 0});
  return bytes;
}

// The driver keeps the first location of a handle, and an object several handles point at is one object: map
// records that name a handle again, or point at an object again, buy the reader nothing. Only a new handle at
// a new place brings what its object holds.
TEST(HostileDwg, RepeatedMapRecordsBuyNoLimits) {
  const std::vector<unsigned char> bare = sample("triple_circles.dwg");
  constexpr std::size_t kPadding = std::size_t{8} << 20;
  constexpr int kRecords = 256;
  std::int64_t first_handle = 0;
  const std::vector<unsigned char> control = padded_with_map(bare, kPadding, {}, first_handle);
  const auto fake = static_cast<std::int64_t>(bare.size());
  const struct {
    const char* what;
    std::int64_t handle;  // of the section's first record
    std::int64_t handle_step;
    std::int64_t location_step;
    std::size_t objects;  // bytes of new objects the records bring
  } cases[] = {
      {"a handle the map has, again and again at one object", first_handle, 0, 0, 0},
      {"a handle the map has, again at objects all over the padding", first_handle, 0, kFakeStride, 0},
      {"new handles, all at one object", std::int64_t{1} << 40, 1, 0, kFakeStride},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> records;
    put_modular(records, c.handle, false);
    put_modular(records, fake, true);
    for (int i = 1; i < kRecords; ++i) {
      put_modular(records, c.handle_step, false);
      put_modular(records, c.location_step, true);
    }
    std::vector<unsigned char> extra;
    put_section(extra, records);
    const std::vector<unsigned char> crafted = padded_with_map(bare, kPadding, extra, first_handle);
    EXPECT_EQ(dwg_object_bytes(crafted), dwg_object_bytes(control) + extra.size() + c.objects);
    const dwg_read_limits limits = dwg_default_limits(crafted);
    const dwg_read_limits without = dwg_default_limits(control);
    EXPECT_NEAR(limits.cpu_seconds, without.cpu_seconds, 0.05);
    EXPECT_NEAR(limits.wall_seconds, without.wall_seconds, 0.1);
    EXPECT_LT(limits.memory_bytes - without.memory_bytes, std::size_t{2} << 20);
  }
  // The padding itself buys nothing either: the map moved behind it holds what the bare drawing does.
  EXPECT_EQ(dwg_object_bytes(control), dwg_object_bytes(bare));
}

}  // namespace
}  // namespace qndwg
