// Pictures for windows: files stretched into bitmaps, and bitmap resources composed over a background
// or over what a device context already shows.
#include "configurator/services/ui/vep_image_util.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <fstream>
#include <vector>

#include "configurator/services/ui/draw_transparent_bitmap.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "platform/text_conversion.h"
#include "support/scoped_tmpdir.h"

// FreeImage declares Windows types of its own; wx must have seen its headers first.
#include <FreeImage.h>

namespace {

const wxColour kMagenta(255, 0, 255);

// A 4 x 2 resource: magenta (transparent) in the left column, then red, green and a grey-able colour.
std::vector<unsigned char> ResourcePng() {
  wxImage image(4, 2);
  for (int y = 0; y < 2; ++y) {
    image.SetRGB(0, y, 255, 0, 255);
    image.SetRGB(1, y, 255, 0, 0);
    image.SetRGB(2, y, 0, 255, 0);
    image.SetRGB(3, y, 30, 60, 90);
  }
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::vector<unsigned char> bytes(out.GetSize());
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

wxColour At(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ImageUtilTest : public testing::Test {
 protected:
  void SetUp() override {
    FreeImage_Initialise(FALSE);
    png_ = ResourcePng();
    module_.AddPng(300, png_.data(), png_.size());
    static const unsigned char broken[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    module_.AddPng(301, broken, sizeof broken);
  }
  void TearDown() override { FreeImage_DeInitialise(); }

  qn_test::scoped_tmpdir tmp_;
  std::vector<unsigned char> png_;
  CVepResourceModule module_;
};

TEST_F(ImageUtilTest, LoadsPictureFilesStretchedToTheControl) {
  wxImage source(200, 100);
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 100; ++y) source.SetRGB(x, y, x < 100 ? 255 : 0, 0, x < 100 ? 0 : 255);
  const auto wide = tmp_.path() / "wide.png";
  ASSERT_TRUE(source.SaveFile(wide.string(), wxBITMAP_TYPE_PNG));

  CVepImageUtil util;
  const wxBitmap square = util.LoadImageAsBitmap(wide.wstring(), 100, 100);
  ASSERT_TRUE(square.IsOk());
  EXPECT_EQ(square.GetSize(), wxSize(100, 100));
  const wxImage shown = square.ConvertToImage();
  EXPECT_EQ(At(shown, 2, 50), *wxRED);
  EXPECT_EQ(At(shown, 97, 50), *wxBLUE);

  const wxBitmap same = util.LoadImageAsBitmap(wide.wstring(), 200, 100);
  ASSERT_TRUE(same.IsOk());
  EXPECT_EQ(same.GetSize(), wxSize(200, 100));

  const auto text = tmp_.path() / "readme.jpg";
  std::ofstream(text) << "no picture";
  EXPECT_FALSE(util.LoadImageAsBitmap(text.wstring(), 10, 10).IsOk());
  EXPECT_FALSE(util.LoadImageAsBitmap((tmp_.path() / "gone.png").wstring(), 10, 10).IsOk());
  // A name outside ASCII reaches FreeImage as UTF-8.
  const std::string umlaut = (tmp_.path() /
                              "Geh\xC3\xA4use \xC3\x98"
                              "20.png")
                                 .string();
  ASSERT_TRUE(source.SaveFile(wxString::FromUTF8(umlaut), wxBITMAP_TYPE_PNG));
  EXPECT_TRUE(util.LoadImageAsBitmap(Utf8ToWide(umlaut), 20, 10).IsOk());
}

TEST_F(ImageUtilTest, ResourceBitmapsShowTheBackgroundThroughTheTransparentColour) {
  CVepImageUtil util;
  const wxBitmap plain = util.LoadResourceBitmap(&module_, 300, kMagenta, *wxWHITE, false);
  ASSERT_TRUE(plain.IsOk());
  const wxImage image = plain.ConvertToImage();
  EXPECT_EQ(image.GetSize(), wxSize(4, 2));
  EXPECT_EQ(At(image, 0, 1), *wxWHITE);
  EXPECT_EQ(At(image, 1, 1), *wxRED);
  EXPECT_EQ(At(image, 2, 0), *wxGREEN);
  EXPECT_EQ(At(image, 3, 0), wxColour(30, 60, 90));

  const wxImage grey = util.LoadResourceBitmap(&module_, 300, kMagenta, *wxBLACK, true).ConvertToImage();
  EXPECT_EQ(At(grey, 0, 0), *wxBLACK);
  EXPECT_EQ(At(grey, 1, 0), wxColour(85, 85, 85));
  EXPECT_EQ(At(grey, 3, 0), wxColour(60, 60, 60));

  EXPECT_FALSE(util.LoadResourceBitmap(&module_, 999, kMagenta, *wxWHITE, false).IsOk());
  EXPECT_FALSE(util.LoadResourceBitmap(&module_, 301, kMagenta, *wxWHITE, false).IsOk());
  EXPECT_FALSE(util.LoadResourceBitmap(nullptr, 300, kMagenta, *wxWHITE, false).IsOk());
}

TEST_F(ImageUtilTest, DrawTransparentBitmapTakesTheContextsContentAtThePosition) {
  // The context shows a gradient, so each transparent pixel proves where it was taken from.
  wxBitmap canvas(20, 20, 24);
  wxMemoryDC dc(canvas);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      dc.SetPen(wxPen(wxColour(x * 10, y * 10, 7)));
      dc.DrawPoint(x, y);
    }
  const wxBitmap composed = DrawTransparentBitmap(&module_, 300, kMagenta, *wxWHITE, false, dc, 5, 9);
  ASSERT_TRUE(composed.IsOk());
  const wxImage image = composed.ConvertToImage();
  EXPECT_EQ(At(image, 0, 0), wxColour(50, 90, 7));
  EXPECT_EQ(At(image, 0, 1), wxColour(50, 100, 7));
  EXPECT_EQ(At(image, 1, 0), *wxRED);
  // The context itself is left as it was.
  dc.SelectObject(wxNullBitmap);
  EXPECT_EQ(At(canvas.ConvertToImage(), 6, 9), wxColour(60, 90, 7));

  wxMemoryDC other(canvas);
  EXPECT_FALSE(DrawTransparentBitmap(nullptr, 300, kMagenta, *wxWHITE, false, other, 0, 0).IsOk());
  EXPECT_FALSE(DrawTransparentBitmap(&module_, 42, kMagenta, *wxWHITE, false, other, 0, 0).IsOk());
}

TEST_F(ImageUtilTest, StockArtEntriesLoadAsBitmaps) {
  module_.AddArt(128, wxART_INFORMATION);
  EXPECT_TRUE(module_.Has(128));
  EXPECT_TRUE(module_.LoadBitmap(128).IsOk());
  EXPECT_TRUE(module_.LoadIcon(300).IsOk());
  EXPECT_FALSE(module_.LoadIcon(77).IsOk());
}

}  // namespace
