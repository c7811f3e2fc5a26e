// The DWG-kit stand-in: DWG and other files refused with their error numbers, the view window around
// the extents, generation into the callbacks with the chord error the parameter asks for, and nothing
// drawn for a target without area.
#include "outside/dwg_kit/dwg_kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "outside/dwg_kit/dwg_reader_plugin.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

// Freed memory goes back to the allocator at once. The DWG reader plugin reads in a child forked from this
// process and, in a sanitizer build, watches the child's resident memory against the read's memory bound (some
// 260 MB for the looping drawing below). The sanitizer's quarantine keeps all that GDAL frees while it loops, and
// that passed the bound within the job's 1 s on a fast core, so the looping reads were refused for memory,
// not for the time these tests are about; without it the loop grows by under 15 MB a second.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }

namespace dwg_kit {
namespace {

// The program's file functions, over stdio here.
file_functions stdio_files() {
  file_functions f;
  f.open = [](const char* path) -> void* { return std::fopen(path, "rb"); };
  f.close = [](void* file) { return std::fclose(static_cast<FILE*>(file)); };
  f.read = [](void* d, std::size_t s, std::size_t n, void* file) {
    std::fread(d, s, n, static_cast<FILE*>(file));
    return n;
  };
  f.seek = [](void* file, std::int64_t p, int origin) {
    return std::fseek(static_cast<FILE*>(file), p, origin == 1 ? SEEK_CUR : SEEK_SET);
  };
  f.tell = [](void* file) -> std::int64_t { return std::ftell(static_cast<FILE*>(file)); };
  f.eof = [](void* file) { return std::feof(static_cast<FILE*>(file)); };
  f.length = [](void* file) -> std::int64_t {
    FILE* stream = static_cast<FILE*>(file);
    const long here = std::ftell(stream);
    std::fseek(stream, 0, SEEK_END);
    const long end = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    return end;
  };
  return f;
}

struct events {
  int moves = 0;
  int lines = 0;
  std::vector<int> colors;
  int min_x = 1 << 30, max_x = -(1 << 30);
  kit_point last;
  bool after_line = false;
  int dots = 0;     // lines of no length right after their move
  int repeats = 0;  // lines of no length after a line
};

class DwgKit : public testing::Test {
 protected:
  void SetUp() override {
    set_file_functions(stdio_files());
    int error = -1;
    ASSERT_TRUE(initialize(nullptr, 1, &error));
    EXPECT_EQ(error, kNoError);
    ASSERT_TRUE(start_view_generation());
    set_drawing_callbacks(
        [](void* u, std::int32_t x, std::int32_t y) {
          auto* e = static_cast<events*>(u);
          ++e->moves;
          e->min_x = std::min(e->min_x, x);
          e->max_x = std::max(e->max_x, x);
          e->last = {x, y};
          e->after_line = false;
        },
        [](void* u, std::int32_t x, std::int32_t y) {
          auto* e = static_cast<events*>(u);
          ++e->lines;
          e->min_x = std::min(e->min_x, x);
          e->max_x = std::max(e->max_x, x);
          if (x == e->last.x && y == e->last.y) ++(e->after_line ? e->repeats : e->dots);
          e->last = {x, y};
          e->after_line = true;
        },
        nullptr, [](void* u, std::int32_t c) { static_cast<events*>(u)->colors.push_back(c); });
  }
  void TearDown() override {
    stop_view_generation();
    stop();
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = tmp_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  events generate_into(drawing* d, const kit_rect& device, double parameter) {
    set_generation_parameter(parameter);
    view_record record;
    kit_rect returned;
    const std::uint8_t none[8] = {};
    EXPECT_TRUE(initialize_view(d, &record, {0, 0, 480, 360}, &returned, none));
    record.width = record.height = 100;  // the square window around the circle
    set_up_view(d, record, device, &returned);
    events e;
    set_user_pointer(d, &e);
    generate(d);
    set_user_pointer(d, nullptr);
    return e;
  }

  qn_test::scoped_tmpdir tmp_;
};

// Whether the kit refuses the drawing at `path`; one it reads after all is closed again, so that the failed
// expectation is all a failing case leaves behind.
bool refuses(const std::string& path) {
  drawing* d = open_drawing(path.c_str(), 1, 0);
  close_drawing(d);
  return d == nullptr;
}

const char* const kCircle =
    "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n62\n3\n10\n50\n20\n50\n40\n50\n0\nENDSEC\n0\nEOF\n";

TEST_F(DwgKit, RefusesWhatItCannotRead) {
  struct refusal {
    const char* name;
    std::string bytes;
    int error;
  } cases[] = {
      {"drawing.dwg", "AC1015\0\0\0binary", kDwgNotRead},
      {"renamed.dxf", "AC1032 is a DWG whatever the name", kDwgNotRead},
      {"text.dxf", "not a drawing at all", kNotADrawing},
      {"empty.dxf", "", kNotADrawing},  // these file functions open an empty file
  };
  for (const refusal& c : cases) {
    EXPECT_TRUE(refuses(write(c.name, c.bytes))) << c.name;
    EXPECT_EQ(error_number(), c.error) << c.name;
  }
  EXPECT_TRUE(refuses(tmp_.path() / "missing.dxf"));
  EXPECT_EQ(error_number(), kCannotOpen);
  EXPECT_STRNE(error_message(kDwgNotRead), error_message(kNoError));
}

TEST_F(DwgKit, GeneratesWithinTheChordErrorOfItsParameter) {
  drawing* d = open_drawing(write("circle.dxf", kCircle).c_str(), 1, 0);
  ASSERT_NE(d, nullptr);
  const events coarse = generate_into(d, {0, 0, 1000, 1000}, 2.0);
  const events fine = generate_into(d, {0, 0, 1000, 1000}, 10.0);
  // Chords within 1/2 and 1/10 pixel of a circle about 500 pixels across.
  EXPECT_GT(fine.lines, coarse.lines * 2);
  EXPECT_EQ(fine.colors, std::vector<int>{3});
  EXPECT_NEAR(fine.max_x - fine.min_x, 1000, 2);
  double width = 0;
  double height = 0;
  extents_size(d, &width, &height);
  EXPECT_NEAR(width, 100, 0.5);
  EXPECT_NEAR(height, 100, 0.5);

  const events none = generate_into(d, {10, 10, 10, 500}, 10.0);  // no area
  EXPECT_EQ(none.lines + none.moves, 0);
  extents_size(d, &width, &height);
  EXPECT_EQ(width, 0);
  release_view(d);
  close_drawing(d);
}

// Finds the DWG reader plugin where the build puts it, beside the print program.
bool plugin_beside_program(const char* name, std::string& found) {
  found = std::string(QN_BINARY_DIR) + "/bin/Ext/" + name;
  return std::filesystem::is_regular_file(found);
}

TEST_F(DwgKit, ReadsR2000DrawingsThroughTheReaderPlugin) {
  set_find_file(plugin_beside_program);
  drawing* d = open_drawing((std::string(QN_TEST_DATA_DIR) + "/dwg/triple_circles.dwg").c_str(), 1, 0);
  ASSERT_NE(d, nullptr) << error_text();
  EXPECT_EQ(error_number(), kNoError);
  const events drawn = generate_into(d, {0, 0, 1000, 1000}, 10.0);
  EXPECT_GT(drawn.lines, 100);
  EXPECT_EQ(drawn.colors, std::vector<int>{7});
  release_view(d);
  close_drawing(d);
}

TEST_F(DwgKit, SendsNoLineOfNoLengthAfterALineButKeepsDots) {
  // A circle 4 pixels across at a hundredth of a pixel: many chords end on the pixel the one before ended
  // on. A POINT is a move and a line of no length.
  const std::string small =
      "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n50\n20\n50\n40\n2\n"
      "0\nPOINT\n8\n0\n10\n0\n20\n0\n0\nPOINT\n8\n0\n10\n100\n20\n100\n0\nENDSEC\n0\nEOF\n";
  drawing* d = open_drawing(write("small.dxf", small).c_str(), 1, 0);
  ASSERT_NE(d, nullptr);
  const events e = generate_into(d, {0, 0, 100, 100}, 100.0);
  EXPECT_GE(e.dots, 2);  // the points (and the circle when its first chord is shorter than a pixel)
  EXPECT_EQ(e.repeats, 0);
  EXPECT_GE(e.lines, 2 + 8);  // the circle still goes round
  release_view(d);
  close_drawing(d);
}

TEST_F(DwgKit, RefusesDwgDrawingsItCannotReadWithTheirReason) {
  set_find_file(plugin_beside_program);
  const std::string suffix(200, '\x7f');
  struct refusal {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"r2004.dwg", "AC1018" + suffix, "DWG version AC1018 (R2004) is not read; save it as R2000 or DXF"},
      {"r2013.dxf", "AC1027" + suffix, "DWG version AC1027 (R2013) is not read; save it as R2000 or DXF"},
      {"broken.dwg", "AC1015" + suffix, ""},  // GDAL's own reason, whatever it says
  };
  for (const refusal& c : cases) {
    EXPECT_TRUE(refuses(write(c.name, c.bytes))) << c.name;
    EXPECT_EQ(error_number(), kDwgNotRead) << c.name;
    if (!c.reason.empty()) {
      EXPECT_STREQ(error_text(), c.reason.c_str());
    }
    EXPECT_STRNE(error_text(), "") << c.name;
  }
  // Larger than the cap: refused from its length, before a byte is read.
  const std::string big = write("big.dwg", "AC1015" + suffix);
  std::filesystem::resize_file(big, dwg_max_file_bytes + 1);
  EXPECT_TRUE(refuses(big));
  EXPECT_STREQ(error_text(), "The DWG file is larger than 64 MB");
  // Without the plugin beside the program, R2000 drawings are refused, saying so.
  set_find_file([](const char*, std::string&) { return false; });
  EXPECT_TRUE(refuses(std::string(QN_TEST_DATA_DIR) + "/dwg/1arc.dwg"));
  EXPECT_STREQ(error_text(), "DWG drawings are not read: libqnDwgReader.so is not beside the program");
  // A later failure of another kind says its own message again.
  EXPECT_TRUE(refuses(tmp_.path() / "missing.dxf"));
  EXPECT_STREQ(error_text(), error_message(kCannotOpen));
}

// A DWG drawing GDAL's driver reads for ever (it walks a vertex chain without end), with a tail of this
// run's own: the reader has not refused these bytes before (GDAL never reads the tail).
std::string looping_drawing() {
  std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/dwg/six_3dpolylines.dwg", std::ios::binary);
  std::string looping{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_GT(looping.size(), 28260u);
  if (looping.size() > 28260) looping[28260] ^= '\x80';  // in a vertex
  return looping + std::to_string(getpid()) + "/" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// A job spends a bounded time on DWG drawings it refuses: once a drawing GDAL loops on has used it up, the
// job's next DWG drawing is refused unread, saying why, and a new job reads it again.
TEST_F(DwgKit, SpendsABoundedTimeOnDwgDrawingsItRefuses) {
  set_find_file(plugin_beside_program);
  const std::string looping = looping_drawing();
  const std::string good = std::string(QN_TEST_DATA_DIR) + "/dwg/1arc.dwg";
  start_job(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(refuses(write("looping.dwg", looping)));
  EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1);
  EXPECT_STREQ(error_text(), "The DWG drawing was not read within 1 s");
  EXPECT_TRUE(refuses(good));
  EXPECT_EQ(error_number(), kDwgNotRead);
  EXPECT_STREQ(error_text(),
               "The DWG drawing is not read: this job already spent 1 s on DWG drawings it could not read");
  // Drawings that are not DWG are still read.
  drawing* circle = open_drawing(write("circle.dxf", kCircle).c_str(), 1, 0);
  EXPECT_NE(circle, nullptr);
  close_drawing(circle);
  start_job();
  drawing* d = open_drawing(good.c_str(), 1, 0);
  EXPECT_NE(d, nullptr) << error_text();
  close_drawing(d);
}

// The read that spends the job's time is cut where the time runs out, not at the drawing's own limits (5 s
// of processor time and more here), so the job ends near its bound.
TEST_F(DwgKit, CutsTheReadAtWhatTheJobHasLeft) {
  set_find_file(plugin_beside_program);
  start_job(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(refuses(write("looping.dwg", looping_drawing())));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_STREQ(error_text(), "The DWG drawing was not read within 1 s");
  EXPECT_GT(seconds, 0.9);
  // Starting and ending the reader child on a busy machine may add seconds; the message above already tells
  // a cut read from one that ran to the drawing's own limits, so this bound only catches a read left to run on.
  EXPECT_LT(seconds, 15) << "more than the job had left";
  EXPECT_TRUE(refuses(std::string(QN_TEST_DATA_DIR) + "/dwg/1arc.dwg"));
  EXPECT_STREQ(error_text(),
               "The DWG drawing is not read: this job already spent 1 s on DWG drawings it could not read");
  start_job();
}

}  // namespace
}  // namespace dwg_kit
