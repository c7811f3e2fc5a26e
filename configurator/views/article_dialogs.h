// Two small modal dialogs of the main window: the information on one catalogue article (its picture and
// its attributes in the current language, in the order the caller's attribute entries give) and the
// quantity with which the configured article goes into the bill of materials.
#pragma once

#include <wx/dialog.h>

#include <set>
#include <string>

#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/views/dialog_resize.h"

class CGUIHelper;
class CMetaStatic;
class wxButton;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class CArticleInfoDlg : public wxDialog {
 public:
  enum { PictureId = 1040, ListId = 1042 };
  explicit CArticleInfoDlg(wxWindow* parent);
  void SetIconId(int id) { IconId = id; }
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  // One attribute type to list; an entry equal in position and key to one held is dropped.
  void AddAttribute(const CArticleLayoutEntry& entry) { Entries.insert(entry); }
  // Titles and fills the dialog; ShowModal runs it first.
  void InitDialog() override;
  int ShowModal() override;
  void FillAttributes();

  wxListCtrl* GetList() const { return List; }
  CMetaStatic* GetPicture() const { return Picture; }

  std::wstring ArticleNumber;

 private:
  wxListCtrl* List;
  wxButton* Ok;
  CMetaStatic* Picture;
  CGUIHelper* GUIHelper = nullptr;
  std::set<CArticleLayoutEntry> Entries;
  CDialogResize Resize;
  int IconId = 0;
  bool Initialized = false;
};

class CAddBOMDlg : public wxDialog {
 public:
  enum { QuantityId = 218, PromptId = 231, PieceId = 236 };
  explicit CAddBOMDlg(wxWindow* parent);
  void SetIconId(int id) { IconId = id; }
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  void InitDialog() override;
  int ShowModal() override;
  // Reads the quantity as the C library reads a decimal integer ("12abc" is 12); below 1 it is refused
  // with a message and the dialog stays open. True when the dialog closed.
  bool OnOK();

  wxTextCtrl* GetEdit() const { return Edit; }

  std::wstring Title;
  std::wstring Prompt;
  int Quantity = 1;

 private:
  wxStaticText* PromptLabel;
  wxStaticText* PieceLabel;
  wxTextCtrl* Edit;
  wxButton* Ok;
  wxButton* Cancel;
  CGUIHelper* GUIHelper = nullptr;
  int IconId = 0;
  bool Initialized = false;
};
