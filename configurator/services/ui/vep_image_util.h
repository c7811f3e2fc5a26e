// Pictures for windows: picture files of any format FreeImage reads, scaled to the control that shows
// them, and bitmap resources drawn with a transparent colour onto a background colour.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>

#include <string>

class CVepResourceModule;

class CVepImageUtil {
 public:
  virtual ~CVepImageUtil() = default;

  // The picture stretched to exactly width x height; an invalid bitmap when the file is not a picture
  // FreeImage reads, cannot be read, or announces more pixels than pictures may have.
  wxBitmap LoadImageAsBitmap(std::wstring path, int width, int height);
  // The resource with its transparent pixels showing the background colour, greyed when asked;
  // an invalid bitmap for an unknown id or no module.
  wxBitmap LoadResourceBitmap(const CVepResourceModule* module, int bitmap_id, const wxColour& transparent,
                              const wxColour& background, bool grey);
};
