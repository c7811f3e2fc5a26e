// The mask composition done on image data: the context's area is copied first, then every pixel of the
// resource that is not the transparent colour is written over it.
#include "configurator/services/ui/draw_transparent_bitmap.h"

#include <wx/dcmemory.h>

#include "configurator/services/ui/vep_resource_module.h"

wxBitmap DrawTransparentBitmap(const CVepResourceModule* module, int bitmap_id, const wxColour& transparent,
                               const wxColour& /*background*/, bool grey, const wxDC& dc, int x, int y) {
  if (!module) return {};
  const wxImage resource = module->LoadImage(bitmap_id);
  if (!resource.IsOk()) return {};
  const int width = resource.GetWidth();
  const int height = resource.GetHeight();

  wxBitmap behind(width, height, 24);
  {
    wxMemoryDC target(behind);
    target.Blit(0, 0, width, height, const_cast<wxDC*>(&dc), x, y);
  }
  wxImage composed = behind.ConvertToImage();
  const unsigned char* source = resource.GetData();
  unsigned char* out = composed.GetData();
  const unsigned char tr = transparent.Red(), tg = transparent.Green(), tb = transparent.Blue();
  for (long i = 0, n = static_cast<long>(width) * height; i < n; ++i, source += 3, out += 3) {
    if (source[0] == tr && source[1] == tg && source[2] == tb) continue;
    if (grey) {
      const unsigned char mean = static_cast<unsigned char>((source[0] + source[1] + source[2]) / 3);
      out[0] = out[1] = out[2] = mean;
    } else {
      out[0] = source[0];
      out[1] = source[1];
      out[2] = source[2];
    }
  }
  return wxBitmap(composed);
}
