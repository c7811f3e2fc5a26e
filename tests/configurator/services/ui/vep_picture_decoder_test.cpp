// Decoding and scaling picture files without a display: stretching, formats FreeImage does not know,
// and pictures whose header announces too many pixels.
#include "configurator/services/ui/vep_picture_decoder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/scoped_tmpdir.h"

namespace {

// A 24-bit picture whose left half is red and right half blue.
void WriteHalves(const std::filesystem::path& path, FREE_IMAGE_FORMAT format, int width, int height) {
  FIBITMAP* dib = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < width; ++x, line += 3) {
      const bool left = x < width / 2;
      line[FI_RGBA_RED] = left ? 255 : 0;
      line[FI_RGBA_GREEN] = 0;
      line[FI_RGBA_BLUE] = left ? 0 : 255;
    }
  }
  ASSERT_TRUE(FreeImage_Save(format, dib, path.c_str(), 0));
  FreeImage_Unload(dib);
}

const unsigned char* Pixel(const CVepDecodedPicture& picture, int x, int y) {
  return picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
}

class PictureDecoderTest : public testing::Test {
 protected:
  void SetUp() override { FreeImage_Initialise(FALSE); }
  void TearDown() override { FreeImage_DeInitialise(); }
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(PictureDecoderTest, StretchesToTheAskedSizeWhateverTheProportions) {
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT format;
    int width, height, asked_width, asked_height;
  };
  for (const Case& c : {Case{"wide.png", FIF_PNG, 200, 100, 100, 100}, Case{"same.bmp", FIF_BMP, 64, 48, 64, 48},
                        Case{"tall.jpg", FIF_JPEG, 40, 120, 80, 30}}) {
    SCOPED_TRACE(c.name);
    const auto path = tmp_.path() / c.name;
    WriteHalves(path, c.format, c.width, c.height);
    const CVepDecodedPicture picture =
        CVepPictureDecoder::DecodeFileScaled(path.string(), c.asked_width, c.asked_height);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.width, c.asked_width);
    EXPECT_EQ(picture.height, c.asked_height);
    ASSERT_EQ(picture.rgb.size(), static_cast<std::size_t>(c.asked_width) * c.asked_height * 3);
    // Red stays left and blue right, top row and bottom row alike (rows are not flipped or swapped).
    for (int y : {0, c.asked_height - 1}) {
      EXPECT_GT(Pixel(picture, 1, y)[0], 200);
      EXPECT_LT(Pixel(picture, 1, y)[2], 60);
      EXPECT_LT(Pixel(picture, c.asked_width - 2, y)[0], 60);
      EXPECT_GT(Pixel(picture, c.asked_width - 2, y)[2], 200);
    }
  }
}

TEST_F(PictureDecoderTest, RefusesWhatIsNoPictureOrNoSize) {
  const auto text = tmp_.path() / "notes.png";
  std::ofstream(text) << "not a picture at all";
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(text.string(), 10, 10).IsOk());
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled((tmp_.path() / "missing.png").string(), 10, 10).IsOk());

  const auto good = tmp_.path() / "good.png";
  WriteHalves(good, FIF_PNG, 8, 8);
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(good.string(), 0, 10).IsOk());
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(good.string(), 10, -1).IsOk());
  EXPECT_TRUE(CVepPictureDecoder::DecodeFileScaled(good.string(), 1, 1).IsOk());

  // The same bytes from memory, and a truncated copy of them.
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_TRUE(CVepPictureDecoder::DecodeMemoryScaled(data, bytes.size(), 4, 4).IsOk());
  EXPECT_FALSE(CVepPictureDecoder::DecodeMemoryScaled(data, bytes.size() / 2, 4, 4).IsOk());
  EXPECT_FALSE(CVepPictureDecoder::DecodeMemoryScaled(nullptr, 0, 4, 4).IsOk());
}

// A bitmap header announcing 30000 x 30000 pixels with no pixel data behind it: refused from the
// header, before 2.7 GB would be asked for.
TEST_F(PictureDecoderTest, RefusesPicturesAnnouncingMoreThan64Megapixels) {
  unsigned char bmp[54] = {'B', 'M'};
  auto put32 = [&](int at, unsigned value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, 30000);
  put32(22, 30000);
  bmp[26] = 1;
  bmp[28] = 24;
  const auto path = tmp_.path() / "huge.bmp";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(path.string(), 10, 10).IsOk());
  EXPECT_FALSE(CVepPictureDecoder::DecodeMemoryScaled(bmp, sizeof bmp, 10, 10).IsOk());

  // A real picture just above the limit (1 bit deep, so it stays small on disk) is refused as well.
  FIBITMAP* dib = FreeImage_Allocate(8193, 8192, 1);
  const auto big = tmp_.path() / "big.png";
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib, big.c_str(), 0));
  FreeImage_Unload(dib);
  EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(big.string(), 10, 10).IsOk());
}

}  // namespace
