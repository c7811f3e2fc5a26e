/*
 * Implements property-grid rows whose edits pass through wxPropertyGrid's own change path, so that
 * the grid validates them and reports them to its owner. The number row checks its limits twice:
 * in its editor, before the grid takes the text, and in validation, for values that come from
 * elsewhere; both ways end in the same refusal. The picture row keeps its choices and picture
 * paths parallel by index. The button row is drawn by a renderer while unselected and replaced by
 * a real button while selected, and both take their area from the same calculation.
 */
#include "configurator/views/property_grid_items.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/propgrid/propgrid.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/views/image_list_popup.h"
#include "configurator/views/picture_cache.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/message_box.h"

// ---- remark band ----

qnPropertyGridItemHint::qnPropertyGridItemHint(const wxString& caption) : wxPropertyCategory(caption) {
  ChangeFlag(wxPG_PROP_READONLY, true);
}

// ---- number with a range ----

qnPropertyGridItemMinMax::qnPropertyGridItemMinMax(const wxString& caption, double value)
    : wxFloatProperty(caption, wxPG_LABEL, value) {}

// Both limits are inclusive, and a limit counts only while its flag is set: with 0 and 10 set, 10
// passes and 10.5 does not.
bool qnPropertyGridItemMinMax::IsInRange(double value) const {
  if (HasMinimum && Minimum > value) return false;
  if (HasMaximum && Maximum < value) return false;
  return true;
}

std::wstring qnPropertyGridItemMinMax::RangeMessage() const {
  // This is the value the item keeps, not the refused one; an item without a value reports 0.
  const double current = m_value.IsNull() ? 0.0 : m_value.GetDouble();
  return CVepSafeFormat::Format(ErrorMessage, {GetLabel().ToStdWstring(), Minimum, Maximum, current});
}

double qnPropertyGridItemMinMax::ReadNumber(const wxString& text) {
  std::wstring number = text.ToStdWstring();
  // A comma is never a group separator: "2,5" becomes "2.5", and "1,000" becomes "1.000".
  std::replace(number.begin(), number.end(), L',', L'.');
  return CVepStringUtil::WStringToDouble(number);
}

bool qnPropertyGridItemMinMax::StringToValue(wxVariant& variant, const wxString& text, int) const {
  const double value = ReadNumber(text);
  // False tells the grid that nothing changed, so retyping 2.5 as "2,50" raises no change event.
  // The type is checked first because the comparison needs a variant that holds a double.
  if (!m_value.IsNull() && m_value.GetType() == "double" && m_value.GetDouble() == value) return false;
  variant = value;
  return true;
}

bool qnPropertyGridItemMinMax::ValidateValue(wxVariant& value, wxPGValidationInfo& validationInfo) const {
  if (IsInRange(value.GetDouble())) return true;
  // Our own message replaces the grid's.
  validationInfo.SetFailureBehavior(0);
  return false;
}

// The grid calls this after ValidateValue has returned false, so the user gets the range message
// although the grid's own reaction is switched off.
void qnPropertyGridItemMinMax::OnValidationFailure(wxVariant&) { RefuseEdit(); }

void qnPropertyGridItemMinMax::RefuseEdit() {
  ++Refusals;
  wxPropertyGrid* grid = GetGrid();
  // The grid has one editor, which belongs to the selected row; without this check a refusal on
  // another row would overwrite the text being edited there.
  if (grid != nullptr && grid->GetSelection() == this) {
    if (wxWindow* editor = grid->GetEditorControl()) GetEditorClass()->UpdateControl(this, editor);
    // The text is put back and the modified mark cleared before the message shows, because a
    // message box takes the focus and the grid commits a modified editor when it loses the focus.
    grid->EditorsValueWasNotModified();
  }
  const std::wstring message = RangeMessage();
  if (GUIHelper != nullptr) {
    GUIHelper->ShowMessage(message);
  } else {
    platform::show_message(L"", message);
  }
}

namespace {

// The min/max item's text editor: a number beyond a limit never leaves it. The grid reads the editor's value
// on every way an edit ends (Enter, the focus leaving, another row chosen), also on those where it validates
// nothing and would drop a refused value without a word.
class CMinMaxEditor : public wxPGTextCtrlEditor {
 public:
  // DoGetEditorClass finds the editor by this name, so the two strings must stay the same.
  wxString GetName() const override { return "qnMinMaxTextCtrl"; }
  bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override {
    auto* item = dynamic_cast<qnPropertyGridItemMinMax*>(property);
    auto* text = wxDynamicCast(control, wxTextCtrl);
    if (item != nullptr && text != nullptr &&
        !item->IsInRange(qnPropertyGridItemMinMax::ReadNumber(text->GetValue()))) {
      item->RefuseEdit();
      // False leaves the variant untouched and reports no change. A number within the limits goes
      // on to the base class, which converts it through the item's StringToValue.
      return false;
    }
    return wxPGTextCtrlEditor::GetValueFromControl(variant, property, control);
  }
};

}  // namespace

const wxPGEditor* qnPropertyGridItemMinMax::DoGetEditorClass() const {
  // Looked up by its name each time: the toolkit frees its editors when it ends, and it may start again.
  if (wxPGEditor* editor = wxPropertyGridInterface::GetEditorByName("qnMinMaxTextCtrl")) return editor;
  return wxPropertyGrid::RegisterEditorClass(new CMinMaxEditor);
}

wxString qnPropertyGridItemMinMax::ValueToString(wxVariant& value, int) const {
  // The shortest text that reads back as the same number, "." as decimal point whatever the locale.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.GetDouble(), std::chars_format::fixed);
  return result.ec == std::errc() ? wxString(buffer, result.ptr) : wxString("0");
}

// ---- choice among pictures ----

qnPropertyGridItemGraphicalSelection::qnPropertyGridItemGraphicalSelection(const wxString& caption,
                                                                           CVepPictureCache& pictures)
    : wxEnumProperty(caption, wxPG_LABEL), Pictures(pictures) {}

void qnPropertyGridItemGraphicalSelection::SetImageSize(int width, int height) {
  Width = width;
  Height = height;
}

void qnPropertyGridItemGraphicalSelection::AddImage(const wxString& caption, const std::wstring& path) {
  // The choice's value is its index in Paths: the third picture gets 2. Both lists must grow
  // together, since painting and selecting use the value as that index.
  AddChoice(caption, static_cast<int>(Paths.size()));
  Paths.push_back(path);
}

void qnPropertyGridItemGraphicalSelection::SetSelected(int index) {
  // An index outside the list is ignored and the present selection stays.
  if (index >= 0 && index < static_cast<int>(Paths.size())) SetValue(static_cast<long>(index));
}

wxArrayString qnPropertyGridItemGraphicalSelection::GetCaptions() const { return GetChoices().GetLabels(); }

wxBitmap qnPropertyGridItemGraphicalSelection::GetPicture(int index) const {
  if (index < 0 || index >= static_cast<int>(Paths.size()) || Paths[index].empty()) return wxBitmap();
  return Pictures.Get(Paths[index], Width, Height);
}

void qnPropertyGridItemGraphicalSelection::OnValueChanged(const wxString& caption) {
  // The search goes by caption, so of two entries with the same caption the first is chosen.
  const int index = GetChoices().Index(caption);
  wxPropertyGrid* grid = GetGrid();
  if (index == wxNOT_FOUND || grid == nullptr) return;
  // Unlike SetValue, this runs validation and sends the grid's change event.
  grid->ChangePropertyValue(this, static_cast<long>(index));
}

void qnPropertyGridItemGraphicalSelection::OpenPopup(wxPropertyGrid* grid) {
  const wxPoint mouse = wxGetMousePosition();
  new qnPropertyGridImagePopup(grid, mouse.x, mouse.y, this);
}

wxSize qnPropertyGridItemGraphicalSelection::OnMeasureImage(int) const {
  // The row's own height: the picture is scaled into the value cell.
  return wxPG_DEFAULT_IMAGE_SIZE;
}

void qnPropertyGridItemGraphicalSelection::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) {
  // A choice item of 0 or more means that an entry of the drop-down list is being painted;
  // otherwise the value cell is, and the current selection counts.
  const int index = paintData.m_choiceItem >= 0 ? paintData.m_choiceItem : GetChoiceSelection();
  // A negative x marks a measuring call, in which nothing may be drawn. The test of Height also
  // guards the division below.
  if (rect.x < 0 || rect.height <= 0 || index < 0 || index >= static_cast<int>(Paths.size()) || Paths[index].empty() ||
      Width <= 0 || Height <= 0) {
    return;
  }
  const int height = rect.height;
  // The width follows the item's proportions: at 60 x 45, a row 20 high gives 60 * 20 / 45 = 26.
  // It is held between 1 and the width of the cell.
  const int width = std::max(1, std::min(rect.width, Width * height / Height));
  const wxBitmap& picture = Pictures.Get(Paths[index], width, height);
  if (picture.IsOk()) dc.DrawBitmap(picture, rect.x, rect.y, true);
}

bool qnPropertyGridItemGraphicalSelection::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) {
  if (event.GetEventType() == wxEVT_BUTTON) {
    OpenPopup(grid);
    // Opening the pop-up changes no value yet; the choice arrives later through OnValueChanged.
    return false;
  }
  return wxEnumProperty::OnEvent(grid, primary, event);
}

const wxPGEditor* qnPropertyGridItemGraphicalSelection::DoGetEditorClass() const { return wxPGEditor_ChoiceAndButton; }

// ---- options dialog: file box ----

CCustomItemFileBox::CCustomItemFileBox(const wxString& caption, const wxString& value)
    : wxStringProperty(caption, wxPG_LABEL, value) {}

bool CCustomItemFileBox::OnEvent(wxPropertyGrid* grid, wxWindow*, wxEvent& event) {
  if (event.GetEventType() != wxEVT_BUTTON) return false;
  platform::file_dialog dialog(grid, wxFileSelectorPromptStr, wxString(), GetValueAsString(),
                               wxFileSelectorDefaultWildcardStr, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  // The path is handed over as a pending value, and returning true makes the grid validate and
  // report it like a typed edit. Cancelling the dialog leaves the value alone.
  SetValueInEvent(dialog.GetPath());
  grid->Refresh();
  return true;
}

const wxPGEditor* CCustomItemFileBox::DoGetEditorClass() const { return wxPGEditor_TextCtrlAndButton; }

// ---- options dialog: check box ----

CCustomItemCheckBox::CCustomItemCheckBox(const wxString& caption, bool value)
    : wxBoolProperty(caption, wxPG_LABEL, value) {
  SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
}

bool CCustomItemCheckBox::GetCheck() const { return !m_value.IsNull() && m_value.GetBool(); }

void CCustomItemCheckBox::SetCheck(bool state) { SetValue(state); }

// ---- options dialog: button ----

namespace {

// The in-place push button of a button item; it exists while the item is selected.
class CInplaceButtonEditor : public wxPGEditor {
 public:
  wxString GetName() const override { return "VepInplaceButton"; }
  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                const wxSize& size) const override {
    auto* item = static_cast<CCustomItemButton*>(property);
    const wxRect row(0, pos.y, grid->GetClientSize().x, size.y);
    // A full-row button starts from the left edge of the grid and covers the label too; otherwise
    // it fills just the value cell it was given.
    const wxRect area = item->IsFullRow() ? item->ButtonRect(row, grid->GetMarginWidth()) : wxRect(pos, size);
    auto* button = new wxButton(grid->GetPanel(), 100, item->GetText(), area.GetPosition(), area.GetSize());
    button->SetFont(wxFont(wxFontInfo(9).FaceName("Tahoma")));
    return wxPGWindowList(button);
  }
  void UpdateControl(wxPGProperty* property, wxWindow* control) const override {
    if (auto* button = dynamic_cast<wxButton*>(control))
      button->SetLabel(static_cast<CCustomItemButton*>(property)->GetText());
  }
  bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow*, wxEvent& event) const override {
    if (event.GetEventType() != wxEVT_BUTTON) return false;
    // The change may rebuild the editor, so it runs after the button's own event.
    const wxString name = property->GetName();
    // The name is captured instead of the item because the item may be gone when the call runs;
    // the lookup then gives null and the press is dropped.
    grid->CallAfter([grid, name] {
      if (auto* item = dynamic_cast<CCustomItemButton*>(grid->GetPropertyByName(name))) item->Press(grid);
    });
    return false;
  }
  // The button holds no value to read back; the state changes through Press.
  bool GetValueFromControl(wxVariant&, wxPGProperty*, wxWindow*) const override { return false; }
  void SetValueToUnspecified(wxPGProperty*, wxWindow*) const override {}
};

// Draws the button when its item is not selected, so the row always shows it.
class CInplaceButtonRenderer : public wxPGDefaultRenderer {
 public:
  bool Render(wxDC& dc, const wxRect& rect, const wxPropertyGrid* grid, wxPGProperty* property, int column, int item,
              int flags) const override {
    // The cast is unchecked, so this renderer may be returned only by CCustomItemButton.
    auto* button = static_cast<CCustomItemButton*>(property);
    // The whole button is drawn with the label column, across the full client width. The other
    // columns then report themselves as done without drawing, as they would paint over it.
    if (button->IsFullRow() && column == 0) {
      const wxRect row(0, rect.y, grid->GetClientSize().x, rect.height);
      const wxRect area = button->ButtonRect(row, grid->GetMarginWidth());
      wxRendererNative::Get().DrawPushButton(const_cast<wxPropertyGrid*>(grid), dc, area,
                                             button->GetValue().GetBool() ? int(wxCONTROL_PRESSED) : 0);
      dc.DrawLabel(button->GetText(), area, wxALIGN_CENTRE);
      return true;
    }
    if (button->IsFullRow()) return true;  // the label column's button covers the row
    if (column == 1) {
      wxRendererNative::Get().DrawPushButton(const_cast<wxPropertyGrid*>(grid), dc, rect,
                                             button->GetValue().GetBool() ? int(wxCONTROL_PRESSED) : 0);
      dc.DrawLabel(button->GetText(), rect, wxALIGN_CENTRE);
      return true;
    }
    return wxPGDefaultRenderer::Render(dc, rect, grid, property, column, item, flags);
  }
};

const wxPGEditor* ButtonEditor() {
  static const wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new CInplaceButtonEditor);
  return editor;
}

}  // namespace

CCustomItemButton::CCustomItemButton(const wxString& caption, const wxString& text, bool fullRow, bool state)
    : wxBoolProperty(caption, wxPG_LABEL, state), Text(text), FullRow(fullRow) {}

void CCustomItemButton::SetText(const wxString& text) {
  Text = text;
  // An item not yet added to a grid has none, and its text is then simply stored.
  if (wxPropertyGrid* grid = GetGrid()) grid->RefreshProperty(this);
}

wxRect CCustomItemButton::ButtonRect(const wxRect& row, int indentWidth) const {
  // The first level adds no indent and each deeper one adds 14. With a margin of 16, depth 3 gives
  // 16 + 28 = 44, so a row 300 wide leaves a button of 256. The depth test keeps the subtraction
  // from going below zero.
  const int indent = indentWidth + 14 * static_cast<int>(GetDepth() > 0 ? GetDepth() - 1 : 0);
  return wxRect(row.x + indent, row.y, std::max(1, row.width - indent), row.height);
}

void CCustomItemButton::Press(wxPropertyGrid* grid) {
  const bool state = !m_value.IsNull() && m_value.GetBool();
  // An item without a value counts as off, so its first press switches it on. The change event
  // runs inside this call and its handler may rebuild the rows, so no member is used afterwards,
  // only the grid.
  grid->ChangePropertyValue(this, !state);
  grid->Refresh();
}

const wxPGEditor* CCustomItemButton::DoGetEditorClass() const { return ButtonEditor(); }

wxPGCellRenderer* CCustomItemButton::GetCellRenderer(int) const {
  // The renderer has no fields of its own, so one instance serves all button items and columns.
  static CInplaceButtonRenderer renderer;
  return &renderer;
}
