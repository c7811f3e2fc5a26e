// The 3D preview's background dialog: two colour pickers (top and bottom), a sample field showing the
// gradient between them, Apply, OK and Cancel. The host hands it a pair and reads the applied pair back
// whatever button closed it.
#pragma once

#include <wx/clrpicker.h>
#include <wx/dialog.h>

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;

// The sample field's colour of row `row` out of `rows`: every channel moves from top to bottom in
// steps of (bottom - top) / rows, truncated toward zero, so the last row may fall short of the bottom.
COLORREF Color3DGradientRow(COLORREF top, COLORREF bottom, int rows, int row);

class CDlgColor3D : public wxDialog {
 public:
  enum { IdApply = 1001, IdTop = 1002, IdBottom = 1003, IdSample = 1004 };
  // The pickers' change event, as the dialog tells the two apart.
  static constexpr int kPickerChanged = 0x272C;

  CDlgColor3D();
  // Builds the window; texts and colours are those set before.
  bool Create(wxWindow* parent);

  // Both the applied and the shown pair.
  void SetColors(COLORREF top, COLORREF bottom);
  // The applied pair.
  void GetColors(COLORREF* top, COLORREF* bottom) const;
  COLORREF GetWorkingTop() const { return m_workTop; }
  COLORREF GetWorkingBottom() const { return m_workBottom; }

  // Texts the host sets before the dialog runs.
  std::wstring m_title = L"Background";
  std::wstring m_okText = L"OK";
  std::wstring m_cancelText = L"Cancel";
  std::wstring m_applyText = L"Apply";

  // A picker's colour became `colour` (what the picker's change event carries).
  void OnPickerChanged(int pickerId, const wxColour& colour);
  void OnApply();
  bool IsApplyEnabled() const;

 private:
  void OnPicker(wxColourPickerEvent& event);
  void OnPaintSample(wxPaintEvent& event);

  COLORREF m_top = 0xFFFFFF, m_bottom = 0xFFFFFF;
  COLORREF m_workTop = 0xFFFFFF, m_workBottom = 0xFFFFFF;
  wxColourPickerCtrl* m_topPicker = nullptr;
  wxColourPickerCtrl* m_bottomPicker = nullptr;
  wxWindow* m_sample = nullptr;
};

// COLORREF (0x00BBGGRR) and wxColour.
wxColour ColourFromRef(COLORREF colour);
COLORREF RefFromColour(const wxColour& colour);
