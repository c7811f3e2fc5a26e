/*
 * Presents the document's configuration questions in a property grid or a report control and feeds
 * the user's answers back to the document. OnInitialUpdate wires Util to the document and to the
 * one control that Mode selects, then loads the texts; until then Grid and Report are both null,
 * so the handlers test them. A grid edit is queued by OnGridChanged and reaches the document later
 * through ApplyPendingAnswers and AnswerChanged, while a report edit goes there straight from
 * OnReportNotify. After an accepted answer the main frame, if there is one, refreshes its previews
 * and help picture. DetachDocument or the destructor ends the registration with the document.
 */
#include "configurator/views/vep_config_view.h"

#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <cstdint>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/views/property_grid_items.h"
#include "configurator/views/question_records.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"

namespace {

std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

// The full name serves as a question's identity: AnswerChanged compares it to see whether an index
// still means the same question, and OnGridExpanded passes it on as the key of the expansion
// state.
std::wstring FullName(const qnQuestAnswItem& question) {
  qn_wstring name;
  question.get_full_name(name, true);
  return Wide(name);
}

// The client data pointer carries the question index itself as an integer, not an address, so it
// must never be dereferenced. Whatever fills the grid has to store the index the same way.
int QuestionIndexOf(const wxPGProperty* item) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(item->GetClientData()));
}

// The grid's look per catalogue theme: the paint themes of the Windows program become colour sets.
struct GridTheme {
  wxColour margin, caption, captionText, line;
};

// Themes 0 and 1 share one set, and a number outside 0 to 4 gets the last one. The value 6 that
// OnInitialUpdate starts with therefore ends in the default branch.
GridTheme ThemeColours(int theme) {
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  switch (theme) {
    case 0:
    case 1:  // default
      return {face, face, text, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)};
    case 2:  // Office 2003
      return {wxColour(221, 236, 254), wxColour(196, 218, 250), wxColour(0, 21, 110), wxColour(158, 190, 245)};
    case 3:  // Office 2007
      return {wxColour(227, 239, 255), wxColour(213, 228, 242), wxColour(21, 66, 139), wxColour(173, 209, 255)};
    case 4:  // native
      return {face, face, text, face};
    default:  // Whidbey
      return {wxColour(240, 240, 240), wxColour(214, 211, 206), text, wxColour(240, 240, 240)};
  }
}

}  // namespace

CVep_ConfigView::CVep_ConfigView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host)
    : wxPanel(parent, wxID_ANY), Images(16, 16, true, 1), Document(document), Host(host) {
  Images.Add(CVepViewBitmaps::Get(CVepViewBitmaps::ConfigIcons));
  Bind(wxEVT_SIZE, &CVep_ConfigView::OnSize, this);
  if (Document != nullptr) Document->AddView(this);
}

CVep_ConfigView::~CVep_ConfigView() {
  // Unregistering comes first so that no document update reaches a view whose controls are already
  // going. After DetachDocument the pointer is null and the view is not removed a second time.
  if (Document != nullptr) Document->RemoveView(this);
  // The controls go first: their items paint with the builder's pictures until they are destroyed.
  Util.SetControls(nullptr, nullptr);
  // Left to the base class destructor, the children would be destroyed only after the members, and
  // the report control would still hold pointers to Images and PaintManager.
  DestroyChildren();
}

// A null Document is the state the answer and selection handlers test before they act, so a late
// grid event or a queued answer ends without effect.
void CVep_ConfigView::DetachDocument() {
  if (Document != nullptr) Document->RemoveView(this);
  Document = nullptr;
  Util.SetDocument(nullptr);
}

// The order matters: Util gets its document, helper and bridge before a control exists, the
// control is created next, and the texts follow once there is something to show them in. Fill
// suppression is lifted last, so UpdateTexts does not fill here if Util is still suppressed.
void CVep_ConfigView::OnInitialUpdate() {
  Util.SetDocument(Document);
  Util.SetControls(nullptr, nullptr);
  GUIHelper = Host != nullptr ? Host->GetGUIHelper() : nullptr;
  // Picture items of the report presentation open the main window's graphical-selection pane.
  CVepViewFrame* frame = Host != nullptr ? Host->GetMainFrame() : nullptr;
  Util.SetListBrowserBridge(frame != nullptr ? frame->GetListBrowserBridge() : nullptr);
  int theme = 6;
  if (GUIHelper != nullptr) {
    Util.SetGUIHelper(GUIHelper);
    if (CDataContainer* container = GUIHelper->GetDataContainer()) theme = container->GetTheme();
  }
  if (Mode == PropertyGridMode) {
    CreatePropertyGrid(theme);
  } else {
    CreateReportControl();
  }
  static const int kColumnStyles[] = {2, 3, 2, 4, 2, 2};
  // The table covers themes 0 to 5 and anything else gets style 4. Theme 1 gives 3, theme 3 gives
  // 4, and the starting value 6 also gives 4 because it lies past the end.
  PaintManager.SetColumnStyle(theme >= 0 && theme < 6 ? kColumnStyles[theme] : 4);
  PaintManager.RefreshMetrics();
  UpdateTexts();
  Util.SetFillSuppressed(false);
}

void CVep_ConfigView::CreatePropertyGrid(int theme) {
  Grid = new wxPropertyGrid(this, PropertyGridId, wxPoint(0, 0), GetClientSize(),
                            wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
  Grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
  Util.SetControls(Grid, nullptr);
  Grid->Bind(wxEVT_PG_CHANGED, &CVep_ConfigView::OnGridChanged, this);
  Grid->Bind(wxEVT_PG_SELECTED, &CVep_ConfigView::OnGridSelected, this);
  Grid->Bind(wxEVT_PG_ITEM_EXPANDED, &CVep_ConfigView::OnGridExpanded, this);
  Grid->Bind(wxEVT_PG_ITEM_COLLAPSED, &CVep_ConfigView::OnGridExpanded, this);
  // The grid keeps an edit open on a click where no row is and on Tab (it has no control to move on to):
  // both end it here as leaving the field does, so that a refused value is said and the field shows what
  // is kept.
  Grid->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    // Skipping lets the grid's own click handling run after this handler, so selection and
    // expansion work as usual.
    event.Skip();
    if (Grid->HitTest(event.GetPosition()).GetProperty() == nullptr) Grid->UnfocusEditor();
  });
  Grid->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Only a plain Tab in an open editor is consumed. With a modifier, or with no editor focused,
    // the key goes on to the grid.
    if (event.GetKeyCode() == WXK_TAB && !event.HasAnyModifiers() && Grid->IsEditorFocused()) {
      Grid->UnfocusEditor();
      return;
    }
    event.Skip();
  });
  // The grid draws a heading band cut off at the edge of a repaint narrower than itself: where a closed
  // dialog or menu lay over a band, a seam stayed. A partial repaint is widened to whole rows.
  Grid->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    const wxRect box = Grid->GetUpdateRegion().GetBox();
    const int width = Grid->GetClientSize().x;
    // GetRight is the last pixel inside the box, hence width - 1. In a grid 400 wide, a box from
    // 120 to 260 invalidates 0 to 399 at the same height; the repaint that follows spans the full
    // width, fails this test and so does not ask for another.
    if (!box.IsEmpty() && (box.x > 0 || box.GetRight() < width - 1))
      Grid->RefreshRect(wxRect(0, box.y, width, box.height), false);
    event.Skip();
  });
  // Without the helper there is no catalogue theme, and the grid keeps the colours wxWidgets gave
  // it.
  if (GUIHelper == nullptr) return;
  const GridTheme colours = ThemeColours(theme);
  Grid->SetMarginColour(colours.margin);
  Grid->SetCaptionBackgroundColour(colours.caption);
  Grid->SetCaptionTextColour(colours.captionText);
  Grid->SetLineColour(colours.line);
}

void CVep_ConfigView::CreateReportControl() {
  Report = new CVepReportControl(this, ReportControlId);
  Report->SetSize(GetClientSize());
  // Util is given the report in place of a grid, so exactly one of its two control pointers is set
  // after either creation method.
  Util.SetControls(nullptr, Report);
  // The control receives the address of a member of this view, here and for the paint manager
  // below, so both members have to outlive it.
  Report->SetImageList(&Images);
  Report->SetPaintManager(&PaintManager);
  const wxString information = GUIHelper != nullptr ? wxString(GUIHelper->GetText(L"Text_ConfigInfo")) : wxString();
  Report->AddColumn({0, wxString(), 20, true, -1, true, true});
  Report->AddColumn({1, information, 20, false, 2, false, false});
  Report->AddColumn({2, wxString(), 300, true, -1, true, false});
  Report->AddColumn({3, wxString(), 300, true, -1, true, false});
  Report->Bind(EVT_VEP_REPORT_NOTIFY, &CVep_ConfigView::OnReportNotify, this);
}

void CVep_ConfigView::UpdateTexts() {
  if (GUIHelper == nullptr) return;
  Title = GUIHelper->GetApplicationTitle();
  SetLabel(Title);
  Util.LoadTexts();
  // While filling is suppressed only the texts are loaded; afterwards each change of texts also
  // rebuilds the questions, since the items show them.
  if (!Util.IsFillSuppressed()) FillQuestions(0, 0, 0);
}

// Three cases: no object reloads the texts and with them the questions, an object with a nonzero
// hint refills the questions only, and an object with hint 0 changes nothing.
void CVep_ConfigView::OnUpdate(int hint, const void* hintObject) {
  if (hintObject == nullptr) {
    UpdateTexts();
  } else if (hint != 0) {
    FillQuestions(0, 0, 0);
  }
}

// The first two arguments are dropped and zeros are passed on; only the third reaches Util.
void CVep_ConfigView::FillQuestions(int, int, int third) { Util.Fill(0, 0, third); }

void CVep_ConfigView::OnDocumentChanged() {
  if (GUIHelper == nullptr) return;
  CGUIExternalStart* start = GUIHelper->GetExternalStart();
  // Without a start request the type is 0 and neither branch below runs, so the current contents
  // stay.
  const int type = start != nullptr ? start->GetStartType() : 0;
  if (type == 3 || type == 4) {
    FillQuestions(0, 0, 1);
  } else if (start != nullptr) {
    Util.ShowModelParameters(start->GetAssembler());
  }
}

void CVep_ConfigView::OnSize(wxSizeEvent& event) {
  // The event is passed on so that the base class can handle the new size as well.
  event.Skip();
  const wxSize size = GetClientSize();
  if (Report != nullptr) Report->SetSize(0, 0, size.x, size.y);
  if (Grid != nullptr) Grid->SetSize(0, 0, size.x, size.y);
}

// The value, the question index and the row are copied out now because the item may be gone by the
// time the answer is applied. CallAfter defers that until the grid has finished with its event.
void CVep_ConfigView::OnGridChanged(wxPropertyGridEvent& event) {
  wxPGProperty* item = event.GetProperty();
  if (item == nullptr || Grid == nullptr) return;
  const std::wstring value = item->GetValueAsString().ToStdWstring();
  const int questionIndex = QuestionIndexOf(item);
  int gridIndex = 0;
  // The row is the item's position among the visible items: the third visible one gets 2. An item
  // that is not met leaves the count of visible items.
  for (wxPropertyGridIterator it = Grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it, ++gridIndex) {
    if (*it == item) break;
  }
  PendingAnswers.push_back({value, questionIndex, gridIndex});
  CallAfter([this] { ApplyPendingAnswers(); });
}

void CVep_ConfigView::ApplyPendingAnswers() {
  std::vector<PendingAnswer> answers;
  // Swapping first empties the member, so answers reported while these run go into a fresh list
  // and none runs twice. When several calls were queued, the first takes the whole list and the
  // others find nothing.
  answers.swap(PendingAnswers);
  for (const PendingAnswer& answer : answers) AnswerChanged(answer.value, answer.questionIndex, answer.gridIndex);
}

// Committing raises the grid's change event, so OnGridChanged queues the value before
// CommitChangesFromEditor returns. Applying the queue here puts it into the document at once, and
// the deferred call that was also scheduled then finds an empty list.
bool CVep_ConfigView::EndEdit() {
  bool refused = false;
  if (Grid != nullptr && Grid->GetSelection() != nullptr && Grid->IsEditorsValueModified()) {
    // Only min-max items count refusals, so any other item is reported as not refused. A count
    // that has grown across the commit tells a refusal from a value taken.
    auto* number = dynamic_cast<qnPropertyGridItemMinMax*>(Grid->GetSelection());
    const int refusals = number != nullptr ? number->GetRefusalCount() : 0;
    Grid->CommitChangesFromEditor();
    // A refusal leaves the item where it was; a value taken waits in the pending answers.
    refused = number != nullptr && number->GetRefusalCount() != refusals;
  }
  ApplyPendingAnswers();
  return !refused;
}

void CVep_ConfigView::AnswerChanged(const std::wstring& value, int questionIndex, int gridIndex) {
  if (Document == nullptr) return;
  wxBusyCursor wait;
  CVepViewFrame* frame = Host != nullptr ? Host->GetMainFrame() : nullptr;
  // The question is read before the answer is set, because the same index may stand for another
  // question afterwards.
  qnQuestAnswItem before;
  if (!Document->GetQuestion(questionIndex, before)) return;
  const std::wstring current = Wide(before.get_answer_text(true));
  // The comparison ignores case, so a value that differs from the current answer only in capitals
  // is not sent to the document.
  if (value.empty() || wxString(value).IsSameAs(wxString(current), false)) return;
  if (!Document->SetAnswer(value, gridIndex, questionIndex)) return;
  if (frame == nullptr) return;
  frame->RefreshPreviews();
  // The help picture of the answer just chosen; the list may have shifted, so the question counts only
  // while it is still the same one.
  qnQuestAnswItem after;
  const bool same = Document->GetQuestion(questionIndex, after) && FullName(after) == FullName(before);
  frame->ShowHelpPicture(CVep_ConfigUtil::GetHelpPictureName(same ? &after : &before));
}

void CVep_ConfigView::ShowHelpPictureOf(int questionIndex) {
  CVepViewFrame* frame = Host != nullptr ? Host->GetMainFrame() : nullptr;
  if (frame == nullptr || Document == nullptr) return;
  qnQuestAnswItem question;
  const bool found = Document->GetQuestion(questionIndex, question);
  frame->ShowHelpPicture(found ? CVep_ConfigUtil::GetHelpPictureName(&question) : std::wstring());
}

void CVep_ConfigView::OnGridSelected(wxPropertyGridEvent& event) {
  if (event.GetProperty() != nullptr) ShowHelpPictureOf(QuestionIndexOf(event.GetProperty()));
}

// Bound to both expanding and collapsing, because Util toggles its stored state either way. Events
// raised while Util fills are ignored, or restoring an expanded item would flip the very state it
// was restored from.
void CVep_ConfigView::OnGridExpanded(wxPropertyGridEvent& event) {
  wxPGProperty* item = event.GetProperty();
  if (Util.IsFilling() || item == nullptr || Document == nullptr) return;
  qnQuestAnswItem question;
  if (Document->GetQuestion(QuestionIndexOf(item), question)) Util.ToggleExpanded(FullName(question));
}

void CVep_ConfigView::OnReportNotify(CVepReportNotifyEvent& event) {
  if (Report == nullptr || Document == nullptr) return;
  CVepViewFrame* frame = Host != nullptr ? Host->GetMainFrame() : nullptr;
  switch (event.GetCode()) {
    case CVepReportNotifyEvent::ValueChanged: {
      auto* record = dynamic_cast<qnDataFieldXTPRecord*>(event.GetRecord());
      if (record == nullptr) return;
      int questionIndex = -1;
      std::wstring text;
      std::wstring picture;
      // The index and the text are copied out of the record, and its row is looked up, before
      // SetAnswer runs.
      record->GetValues(questionIndex, text, picture);
      if (text.empty()) return;
      const int row = Util.FindRowIndex(record);
      wxBusyCursor wait;
      // The record goes with the refill; nothing of it is used after this call.
      if (!Document->SetAnswer(text, row, questionIndex) || frame == nullptr) return;
      frame->RefreshPreviews();
      qnQuestAnswItem question;
      if (!Document->GetQuestion(questionIndex, question)) return;
      std::wstring name;
      qn_string_list list;
      // List 2 is tried before list 1 and the first one that is not empty supplies the picture
      // name. If both are empty, the picture shown stays as it is.
      for (int index : {2, 1}) {
        if (question.get_current_answer().get_list(index, list) && !list.empty()) {
          name = Wide(*list.at(0));
          break;
        }
      }
      if (!name.empty()) frame->ShowHelpPicture(name);
      break;
    }
    case CVepReportNotifyEvent::FocusChanged: {
      CVepReportRow* row = Report->GetFocusedRow();
      auto* record = row != nullptr ? dynamic_cast<qnDataFieldXTPRecord*>(row->GetRecord()) : nullptr;
      if (record == nullptr || frame == nullptr) return;
      const std::wstring name = record->GetHelpPictureName();
      if (!name.empty()) frame->ShowHelpPicture(name);
      break;
    }
    case CVepReportNotifyEvent::DoubleClick: {
      CVepReportRow* row = Report->GetFocusedRow();
      CVepReportRecord* record = row != nullptr ? row->GetRecord() : nullptr;
      if (record == nullptr || !record->HasChildren()) return;
      record->SetExpanded(!record->IsExpanded());
      // Changing the expanded flag alone shows nothing; the rows are only rebuilt by Populate.
      Report->Populate();
      break;
    }
    default:
      break;
  }
}
