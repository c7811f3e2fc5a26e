// The about box in dialog units.
#include "printpreview/about_dialog.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "printpreview/vubra_app.h"

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Vubra") {
  // Dialog units follow the dialog's font, so the layout scales with it.
  auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto dus = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  wxIcon icon = ProgramIcon();
  wxBitmap bitmap;
  bitmap.CopyFromIcon(icon);
  // The dialog owns its child controls and deletes them with itself.
  new wxStaticBitmap(this, wxID_ANY, bitmap, du(11, 17), dus(20, 20));
  new wxStaticText(this, wxID_ANY, "Vubra Version 2.1", du(40, 10), dus(119, 8));
  new wxStaticText(this, wxID_ANY, "CAD Print / Preview", du(40, 22), dus(119, 8));
  new wxStaticText(this, wxID_ANY, "Quantrel", du(40, 34), dus(119, 8));
  // With wxID_OK, wxDialog closes the box without a handler here.
  new wxButton(this, wxID_OK, "OK", du(171, 7), dus(50, 14));
  // The button ends at 171 + 50 = 221, which leaves 7 units on the right.
  SetClientSize(dus(228, 55));
}
