#include "configurator/views/vep_view_bitmaps.h"

#include <wx/dcmemory.h>

namespace {

// A blue disc with a white "i".
void DrawInformation(wxDC& dc, int x, int y, int size) {
  dc.SetPen(wxPen(wxColour(0, 70, 160)));
  dc.SetBrush(wxBrush(wxColour(30, 110, 210)));
  dc.DrawEllipse(x, y, size, size);
  dc.SetPen(wxPen(*wxWHITE, 2));
  const int middle = x + size / 2;
  dc.DrawLine(middle, y + size / 2 - 1, middle, y + size - 3);
  dc.DrawPoint(middle, y + 3);
}

wxBitmap Strip(int width, int height, const wxColour& transparent) {
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(transparent));
  dc.Clear();
  return bitmap;
}

}  // namespace

wxBitmap CVepViewBitmaps::CaptionIcon(int index) {
  const wxColour green(0, 255, 0);
  wxBitmap bitmap = Strip(12, 16, green);
  if (index == 1) {
    wxMemoryDC dc(bitmap);
    DrawInformation(dc, 0, 2, 11);
  }
  bitmap.SetMask(new wxMask(bitmap, green));
  return bitmap;
}

wxBitmap CVepViewBitmaps::ConfigIconStrip() {
  const wxColour magenta(255, 0, 255);
  wxBitmap bitmap = Strip(160, 16, magenta);
  {
    wxMemoryDC dc(bitmap);
    // 0 empty, 1 question, 2 information, 3 heading, 4 remark, 5 choice, 6 picture, 7 number, 8 text, 9 locked.
    for (int icon = 1; icon < 10; ++icon) {
      const int x = icon * 16;
      if (icon == 2) {
        DrawInformation(dc, x + 1, 1, 14);
        continue;
      }
      dc.SetPen(wxPen(wxColour(60, 60, 60)));
      dc.SetBrush(wxBrush(wxColour(120 + icon * 12, 140, 200 - icon * 10)));
      dc.DrawRoundedRectangle(x + 2, 2, 12, 12, 2);
    }
  }
  bitmap.SetMask(new wxMask(bitmap, magenta));
  return bitmap;
}

wxBitmap CVepViewBitmaps::Get(int id) {
  if (id == 223) return ConfigIconStrip();
  if (id == 4046) {
    wxBitmap bitmap = Strip(24, 16, wxColour(0, 255, 0));
    {
      wxMemoryDC dc(bitmap);
      DrawInformation(dc, 12, 2, 11);
    }
    bitmap.SetMask(new wxMask(bitmap, wxColour(0, 255, 0)));
    return bitmap;
  }
  return wxBitmap();
}
