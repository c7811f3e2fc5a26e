// Configuring as a new user does: a fresh profile, no start file, an article picked through the products tree or
// found by the search, a number typed into the configuration view, a saved configuration loaded, the search's hits
// paged, the program's name in the texts that compose it. Clicks and keys go through the X server as a user's do;
// every dialog shows for a moment before it is answered, so that a second one opening meanwhile is seen.
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <regex>
#include <tuple>
#include <typeinfo>

#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/shell/products_bar.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/views/article_dialogs.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/vep_article_view.h"
#include "configurator/views/vep_config_view.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

using namespace shell_ids;

namespace {

class ConfiguringTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // A fresh profile takes the user's language: English here, whatever the machine's.
    setenv("LC_ALL", "C.UTF-8", 1);
  }

  // The window without a start file on the fresh profile of the fixture, on the screen.
  bool StartFresh() {
    if (!Start()) return false;
    WatchDialogs();
    Frame()->Raise();
    return qn_test::pump_until([this] { return Frame()->IsShownOnScreen(); });
  }

  CVepViewer_Doc* Document() { return Frame()->GetActiveDocument(); }
  CVepArticleView* List() { return Frame()->GetArticleView(); }
  wxPropertyGrid* Grid() {
    auto* view = dynamic_cast<CVep_ConfigView*>(Frame()->GetConfigViewRow().window);
    return view != nullptr ? view->GetPropertyGrid() : nullptr;
  }
  std::wstring Answer(const std::wstring& caption) { return AnswerOf(Document(), caption); }
  bool CanAddToBill() {
    Frame()->GetStandardToolbar()->UpdateWindowUI();
    return Frame()->GetStandardToolbar()->GetToolEnabled(ID_ADD_TO_BOM);
  }

  // Every dialog shows and is answered a moment later (a box with OK, any other dialog with Cancel); the texts of
  // the boxes are kept, the kinds of the other dialogs, and whether a dialog opened while another was open.
  void WatchDialogs() {
    dialogs_.answer = [this](wxDialog* dialog) {
      if (open_ > 0) overlapped_ = true;
      ++open_;
      if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        boxes_.push_back(box->GetMessage().ToStdWstring());
        g_timeout_add(300, AnswerBox, this);
      } else {
        others_.push_back(typeid(*dialog).name());
        if (seen_) seen_(dialog);
        dialog->CallAfter([this, dialog] {
          qn_test::pump_a_little(300);
          --open_;
          dialog->EndModal(wxID_CANCEL);
        });
      }
      return int(wxID_NONE);
    };
  }
  static gboolean AnswerBox(gpointer test) {
    GList* windows = gtk_window_list_toplevels();
    bool answered = false;
    for (GList* at = windows; at != nullptr && !answered; at = at->next) {
      if (!GTK_IS_MESSAGE_DIALOG(at->data) || !gtk_widget_get_mapped(GTK_WIDGET(at->data))) continue;
      --static_cast<ConfiguringTest*>(test)->open_;
      gtk_dialog_response(GTK_DIALOG(at->data), GTK_RESPONSE_OK);
      answered = true;
    }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }
  void ForgetDialogs() {
    boxes_.clear();
    others_.clear();
    overlapped_ = false;
  }
  // Waits until a box was said and every dialog is answered, and a little longer for one that comes late.
  void WaitForTheBox() {
    qn_test::pump_until([&] { return !boxes_.empty() && open_ == 0; }, 10);
    qn_test::pump_a_little(500);
  }

  // A click of the left button at a point of the window, once the pointer stands there.
  void Click(wxWindow* window, const wxPoint& point) {
    ASSERT_TRUE(qn_test::move_pointer_onto(window, point));
    wxUIActionSimulator().MouseClick();
    qn_test::pump_a_little(100);
  }

  // Opens the groups of the path in the products tree and clicks the last one.
  void PickInTree(const std::vector<wxString>& path) {
    ASSERT_NE(Frame()->GetProductsBar(), nullptr);
    wxTreeCtrl* tree = Frame()->GetProductsBar()->GetTree()->GetTree();
    wxTreeItemId item = tree->GetRootItem();
    for (const wxString& name : path) {
      tree->Expand(item);
      wxTreeItemIdValue cookie;
      wxTreeItemId child = tree->GetFirstChild(item, cookie);
      while (child.IsOk() && tree->GetItemText(child) != name) child = tree->GetNextChild(item, cookie);
      ASSERT_TRUE(child.IsOk()) << name;
      item = child;
    }
    tree->EnsureVisible(item);
    qn_test::pump_a_little(100);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
    Click(tree, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
  }

  // The cell (row and column) of the article in the article list, in any of its layouts; (-1, -1) when it lists
  // none.
  wxPoint CellOf(const std::wstring& number) {
    CVepReportControl* report = List()->GetReport();
    for (int row = 0; row < report->GetRowCount(); ++row) {
      CVepReportRecord* record = report->GetRow(row)->GetRecord();
      if (auto* text = dynamic_cast<CArticleListXTPRecord*>(record))
        if (text->GetArticleNumber().ToStdWstring() == number) return wxPoint(row, 1);
      if (auto* tiles = dynamic_cast<CArticleListThumbnailXTPRecord*>(record))
        for (int column = 0; column < tiles->GetColumns(); ++column)
          if (tiles->GetArticleNumberAt(column).ToStdWstring() == number) return wxPoint(row, column);
    }
    return wxPoint(-1, -1);
  }
  // The article whose row (or picture) the list highlights; empty when none.
  std::wstring Highlighted() {
    CVepReportControl* report = List()->GetReport();
    CVepReportRow* row = report->GetFocusedRow();
    CVepReportRecord* record = row != nullptr ? row->GetRecord() : nullptr;
    if (auto* text = dynamic_cast<CArticleListXTPRecord*>(record)) return text->GetArticleNumber().ToStdWstring();
    if (auto* tiles = dynamic_cast<CArticleListThumbnailXTPRecord*>(record))
      return tiles->GetArticleNumberAt(report->GetFocusedColumn()).ToStdWstring();
    return {};
  }
  // Clicks the article in the article list.
  void PickInList(const std::wstring& number) {
    ASSERT_TRUE(qn_test::pump_until([&] { return CellOf(number).x >= 0; })) << ToNarrow(number);
    const wxPoint cell = CellOf(number);
    const wxRect rect = List()->GetReport()->GetCellRect(cell.x, cell.y);
    Click(List()->GetReport(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
  }

  // Types the text into the search field and presses Enter; waits until the hit (the text itself unless named)
  // is listed.
  void Search(const std::wstring& text, std::wstring hit = {}) {
    if (hit.empty()) hit = text;
    wxTextCtrl* edit = List()->GetSearchEdit();
    Click(edit, wxPoint(edit->GetSize().x / 2, edit->GetSize().y / 2));
    ASSERT_TRUE(qn_test::pump_until([&] { return edit->HasFocus(); }, 5));
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(ToNarrow(text).c_str());
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(qn_test::pump_until([&] { return List()->IsSearched() && CellOf(hit).x >= 0; })) << ToNarrow(text);
  }

  // A point inside the caption (column 0) or the value (column 1) of the question's row.
  wxPoint PointOf(const wxString& caption, int column) {
    wxPropertyGrid* grid = Grid();
    wxPGProperty* item = grid->GetPropertyByLabel(caption);
    if (item == nullptr) return wxPoint(-1, -1);
    grid->EnsureVisible(item);
    const wxRect row = grid->GetPropertyRect(item, item);
    wxPoint at;
    grid->CalcScrolledPosition(column == 0 ? grid->GetMarginWidth() + 10 : grid->GetSplitterPosition() + 20,
                               row.y + row.height / 2, &at.x, &at.y);
    return at;
  }
  // Clicks the value of the question and types the text over it.
  void TypeInto(const wxString& caption, const wxString& text) {
    wxPropertyGrid* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(qn_test::pump_until([&] { return grid->GetPropertyByLabel(caption) != nullptr; }));
    Click(grid, PointOf(caption, 1));
    ASSERT_TRUE(qn_test::pump_until(
        [&] { return grid->GetEditorControl() != nullptr && grid->GetEditorControl()->HasFocus(); }, 5));
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.utf8_string().c_str());
    ASSERT_TRUE(
        qn_test::pump_until([&] { return static_cast<wxTextCtrl*>(grid->GetEditorControl())->GetValue() == text; }, 5));
  }

  int open_ = 0;
  bool overlapped_ = false;
  std::vector<std::wstring> boxes_;
  std::vector<std::string> others_;
  std::function<void(wxDialog*)> seen_;
};

// A length beyond the shaft's range, typed and left in each way a user leaves a field: the one box names the
// question, the range and the kept value in the catalogue's words (read in the profile's language), its line
// stands on standard error, the field shows the kept value, and a command clicked meanwhile does not run beside
// the box.
TEST_F(ConfiguringTest, ARefusedNumberIsSaidOnceHoweverTheEditEnds) {
  ASSERT_TRUE(StartFresh());
  PickInTree({"Shafts", "Plain shafts"});
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"W-1020"; }));
  ASSERT_TRUE(qn_test::pump_until([&] { return Grid()->GetPropertyByLabel("Length") != nullptr; }));
  const std::wstring kept = Answer(L"Length");
  const std::wstring message = L"The value of \"Length\" must lie between 50 and 3000. The value stays " + kept + L".";
  const std::string line = ToNarrow(Helper()->GetApplicationTitle() + L": " + message) + "\n";
  const auto click = [this](wxWindow* window, wxPoint at) { return [this, window, at] { Click(window, at); }; };
  const auto toolbar = [this] {
    const wxRect tool = Frame()->GetStandardToolbar()->GetToolRect(ID_ADD_TO_BOM);
    Click(Frame()->GetStandardToolbar(), wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2));
  };
  const struct {
    const char* how;
    std::function<void()> end;
  } ways[] = {
      {"Enter", [] { wxUIActionSimulator().Char(WXK_RETURN); }},
      {"Tab", [] { wxUIActionSimulator().Char(WXK_TAB); }},
      {"a click on another row's caption", click(Grid(), PointOf("Diameter", 0))},
      {"a click on another row's value", click(Grid(), PointOf("Diameter", 1))},
      {"a click where no row is", click(Grid(), wxPoint(Grid()->GetClientSize().x / 2, Grid()->GetClientSize().y - 5))},
      {"the toolbar's add-to-bill button", toolbar},
      {"the menu's add-to-bill command",
       [this] {
         wxCommandEvent command(wxEVT_MENU, ID_ADD_TO_BOM);
         command.SetEventObject(Frame());
         Frame()->ProcessWindowEvent(command);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ForgetDialogs();
    TypeInto("Length", "99999");
    testing::internal::CaptureStderr();
    way.end();
    WaitForTheBox();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(boxes_, std::vector<std::wstring>{message});
    EXPECT_TRUE(others_.empty()) << others_.front();
    EXPECT_FALSE(overlapped_);
    EXPECT_EQ(Answer(L"Length"), kept);
    wxPGProperty* length = Grid()->GetPropertyByLabel("Length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->GetValueAsString().ToStdWstring(), kept);
    if (Grid()->GetSelection() == length && Grid()->GetEditorControl() != nullptr) {
      EXPECT_EQ(static_cast<wxTextCtrl*>(Grid()->GetEditorControl())->GetValue().ToStdWstring(), kept);
    }
  }
}

// A length in range typed and the toolbar's add-to-bill clicked at once: the bill's question comes for the
// length typed.
TEST_F(ConfiguringTest, ACommandMeetsTheValueJustTyped) {
  ASSERT_TRUE(StartFresh());
  PickInTree({"Shafts", "Plain shafts"});
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"W-1020"; }));
  std::wstring asked;
  seen_ = [&](wxDialog* dialog) {
    if (dynamic_cast<CAddBOMDlg*>(dialog) != nullptr) asked = Answer(L"Length");
  };
  TypeInto("Length", "750");
  const wxRect tool = Frame()->GetStandardToolbar()->GetToolRect(ID_ADD_TO_BOM);
  Click(Frame()->GetStandardToolbar(), wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2));
  ASSERT_TRUE(qn_test::pump_until([&] { return !others_.empty() && open_ == 0; }));
  EXPECT_EQ(asked, L"750");
  EXPECT_TRUE(boxes_.empty());
}

// Articles found by the search and picked from the hits, before any pick in the tree: each comes with the group
// that places it, so its questions show and it can go into the bill.
TEST_F(ConfiguringTest, ASearchHitIsConfiguredAsATreePick) {
  ASSERT_TRUE(StartFresh());
  const struct {
    const wchar_t* number;
    int group;
  } hits[] = {{L"W-1025", 11}, {L"W-2030", 12}, {L"B-4040", 22}, {L"W-1020", 11}};
  for (const auto& hit : hits) {
    SCOPED_TRACE(ToNarrow(hit.number));
    Search(hit.number);
    PickInList(hit.number);
    ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == hit.number; }));
    ASSERT_NE(Document()->GetCurrentProductgroup(), nullptr);
    EXPECT_EQ(Document()->GetCurrentProductgroup()->GetPgId(), hit.group);
    EXPECT_TRUE(qn_test::pump_until([&] {
      for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory()) return true;
      return false;
    })) << "the article's questions";
    EXPECT_TRUE(qn_test::pump_until([&] { return CanAddToBill(); }));
  }
  EXPECT_TRUE(boxes_.empty());
}

// A configuration of the plain shaft saved, then a bracket picked from its list, then the configuration loaded
// through the menu: the list no longer highlights the bracket, and a click on it takes it again.
TEST_F(ConfiguringTest, TheListFollowsALoadedConfiguration) {
  ASSERT_TRUE(StartFresh());
  PickInTree({"Shafts", "Plain shafts"});
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"W-1020"; }));
  std::wstring saved = ToWide((tmp_.path() / "shaft.vco").string());
  ASSERT_TRUE(Document()->SaveConfigurationTo(saved));
  PickInTree({"Flanges and brackets", "Brackets"});
  PickInList(L"B-4060");
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"B-4060"; }));
  ASSERT_EQ(Highlighted(), L"B-4060");

  // "Load the configuration?" Yes, and the file chosen.
  dialogs_.answer = [&](wxDialog* dialog) {
    if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) chooser->SetPath(saved);
    return int(dynamic_cast<wxMessageDialog*>(dialog) != nullptr ? wxID_YES : wxID_OK);
  };
  wxCommandEvent load(wxEVT_MENU, ID_CONFIG_LOAD);
  load.SetEventObject(Frame());
  Frame()->ProcessWindowEvent(load);
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"W-1020"; }));
  qn_test::pump_a_little(200);
  const std::wstring highlighted = Highlighted();
  EXPECT_TRUE(highlighted.empty() || highlighted == L"W-1020") << ToNarrow(highlighted);

  WatchDialogs();
  PickInList(L"B-4060");
  EXPECT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"B-4060"; }));
}

// A page of search hits takes more lines of the picture grid than the list shows at once. Each fill shows it
// from its first line: the search, a page turned forward and back, and the search again after a hit of the
// second line was picked, which the list still highlights.
TEST_F(ConfiguringTest, EveryFillShowsTheListFromItsFirstLine) {
  // Four hits a page: a line of pictures and part of one more.
  EditCatalogue(R"(<pagesizeoffline id="20"/>)", R"(<pagesizeoffline id="4"/>)");
  ASSERT_TRUE(StartFresh());
  CVepReportControl* report = List()->GetReport();
  const auto pageButton = [this](int id) {
    return [this, id] {
      wxButton* button = List()->GetPageButton(id);
      Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    };
  };
  const auto linesHeight = [report] {
    int height = 0;
    for (int row = 0; row < report->GetRowCount(); ++row) height += report->GetCellRect(row, 0).height;
    return height;
  };

  Search(L"shaft", L"W-1020");
  ASSERT_EQ(List()->GetListMode(), CArticlePageManager::PictureGrid);
  ASSERT_GE(report->GetRowCount(), 2);
  ASSERT_GT(linesHeight(), report->GetClientSize().y) << "the hits fit the list: nothing to scroll past";
  const std::wstring secondLine = static_cast<CArticleListThumbnailXTPRecord*>(report->GetRow(1)->GetRecord())
                                      ->GetArticleNumberAt(0)
                                      .ToStdWstring();
  const struct {
    const char* fill;
    std::function<void()> run;
  } fills[] = {
      {"the search", [] {}},
      {"the next page", pageButton(CVepArticleView::NextPageId)},
      {"the previous page", pageButton(CVepArticleView::PreviousPageId)},
      {"the search after a hit of the second line was picked",
       [&] {
         PickInList(secondLine);
         ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == secondLine; }));
         Search(L"W-1020");
         Search(L"shaft", secondLine);
         EXPECT_EQ(Highlighted(), secondLine);
       }},
  };
  for (const auto& fill : fills) {
    SCOPED_TRACE(fill.fill);
    fill.run();
    qn_test::pump_a_little(200);
    EXPECT_EQ(report->GetVisibleRowsBegin(), 0u);
  }
  qn_test::save_shot(List(), "shell", "search_hits_from_the_first_line.png");
  EXPECT_TRUE(boxes_.empty());
}

// A search whose hits list the current article on a line out of sight still shows them from the first: the
// article stays highlighted where it is.
TEST_F(ConfiguringTest, ASearchShowsItsHitsFromTheFirstLineWhereverThePickedArticleIs) {
  ASSERT_TRUE(StartFresh());
  CVepReportControl* report = List()->GetReport();
  Search(L"a", L"W-2035");
  ASSERT_EQ(List()->GetListMode(), CArticlePageManager::PictureGrid);
  const int last = report->GetRowCount() - 1;
  ASSERT_GE(last, 2);
  report->ScrollToRow(static_cast<size_t>(last));
  ASSERT_TRUE(qn_test::pump_until([&] { return report->GetVisibleRowsBegin() > 0; }));
  PickInList(L"W-2035");
  ASSERT_TRUE(qn_test::pump_until([&] { return Document()->GetCurrentArticleNumber() == L"W-2035"; }));
  Search(L"W-1020");
  Search(L"a", L"W-2035");
  qn_test::pump_a_little(200);
  EXPECT_EQ(report->GetVisibleRowsBegin(), 0u);
  EXPECT_EQ(Highlighted(), L"W-2035");
  const wxRect picked = report->GetCellRect(report->GetFocusedRowIndex(), report->GetFocusedColumn());
  EXPECT_GE(picked.y, report->GetClientSize().y) << "the picked article's line is out of sight: nothing to show";
  EXPECT_TRUE(boxes_.empty());
}

// Texts that compose the program's name name it as the window's title does: the creator in the header of a bill
// saved after a fresh start, and the Help menu's About item in both languages.
TEST_F(ConfiguringTest, ComposedTextsNameTheProgram) {
  ASSERT_TRUE(StartFresh());
  const fs::path saved = tmp_.path() / "bill.xml";
  dialogs_.answer = [&](wxDialog* dialog) {
    if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) chooser->SetPath(saved.string());
    return int(wxID_OK);
  };
  wxCommandEvent save(wxEVT_MENU, ID_FILE_SAVE_AS);
  save.SetEventObject(Frame());
  Frame()->ProcessWindowEvent(save);
  const std::string bill = ReadText(saved);
  std::smatch creator;
  ASSERT_TRUE(std::regex_search(bill, creator, std::regex(R"re(<Creator name="([^"]*)")re"))) << bill;
  EXPECT_EQ(creator[1], "Demo Mechanics Configurator 2026.1");

  for (const auto& [language, title, about] :
       {std::tuple{100, "Demo Mechanics Configurator 2026.1", "About Demo Mechanics Configurator 2026.1"},
        std::tuple{106, "Demo-Mechanik-Konfigurator 2026.1", "Info \u00fcber Demo-Mechanik-Konfigurator 2026.1"}}) {
    SCOPED_TRACE(language);
    Helper()->SetLanguage(language);
    Frame()->UpdateCommandBarTexts();
    EXPECT_EQ(Frame()->GetTitle().utf8_string(), title);
    EXPECT_EQ(Frame()->GetMenuBar()->FindItem(ID_APP_ABOUT)->GetItemLabelText().utf8_string(), about);
  }
}

}  // namespace
