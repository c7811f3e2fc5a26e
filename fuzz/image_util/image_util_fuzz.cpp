// Picture bytes of any kind through the decoder the windows use: format detection, header check,
// decoding and scaling to a control's size.
#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "configurator/services/ui/vep_picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = [] {
    FreeImage_Initialise(FALSE);
    return true;
  }();
  (void)initialised;
  const int width = size > 0 ? 1 + data[0] % 64 : 16;
  CVepPictureDecoder::DecodeMemoryScaled(data, size, width, 48);
  return 0;
}
