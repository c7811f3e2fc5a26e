// The views' own small pictures, drawn once: the configuration view's icon strip (ten 16 x 16 icons,
// bitmap 223) and the grid's caption icons (bitmap 4046: an empty icon and an information sign, 12 x 16).
#pragma once

#include <wx/bitmap.h>

class CVepViewBitmaps {
 public:
  // Bitmap 4046 cut into its icons: 0 empty, 1 the information sign.
  static wxBitmap CaptionIcon(int index);
  static wxBitmap InformationSign() { return CaptionIcon(1); }
  // Bitmap 223: ten icons of 16 x 16 in one strip of 160 x 16.
  static wxBitmap ConfigIconStrip();
  // The picture of a resource id (223 or 4046); invalid for any other id.
  static wxBitmap Get(int id);
};
