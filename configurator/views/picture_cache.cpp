#include "configurator/views/picture_cache.h"

#include <wx/log.h>

const wxImage& CVepPictureCache::Decoded(const std::wstring& path) {
  auto found = Images.find(path);
  if (found != Images.end()) return found->second;
  ++Loads;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
  wxImage image;
  {
    wxLogNull quiet;  // a broken picture is shown as missing, not announced in a log window
    if (path.empty() || !image.LoadFile(wxString(path), wxBITMAP_TYPE_ANY)) image = wxImage();
  }
  return Images.emplace(path, image).first->second;
}

const wxBitmap& CVepPictureCache::Get(const std::wstring& path, int width, int height) {
  const auto key = std::make_tuple(path, width, height);
  auto found = Bitmaps.find(key);
  if (found != Bitmaps.end()) return found->second;
  const wxImage& image = Decoded(path);
  wxBitmap bitmap;
  if (image.IsOk()) {
    bitmap = width > 0 && height > 0 ? wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH)) : wxBitmap(image);
  }
  return Bitmaps.emplace(key, bitmap).first->second;
}

void CVepPictureCache::Clear() {
  Images.clear();
  Bitmaps.clear();
}
