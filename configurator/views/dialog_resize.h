// Resizable dialogs (and panels) laid out in dialog units: each control's edges move by a share of the dialog's growth
// (left and right by the width's, top and bottom by the height's), so a control can grow, keep its place
// or stay centred.
#pragma once

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <vector>

class CDialogResize {
 public:
  struct Factors {
    double left, top, right, bottom;
  };
  // Places `control` at the rectangle given in dialog units and records its factors.
  void Add(wxWindow* dialog, wxWindow* control, const wxRect& dialogUnits, Factors factors);
  // The client size all rectangles were laid out for (dialog units); call before the first Apply.
  void SetBase(wxWindow* dialog, const wxSize& dialogUnits);
  // Moves every control for the dialog's present client size.
  void Apply(const wxSize& clientSize) const;
  // Widens a window whose title bar would cut its title: the title, the icon and the bar's buttons fit.
  static void WidenForTitle(wxTopLevelWindow& window);

 private:
  struct Entry {
    wxWindow* control;
    wxRect rect;
    Factors factors;
  };
  std::vector<Entry> m_entries;
  wxSize m_base;
};
