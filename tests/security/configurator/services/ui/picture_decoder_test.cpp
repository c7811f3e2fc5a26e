// Pictures that ask for much: headers announcing gigapixels in formats FreeImage cannot read as a header
// alone (it would allocate the whole picture first), a FIFO or a device named as a picture, a file over the
// size setting. Each is refused at once; small pictures of the same formats still decode.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "configurator/services/ui/vep_picture_decoder.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A GIF whose logical screen and only image are width x height, with one byte of image data.
Bytes Gif(unsigned width, unsigned height) {
  const unsigned char w0 = width & 0xFF, w1 = width >> 8, h0 = height & 0xFF, h1 = height >> 8;
  return {'G', 'I', 'F', '8', '9', 'a', w0, w1, h0, h1, 0,    0, 0, 0x2C, 0,
          0,   0,   0,   w0,  w1,  h0,  h1, 0,  8,  2,  0x4C, 1, 0, 0x3B};
}

// An SGI header (512 bytes) of the given size, 3 channels of one byte, no pixels behind it.
Bytes Sgi(unsigned width, unsigned height) {
  Bytes bytes(512, 0);
  bytes[0] = 0x01, bytes[1] = 0xDA, bytes[2] = 0, bytes[3] = 1, bytes[5] = 3;
  bytes[6] = width >> 8, bytes[7] = width & 0xFF, bytes[8] = height >> 8, bytes[9] = height & 0xFF, bytes[11] = 3;
  return bytes;
}

// A DDS header of the given size (uncompressed 32-bit), no pixels behind it.
Bytes Dds(unsigned width, unsigned height) {
  Bytes bytes(128, 0);
  auto put = [&](int at, unsigned value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
  put(4, 124);
  put(8, 0x100F);
  put(12, height);
  put(16, width);
  put(76, 32);
  put(80, 0x41);
  put(88, 32);
  put(92, 0xFF0000), put(96, 0xFF00), put(100, 0xFF), put(104, 0xFF000000u);
  return bytes;
}

class PictureDecoderHostile : public testing::Test {
 protected:
  void SetUp() override { FreeImage_Initialise(FALSE); }
  void TearDown() override {
    CVepPictureDecoder::SetMaxFileBytes(CVepPictureDecoder::kDefaultMaxFileBytes);
    FreeImage_DeInitialise();
  }
  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = tmp_.path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  qn_test::scoped_tmpdir tmp_;
};

TEST_F(PictureDecoderHostile, HeadersAnnouncingTooManyPixelsAreRefusedBeforeDecoding) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"GIF 65535 x 65535", Gif(65535, 65535)},
      {"GIF with a small screen and a large image",
       [] {
         Bytes bytes = Gif(65535, 65535);
         bytes[6] = bytes[7] = bytes[8] = bytes[9] = 1;
         return bytes;
       }()},
      {"SGI 65535 x 65535", Sgi(65535, 65535)},
      {"DDS 40000 x 40000", Dds(40000, 40000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CVepPictureDecoder::DecodeMemoryScaled(c.bytes.data(), c.bytes.size(), 16, 16).IsOk());
    EXPECT_FALSE(CVepPictureDecoder::DecodeFile(Write("huge", c.bytes).string()).IsOk());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// An image taller than wide, 2,000 x 65,535 on a screen of 1 x 1: refused by its header, before the
// decoder takes its 128 MB; read with the width in the height's place it would pass as 2,000 x 2,000.
TEST_F(PictureDecoderHostile, AGifImageTallerThanWideIsSizedByItsHeight) {
  Bytes bytes = Gif(2000, 65535);
  bytes[6] = bytes[8] = 1;
  bytes[7] = bytes[9] = 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long before = usage.ru_maxrss;
  EXPECT_FALSE(CVepPictureDecoder::DecodeMemoryScaled(bytes.data(), bytes.size(), 16, 16).IsOk());
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - before, 64 * 1024) << "kilobytes taken by a refused picture";
}

TEST_F(PictureDecoderHostile, SmallPicturesOfTheseFormatsStillDecode) {
  const Bytes gif = Gif(3, 2);
  const CVepDecodedPicture picture = CVepPictureDecoder::DecodeMemoryScaled(gif.data(), gif.size(), 6, 4);
  ASSERT_TRUE(picture.IsOk());
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(picture.height, 4);

  FIBITMAP* dib = FreeImage_Allocate(20, 10, 24);
  const fs::path saved = tmp_.path() / "small.gif";
  FIBITMAP* paletted = FreeImage_ColorQuantize(dib, FIQ_WUQUANT);
  ASSERT_TRUE(FreeImage_Save(FIF_GIF, paletted, saved.c_str(), 0));
  FreeImage_Unload(paletted);
  FreeImage_Unload(dib);
  const CVepDecodedPicture file = CVepPictureDecoder::DecodeFile(saved.string());
  EXPECT_EQ(file.width, 20);
  EXPECT_EQ(file.height, 10);
  EXPECT_TRUE(CVepPictureDecoder::IsKnownFileType(saved.string()));
}

// A FIFO without a writer used to block the reader for good (the format was guessed from the open file).
TEST_F(PictureDecoderHostile, FifosDevicesAndFilesOverTheSizeSettingAreRefusedAtOnce) {
  const fs::path fifo = tmp_.path() / "picture.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path small = tmp_.path() / "small.png";
  FIBITMAP* dib = FreeImage_Allocate(8, 8, 24);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib, small.c_str(), 0));
  FreeImage_Unload(dib);

  CVepPictureDecoder::SetMaxFileBytes(fs::file_size(small) - 1);
  for (const fs::path& path : {fifo, fs::path("/dev/zero"), tmp_.path(), small}) {
    SCOPED_TRACE(path.string());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CVepPictureDecoder::IsKnownFileType(path.string()));
    EXPECT_FALSE(CVepPictureDecoder::DecodeFileScaled(path.string(), 4, 4).IsOk());
    EXPECT_FALSE(CVepPictureDecoder::DecodeFile(path.string()).IsOk());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  CVepPictureDecoder::SetMaxFileBytes(fs::file_size(small));
  EXPECT_TRUE(CVepPictureDecoder::DecodeFile(small.string()).IsOk()) << "a file of exactly the setting's size";
}

}  // namespace
