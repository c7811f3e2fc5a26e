// The page of the main window's graphical-selection pane: the pictures of one picture-choice question as
// large icons, page by page; a click on a picture becomes the question's new answer, written into its
// report record and announced to the report's parent as a changed value, as a choice in the report is.
#pragma once

#include <wx/imaglist.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "configurator/views/list_browser_helper.h"

class CGUIHelper;
class CVepReportControl;
class CVepReportRecordItem;
class qnDataFieldXTPRecord;
class wxBitmapButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

class CSubListBrowserDlg : public wxPanel {
 public:
  enum { CaptionId = 168, ListId = 120, PreviousId = 124, PageLabelId = 126, NextId = 1003 };
  explicit CSubListBrowserDlg(wxWindow* parent, wxWindowID id = wxID_ANY);

  void SetGUIHelper(CGUIHelper* helper);
  // The question whose answer a choice sets. The page keeps its index in the document's question list and
  // finds its record again among the report's records at each choice: an answer refills the report.
  void SetRecord(qnDataFieldXTPRecord* record);
  void SetCaption(const std::wstring& caption);
  void SetCurrentValue(const std::wstring& value) { Helper.m_selectedText = value; }
  // A copy of the pictures is shown.
  void SetImageList(wxImageList* images);
  void SetCaptions(const std::vector<std::wstring>& captions);
  void SetPageSize(int size) { Helper.SetPageSize(size); }
  // Shows the page that holds the current value.
  void RefreshPage() { Helper.Refresh(); }
  // The picture item being edited: its column is kept.
  void SetRecordItem(CVepReportRecordItem* item);
  // The report, row and column of the click; without them a choice sends no notification.
  void SetItemArgs(CVepReportControl* control, int row, int column);
  void SetReportControl(CVepReportControl* control) { Report = control; }
  CVepReportControl* GetReportControl() const { return Report; }

  // A choice of the picture with that caption, as a click on it makes.
  void Choose(const std::wstring& caption);

  CListBrowserHelper& GetHelper() { return Helper; }
  wxListCtrl* GetList() const { return List; }
  wxStaticText* GetPageLabel() const { return PageLabel; }
  wxBitmapButton* GetButton(int id) const { return id == NextId ? Next : id == PreviousId ? Previous : nullptr; }

 private:
  void OnItemChanged(wxListEvent& event);
  qnDataFieldXTPRecord* FindRecord() const;
  void UpdatePageText();

  wxStaticText* Caption;
  wxListCtrl* List;
  wxBitmapButton* Previous;
  wxStaticText* PageLabel;
  wxBitmapButton* Next;
  CListBrowserHelper Helper;
  wxImageList Images;
  std::vector<std::wstring> Captions;
  CVepReportControl* Report = nullptr;
  CVepReportControl* ArgsControl = nullptr;
  CGUIHelper* GUIHelper = nullptr;
  int QuestionIndex = -1;
  int Column = -1;
  bool HasArgs = false;
};
