/*
 * Keeps two levels of pictures: decoded images by path, and finished bitmaps by path and size. Get
 * looks for the bitmap first and falls back on Decoded, which reads the file only if the path is
 * new.
 */
#include "configurator/views/picture_cache.h"

#include "configurator/services/ui/vep_image_util.h"

const wxImage& CVepPictureCache::Decoded(const std::wstring& path, int width, int height) {
  auto found = Images.find(path);
  if (found != Images.end()) return found->second;
  ++Loads;
  // Decoded once, at the size first asked for; other sizes are scaled from it.
  wxImage image;
  if (!path.empty()) {
    const wxBitmap bitmap = CVepImageUtil().LoadImageAsBitmap(path, width, height);
    if (bitmap.IsOk()) image = bitmap.ConvertToImage();
  }
  // Map entries do not move when others are added, so the returned reference holds until Clear.
  return Images.emplace(path, image).first->second;
}

const wxBitmap& CVepPictureCache::Get(const std::wstring& path, int width, int height) {
  const auto key = std::make_tuple(path, width, height);
  auto found = Bitmaps.find(key);
  if (found != Bitmaps.end()) return found->second;
  const wxImage& image = Decoded(path, std::max(width, 1), std::max(height, 1));
  wxBitmap bitmap;
  if (image.IsOk()) {
    const bool same = image.GetWidth() == width && image.GetHeight() == height;
    // Scaling needs positive sizes; with a width or height of 0 or less the image is used
    // unscaled.
    bitmap = same || width <= 0 || height <= 0 ? wxBitmap(image)
                                               : wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH));
  }
  return Bitmaps.emplace(key, bitmap).first->second;
}

void CVepPictureCache::Clear() {
  Images.clear();
  Bitmaps.clear();
}
