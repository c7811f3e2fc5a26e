/*
 * Reads the colour settings as text and packs them into numbers, with white standing in where a
 * setting is empty.
 */
#include "configurator/views/preview_colors.h"

#include <cwchar>

#include "configurator/services/vep_settings.h"

COLORREF ColorFromText(const std::wstring& text) {
  COLORREF colour = 0;
  size_t start = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const size_t end = text.find(L';', start);
    const std::wstring field =
        start <= text.size() ? text.substr(start, end == std::wstring::npos ? end : end - start) : std::wstring();
    // A field without digits gives 0, and the cap comes before the mask, so 300 becomes 255 and
    // not 44.
    long value = std::wcstol(field.c_str(), nullptr, 10);
    if (value > 255) value = 255;
    // Red lands in the lowest byte: "255;128;0" gives 0x000080FF.
    colour |= static_cast<COLORREF>(value & 0xFF) << (8 * channel);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return colour;
}

void UserBackground3D(const CVepSettings& settings, COLORREF& top, COLORREF& bottom) {
  const std::wstring topText = settings.GetBgColor3DTop();
  const std::wstring bottomText = settings.GetBgColor3DBottom();
  // One colour alone is not used: both texts must be set.
  if (!topText.empty() && !bottomText.empty()) {
    top = ColorFromText(topText);
    bottom = ColorFromText(bottomText);
  } else {
    top = bottom = 0xFFFFFF;
  }
}

COLORREF UserBackground2D(const CVepSettings& settings) {
  const std::wstring text = settings.GetBgColor2D();
  return text.empty() ? 0xFFFFFF : ColorFromText(text);
}
