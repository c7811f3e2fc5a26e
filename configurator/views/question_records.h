// The records and items of the configuration view's report presentation: one record per question,
// heading or remark, and the items that show and edit an answer (a number with a range, a choice list,
// a choice among pictures with its pop-up or the main window's picture browser, a remark line). The
// graphical-selection pane drives the picture item and the record's answer setter directly.
#pragma once

#include <wx/imaglist.h>

#include <string>
#include <vector>

#include "configurator/views/image_list_popup.h"
#include "configurator/views/vep_report_control.h"
#include "kernel/scene/qn_quest_answ_item.h"

class CGUIHelper;
class CVepImageListItemDlgBridge;
class CVepPictureCache;

// A number with a range. An edit outside the range shows the range message and falls back to the
// default value.
class qnMinMaxItem : public CVepReportRecordItem {
 public:
  // The message format until the builder's catalogue text replaces it.
  static const wchar_t* const kDefaultMessage;

  qnMinMaxItem(double value, double minimum, double maximum, bool hasMin, bool hasMax, double defaultValue,
               const wxString& caption, CGUIHelper* helper = nullptr);
  void SetMessage(const std::wstring& format) { Message = format; }
  double GetValue() const { return Value; }
  bool IsNumber() const override { return true; }
  wxString GetCaption() const override;
  // Reads the text ("," as decimal point too); out of range: the message, then the default.
  void OnEditChanged(CVepReportDrawArgs& args, const wxString& text) override;
  // The message an out-of-range value shows.
  std::wstring RangeMessage() const;

 private:
  double Value;
  double Minimum;
  double Maximum;
  double Default;
  bool HasMin;
  bool HasMax;
  wxString CaptionText;
  std::wstring Message = kDefaultMessage;
  CGUIHelper* Helper;
};

// A choice list: one constraint per answer (text, answer index); the caption is the selected one's text.
class qnListItem : public CVepReportRecordItem {
 public:
  explicit qnListItem(const wxString& caption = wxString()) : CVepReportRecordItem(caption) {}
  void SetSelectedData(int data) { SelectedData = data; }
  int GetSelectedData() const { return SelectedData; }
  wxString GetCaption() const override;
  void OnEditChanged(CVepReportDrawArgs& args, const wxString& text) override;

 private:
  int SelectedData = -1;
};

// A choice among pictures: the selected picture at the cell's left, its caption beside it; a click opens
// the main window's picture browser (with a bridge) or the picture pop-up.
class CVepImageListItem : public CVepReportRecordItem {
 public:
  CVepImageListItem(int width, int height, int columns, CVepImageListItemDlgBridge* bridge, int pageSize,
                    CVepPictureCache* pictures);
  // A caption is always added, so entries and answers stay parallel; a picture that cannot be read
  // shows none. Nothing happens for an empty caption.
  void AddImage(const std::wstring& path, const wxString& caption);
  // The last picture whose caption equals the text (any case) becomes selected; the caption shows the
  // text even when none matched.
  void SelectByText(const wxString& text);
  wxString GetEntryText(int index) const;
  wxString GetSelectedCaption() const { return GetEntryText(Selected); }
  wxString GetItemCaption() const { return GetCaption(); }
  int GetSelected() const { return Selected; }
  int GetCount() const { return static_cast<int>(Captions.size()); }
  wxImageList* GetImages() { return &Images; }
  std::vector<std::wstring> GetCaptions() const;

  int GetMinimumRowHeight() const override { return Height; }
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;
  void OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;
  bool OnClick(CVepReportDrawArgs& args, const wxPoint& point) override;
  void OnEditChanged(CVepReportDrawArgs& args, const wxString& text) override;

 private:
  wxImageList Images;
  wxArrayString Captions;
  int Width;
  int Height;
  int Columns;
  int Selected = -1;
  CVepImageListItemDlgBridge* Bridge;
  int PageSize;
  CVepPictureCache* Pictures;
};

// The remark text in the row's preview area, word-wrapped.
class CConfigRemarkItem : public CVepReportRecordItemPreview {
 public:
  using CVepReportRecordItemPreview::CVepReportRecordItemPreview;
  void OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;
};

// The pop-up of a report picture item: the choice goes into the item and the report tells its parent.
class CVepListImagePopup : public qnImageListPopUp {
 public:
  CVepListImagePopup(CVepReportControl* report, int x, int y, CVepImageListItem* item, CVepReportRecord* record,
                     int column, int columns);

 protected:
  void OnSelect(int index) override;

 private:
  CVepReportControl* Report;
  CVepImageListItem* Item;
  CVepReportRecord* Record;
  int Column;
};

class qnDataFieldXTPRecord : public CVepReportRecord {
 public:
  // An empty record: no question (index -1), default picture sizes.
  qnDataFieldXTPRecord();
  // A record of a question (or, without one, of two caption texts and a remark). The helper gives the
  // range message, the picture sizes and the pictures; the bridge opens the picture browser.
  qnDataFieldXTPRecord(const qnQuestAnswItem* question, CGUIHelper* helper, int questionIndex, const wxString& first,
                       const wxString& second, const wxString& remark, int icon, bool pictures, bool headingStyle,
                       CVepImageListItemDlgBridge* bridge, int pageSize, CVepPictureCache* pictureCache = nullptr);

  // Takes a changed answer text (any case counts as unchanged) into the question and, with update,
  // into the answer item.
  void SetAnswerText(const wxString& text, bool updateItem);
  void SetRemark(const wxString& text);
  void GetValues(int& questionIndex, std::wstring& answer, std::wstring& helpPicture) const;
  std::wstring GetHelpPictureName() const;
  wxString GetQuestionCaption() const;
  int GetQuestionIndex() const { return QuestionIndex; }
  const qnQuestAnswItem& GetQuestion() const { return Question; }
  CVepReportRecordItem* GetAnswerItem() const { return AnswerItem; }
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;

 private:
  qnQuestAnswItem Question;
  wxString FirstCaption, SecondCaption, Remark, AnswerText;
  std::wstring RangeMessage;
  int QuestionIndex = -1;
  int Icon = -1;
  bool Pictures = false;
  bool HeadingStyle = false;
  CGUIHelper* Helper = nullptr;
  int PictureWidth = 60;
  int PictureHeight = 45;
  int PictureColumns = -1;
  CVepReportRecordItem* AnswerItem = nullptr;
  CConfigRemarkItem* RemarkItem = nullptr;
  CVepImageListItemDlgBridge* Bridge = nullptr;
  int PageSize = 0;
};
