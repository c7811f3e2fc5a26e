// The previews' background colours from the user settings: colour texts of three integers separated by
// ";" (red, green, blue) turned into the kernel library's 0x00BBGGRR values.
#pragma once

#include <cstdint>
#include <string>

class CVepSettings;
using COLORREF = std::uint32_t;

// Each field read as an integer (0 when it holds none or is missing), above 255 taken as 255, low 8 bits.
COLORREF ColorFromText(const std::wstring& text);
// BgColor3DTop and BgColor3DBottom when both are set, else white for both.
void UserBackground3D(const CVepSettings& settings, COLORREF& top, COLORREF& bottom);
// BgColor2D, white when empty.
COLORREF UserBackground2D(const CVepSettings& settings);
