// Pictures of the configuration view: every file is decoded once, and each size it is shown at is scaled
// once. A refill after every answer change shows the same choice pictures again, and decoding them anew
// each time would cost more than the fill itself.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

class CVepPictureCache {
 public:
  // The picture scaled to width x height, read through the image utility; an invalid bitmap when the
  // file cannot be read, which is remembered too, so a broken file is not read again.
  const wxBitmap& Get(const std::wstring& path, int width, int height);
  void Clear();
  // How many files were decoded since construction.
  int GetLoadCount() const { return Loads; }

 private:
  const wxImage& Decoded(const std::wstring& path, int width, int height);

  std::map<std::wstring, wxImage> Images;
  std::map<std::tuple<std::wstring, int, int>, wxBitmap> Bitmaps;
  int Loads = 0;
};
