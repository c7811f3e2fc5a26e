// The views' own small pictures, embedded PNGs: the configuration view's icon strip (bitmap 223, ten
// 16 x 16 icons on magenta) and the grid's caption icons (bitmap 4046, an empty icon and an information
// sign of 12 x 16 on pure green), the article list's search button (24) and the paging arrows (205 next,
// 206 previous), 16 x 16 on magenta. The program adds them to its picture table at start-up.
#pragma once

#include <wx/bitmap.h>

class CVepResourceModule;

class CVepViewBitmaps {
 public:
  enum { SearchButton = 24, NextPage = 205, PreviousPage = 206, ConfigIcons = 223, CaptionIcons = 4046 };

  // Adds the bitmaps to the program's picture table.
  static void AddTo(CVepResourceModule& module);
  // A bitmap by id with its transparent colour as mask; invalid for any other id.
  static wxBitmap Get(int id);
  // One icon of bitmap 4046: 0 empty, 1 the information sign.
  static wxBitmap CaptionIcon(int index);
  static wxBitmap InformationSign() { return CaptionIcon(1); }
};
