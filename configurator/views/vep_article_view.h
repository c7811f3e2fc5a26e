// The article list: the upper row of the main window's splitter. It lists the articles of the product
// group chosen in the products tree, a group's sub-groups as pictures, or what a search found, page by
// page, as a text list, a text list with small pictures or a picture grid. Choosing a row makes that
// article the document's current article; the configuration view and the previews follow through the
// main frame.
#pragma once

#include <wx/panel.h>

#include <memory>
#include <string>

#include "configurator/catalogue/records/stl_reference_entry_list.h"
#include "configurator/document/document_host.h"
#include "configurator/services/ui/vep_xtp_status_bar_progress_util.h"
#include "configurator/views/article_page_manager.h"
#include "configurator/views/dialog_resize.h"
#include "configurator/views/vep_report_control.h"

class CGUIExternalStart;
class CVepViewFrame;
class CVepViewHost;
class CVepViewer_Doc;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class CVepArticleView : public wxPanel, public CVepDocumentView {
 public:
  enum {
    SearchLabelId = 1188,
    SearchEditId = 1189,
    SearchButtonId = 1242,
    LineId = 1035,
    CountLabelId = 1033,
    PageLabelId = 244,
    FirstPageId = 1243,
    PreviousPageId = 1244,
    NextPageId = 1245,
    LastPageId = 1246,
    ReportId = 1235
  };

  // The host gives the GUI helper; without one the application's is used. The view does not register
  // with the document (the frame's view does); the document may be null.
  CVepArticleView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host = nullptr, int id = wxID_ANY);
  ~CVepArticleView() override;

  // Runs once, after construction: texts, columns, list mode and the start request's article.
  void OnInitialUpdate();
  void SetIconId(int id) { IconId = id; }
  int GetIconId() const { return IconId; }
  void SetListMode(int mode);
  // 1 text list, 2 text list with small pictures, 3 picture grid.
  int GetListMode() const { return Pages->GetListMode(); }
  void FillList();
  bool GetListFlag() const { return HasParts; }
  void EditParts();
  void ShowStartArticle(CGUIExternalStart* request);
  void ShowStartArticle();
  // The articles placed in the group, with the article number as the current one (bill dialogs).
  void SearchArticles(CProductgroup* group, const std::wstring& number);
  void SelectArticleByNumber(const std::wstring& number);
  void RefreshTexts();
  // The search label, the search button's tip and the count label's prefix in the current language.
  void RefreshLabels();
  void Search();

  // CVepDocumentView
  int GetViewKind() const override { return ArticleView; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper* record) override;
  void ShowProductGroup(CProductgroup* group) override;
  void SetPageManagerValue(int value) override { Pages->SetDisplayMode(value); }
  CSTLReferenceEntryList* GetReferenceEntries() override { return &Parts; }

  CArticlePageManager& GetPageManager() { return *Pages; }
  CVepReportControl* GetReport() const { return Report; }
  CVepRecordPaintManager& GetPaintManager() { return PaintManager; }
  wxTextCtrl* GetSearchEdit() const { return SearchEdit; }
  wxStaticText* GetCountLabel() const { return CountLabel; }
  wxStaticText* GetPageLabel() const { return PageLabel; }
  wxButton* GetPageButton(int id) const;
  int GetGridColumns() const { return GridColumns; }
  const std::wstring& GetCurrentArticleNumber() const { return CurrentNumber; }
  // Takes the document's current article as the list's (none after a group that names its own model was
  // chosen, or a configuration loaded from a file), so that the list highlights what the document has, or
  // nothing, and a click on a row takes that article again.
  void FollowDocumentArticle() override;
  bool IsSearched() const { return Searched; }
  CGUIHelper* GetGUIHelper() const { return GUIHelper; }
  // Replaces the page manager (tests count picture loads through their own).
  void SetPageManager(std::unique_ptr<CArticlePageManager> manager);

 private:
  void SetupColumns();
  int CaptionWidth() const;
  // The widest a tile grows for its caption.
  static constexpr int kWidestTile = 240;
  // Fills the list; the first row's article of a group's page becomes current unless `current` is listed on it.
  // A search and a page turned show the page from its first line (`fromTop`): the current article's row is
  // drawn selected where it is, not scrolled to. Other fills bring that row into sight.
  void FillList(const std::wstring& current, bool fromTop = false);
  // Moves to the page that lists the article; false, at the first page, when none does.
  bool ShowPageOf(const std::wstring& number);
  void ShowCurrentRow(bool bringIntoView = true);
  // Makes the article the list's current one (out-of-order hint, parts flag, previews); the document
  // selects it only when asked.
  void TakeArticle(const std::wstring& number, bool selectInDocument);
  void UpdatePartsFlag();
  void AttachProgress();
  void ShowHeader(bool show);
  void ApplyLayout();
  void UpdateCountLabel();
  void UpdatePaging();
  void ShowPage(bool (CArticlePageManager::*move)());
  void OnReportNotify(CVepReportNotifyEvent& event);
  void OnSearchKey(wxKeyEvent& event);
  void OnSize(wxSizeEvent& event);
  // The main window, disabled and kept on top while a group's rows are collected.
  void HoldFrame(bool hold);
  CVepDocumentFrame* DocumentFrame();
  CVepViewFrame* ViewFrame();

  CVepViewer_Doc* Document;
  CVepViewHost* Host;
  wxButton* PageButtons[4] = {};
  wxStaticText* SearchLabel = nullptr;
  wxStaticText* PageLabel = nullptr;
  wxButton* SearchButton = nullptr;
  wxStaticText* CountLabel = nullptr;
  wxTextCtrl* SearchEdit = nullptr;
  CVepReportControl* Report = nullptr;
  wxWindow* Header = nullptr;
  bool HeaderShown = false;
  CSTLReferenceEntryList Parts;
  CGUIHelper* GUIHelper = nullptr;
  std::unique_ptr<CArticlePageManager> Pages;
  CVepReportColumn* FirstColumn = nullptr;
  CVepRecordPaintManager PaintManager;
  CVepXTPStatusBarProgressUtil Progress;
  CDialogResize Layout;
  int IconId = 0;
  CProductgroup* ProductGroup = nullptr;
  std::wstring CurrentNumber;
  bool Searched = false;
  bool HasParts = false;
  std::wstring CountPrefix;
  bool Initializing = true;
  bool Initialized = false;
  int GridColumns = 4;
  // The grid's columns were made for a report narrower than one tile; a refill only for a new width runs.
  bool GridLaidOutNarrow = false;
  bool RelayingOut = false;
};
