// The property-grid items of the configuration view (a remark band, a number with an optional range, a
// choice among pictures) and of the options dialog (a file box, a check box, a button). Each holds the
// question's index as its client data where the builder makes it; handlers go back to the document by
// that index and keep no item across an answer change.
#pragma once

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include <string>
#include <vector>

class CGUIHelper;
class CVepPictureCache;

// A remark: one coloured band across the whole row carrying the whole remark text; read-only.
class qnPropertyGridItemHint : public wxPropertyCategory {
 public:
  explicit qnPropertyGridItemHint(const wxString& caption);
};

// A number with an optional minimum and maximum. "," is read as the decimal point; a text that is not
// a number reads as 0. An edit beyond a limit is refused with the range message and the value stays,
// however the edit ends: the item's editor refuses the text before the grid takes it, also where the grid
// would drop it without validating (a click on another row's caption).
class qnPropertyGridItemMinMax : public wxFloatProperty {
 public:
  qnPropertyGridItemMinMax(const wxString& caption, double value);

  void SetHasMin(bool flag) { HasMinimum = flag; }
  bool HasMin() const { return HasMinimum; }
  void SetHasMax(bool flag) { HasMaximum = flag; }
  bool HasMax() const { return HasMaximum; }
  void SetMin(double value) { Minimum = value; }
  double GetMin() const { return Minimum; }
  void SetMax(double value) { Maximum = value; }
  double GetMax() const { return Maximum; }
  // A catalogue text: its "%s" gets the caption, its next three floating placeholders the minimum, the
  // maximum and the current value; it is never handed to printf.
  void SetErrorMessage(const std::wstring& text) { ErrorMessage = text; }
  // The message goes through the helper's message box (the platform's one without a helper).
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  // The message a refused value shows.
  std::wstring RangeMessage() const;
  bool IsInRange(double value) const;
  // The number a typed text stands for.
  static double ReadNumber(const wxString& text);
  // Refuses an edit: the editor shows the value the item keeps, as the message says, and holds no refused
  // text that a later commit of the same edit would refuse and say again; then the message is said.
  void RefuseEdit();
  // How many edits were refused so far (the view learns from it whether the edit it ended was taken).
  int GetRefusalCount() const { return Refusals; }

  bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
  bool ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const override;
  // A value set from elsewhere than the editor and refused.
  void OnValidationFailure(wxVariant& pendingValue) override;
  wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
  // No character filter: "2,5" must reach StringToValue, and any text reads as a number there.
  wxValidator* DoGetValidator() const override { return nullptr; }
  const wxPGEditor* DoGetEditorClass() const override;

 private:
  bool HasMinimum = false;
  bool HasMaximum = false;
  double Minimum = 0;
  double Maximum = 0;
  std::wstring ErrorMessage;
  CGUIHelper* GUIHelper = nullptr;
  int Refusals = 0;
};

// A choice whose entries have pictures: the selected picture is painted scaled into the value cell
// (and beside each entry of the drop-down list); the button opens the picture pop-up.
class qnPropertyGridItemGraphicalSelection : public wxEnumProperty {
 public:
  qnPropertyGridItemGraphicalSelection(const wxString& caption, CVepPictureCache& pictures);

  void SetImageSize(int width, int height);
  int GetImageWidth() const { return Width; }
  int GetImageHeight() const { return Height; }
  // Every entry is kept, so entries and answers stay parallel; a picture that cannot be read shows none.
  void AddImage(const wxString& caption, const std::wstring& path);
  void SetSelected(int index);
  int GetSelected() const { return GetChoiceSelection(); }
  const std::vector<std::wstring>& GetPicturePaths() const { return Paths; }
  wxArrayString GetCaptions() const;
  // The picture of an entry at the item's picture size; invalid when missing.
  wxBitmap GetPicture(int index) const;
  // The pop-up's choice: the entry with that caption becomes the value, as if the user had picked it.
  void OnValueChanged(const wxString& caption);
  // Opens the picture pop-up at the mouse cursor.
  void OpenPopup(wxPropertyGrid* grid);

  wxSize OnMeasureImage(int item) const override;
  void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
  bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
  const wxPGEditor* DoGetEditorClass() const override;

 private:
  CVepPictureCache& Pictures;
  std::vector<std::wstring> Paths;
  int Width = 60;
  int Height = 45;
};

// Options dialog: a file name with a "..." button that opens the file dialog on the current value.
class CCustomItemFileBox : public wxStringProperty {
 public:
  explicit CCustomItemFileBox(const wxString& caption, const wxString& value = wxString());
  bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
  const wxPGEditor* DoGetEditorClass() const override;
};

// Options dialog: a check box left of the value.
class CCustomItemCheckBox : public wxBoolProperty {
 public:
  explicit CCustomItemCheckBox(const wxString& caption, bool value = false);
  bool GetCheck() const;
  void SetCheck(bool state);
};

// Options dialog: a push button with its own text, over the whole row with the full-row flag, else over
// the value. Pressing it toggles the item's state and reports a value change to the grid's owner.
class CCustomItemButton : public wxBoolProperty {
 public:
  CCustomItemButton(const wxString& caption, const wxString& text, bool fullRow, bool state);
  void SetText(const wxString& text);
  const wxString& GetText() const { return Text; }
  bool IsFullRow() const { return FullRow; }
  // The row part the button covers within the row rectangle.
  wxRect ButtonRect(const wxRect& row, int indentWidth) const;
  // As a click: the state flips and the grid is told of the change.
  void Press(wxPropertyGrid* grid);
  const wxPGEditor* DoGetEditorClass() const override;
  wxPGCellRenderer* GetCellRenderer(int column) const override;

 private:
  wxString Text;
  bool FullRow = false;
};
