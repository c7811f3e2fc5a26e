/*
 * Serves a handful of small pictures that are compiled into the program as PNG bytes, so no image
 * file has to be found at run time. The bytes leave by two paths: AddTo hands them over still
 * encoded to a resource module, while Get decodes one by its id into a masked bitmap. CaptionIcon
 * builds on Get and cuts a single icon out of a strip. Nothing decoded is kept between calls, and
 * a failure comes back as an invalid bitmap, which callers can detect with IsOk.
 */
#include "configurator/views/vep_view_bitmaps.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "configurator/services/ui/vep_resource_module.h"

namespace {

// Bitmap 4046: an empty icon and an information sign, 12 x 16 each, on pure green.
const unsigned char kCaptionIcons[] = {
    137, 80,  78,  71,  13,  10,  26,  10, 0,   0,   0,   13,  73,  72,  68,  82,  0,   0,   0,   24,  0,
    0,   0,   16,  8,   2,   0,   0,   0,  131, 70,  40,  194, 0,   0,   0,   69,  73,  68,  65,  84,  120,
    218, 99,  96,  248, 207, 64,  29,  52, 212, 13,  114, 91,  0,   68,  114, 121, 151, 128, 8,   194, 38,
    203, 32,  152, 17,  255, 193, 0,   97, 28,  105, 6,   193, 76,  65,  51,  8,   97,  22,  189, 13,  130,
    107, 195, 52,  8,   100, 214, 0,   24, 52,  248, 194, 136, 122, 209, 79,  205, 4,   57,  196, 50,  45,
    0,   114, 203, 175, 200, 136, 225, 2,  122, 0,   0,   0,   0,   73,  69,  78,  68,  174, 66,  96,  130,
};

// Bitmap 223: ten 16 x 16 icons on magenta (empty, question, information, heading, remark, choice,
// picture, number, text, locked).
const unsigned char kConfigIcons[] = {
    137, 80,  78,  71,  13,  10,  26,  10,  0,   0,   0,   13,  73,  72,  68,  82,  0,   0,   0,   160, 0,   0,   0,
    16,  8,   2,   0,   0,   0,   30,  103, 227, 15,  0,   0,   0,   216, 73,  68,  65,  84,  120, 218, 237, 217, 49,
    14,  131, 32,  20,  198, 113, 14,  225, 204, 73,  152, 59,  51,  51,  59,  51,  123, 8,   14,  193, 204, 220, 67,
    56,  247, 66,  148, 150, 229, 201, 35,  15,  147, 14,  86,  242, 145, 255, 96,  154, 151, 104, 252, 213, 38,  69,
    149, 85,  70,  19,  167, 112, 11,  0,   220, 73,  219, 48,  172, 127, 190, 71,  44,  105, 255, 42,  213, 227, 238,
    152, 57,  177, 232, 124, 88,  213, 176, 195, 245, 123, 61,  140, 206, 123, 237, 135, 209, 249, 101, 89,  135, 29,
    110, 203, 137, 69,  231, 55,  165, 134, 253, 10,  236, 194, 46,  196, 129, 41,  109, 254, 46,  129, 185, 248, 109,
    226, 226, 192, 123, 52,  66,  28,  216, 37,  39,  196, 129, 147, 75,  66,  28,  216, 218, 40,  196, 129, 229, 111,
    51,  7,   126, 26,  35,  116, 13,  112, 21,  109, 128, 171, 49,  128, 239, 13,  76,  117, 187, 53,  198, 0,   190,
    55,  112, 243, 4,   3,   248, 246, 192, 205, 243, 202, 129, 63,  31,  2,   24,  192, 0,   198, 79,  52,  128, 1,
    12,  96,  252, 77,  2,   48,  54,  58,  102, 7,   198, 86,  229, 204, 91,  149, 8,   111, 147, 208, 95,  244, 6,
    195, 68,  226, 80,  236, 113, 254, 194, 0,   0,   0,   0,   73,  69,  78,  68,  174, 66,  96,  130,
};

// Bitmaps 24 (the article list's search button), 205 and 206 (next and previous page), 16 x 16 on magenta.
const unsigned char kSearch[] = {
    137, 80, 78,  71,  13,  10,  26,  10,  0,   0,   0,   13,  73,  72,  68,  82,  0,   0,   0,   16,  0,
    0,   0,  16,  8,   2,   0,   0,   0,   144, 145, 104, 54,  0,   0,   0,   84,  73,  68,  65,  84,  120,
    218, 99, 248, 207, 240, 159, 36,  196, 128, 198, 151, 51,  202, 131, 32,  194, 26,  224, 74,  145, 17,
    78,  13, 152, 42,  112, 233, 65,  209, 128, 213, 121, 88,  52,  224, 113, 52,  166, 20,  125, 52,  144,
    236, 7,  114, 66,  9,   87,  60,  224, 116, 18,  46,  131, 49,  245, 48,  16,  76,  60,  104, 122, 24,
    136, 73, 112, 200, 122, 24,  136, 76,  164, 36,  107, 128, 232, 1,   146, 0,   160, 213, 171, 144, 231,
    249, 31, 246, 0,   0,   0,   0,   73,  69,  78,  68,  174, 66,  96,  130};
const unsigned char kNext[] = {
    137, 80,  78, 71,  13, 10,  26,  10,  0,   0,   0,   13, 73, 72,  68,  82,  0,  0,   0,   16,  0,  0,   0,
    16,  8,   2,  0,   0,  0,   144, 145, 104, 54,  0,   0,  0,  56,  73,  68,  65, 84,  120, 218, 99, 248, 207,
    240, 159, 36, 196, 64, 145, 6,   57,  163, 60,  146, 53, 16, 212, 131, 69,  3,  126, 109, 56,  53, 224, 210,
    131, 79,  3,  86,  61, 4,   52,  96,  106, 163, 182, 6,  90, 122, 154, 102, 17, 71,  227, 196, 71, 12,  2,
    0,   154, 40, 189, 16, 31,  127, 80,  161, 0,   0,   0,  0,  73,  69,  78,  68, 174, 66,  96,  130};
const unsigned char kPrevious[] = {
    137, 80,  78,  71,  13,  10,  26,  10,  0,   0,   0,   13,  73,  72, 68, 82,  0,  0,   0,   16,  0,   0,   0,   16,
    8,   2,   0,   0,   0,   144, 145, 104, 54,  0,   0,   0,   61,  73, 68, 65,  84, 120, 218, 99,  248, 207, 240, 159,
    36,  196, 64,  125, 13,  114, 70,  121, 36,  104, 0,   170, 38,  86, 3,  68,  41, 177, 26,  144, 85,  19,  214, 128,
    166, 26,  159, 6,   76,  165, 212, 214, 64,  178, 147, 200, 244, 52, 57, 193, 74, 78,  196, 145, 153, 52,  168, 144,
    90,  1,   107, 70,  189, 16,  192, 236, 149, 146, 0,   0,   0,   0,  73, 69,  78, 68,  174, 66,  96,  130};

// Reads the PNG from memory and turns one key colour into the bitmap's mask. The stream reads
// straight from the given array, which has to stay valid only until the image is loaded.
wxBitmap Decode(const unsigned char* data, std::size_t size, const wxColour& transparent) {
  // Loading fails without a registered PNG handler, so one is added on first need. wxImage takes
  // ownership of it, so it must not be deleted here.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(data, size);
  wxImage image(stream, wxBITMAP_TYPE_PNG);
  // This check has to come before the mask is set, because an image that failed to load has no
  // pixels to work on.
  if (!image.IsOk()) return wxBitmap();
  // The mask matches the exact colour only: a pixel even one shade off stays visible. It must be
  // set before the conversion below, which carries it over into the bitmap.
  image.SetMaskColour(transparent.Red(), transparent.Green(), transparent.Blue());
  return wxBitmap(image);
}

}  // namespace

// The module receives the encoded bytes without their key colours; those are known only to Get. A
// new picture therefore needs a line in both methods.
void CVepViewBitmaps::AddTo(CVepResourceModule& module) {
  // sizeof gives the full byte count only because the array itself is named here; through a
  // pointer it would give the pointer's size.
  module.AddPng(CaptionIcons, kCaptionIcons, sizeof kCaptionIcons);
  module.AddPng(ConfigIcons, kConfigIcons, sizeof kConfigIcons);
  module.AddPng(SearchButton, kSearch, sizeof kSearch);
  module.AddPng(NextPage, kNext, sizeof kNext);
  module.AddPng(PreviousPage, kPrevious, sizeof kPrevious);
}

// Decodes afresh on each call, so code that draws often should hold on to the result. Strips come
// back whole, with their icons side by side.
wxBitmap CVepViewBitmaps::Get(int id) {
  // This strip is keyed on green, unlike the magenta of the others; the wrong key would leave the
  // background showing.
  if (id == CaptionIcons) return Decode(kCaptionIcons, sizeof kCaptionIcons, wxColour(0, 255, 0));
  if (id == ConfigIcons) return Decode(kConfigIcons, sizeof kConfigIcons, wxColour(255, 0, 255));
  if (id == SearchButton) return Decode(kSearch, sizeof kSearch, wxColour(255, 0, 255));
  if (id == NextPage) return Decode(kNext, sizeof kNext, wxColour(255, 0, 255));
  if (id == PreviousPage) return Decode(kPrevious, sizeof kPrevious, wxColour(255, 0, 255));
  // An unknown id gives an invalid bitmap, the same result as a failed decode.
  return wxBitmap();
}

// Decodes the whole strip for a single icon; the piece cut out keeps the strip's mask.
wxBitmap CVepViewBitmaps::CaptionIcon(int index) {
  const wxBitmap strip = Get(CaptionIcons);
  // GetSubBitmap needs a valid bitmap and a rectangle lying wholly inside it, so both are ensured
  // first.
  if (!strip.IsOk() || index < 0 || index > 1) return wxBitmap();
  // Index 0 covers columns 0 to 11 and index 1 columns 12 to 23, the end of the 24 pixel wide
  // strip.
  return strip.GetSubBitmap(wxRect(12 * index, 0, 12, 16));
}
