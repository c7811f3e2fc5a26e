// Reading a DWG drawing in a child process: the same records as reading it here; a drawing on which GDAL
// loops or whose header is damaged refused in bounded time with our words for it, nothing of GDAL's
// library on this process's standard error, no child left unwaited for, and the next drawing read again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "outside/dwg_reader/cad_feature_stream.h"
#include "outside/dwg_reader/dwg_reader.h"
#include "outside/dxf/dxf_render.h"
#include "qn_test_paths.h"

namespace qndwg {
namespace {

std::vector<unsigned char> sample(const std::string& name) {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sample with one bit flipped.
std::vector<unsigned char> flipped(const std::string& name, std::size_t offset, unsigned char bit) {
  std::vector<unsigned char> bytes = sample(name);
  EXPECT_GT(bytes.size(), offset);
  if (offset < bytes.size()) bytes[offset] ^= bit;
  return bytes;
}

// In the vertex object of one of the 3D polylines: GDAL's driver then walks the vertex chain for ever,
// adding points, inside a single feature read.
std::vector<unsigned char> vertex_loop() { return flipped("six_3dpolylines.dwg", 28260, 0x80); }
// Inside the header variables, whose checksum then fails.
std::vector<unsigned char> damaged_header() { return flipped("triple_circles.dwg", 19327, 0x01); }

// The bytes with a tail no other call of this process had: a drawing the reader has not refused before,
// whatever ran earlier in this process. GDAL reads no byte past the drawing's objects.
std::vector<unsigned char> fresh(std::vector<unsigned char> bytes) {
  static int calls = 0;
  const std::string tail = std::to_string(getpid()) + "/" + std::to_string(++calls) + "/" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time the reading child of this process has used so far; 0 when there is none.
double reader_cpu_seconds() {
  std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
  int pid = 0;
  if (!(children >> pid)) return 0;
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(stat_file), std::istreambuf_iterator<char>()};
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 0; i < 13 && fields >> field; ++i)
    if (i >= 11) ticks += std::stoull(field);  // user and system time, behind state and ten more fields
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A child that ended without being waited for. (The reader itself may stay, waiting for the next drawing.)
bool zombie_left() { return waitpid(-1, nullptr, WNOHANG) > 0; }

qndxf::dxf_box extents(const qndxf::dxf_drawing& drawing) {
  qndxf::dxf_render_options options;
  options.chord_error = 1e-6;
  return qndxf::dxf_extents(drawing, options);
}

TEST(DwgBoundedRead, GivesTheRecordsOfAReadingInThisProcess) {
  for (const char* name : {"24127_circles_128_lines.dwg", "1arc.dwg", "4solids.dwg", "5rays_3xlines.dwg"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> bytes = sample(name);
    qndxf::dxf_drawing here;
    const dwg_read_result read_here = read_dwg(bytes, here);
    ASSERT_TRUE(read_here.ok) << read_here.error;
    qndxf::dxf_drawing there;
    const dwg_read_result read_there = read_dwg_bounded(bytes, there, dwg_default_limits(bytes));
    ASSERT_TRUE(read_there.ok) << read_there.error;
    EXPECT_EQ(read_there.features, read_here.features);
    EXPECT_EQ(read_there.without_geometry, read_here.without_geometry);
    EXPECT_EQ(there.version, "AC1015");
    EXPECT_EQ(there.skipped, here.skipped);
    EXPECT_EQ(there.entities.count(), here.entities.count());
    EXPECT_EQ(there.entities.circles.size(), here.entities.circles.size());
    EXPECT_EQ(there.entities.solids.size(), here.entities.solids.size());
    ASSERT_EQ(there.entities.arcs.size(), here.entities.arcs.size());
    for (std::size_t i = 0; i < there.entities.arcs.size(); ++i) {
      EXPECT_EQ(there.entities.arcs[i].start_angle, here.entities.arcs[i].start_angle);
      EXPECT_EQ(there.entities.arcs[i].end_angle, here.entities.arcs[i].end_angle);
    }
    for (std::size_t i = 0; i < there.entities.solids.size(); ++i)
      EXPECT_EQ(there.entities.solids[i].color, here.entities.solids[i].color);
    const qndxf::dxf_box a = extents(here);
    const qndxf::dxf_box b = extents(there);
    EXPECT_EQ(a.min.x, b.min.x);
    EXPECT_EQ(a.max.y, b.max.y);
  }
  EXPECT_FALSE(zombie_left());
}

// Each limit stops the endless read on its own, and says which it was.
TEST(DwgBoundedRead, RefusesADrawingGdalLoopsOnWithTheLimitItPassed) {
  const struct {
    dwg_read_limits limits;
    const char* error;
  } cases[] = {
      {{1, 60, std::size_t{4} << 30}, "The DWG drawing was not read within 1 s of processor time"},
      {{60, 1, std::size_t{4} << 30}, "The DWG drawing was not read within 1 s"},
      {{60, 60, std::size_t{48} << 20}, "The DWG drawing needs more than 48 MB of memory to be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::vector<unsigned char> bytes = fresh(vertex_loop());
    const auto start = std::chrono::steady_clock::now();
    qndxf::dxf_drawing drawing;
    const dwg_read_result result = read_dwg_bounded(bytes, drawing, c.limits);
    const double seconds = seconds_since(start);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_LT(seconds, 20);
    EXPECT_FALSE(zombie_left());
    // The reader that passed a limit is gone; the next drawing gets a new one.
    const std::vector<unsigned char> good = sample("1arc.dwg");
    qndxf::dxf_drawing next;
    const dwg_read_result after = read_dwg_bounded(good, next, dwg_default_limits(good));
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_EQ(next.entities.arcs.size(), 1u);
  }
}

// Bytes no object of the drawing covers buy no processor or clock time, and memory only for the file's copy:
// a damaged drawing padded to tens of MB is refused as soon as the bare one.
TEST(DwgBoundedRead, LimitsFollowWhatTheDrawingHoldsNotItsLength) {
  for (const char* name : {"1arc.dwg", "24127_circles_128_lines.dwg", "six_3dpolylines.dwg"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> bare = sample(name);
    std::vector<unsigned char> padded = bare;
    padded.resize(bare.size() + (std::size_t{16} << 20), 0);
    const dwg_read_limits a = dwg_default_limits(bare);
    const dwg_read_limits b = dwg_default_limits(padded);
    EXPECT_EQ(b.cpu_seconds, a.cpu_seconds);
    EXPECT_EQ(b.wall_seconds, a.wall_seconds);
    EXPECT_EQ(b.memory_bytes - a.memory_bytes, padded.size() - bare.size());
    // What the objects hold still counts: the drawing of 24,127 circles buys more than the bare 5 s.
    EXPECT_GT(a.cpu_seconds, 5 + 0.05 * static_cast<double>(bare.size()) / (1 << 20));
  }
}

// A refusal is remembered by the drawing's bytes and limits: the same bytes under another name are refused
// at once with the same reason; other bytes, or other limits, are read again.
TEST(DwgBoundedRead, RefusesRepeatedBytesWithoutReadingThemAgain) {
  const std::vector<unsigned char> bytes = fresh(vertex_loop());
  const dwg_read_limits limits{1, 60, std::size_t{4} << 30};
  qndxf::dxf_drawing first;
  const dwg_read_result refused = read_dwg_bounded(bytes, first, limits);
  ASSERT_EQ(refused.error, "The DWG drawing was not read within 1 s of processor time");
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    dwg_read_limits limits;
    const char* error;
    bool read_again;
  } cases[] = {
      {"the same bytes", bytes, limits, "The DWG drawing was not read within 1 s of processor time", false},
      {"other bytes", fresh(vertex_loop()), limits, "The DWG drawing was not read within 1 s of processor time", true},
      {"other limits",
       bytes,
       {2, 60, std::size_t{4} << 30},
       "The DWG drawing was not read within 2 s of processor time",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    qndxf::dxf_drawing drawing;
    const dwg_read_result result = read_dwg_bounded(c.bytes, drawing, c.limits);
    const double seconds = seconds_since(start);
    EXPECT_EQ(result.error, c.error);
    if (c.read_again)
      EXPECT_GT(seconds, 0.9 * c.limits.cpu_seconds);
    else
      EXPECT_LT(seconds, 0.5);
  }
}

// The reader is kept from drawing to drawing, and the processor time it used for the ones before is not
// charged to the next: a drawing read in a fraction of a second is read under a 1 s limit however long the
// reader has worked.
TEST(DwgBoundedRead, GivesAKeptReaderTheWholeProcessorTimeOfEachDrawing) {
  const std::vector<unsigned char> large = sample("24127_circles_128_lines.dwg");
  for (int i = 0; i < 40 && reader_cpu_seconds() < 2.5; ++i) {
    qndxf::dxf_drawing drawing;
    ASSERT_TRUE(read_dwg_bounded(large, drawing, dwg_default_limits(large)).ok);
  }
  ASSERT_GE(reader_cpu_seconds(), 2.5);
  const std::vector<unsigned char> small = fresh(sample("1arc.dwg"));
  qndxf::dxf_drawing drawing;
  const dwg_read_result result = read_dwg_bounded(small, drawing, {1, 30, std::size_t{1} << 30});
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(drawing.entities.arcs.size(), 1u);
}

TEST(DwgBoundedRead, NamesADamagedDrawingInOneLineOfItsOwn) {
  const std::vector<unsigned char> bytes = damaged_header();
  testing::internal::CaptureStderr();
  qndxf::dxf_drawing drawing;
  const dwg_read_result result = read_dwg_bounded(bytes, drawing, dwg_default_limits(bytes));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "The DWG drawing is damaged (HEADERVARS section CRC doesn't match)");
  EXPECT_EQ(err, "") << "GDAL's library wrote to the terminal";
  EXPECT_FALSE(zombie_left());
}

// A sink that keeps what arrives.
struct kept_stream : cad_sink {
  std::vector<std::string> layers;
  std::vector<cad_feature> features;
  bool header(std::string_view, std::string_view) override { return true; }
  bool announced(std::size_t) override { return true; }
  bool layer(std::string_view name) override {
    layers.emplace_back(name);
    return true;
  }
  bool feature(const cad_feature& f) override {
    features.push_back(f);
    return true;
  }
  bool unreadable() override { return true; }
};

// What the reading child hands back is checked frame by frame: a stream cut anywhere is never taken as
// whole, and lengths that do not fit are refused, not followed.
TEST(DwgBoundedRead, TakesOnlyWholeWellFormedStreams) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    cad_stream_writer writer(fds[1]);
    writer.layer("Walls");
    cad_feature f;
    f.type = "CADLine";
    f.has_geometry = true;
    f.shape = 2;
    f.points = {{1, 2, 3}, {4, 5, 6}};
    writer.feature(f);
    writer.done();
  }
  close(fds[1]);
  std::string whole;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) whole.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);

  kept_stream all;
  cad_stream_reader reader(all);
  // One byte at a time: frames are put together across pieces.
  for (char c : whole) reader.take(&c, 1);
  EXPECT_EQ(reader.current(), cad_stream_reader::state::done);
  ASSERT_EQ(all.features.size(), 1u);
  EXPECT_EQ(all.layers, std::vector<std::string>{"Walls"});
  EXPECT_EQ(all.features[0].points[1].y, 5);

  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    kept_stream part;
    cad_stream_reader cut_reader(part);
    EXPECT_EQ(cut_reader.take(whole.data(), cut), cad_stream_reader::state::reading) << cut;
  }
  // The feature's point count raised past what its frame holds; a frame length near 4 GB.
  std::string bad_count = whole;
  const std::size_t count_at = whole.find("CADLine") + 7 + 4 + 4 + 1 + 4;
  bad_count[count_at] = 3;
  std::string bad_length = whole;
  bad_length[1] = bad_length[2] = bad_length[3] = bad_length[4] = '\xff';
  for (const std::string& bad : {bad_count, bad_length}) {
    kept_stream part;
    cad_stream_reader bad_reader(part);
    EXPECT_EQ(bad_reader.take(bad.data(), bad.size()), cad_stream_reader::state::malformed);
  }
}

}  // namespace
}  // namespace qndwg
