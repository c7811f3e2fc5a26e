// Picture files through the display-free decoder, resources through DrawTransparentBitmap.
#include "configurator/services/ui/vep_image_util.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>

#include "configurator/services/ui/draw_transparent_bitmap.h"
#include "configurator/services/ui/vep_picture_decoder.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "platform/text_conversion.h"

wxBitmap CVepImageUtil::LoadImageAsBitmap(std::wstring path, int width, int height) {
  const CVepDecodedPicture picture = CVepPictureDecoder::DecodeFileScaled(ToNarrow(path), width, height);
  if (!picture.IsOk()) return {};
  // wxImage takes ownership of malloc'ed data.
  auto* data = static_cast<unsigned char*>(std::malloc(picture.rgb.size()));
  if (!data) return {};
  std::memcpy(data, picture.rgb.data(), picture.rgb.size());
  const wxImage image(picture.width, picture.height, data, false);
  return wxBitmap(image);
}

wxBitmap CVepImageUtil::LoadResourceBitmap(const CVepResourceModule* module, int bitmap_id, const wxColour& transparent,
                                           const wxColour& background, bool grey) {
  if (!module) return {};
  const wxImage resource = module->LoadImage(bitmap_id);
  if (!resource.IsOk()) return {};
  wxBitmap canvas(resource.GetWidth(), resource.GetHeight(), 24);
  wxMemoryDC dc(canvas);
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  return DrawTransparentBitmap(module, bitmap_id, transparent, background, grey, dc, 0, 0);
}
