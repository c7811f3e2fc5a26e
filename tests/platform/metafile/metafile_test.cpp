#include "platform/metafile/metafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/metafile/dib.h"
#include "platform/metafile/wmf_builder.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace mf = platform::metafile;

namespace {

struct Call {
  std::string kind;
  std::vector<mf::Point> points;
  mf::Pen pen;
  mf::Brush brush;
  std::string text;
  mf::Font font;
  mf::Color colour;
  mf::Image image;
  mf::Rect rect;
  bool clipped = false;
};

Call make(const char* kind) {
  Call call;
  call.kind = kind;
  return call;
}

class RecordingCanvas : public mf::Canvas {
 public:
  void polyline(const std::vector<mf::Point>& points, const mf::Pen& pen) override {
    Call call = make("polyline");
    call.points = points, call.pen = pen;
    calls.push_back(call);
  }
  void polygon(const std::vector<std::vector<mf::Point>>& rings, bool, const mf::Pen& pen,
               const mf::Brush& brush) override {
    Call call = make("polygon");
    if (!rings.empty()) call.points = rings[0];
    call.pen = pen, call.brush = brush;
    calls.push_back(call);
  }
  void text(const mf::Point& at, const std::string& utf8, const mf::Font& font, mf::Color colour, bool,
            mf::Color) override {
    Call call = make("text");
    call.points = {at};
    call.text = utf8, call.font = font, call.colour = colour;
    calls.push_back(call);
  }
  void image(const mf::Image& image, const mf::Rect& target) override {
    Call call = make("image");
    call.image = image, call.rect = target;
    calls.push_back(call);
  }
  void clip(const mf::Rect* rect) override {
    Call call = make("clip");
    if (rect) call.rect = *rect, call.clipped = true;
    calls.push_back(call);
  }
  double text_width(const std::string& utf8, const mf::Font&) override { return 10.0 * double(utf8.size()); }
  double text_ascent(const mf::Font&) override { return 7; }

  std::vector<Call> drawn(const std::string& kind) const {
    std::vector<Call> out;
    for (const Call& call : calls)
      if (call.kind == kind) out.push_back(call);
    return out;
  }
  std::vector<Call> calls;
};

std::vector<std::uint16_t> words_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    words.push_back(std::uint16_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
  return words;
}

// A 2 x 2 bitmap, 24 bits, bottom row first: bottom red, green; top blue, white.
std::vector<std::uint8_t> small_dib(std::int32_t width = 2, std::int32_t height = 2) {
  std::vector<std::uint8_t> b(40, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  put32(0, 40), put32(4, std::uint32_t(width)), put32(8, std::uint32_t(height));
  b[12] = 1, b[14] = 24;
  const std::uint8_t rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
  for (const auto& row : rows)
    for (const std::uint8_t byte : row) b.push_back(byte);
  return b;
}

std::vector<std::uint16_t> with(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Metafile, DamagedFilesAreRefusedWithAReason) {
  const std::vector<std::uint16_t> polygon_too_long = {5, 0, 0, 10, 10};  // five points, two given
  const auto dib = words_of(small_dib());
  const std::vector<std::uint16_t> dib_cut(dib.begin(), dib.end() - 4);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"too short", {1, 0}},
      {"type 3", WmfBuilder().bytes(-1, 3)},
      {"size beyond the file", WmfBuilder().record(mf::kSetBkMode, {1}).bytes(400)},
      {"placeable header cut", std::vector<std::uint8_t>{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}},
      {"points beyond the record", WmfBuilder().record(mf::kPolygon, polygon_too_long).bytes()},
      {"object index beyond the table", WmfBuilder(2).record(mf::kSelectObject, {2}).bytes()},
      {"font record cut", WmfBuilder().record(mf::kCreateFontIndirect, {12, 0, 0}).bytes()},
      {"bitmap beyond its record",
       WmfBuilder().record(mf::kStretchDib, with({0x20, 0xCC, 0, 2, 2, 0, 0, 2, 2, 0, 0}, dib_cut)).bytes()},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(mf::Metafile::read(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }

  // A record whose size runs past the end, and one that claims less than its own header.
  for (std::uint16_t size : {std::uint16_t(40), std::uint16_t(2)}) {
    auto bytes = WmfBuilder().record(mf::kSetBkMode, {1}).bytes();
    bytes[18] = std::uint8_t(size);
    std::string error;
    EXPECT_FALSE(mf::Metafile::read(bytes, &error)) << size;
    EXPECT_EQ(error, "a record is cut short");
  }

  const qn_test::scoped_tmpdir dir;
  std::string error;
  EXPECT_FALSE(mf::Metafile::load(dir.path() / "missing.wmf", &error));
  EXPECT_NE(error.find("missing.wmf"), std::string::npos);
}

TEST(Metafile, ShapesTextAndBitmapMapTheWindowOntoTheTarget) {
  WmfBuilder file;
  file.placeable(0, 0, 1000, 500, 1440)
      .record(mf::kSetWindowOrg, {0, 0})
      .record(mf::kSetWindowExt, {500, 1000})
      .record(0x0104, {13})  // a raster mode: skipped
      .record(mf::kCreatePenIndirect, with({0, 20, 0}, WmfBuilder::colour(255, 0, 0)))
      .record(mf::kCreateBrushIndirect, with(with({0}, WmfBuilder::colour(0, 0, 255)), {0}))
      .record(mf::kSelectObject, {0})
      .record(mf::kSelectObject, {1})
      .record(mf::kRectangle, {400, 300, 100, 100})  // bottom, right, top, left
      .record(mf::kEllipse, {500, 1000, 0, 0})
      .record(mf::kSetTextColor, WmfBuilder::colour(0, 128, 0))
      .record(mf::kSetTextAlign, {6 | 24})  // centred on the baseline
      .record(mf::kCreateFontIndirect, with({std::uint16_t(-100), 0, 900, 0, 700, 1, 0, 0, 0},
                                            WmfBuilder::text_words(std::string("Arial\0", 6))))
      .record(mf::kSelectObject, {2})
      .record(mf::kTextOut, with(with({5}, WmfBuilder::text_words("Gr\xFC\xDF"
                                                                  "e")),
                                 {250, 500}))
      .record(mf::kStretchDib, with({0x20, 0xCC, 0, 2, 2, 0, 0, 100, 200, 0, 800}, words_of(small_dib())));
  std::string error;
  const auto metafile = mf::Metafile::read(file.bytes(), &error);
  ASSERT_TRUE(metafile) << error;
  EXPECT_TRUE(metafile->placeable().present);
  EXPECT_EQ(metafile->placeable().units_per_inch, 1440);

  RecordingCanvas canvas;
  ASSERT_TRUE(metafile->play(canvas, mf::Rect{10, 20, 210, 120}));  // a fifth of the window each way
  const auto polygons = canvas.drawn("polygon");
  ASSERT_EQ(polygons.size(), 2u);
  const auto& rectangle = polygons[0];
  ASSERT_EQ(rectangle.points.size(), 4u);
  EXPECT_DOUBLE_EQ(rectangle.points[0].x, 30);
  EXPECT_DOUBLE_EQ(rectangle.points[0].y, 40);
  EXPECT_DOUBLE_EQ(rectangle.points[2].x, 70);
  EXPECT_DOUBLE_EQ(rectangle.points[2].y, 100);
  EXPECT_EQ(rectangle.pen.color, (mf::Color{255, 0, 0}));
  EXPECT_DOUBLE_EQ(rectangle.pen.width, 4);
  EXPECT_EQ(rectangle.brush.color, (mf::Color{0, 0, 255}));
  for (const mf::Point& p : polygons[1].points) {  // the ellipse fills the target
    EXPECT_NEAR(std::pow((p.x - 110) / 100, 2) + std::pow((p.y - 70) / 50, 2), 1.0, 1e-9);
  }

  const auto texts = canvas.drawn("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Grüße");
  EXPECT_EQ(texts[0].font.face, "Arial");
  EXPECT_DOUBLE_EQ(texts[0].font.height, 20);
  EXPECT_DOUBLE_EQ(texts[0].font.angle, 90);
  EXPECT_EQ(texts[0].font.weight, 700);
  EXPECT_TRUE(texts[0].font.italic);
  EXPECT_EQ(texts[0].colour, (mf::Color{0, 128, 0}));
  // Centred: half of the measured width (10 a byte, 7 bytes in UTF-8) to the left; baseline: the ascent up.
  EXPECT_DOUBLE_EQ(texts[0].points[0].x, 110 - 35);
  EXPECT_DOUBLE_EQ(texts[0].points[0].y, 70 - 7);

  const auto images = canvas.drawn("image");
  ASSERT_EQ(images.size(), 1u);
  const mf::Image& image = images[0].image;
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  // Top row first: blue, white; then red, green.
  const std::vector<std::uint8_t> expected = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  EXPECT_EQ(image.rgba, expected);
  EXPECT_DOUBLE_EQ(images[0].rect.left, 170);
  EXPECT_DOUBLE_EQ(images[0].rect.right, 210);
  EXPECT_DOUBLE_EQ(images[0].rect.bottom, 40);
}

TEST(Metafile, ObjectSlotsStateStackAndClipFollowTheFile) {
  WmfBuilder file(3);
  file.record(mf::kSetWindowExt, {100, 100})
      .record(mf::kCreatePalette, {0x300, 0})                                        // slot 0, not drawn
      .record(mf::kCreatePenIndirect, with({0, 1, 0}, WmfBuilder::colour(1, 2, 3)))  // slot 1
      .record(mf::kSelectObject, {0})                                                // a palette changes nothing
      .record(mf::kSelectObject, {1})
      .record(mf::kDeleteObject, {1})
      .record(mf::kCreatePenIndirect, with({5, 1, 0}, WmfBuilder::colour(9, 9, 9)))  // null pen, back in slot 1
      .record(mf::kSaveDC, {})
      .record(mf::kSelectObject, {1})
      .record(mf::kIntersectClipRect, {50, 50, 0, 0})
      .record(mf::kMoveTo, {0, 0})
      .record(mf::kLineTo, {10, 10})
      .record(mf::kRestoreDC, {std::uint16_t(-1)})
      .record(mf::kLineTo, {20, 20})
      .record(mf::kRestoreDC, {std::uint16_t(-5)})                 // more than was saved: ignored
      .record(mf::kDibBitBlt, {0x20, 0xCC, 0, 0, 0, 2, 2, 0, 0});  // bitmap-less form: a pattern fill, not drawn
  const auto metafile = mf::Metafile::read(file.bytes());
  ASSERT_TRUE(metafile);
  RecordingCanvas canvas;
  ASSERT_TRUE(metafile->play(canvas, mf::Rect{0, 0, 200, 200}));
  const auto lines = canvas.drawn("polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].pen.visible);
  EXPECT_TRUE(lines[1].pen.visible);
  EXPECT_EQ(lines[1].pen.color, (mf::Color{1, 2, 3}));
  EXPECT_DOUBLE_EQ(lines[1].points[1].x, 40);
  const auto clips = canvas.drawn("clip");
  ASSERT_GE(clips.size(), 2u);
  EXPECT_TRUE(clips[0].clipped);
  EXPECT_DOUBLE_EQ(clips[0].rect.right, 100);
  EXPECT_FALSE(clips[1].clipped);  // restored
  EXPECT_TRUE(canvas.drawn("image").empty());
}

// The player keeps 1,024 saved states; a save beyond them is ignored, so a restore goes back to the last
// one kept (here with the red pen), not to the ignored one (blue).
TEST(Metafile, SavesBeyondTheLimitAreIgnored) {
  WmfBuilder file(3);
  file.record(mf::kSetWindowExt, {100, 100})
      .record(mf::kCreatePenIndirect, with({0, 1, 0}, WmfBuilder::colour(255, 0, 0)))  // slot 0
      .record(mf::kCreatePenIndirect, with({0, 1, 0}, WmfBuilder::colour(0, 0, 255)))  // slot 1
      .record(mf::kSelectObject, {0});
  for (int i = 0; i < 1024; ++i) file.record(mf::kSaveDC, {});
  file.record(mf::kSelectObject, {1})
      .record(mf::kSaveDC, {})  // the 1,025th
      .record(mf::kRestoreDC, {std::uint16_t(-1)})
      .record(mf::kMoveTo, {0, 0})
      .record(mf::kLineTo, {10, 10});
  const auto metafile = mf::Metafile::read(file.bytes());
  ASSERT_TRUE(metafile);
  RecordingCanvas canvas;
  ASSERT_TRUE(metafile->play(canvas, mf::Rect{0, 0, 100, 100}));
  const auto lines = canvas.drawn("polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.color, (mf::Color{255, 0, 0}));
}

TEST(Metafile, IsotropicWindowKeepsItsProportionsCentred) {
  WmfBuilder file;
  file.record(mf::kSetMapMode, {7}).record(mf::kSetWindowExt, {100, 100}).record(mf::kRectangle, {100, 100, 0, 0});
  const auto metafile = mf::Metafile::read(file.bytes());
  ASSERT_TRUE(metafile);
  RecordingCanvas canvas;
  metafile->play(canvas, mf::Rect{0, 0, 300, 100});
  const auto rectangle = canvas.drawn("polygon").at(0);
  EXPECT_DOUBLE_EQ(rectangle.points[0].x, 100);
  EXPECT_DOUBLE_EQ(rectangle.points[2].x, 200);
  EXPECT_DOUBLE_EQ(rectangle.points[2].y, 100);
}

TEST(Metafile, BitmapsOfKindsNotDrawnAreSkippedButDamagedOnesAreNot) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> dib;
    mf::DibCheck expected;
  };
  auto patched = [](std::size_t at, std::uint8_t value) {
    auto dib = small_dib();
    dib[at] = value;
    return dib;
  };
  const Case cases[] = {
      {"24 bits", small_dib(), mf::DibCheck::Ok},
      {"top-down", small_dib(2, -2), mf::DibCheck::Ok},
      {"run-length compressed", patched(16, 1), mf::DibCheck::Unsupported},
      {"16 bits", patched(14, 16), mf::DibCheck::Unsupported},
      {"core header", patched(0, 12), mf::DibCheck::Unsupported},
      {"zero width", small_dib(0, 2), mf::DibCheck::Damaged},
      {"huge", small_dib(100000, 100000), mf::DibCheck::Damaged},
      {"rows beyond the bytes", small_dib(2, 3), mf::DibCheck::Damaged},
      {"odd bit count", patched(14, 7), mf::DibCheck::Damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(mf::check_dib(c.dib), c.expected) << c.name;
  const auto image = mf::decode_dib(small_dib(2, -2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rgba[0], 255);  // top-down: the first row in the file is the top row (red)
}

TEST(Metafile, FuzzSeedsReadAndDrawEveryRecordKind) {
  for (const char* name : {"shapes.wmf", "texts.wmf", "bitmaps.wmf"}) {
    std::string error;
    const auto metafile =
        mf::Metafile::load(std::filesystem::path(QN_SOURCE_DIR) / "fuzz/metafile/corpus" / name, &error);
    ASSERT_TRUE(metafile) << name << ": " << error;
    RecordingCanvas canvas;
    EXPECT_TRUE(metafile->play(canvas, mf::Rect{0, 0, 320, 160})) << name;
    EXPECT_FALSE(canvas.calls.empty()) << name;
  }
}
