/*
 * Lets the user pick two colours and see the gradient between them before taking them over. Two
 * pairs are kept: the pickers change the working pair, which the sample paints, and OnApply copies
 * it into the applied pair that GetColors returns. Apply and OK both go through OnApply, while
 * Cancel leaves the applied pair as it was. The texts are read once in Create, so they have to be
 * set before it.
 */
#include "configurator/views/dlg_color3d.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxColour ColourFromRef(COLORREF colour) { return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

COLORREF RefFromColour(const wxColour& colour) {
  return static_cast<COLORREF>(colour.Red()) | (static_cast<COLORREF>(colour.Green()) << 8) |
         (static_cast<COLORREF>(colour.Blue()) << 16);
}

// Works on each 8-bit channel by itself, so a falling channel cannot borrow from its neighbour.
// From 0 to 255 over 100 rows the step is 2 and row 99 gets 198; from 255 to 0 the step is -2 and
// row 99 gets 57.
COLORREF Color3DGradientRow(COLORREF top, COLORREF bottom, int rows, int row) {
  // Also keeps the division below from dividing by zero.
  if (rows <= 0) return top;
  COLORREF result = 0;
  for (int shift : {0, 8, 16}) {
    const int from = static_cast<int>((top >> shift) & 0xFF);
    const int to = static_cast<int>((bottom >> shift) & 0xFF);
    const int step = (to - from) / rows;  // integer division truncates toward zero
    result |= static_cast<COLORREF>((from + row * step) & 0xFF) << shift;
  }
  return result;
}

CDlgColor3D::CDlgColor3D() = default;

bool CDlgColor3D::Create(wxWindow* parent) {
  if (!wxDialog::Create(parent, wxID_ANY, m_title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE))
    return false;
  auto* pickers = new wxFlexGridSizer(2, wxSize(8, 8));
  m_topPicker = new wxColourPickerCtrl(this, IdTop, ColourFromRef(m_workTop));
  m_bottomPicker = new wxColourPickerCtrl(this, IdBottom, ColourFromRef(m_workBottom));
  pickers->Add(new wxStaticText(this, wxID_ANY, "1"), 0, wxALIGN_CENTER_VERTICAL);
  pickers->Add(m_topPicker);
  pickers->Add(new wxStaticText(this, wxID_ANY, "2"), 0, wxALIGN_CENTER_VERTICAL);
  pickers->Add(m_bottomPicker);

  m_sample = new wxWindow(this, IdSample, wxDefaultPosition, ConvertDialogToPixels(wxSize(60, 50)));
  // wxAutoBufferedPaintDC needs this style: the paint handler draws the whole field and no
  // background is erased first.
  m_sample->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_sample->Bind(wxEVT_PAINT, &CDlgColor3D::OnPaintSample, this);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(pickers, 0, wxALL, 8);
  top->Add(m_sample, 1, wxALL | wxEXPAND, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, IdApply, m_applyText), 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, m_okText), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, m_cancelText));

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 1, wxEXPAND);
  all->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(all);

  Bind(wxEVT_COLOURPICKER_CHANGED, &CDlgColor3D::OnPicker, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IdApply);
  // The event is not skipped, so wxDialog's own OK handling does not run and the handler has to
  // end the modal loop itself.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        OnApply();
        EndModal(wxID_OK);
      },
      wxID_OK);
  return true;
}

// Works before Create too: the pickers and the Apply button are then still null, and Create later
// starts the pickers from the working pair.
void CDlgColor3D::SetColors(COLORREF top, COLORREF bottom) {
  m_top = m_workTop = top;
  m_bottom = m_workBottom = bottom;
  if (m_topPicker) m_topPicker->SetColour(ColourFromRef(top));
  if (m_bottomPicker) m_bottomPicker->SetColour(ColourFromRef(bottom));
  if (wxWindow* apply = FindWindow(IdApply)) apply->Enable();
}

void CDlgColor3D::GetColors(COLORREF* top, COLORREF* bottom) const {
  if (top) *top = m_top;
  if (bottom) *bottom = m_bottom;
}

void CDlgColor3D::OnPicker(wxColourPickerEvent& event) { OnPickerChanged(event.GetId(), event.GetColour()); }

// Only the working pair changes here; an id that belongs to neither picker is ignored without a
// repaint.
void CDlgColor3D::OnPickerChanged(int pickerId, const wxColour& colour) {
  if (pickerId == IdTop)
    m_workTop = RefFromColour(colour);
  else if (pickerId == IdBottom)
    m_workBottom = RefFromColour(colour);
  else
    return;
  if (m_sample) m_sample->Refresh();
}

// Apply stays disabled until the dialog is given a pair again.
void CDlgColor3D::OnApply() {
  m_top = m_workTop;
  m_bottom = m_workBottom;
  // OK stays usable and calls this method again, so colours picked after Apply still reach the
  // applied pair.
  if (wxWindow* apply = FindWindow(IdApply)) apply->Disable();
}

bool CDlgColor3D::IsApplyEnabled() const {
  const wxWindow* apply = FindWindow(IdApply);
  return apply && apply->IsEnabled();
}

void CDlgColor3D::OnPaintSample(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(m_sample);
  const wxSize size = m_sample->GetClientSize();
  // Equal colours need one filled rectangle instead of a line for every row.
  if (m_workTop == m_workBottom) {
    dc.SetBrush(wxBrush(ColourFromRef(m_workTop)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
  } else {
    for (int row = 0; row < size.y; ++row) {
      dc.SetPen(wxPen(ColourFromRef(Color3DGradientRow(m_workTop, m_workBottom, size.y, row))));
      dc.DrawLine(0, row, size.x, row);
    }
  }
  // The transparent brush lets the black frame go over the gradient without covering it.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawRectangle(0, 0, size.x, size.y);
}
