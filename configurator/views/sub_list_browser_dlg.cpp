/*
 * Shows the pictures of one question page by page and turns a click into that question's answer.
 * The setters hand over captions, pictures, question index and column; Helper fills the list and
 * changes pages through pointers to the controls, Images and Captions. A selection runs from
 * OnItemChanged to Choose, which finds the caption's position, looks up the record, writes the
 * answer and then notifies the report. Captions must stand in the same order as the picture item's
 * entries, since a position in one is used in the other.
 */
#include "configurator/views/sub_list_browser_dlg.h"

#include <wx/bmpbuttn.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/dialog_resize.h"
#include "configurator/views/question_records.h"
#include "configurator/views/vep_report_control.h"
#include "configurator/views/vep_view_bitmaps.h"

namespace {

bool SameIgnoringCase(const wxString& a, const wxString& b) { return a.IsSameAs(b, false); }

// Searches depth first and returns the first match. A record of another type fails the cast, but
// its children are still searched. Null means that no record has the index.
qnDataFieldXTPRecord* FindQuestion(const std::vector<std::unique_ptr<CVepReportRecord>>& records, int index) {
  for (const auto& record : records) {
    auto* question = dynamic_cast<qnDataFieldXTPRecord*>(record.get());
    if (question != nullptr && question->GetQuestionIndex() == index) return question;
    if (qnDataFieldXTPRecord* child = FindQuestion(record->GetChildren(), index)) return child;
  }
  return nullptr;
}

}  // namespace

CSubListBrowserDlg::CSubListBrowserDlg(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_SIMPLE) {
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  Caption = new wxStaticText(this, CaptionId, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  List = new wxListCtrl(this, ListId, wxDefaultPosition, wxDefaultSize,
                        wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE | wxBORDER_SUNKEN);
  Previous = new wxBitmapButton(this, PreviousId, CVepViewBitmaps::Get(CVepViewBitmaps::PreviousPage));
  PageLabel = new wxStaticText(this, PageLabelId, "Seite 1/1", wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  Next = new wxBitmapButton(this, NextId, CVepViewBitmaps::Get(CVepViewBitmaps::NextPage));
  // The layout lives on the heap because the size handler uses it long after the constructor has
  // returned.
  auto* layout = new CDialogResize;
  layout->SetBase(this, wxSize(338, 349));
  layout->Add(this, Caption, wxRect(7, 7, 324, 12), {0, 0, 1, 0});
  layout->Add(this, List, wxRect(7, 21, 324, 302), {0, 0, 1, 1});
  layout->Add(this, Previous, wxRect(83, 328, 50, 14), {0.5, 1, 0.5, 1});
  layout->Add(this, PageLabel, wxRect(136, 331, 59, 8), {0.5, 1, 0.5, 1});
  layout->Add(this, Next, wxRect(199, 328, 50, 14), {0.5, 1, 0.5, 1});
  Bind(wxEVT_SIZE, [this, layout](wxSizeEvent& event) {
    layout->Apply(GetClientSize());
    List->Arrange();
    List->Refresh();
    event.Skip();
  });
  Bind(wxEVT_DESTROY, [this, layout](wxWindowDestroyEvent& event) {
    // Destroy events of child windows travel up to the panel too, so only the panel's own event
    // may free the layout; otherwise it would be deleted more than once.
    if (event.GetEventObject() == this) delete layout;
    event.Skip();
  });
  Helper.m_nextButton = Next;
  Helper.m_previousButton = Previous;
  Helper.m_pageLabel = PageLabel;
  Helper.m_list = List;
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Helper.NextPage(); }, NextId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Helper.PreviousPage(); }, PreviousId);
  List->Bind(wxEVT_LIST_ITEM_SELECTED, &CSubListBrowserDlg::OnItemChanged, this);
  UpdatePageText();
  Helper.Refresh();
}

void CSubListBrowserDlg::SetGUIHelper(CGUIHelper* helper) {
  GUIHelper = helper;
  UpdatePageText();
}

// The constructor calls this without a GUI helper, which only empties the button labels;
// SetGUIHelper calls it again for the texts. An empty text leaves a button's tooltip as it was.
void CSubListBrowserDlg::UpdatePageText() {
  Previous->SetLabel(wxString());
  Next->SetLabel(wxString());
  if (GUIHelper == nullptr) return;
  Helper.m_captionPrefix = GUIHelper->GetText(L"Text_Seite");
  const std::wstring previous = GUIHelper->GetText(L"Text_PreviousPage");
  const std::wstring next = GUIHelper->GetText(L"Text_NextPage");
  if (!previous.empty()) Previous->SetToolTip(previous);
  if (!next.empty()) Next->SetToolTip(next);
}

// Without a record the index becomes -1, which makes Choose return before it changes anything.
void CSubListBrowserDlg::SetRecord(qnDataFieldXTPRecord* record) {
  QuestionIndex = record != nullptr ? record->GetQuestionIndex() : -1;
}

void CSubListBrowserDlg::SetCaption(const std::wstring& caption) { Caption->SetLabel(caption); }

void CSubListBrowserDlg::SetImageList(wxImageList* images) {
  // The pictures are copied: the item that holds them goes away when an answer refills the report, while
  // the page still shows them.
  Images.RemoveAll();
  if (images != nullptr) {
    int width = 0, height = 0;
    images->GetSize(0, width, height);
    Images.Create(std::max(1, width), std::max(1, height), true, images->GetImageCount());
    for (int index = 0; index < images->GetImageCount(); ++index) Images.Add(images->GetBitmap(index));
  }
  Helper.m_imageList = &Images;
  // SetImageList leaves the ownership here, as a member needs; AssignImageList would make the
  // control delete it.
  List->SetImageList(&Images, wxIMAGE_LIST_NORMAL);
}

void CSubListBrowserDlg::SetCaptions(const std::vector<std::wstring>& captions) {
  Captions = captions;
  // The helper points to the member copy, so the caller's vector need not outlive this call.
  Helper.m_entries = &Captions;
  Helper.SetPageSize(Helper.m_pageSize);
}

void CSubListBrowserDlg::SetRecordItem(CVepReportRecordItem* item) { Column = item != nullptr ? item->GetIndex() : -1; }

// A null control turns off the notification in Choose. A negative column keeps the one stored
// before.
void CSubListBrowserDlg::SetItemArgs(CVepReportControl* control, int /*row*/, int column) {
  ArgsControl = control;
  HasArgs = control != nullptr;
  if (column >= 0) Column = column;
}

qnDataFieldXTPRecord* CSubListBrowserDlg::FindRecord() const {
  CVepReportControl* report = Report != nullptr ? Report : ArgsControl;
  if (report == nullptr || QuestionIndex < 0) return nullptr;
  return FindQuestion(report->GetRecords(), QuestionIndex);
}

void CSubListBrowserDlg::OnItemChanged(wxListEvent& event) {
  // Selections that arrive while the helper has m_refreshing set are dropped, so that filling the
  // list is not taken for a user's choice.
  if (Helper.m_refreshing) return;
  // The toolkit's selection event carries the index but not always the text: the caption is read back.
  const long index = event.GetIndex();
  if (index < 0 || index >= List->GetItemCount()) return;
  Choose(List->GetItemText(index).ToStdWstring());
}

void CSubListBrowserDlg::Choose(const std::wstring& caption) {
  if (caption.empty() || SameIgnoringCase(caption, Helper.m_selectedText) || QuestionIndex < 0) return;
  Helper.m_selectedText = caption;
  int found = -1;
  // The loop runs to the end, so of captions that differ only in case the last one counts: with
  // Rot, Blau, ROT a choice of "rot" gives 2.
  for (std::size_t index = 0; index < Captions.size(); ++index)
    if (SameIgnoringCase(Captions[index], caption)) found = static_cast<int>(index);
  if (found < 0) return;
  qnDataFieldXTPRecord* record = FindRecord();
  if (record == nullptr) return;
  auto* item = dynamic_cast<CVepImageListItem*>(record->GetItem(Column));
  // A column that holds no picture item takes the caption itself as the answer, and no
  // notification follows.
  if (item == nullptr) {
    record->SetAnswerText(caption, true);
    return;
  }
  const wxString text = item->GetEntryText(found);
  record->SetAnswerText(text, true);
  item->SelectByText(text);
  CVepReportControl* report = Report != nullptr ? Report : ArgsControl;
  CVepReportDrawArgs args{nullptr, wxRect(), report, nullptr, item, Column};
  // The item is told before the report is notified, because the refill that follows may replace
  // both record and item; neither may be used after the notification.
  item->OnEditChanged(args, caption);
  // The report's parent hands the answer to the document, which refills the report.
  if (HasArgs && report != nullptr) report->NotifyValueChanged(record, item, Column);
}
