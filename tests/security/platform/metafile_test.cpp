// Metafiles named as pictures that ask for much: a FIFO, a device, a file over the size setting, and a
// picture of nothing but saved drawing states.
#include "platform/metafile/metafile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/metafile/wmf_builder.h"
#include "support/scoped_tmpdir.h"

namespace {

using namespace platform::metafile;
namespace fs = std::filesystem;

class NullCanvas : public Canvas {
 public:
  void polyline(const std::vector<Point>&, const Pen&) override {}
  void polygon(const std::vector<std::vector<Point>>&, bool, const Pen&, const Brush&) override {}
  void text(const Point&, const std::string&, const Font&, Color, bool, Color) override {}
  void image(const Image&, const Rect&) override {}
  void clip(const Rect*) override {}
};

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class MetafileLoadTest : public testing::Test {
 protected:
  void TearDown() override { Metafile::set_max_file_bytes(Metafile::kDefaultMaxFileBytes); }
  qn_test::scoped_tmpdir tmp_;
};

// Each refusal comes at once with a reason; a FIFO without a writer would otherwise block the reader for good.
TEST_F(MetafileLoadTest, RefusesWhatIsNoRegularFileOrTooLarge) {
  const fs::path fifo = tmp_.path() / "picture.wmf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = tmp_.path() / "large.wmf";
  WmfBuilder builder;
  for (int i = 0; i < 400; ++i) builder.record(kSaveDC, {});
  WriteBytes(large, builder.bytes());
  Metafile::set_max_file_bytes(fs::file_size(large) - 1);

  struct Case {
    const char* name;
    fs::path path;
    const char* reason;
  };
  for (const Case& c :
       {Case{"FIFO", fifo, "not a regular file"}, Case{"device", "/dev/zero", "not a regular file"},
        Case{"folder", tmp_.path(), "not a regular file"}, Case{"over the size setting", large, "larger than"}}) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(Metafile::load(c.path, &error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }

  Metafile::set_max_file_bytes(fs::file_size(large));
  EXPECT_TRUE(Metafile::load(large).has_value()) << "a file of exactly the setting's size is read";
}

// A font with a long face name, then a million saves and no restore (6 MB): every save used to keep a copy
// of the whole drawing state, some hundreds of megabytes; the saved states are bounded now.
TEST(MetafileSavedStatesTest, AFloodOfSavesPlaysInBoundedMemory) {
  WmfBuilder builder(1);
  std::vector<std::uint16_t> font = {100, 0, 0, 0, 400, 0, 0, 0, 0};
  const std::vector<std::uint16_t> face = WmfBuilder::text_words(std::string(32, 'A'));
  font.insert(font.end(), face.begin(), face.end());
  builder.record(kCreateFontIndirect, font).record(kSelectObject, {0});
  for (int i = 0; i < 1'000'000; ++i) builder.record(kSaveDC, {});
  const std::optional<Metafile> file = Metafile::read(builder.bytes());
  ASSERT_TRUE(file.has_value());

  const long before = PeakKilobytes();
  NullCanvas canvas;
  file->play(canvas, Rect{0, 0, 100, 100});
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes taken while playing";
}

}  // namespace
