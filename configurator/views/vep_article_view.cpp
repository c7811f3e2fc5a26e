#include "configurator/views/vep_article_view.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/vep_settings.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/room_sizing.h"
#include "configurator/views/teile_edit.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "configurator/views/view_host.h"

namespace {

constexpr int kPrice = 20;
constexpr int kPartsGroup = 19;
constexpr int kStatusOutOfOrder = 4;

// The column captions above the report in the text layouts, drawn with the report's column widths.
class CArticleListHeader : public wxWindow {
 public:
  CArticleListHeader(wxWindow* parent, CVepReportControl* report)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(10, kHeight)), Report(report) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
      dc.Clear();
      dc.SetFont(GetFont());
      const std::vector<int> widths = Report->GetColumnWidths();
      int x = 0;
      for (std::size_t index = 0; index < widths.size(); ++index) {
        const CVepReportColumn* column = Report->GetColumnAt(static_cast<int>(index));
        if (widths[index] <= 0 || column == nullptr) continue;
        const wxRect cell(x, 0, widths[index], GetClientSize().y);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawLine(cell.GetRight(), cell.GetTop() + 2, cell.GetRight(), cell.GetBottom() - 2);
        dc.DrawLine(cell.GetLeft(), cell.GetBottom(), cell.GetRight() + 1, cell.GetBottom());
        // A caption wider than its column is cut with "...", as the cells below it are.
        const wxRect text = cell.Deflate(4, 0);
        dc.DrawLabel(wxControl::Ellipsize(column->caption, dc, wxELLIPSIZE_END, text.width), text,
                     wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
        x += widths[index];
      }
    });
  }
  static constexpr int kHeight = 20;

 private:
  CVepReportControl* Report;
};

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) { return wxString(a).IsSameAs(wxString(b), false); }

}  // namespace

CVepArticleView::CVepArticleView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(10, 300), wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      Document(document),
      Host(host),
      Pages(std::make_unique<CArticlePageManager>()) {
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  SearchLabel = new wxStaticText(this, SearchLabelId, "Suchen nach:");
  SearchEdit = new wxTextCtrl(this, SearchEditId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  SearchButton = new wxBitmapButton(this, SearchButtonId, CVepViewBitmaps::Get(CVepViewBitmaps::SearchButton));
  auto* line = new wxStaticLine(this, LineId);
  CountLabel = new wxStaticText(this, CountLabelId, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  PageLabel = new wxStaticText(this, PageLabelId, "Static", wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  const char* captions[] = {"|<", "<<", ">>", ">|"};
  for (int index = 0; index < 4; ++index) PageButtons[index] = new wxButton(this, FirstPageId + index, captions[index]);
  Report = new CVepReportControl(this, ReportId);
  Header = new CArticleListHeader(this, Report);

  using F = CDialogResize::Factors;
  const F fixed{0, 0, 0, 0}, stretch{0, 0, 1, 0}, right{1, 0, 1, 0};
  Layout.SetBase(this, wxSize(390, 109));
  Layout.Add(this, SearchLabel, wxRect(11, 9, 46, 8), fixed);
  Layout.Add(this, SearchEdit, wxRect(59, 6, 90, 14), fixed);
  Layout.Add(this, SearchButton, wxRect(152, 7, 19, 14), fixed);
  Layout.Add(this, line, wxRect(9, 30, 374, 1), stretch);
  Layout.Add(this, CountLabel, wxRect(176, 10, 78, 8), stretch);
  Layout.Add(this, PageLabel, wxRect(300, 10, 40, 8), right);
  Layout.Add(this, PageButtons[0], wxRect(257, 7, 19, 14), right);
  Layout.Add(this, PageButtons[1], wxRect(278, 7, 19, 14), right);
  Layout.Add(this, PageButtons[2], wxRect(344, 6, 19, 14), right);
  Layout.Add(this, PageButtons[3], wxRect(365, 6, 19, 14), right);
  Layout.Add(this, Report, wxRect(9, 40, 371, 52), F{0, 0, 1, 1});

  Bind(wxEVT_SIZE, &CVepArticleView::OnSize, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); }, SearchButtonId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(&CArticlePageManager::FirstPage); }, FirstPageId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(&CArticlePageManager::PreviousPage); }, PreviousPageId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(&CArticlePageManager::NextPage); }, NextPageId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(&CArticlePageManager::LastPage); }, LastPageId);
  // Enter in the search field searches; the field has the focus handed to the view first.
  SearchEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    SetFocus();
    Search();
  });
  Report->Bind(EVT_VEP_REPORT_NOTIFY, &CVepArticleView::OnReportNotify, this);
}

CVepArticleView::~CVepArticleView() { Progress.Finish(); }

void CVepArticleView::SetPageManager(std::unique_ptr<CArticlePageManager> manager) {
  if (manager == nullptr) return;
  Report->ResetContent();
  manager->SetListMode(Pages->GetListMode());
  manager->GetLayout() = Pages->GetLayout();
  manager->SetGUIHelper(Pages->GetGUIHelper());
  Pages = std::move(manager);
  Pages->SetProgress(&Progress);
}

wxButton* CVepArticleView::GetPageButton(int id) const {
  return id >= FirstPageId && id <= LastPageId ? PageButtons[id - FirstPageId] : nullptr;
}

CVepDocumentFrame* CVepArticleView::DocumentFrame() {
  if (auto* app = dynamic_cast<CVepDocumentApp*>(wxApp::GetInstance()); app != nullptr && app->GetMainWindow())
    return app->GetMainWindow();
  return dynamic_cast<CVepDocumentFrame*>(wxGetTopLevelParent(this));
}

CVepViewFrame* CVepArticleView::ViewFrame() {
  if (Host != nullptr && Host->GetMainFrame() != nullptr) return Host->GetMainFrame();
  return dynamic_cast<CVepViewFrame*>(wxGetTopLevelParent(this));
}

void CVepArticleView::OnSize(wxSizeEvent& event) {
  ApplyLayout();
  event.Skip();
  // A picture grid laid out before the view had its width (the start's listing) is laid out again once
  // the width is there; the current article and the focus stay as they are.
  if (!GridLaidOutNarrow || Initializing || !Initialized || FirstColumn != nullptr) return;
  if (Report->GetClientSize().x - 40 < std::max(1, Pages->GetLargeWidth())) return;
  GridLaidOutNarrow = false;
  CallAfter([this] {
    RelayingOut = true;
    FillList();
    RelayingOut = false;
  });
}

void CVepArticleView::ApplyLayout() {
  Layout.Apply(GetClientSize());
  Header->Show(HeaderShown);
  if (!HeaderShown) return;
  const wxRect report = Report->GetRect();
  const int height = CArticleListHeader::kHeight;
  Header->SetSize(report.x, report.y, report.width, height);
  Report->SetSize(report.x, report.y + height, report.width, std::max(0, report.height - height));
}

void CVepArticleView::ShowHeader(bool show) {
  if (show == HeaderShown) return;
  HeaderShown = show;
  ApplyLayout();
}

// ---- initial update, columns, filling ----

void CVepArticleView::OnInitialUpdate() {
  if (Initialized) return;
  Initialized = true;
  ApplyLayout();
  PaintManager.FocusedCellColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  Report->SetPaintManager(&PaintManager);
  if (Host != nullptr) {
    GUIHelper = Host->GetGUIHelper();
  } else if (auto* app = dynamic_cast<CVepDocumentApp*>(wxApp::GetInstance())) {
    GUIHelper = app->GetGUIHelper();
  }
  Pages->SetGUIHelper(GUIHelper);
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  CVepSettings* settings = GUIHelper != nullptr ? GUIHelper->GetSettings() : nullptr;
  if (settings != nullptr && container != nullptr) {
    const bool first = settings->GetFirstStart();
    const int stored = first ? container->GetArticleListMode() : settings->GetArticleList();
    if (stored >= 0 && stored <= 2) Pages->SetListMode(stored + 1);
    if (first) settings->SetArticleList(Pages->GetListMode() - 1);
  }
  Pages->BuildLayout();
  SetupColumns();
  Initializing = false;
  RefreshTexts();
  CountLabel->SetLabel(wxString());
  AttachProgress();
  ShowStartArticle();
  UpdateCountLabel();
  UpdatePaging();
}

void CVepArticleView::SetupColumns() {
  if (GUIHelper == nullptr) return;
  Report->RemoveColumns();
  FirstColumn = nullptr;
  const int mode = Pages->GetEffectiveMode(true);
  if (mode != CArticlePageManager::PictureGrid) {
    PaintManager.HideFocus = false;
    ShowHeader(true);
    CVepReportColumn picture;
    picture.itemIndex = 0;
    picture.caption = " ";
    picture.width = Pages->GetSmallWidth() + 2;
    picture.autoSize = false;
    FirstColumn = Report->AddColumn(picture);
    CVepReportColumn number;
    number.itemIndex = 1;
    const std::wstring numberText = GUIHelper->GetText(L"Text_Artikelnummer");
    number.caption = numberText.empty() ? wxString("Not found: Text_Artikelnummer") : wxString(numberText);
    number.width = 100;
    Report->AddColumn(number);
    int itemIndex = 2;
    for (const CArticleLayoutEntry& entry : Pages->GetLayout()) {
      const int index = itemIndex++;
      if (entry.GetTypId() == kPrice && !GUIHelper->GetShowPrices()) continue;
      CVepReportColumn column;
      column.itemIndex = index;
      std::wstring caption =
          entry.GetIsLiteral() ? entry.GetRessourcenId() : GUIHelper->GetText(entry.GetRessourcenId());
      if (caption.empty()) caption = L"Not found: " + entry.GetRessourcenId();
      column.caption = caption;
      column.width = 200;
      column.alignment = entry.GetAlignment() == 1   ? wxALIGN_RIGHT
                         : entry.GetAlignment() == 2 ? wxALIGN_CENTRE
                                                     : wxALIGN_LEFT;
      Report->AddColumn(column);
    }
  } else {
    PaintManager.HideFocus = true;
    ShowHeader(false);
    const int client = Report->GetClientSize().x - 40;
    const int large = Pages->GetLargeWidth();
    // A tile is as wide as its picture and as its caption wrapped on about two lines; the tiles share the
    // row's width. A report too narrow for one tile still shows one column: the picture's width, or the
    // width the report has when the catalogue gives no picture width.
    const room_sizing::GridColumns grid = room_sizing::PictureGrid(client, large, CaptionWidth(), kWidestTile);
    GridLaidOutNarrow = client < std::max(1, large);
    GridColumns = grid.count;
    const int width = client >= std::max(1, large) ? grid.width : large > 0 ? large : std::max(1, client);
    for (int index = 0; index < GridColumns; ++index) {
      CVepReportColumn column;
      column.itemIndex = index;
      column.caption = " ";
      column.width = width;
      column.autoSize = false;
      Report->AddColumn(column);
    }
  }
  Report->Refresh();
}

// The width the page's captions want in a tile: the article number, the name and the dimensions each
// whole on its line (a tile is never wider than the widest tile: a longer phrase wraps at its words).
int CVepArticleView::CaptionWidth() const {
  CArticlePage* page = Pages->GetCurrentPage();
  if (page == nullptr) return 0;
  wxClientDC dc(Report);
  dc.SetFont(Report->GetFont());
  const auto width = [&dc](const wxString& text) { return dc.GetTextExtent(text).x; };
  int wanted = 0;
  for (const CArticleViewDataEntry& row : page->GetRows()) {
    wanted = std::max({wanted, width(row.number), width(row.text3), width(row.text8)});
  }
  return wanted > 0 ? wanted + 12 : 0;  // the tile's inner margins
}

void CVepArticleView::AttachProgress() {
  // The frame may make its status bar after the view.
  if (Progress.GetStatusBar() == nullptr) {
    if (auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this)); frame != nullptr && frame->GetStatusBar())
      Progress.SetStatusBar(frame->GetStatusBar());
  }
  Pages->SetProgress(&Progress);
}

// The current article stays current while its row is on the page shown (a refill for new texts or another
// list mode); a page of a group without it makes its first article current, a page of search hits highlights
// none.
void CVepArticleView::FillList() { FillList(CurrentNumber); }

bool CVepArticleView::ShowPageOf(const std::wstring& number) {
  if (number.empty() || !Pages->FirstPage()) return false;
  do {
    if (CArticlePage* page = Pages->GetCurrentPage()) {
      for (const CArticleViewDataEntry& row : page->GetRows())
        if (SameIgnoringCase(row.number, number)) return true;
    }
  } while (Pages->NextPage());
  Pages->FirstPage();
  return false;
}

void CVepArticleView::FillList(const std::wstring& current, bool fromTop) {
  AttachProgress();
  Report->ResetContent();
  const int display = Pages->GetDisplayMode();
  const int mode =
      display == CArticlePageManager::SubGroups ? CArticlePageManager::PictureGrid : Pages->GetEffectiveMode(true);
  SetupColumns();
  CArticlePage* page = Pages->GetCurrentPage();
  wxImageList* images = nullptr;
  int width = 0;
  int height = 0;
  if (mode == CArticlePageManager::TextList) {
    if (!Initializing && FirstColumn != nullptr) FirstColumn->visible = false;
  } else if (mode == CArticlePageManager::SmallPictures) {
    if (page != nullptr && !page->GetRows().empty()) Pages->BuildPictures(true);
    if (FirstColumn != nullptr) FirstColumn->visible = true;
    images = page != nullptr ? &page->GetImageList(true) : nullptr;
    width = Pages->GetSmallWidth();
    height = Pages->GetSmallHeight();
  } else {
    Pages->BuildPictures(false);
    images = page != nullptr ? &page->GetImageList(false) : nullptr;
    const bool groups = display == CArticlePageManager::SubGroups;
    width = groups ? Pages->GetGroupWidth() : Pages->GetLargeWidth();
    height = groups ? Pages->GetGroupHeight() : Pages->GetLargeHeight();
  }
  if (Pages->GetRowCount() > 0 && page != nullptr) {
    const std::vector<CArticleViewDataEntry>& rows = page->GetRows();
    if (mode != CArticlePageManager::PictureGrid) {
      for (const CArticleViewDataEntry& row : rows)
        Report->AddRecord(std::make_unique<CArticleListXTPRecord>(row, mode, width, height, images));
    } else {
      const std::size_t columns = static_cast<std::size_t>(std::max(1, GridColumns));
      for (std::size_t start = 0; start < rows.size(); start += columns) {
        const std::vector<CArticleViewDataEntry> line(
            rows.begin() + static_cast<std::ptrdiff_t>(start),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), start + columns)));
        Report->AddRecord(std::make_unique<CArticleListThumbnailXTPRecord>(line, width, height, GridColumns,
                                                                           PaintManager.FocusColour, images,
                                                                           display == CArticlePageManager::SubGroups));
      }
    }
  }
  if (!Initializing && FirstColumn != nullptr) FirstColumn->width = Pages->GetSmallWidth() + 2;
  Report->Populate();
  Report->Refresh();
  Header->Refresh();
  UpdateCountLabel();
  UpdatePaging();
  if (RelayingOut) {
    ShowCurrentRow();
    return;
  }
  Report->SetFocus();
  if (Initializing) return;
  if (display == CArticlePageManager::SubGroups) {
    Report->SetFocusedRow(-1);
  } else if (page != nullptr && !page->GetRows().empty()) {
    const bool listed =
        !current.empty() && std::any_of(page->GetRows().begin(), page->GetRows().end(),
                                        [&](const auto& row) { return SameIgnoringCase(row.number, current); });
    const bool documentHasIt = Document != nullptr && SameIgnoringCase(Document->GetCurrentArticleNumber(), current);
    if (!listed) {
      // A group's page makes its first article current; a search only lists what it found: the article
      // configured stays current until the user picks a hit.
      if (!Searched) SelectArticleByNumber(page->GetRows().front().number);
    } else if (!SameIgnoringCase(current, CurrentNumber)) {
      // An article the document has current already keeps its answers: it is not selected once more.
      TakeArticle(current, !documentHasIt);
    }
  }
  ShowCurrentRow(!fromTop);
}

void CVepArticleView::FollowDocumentArticle() {
  CurrentNumber = Document != nullptr ? Document->GetCurrentArticleNumber() : std::wstring();
  ShowCurrentRow();
}

void CVepArticleView::ShowCurrentRow(bool bringIntoView) {
  // The current article's row (its picture in the grid) is the report's focused one, so that it is drawn
  // selected; focusing it tells the view nothing new, since the article is current already. Without a current
  // article no cell is focused: the empty cells that fill a grid's last line have no number either, and
  // focusing one would scroll the list past its first line.
  if (Pages->GetDisplayMode() == CArticlePageManager::SubGroups) return;
  for (int index = 0; !CurrentNumber.empty() && index < Report->GetRowCount(); ++index) {
    CVepReportRecord* record = Report->GetRow(index)->GetRecord();
    if (auto* text = dynamic_cast<CArticleListXTPRecord*>(record)) {
      if (!SameIgnoringCase(text->GetArticleNumber().ToStdWstring(), CurrentNumber)) continue;
      Report->SetFocusedCell(index, Report->GetFocusedColumn(), bringIntoView);
      return;
    }
    if (auto* line = dynamic_cast<CArticleListThumbnailXTPRecord*>(record)) {
      for (int column = 0; column < line->GetColumns(); ++column) {
        if (!SameIgnoringCase(line->GetArticleNumberAt(column).ToStdWstring(), CurrentNumber)) continue;
        Report->SetFocusedCell(index, column, bringIntoView);
        return;
      }
    }
  }
  Report->SetFocusedCell(-1, Report->GetFocusedColumn());
}

void CVepArticleView::UpdateCountLabel() {
  if (Pages->GetDisplayMode() == CArticlePageManager::SubGroups) {
    CountLabel->SetLabel(wxString());
    return;
  }
  CountLabel->SetLabel(wxString::Format("%s %i", wxString(CountPrefix), Pages->GetRowCount()));
}

void CVepArticleView::UpdatePaging() {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  const bool hidden = container != nullptr && container->GetPageSizeOffline() == -1;
  PageLabel->Show(!hidden);
  for (wxButton* button : PageButtons) button->Show(!hidden);
  if (hidden) return;
  PageLabel->SetLabel(wxString::Format("%ld / %ld", static_cast<long>(Pages->GetPageNumber()),
                                       static_cast<long>(Pages->GetPageCount())));
  PageButtons[0]->Enable(!Pages->IsFirstPage());
  PageButtons[1]->Enable(!Pages->IsFirstPage());
  PageButtons[2]->Enable(!Pages->IsLastPage());
  PageButtons[3]->Enable(!Pages->IsLastPage());
}

void CVepArticleView::ShowPage(bool (CArticlePageManager::*move)()) {
  ((*Pages).*move)();
  FillList(CurrentNumber, true);
}

void CVepArticleView::SetListMode(int mode) {
  Pages->SetListMode(mode);
  FillList();
}

// ---- listings ----

void CVepArticleView::HoldFrame(bool hold) {
  wxWindow* frame = wxGetTopLevelParent(this);
  if (frame == nullptr) return;
  frame->Enable(!hold);
  if (hold) {
    frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  } else {
    frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
  }
}

void CVepArticleView::Search() {
  wxBusyCursor wait;
  Searched = true;
  Pages->Search(SearchEdit->GetValue().ToStdWstring());
  Pages->FirstPage();
  FillList(CurrentNumber, true);
}

void CVepArticleView::ShowProductGroup(CProductgroup* group) {
  HoldFrame(true);
  Searched = false;
  Pages->SetDisplayMode(CArticlePageManager::GroupArticles);
  ProductGroup = group;
  Pages->ShowProductGroup(group);
  if (CVepDocumentFrame* frame = DocumentFrame()) frame->ShowArticleList(group != nullptr && group->HasArticles());
  // The document has already made an article of the group current (the first one, or the one the bill
  // named): the list shows it, and makes the first row current only when the article is not listed.
  const std::wstring current = Document != nullptr ? Document->GetCurrentArticleNumber() : std::wstring();
  if (!ShowPageOf(current)) Pages->FirstPage();
  FillList(current);
  Refresh();
  HoldFrame(false);
}

void CVepArticleView::SearchArticles(CProductgroup* group, const std::wstring& number) {
  HoldFrame(true);
  Searched = false;
  ProductGroup = group;
  Pages->ShowGroupArticles(group, number);
  // The named article is the one the bill re-opens: it becomes current (on its page), not the group's first.
  if (!ShowPageOf(number)) Pages->FirstPage();
  FillList(number);
  UpdatePartsFlag();
  Refresh();
  HoldFrame(false);
}

void CVepArticleView::ShowStartArticle(CGUIExternalStart* request) {
  if (GUIHelper == nullptr || request == nullptr || !GUIHelper->HasStartOptions()) return;
  if (request->GetStartType() != 3 || request->GetArticleNumber().empty()) return;
  Pages->ShowSingleArticle(request->GetArticleNumber());
  Pages->FirstPage();
  // The document has applied the request already; the list shows its article alone, selected, without
  // making the document select it once more.
  if (Document != nullptr && SameIgnoringCase(Document->GetCurrentArticleNumber(), request->GetArticleNumber())) {
    CurrentNumber = Document->GetCurrentArticleNumber();
    UpdatePartsFlag();
  }
  FillList(request->GetArticleNumber());
}

void CVepArticleView::UpdatePartsFlag() {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  CArticle* article = container != nullptr && container->GetArticleList() != nullptr
                          ? container->GetArticleList()->FindByArtikelNr(CurrentNumber)
                          : nullptr;
  // The flag follows the article that is current now, also back to false.
  HasParts = article != nullptr && !article->GetAttributeValue(kPartsGroup, CArticle::LanguageFirst).empty();
}

void CVepArticleView::ShowStartArticle() {
  if (GUIHelper != nullptr) ShowStartArticle(GUIHelper->GetExternalStart());
}

// ---- activation ----

void CVepArticleView::OnReportNotify(CVepReportNotifyEvent& event) {
  const bool grid = Report->GetColumnCount() > 0 && FirstColumn == nullptr;
  const bool activates =
      grid ? event.GetCode() == CVepReportNotifyEvent::Click : event.GetCode() == CVepReportNotifyEvent::FocusChanged;
  if (!activates) return;
  wxBusyCursor wait;
  Report->Freeze();
  // The record the notification names is the clicked (or newly focused) row's; the picture is the one under
  // the focused column, which the click has just set.
  CVepReportRecord* record = event.GetRecord();
  if (record == nullptr && Report->GetFocusedRow() != nullptr) record = Report->GetFocusedRow()->GetRecord();
  std::wstring number;
  if (auto* line = dynamic_cast<CArticleListThumbnailXTPRecord*>(record); line != nullptr && grid) {
    number = line->GetArticleNumberAt(Report->GetFocusedColumn()).ToStdWstring();
  } else if (auto* text = dynamic_cast<CArticleListXTPRecord*>(record); text != nullptr && !grid) {
    number = text->GetArticleNumber().ToStdWstring();
  }
  Report->Thaw();
  if (number.empty()) return;
  if (Pages->GetDisplayMode() == CArticlePageManager::SubGroups) {
    if (CVepDocumentFrame* frame = DocumentFrame())
      frame->SelectProductgroup(static_cast<int>(std::wcstol(number.c_str(), nullptr, 10)), 1);
  } else {
    SelectArticleByNumber(number);
  }
}

void CVepArticleView::SelectArticleByNumber(const std::wstring& number) {
  if (number.empty() || SameIgnoringCase(number, CurrentNumber)) return;
  TakeArticle(number, true);
}

void CVepArticleView::TakeArticle(const std::wstring& number, bool selectInDocument) {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetArticleList() == nullptr) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(number);
  if (article == nullptr) return;
  if (article->GetStatus().GetStatus() == kStatusOutOfOrder) {
    // The catalogue's text takes the number through its one "%s"; nothing else in it is a placeholder.
    GUIHelper->ShowMessage(CVepSafeFormat::Format(GUIHelper->GetText(L"Text_OutOfOrderHint"), {number}));
  }
  HasParts = !article->GetAttributeValue(kPartsGroup, CArticle::LanguageFirst).empty();
  CurrentNumber = number;
  if (Document != nullptr && selectInDocument) {
    // A search hit comes without its group: the group that stands for it becomes current with it, so that it
    // is configured as a pick from that group is.
    if (Searched) {
      Document->SelectPlacedArticle(number);
    } else {
      Document->SelectArticle(number, true);
    }
  }
  CVepDocumentFrame* frame = DocumentFrame();
  if (frame != nullptr) {
    frame->RefreshPreviews();
    frame->RefreshConfigView(0);
  }
  if (Searched) {
    if (CVepViewFrame* view = ViewFrame()) view->SelectArticle(number, 0);
  }
}

// ---- texts ----

void CVepArticleView::OnDocumentUpdate(int hint, const CNotifyClassHelper* record) {
  if (hint != 0 && record == nullptr) RefreshTexts();
}

void CVepArticleView::RefreshTexts() {
  if (GUIHelper == nullptr) return;
  RefreshLabels();
  Pages->RefreshRowTexts();
  if (Document != nullptr) CurrentNumber = Document->GetCurrentArticleNumber();
  FillList();
  UpdateCountLabel();
}

void CVepArticleView::RefreshLabels() {
  if (GUIHelper == nullptr) return;
  CountPrefix = wxString::Format("%s : ", wxString(GUIHelper->GetText(L"Text_ArticlesFound"))).ToStdWstring();
  SearchLabel->SetLabel(GUIHelper->GetText(L"Text_Searchfor"));
  const std::wstring tip = GUIHelper->GetText(L"Text_Search");
  if (tip.empty()) {
    SearchButton->UnsetToolTip();
  } else {
    SearchButton->SetToolTip(tip);
  }
  UpdateCountLabel();
}

// ---- parts editor ----

void CVepArticleView::EditParts() {
  CTeileEdit dialog(this);
  dialog.SetIconId(IconId);
  dialog.SetGUIHelper(GUIHelper);
  CopyReferenceEntries(Parts, dialog.GetAssigned());
  dialog.SetSelectedPart(CurrentNumber);
  if (dialog.ShowModal() == wxID_OK) CopyReferenceEntries(dialog.GetAssigned(), Parts);
}
