// The article list in a real window over the real document, our kernel library and the demo catalogue
// (with articles and texts of the test's own): a group's articles with the first one made current, the
// sub-group pictures, paging, prices hidden, the picture grid's columns, the search field and the
// out-of-order message.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/vep_article_view.h"
#include "configurator/views/vep_report_control.h"
#include "configurator/views/view_host.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/views/article_fixture.h"
#include "tests/configurator/views/gui_support.h"

namespace {

namespace fs = std::filesystem;
using qn_test::ArticleXml;

// Gives the view the fixture's helper and no QnHelper. The helper is held by reference, so the
// host must not outlive it.
class Host : public CVepViewHost {
 public:
  explicit Host(CGUIHelper& helper) : Helper(helper) {}
  CGUIHelper* GetGUIHelper() override { return &Helper; }
  qnHelper* GetQnHelper() override { return nullptr; }

 private:
  CGUIHelper& Helper;
};

// The document belongs to the fixture, while the view is a child of the frame and goes with it.
// The two pointers below are therefore plain and are not deleted here.
class ArticleView : public ::testing::Test {
 protected:
  // The XML files are patched first, then loaded. Language and price display are set before the
  // document and the view exist, so their first fill already uses them.
  void SetUp() override {
    qn_test::CopyDemoCatalogue(data);
    const fs::path xml = data / "XML";
    // 43 more articles in the plain shafts, so that the group lists 45 rows.
    std::string articles;
    std::string placements;
    // Makes W-9100 to W-9142 at positions 100 to 142. They sort behind W-1020 and W-1025, so row n
    // of the group, for n from 3, is W-9 followed by 97 + n.
    for (int index = 0; index < 43; ++index) {
      const std::string number = "W-9" + std::to_string(100 + index);
      articles += ArticleXml(number, std::string("9").append(std::to_string(index)), true, "N", "Extra shaft",
                             {{1, "shaft_plain@0"}, {2, "D=20|L=300|@0"}});
      placements += "      <artikeleinordnung artikelnr=\"" + number + "\" pgid=\"11\" sprache=\"100\" pos=\"" +
                    std::to_string(100 + index) + "\"/>\n";
    }
    qn_test::InsertBefore(xml / "Vep_XML_Artikel.xml", "  <group ", articles);
    // The new placements stand before that of W-1025 in the file. The list still shows W-1025
    // earlier, because the position decides and not the order in the XML.
    qn_test::InsertBefore(xml / "Vep_XML_PG.xml",
                          "      <artikeleinordnung artikelnr=\"W-1025\" pgid=\"11\" sprache=\"100\"", placements);
    // Only the status changes, from "N" to "O", which makes W-1025 the out-of-order article the
    // message tests need.
    qn_test::Replace(xml / "Vep_XML_Artikel.xml",
                     "<artikel artikelnr=\"W-1025\" ean=\"4012345000027\" aktiv=\"1\" mengeeinheit=\"1\" "
                     "berechnungsart=\"3\" eid=\"1\" status=\"N\"",
                     "<artikel artikelnr=\"W-1025\" ean=\"4012345000027\" aktiv=\"1\" mengeeinheit=\"1\" "
                     "berechnungsart=\"3\" eid=\"1\" status=\"O\"");
    // The added "%n" and "%x" must reach the user as they stand; only "%s" is to be replaced by
    // the article number.
    qn_test::Replace(xml / "Vep_XML_allgemein.xml", "text=\"This article is no longer available.\"",
                     "text=\"%n%x: %s is no longer available.\"");
    // Sets 20 rows a page, which cuts the 45 rows into three pages.
    qn_test::InsertBefore(xml / "Vep_XML_allgemein.xml", "  <largeartikelprevwidth",
                          "  <pagesizeoffline id=\"20\"/>\n");
    ASSERT_TRUE(app.helper.LoadCatalogue());
    app.helper.SetLanguage(100);
    app.helper.SetShowPrices(true);
    doc = std::make_unique<CVepViewer_Doc>(app);
    ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
    frame = new qn_test::RecordingMainFrame;
    frame->CreateStatusBar();
    view = new CVepArticleView(frame, doc.get(), &host);
    // The document has to know the view before the initial update, so that later selections reach
    // it.
    doc->AddView(view);
    view->OnInitialUpdate();
    frame->Show();
    qn_test::Pump();
  }
  // The view leaves the document first, because destroying the frame destroys the view as its
  // child and the document would keep a dangling pointer. wxWidgets deletes a destroyed frame
  // later, from the event loop, so the events are pumped once more.
  void TearDown() override {
    doc->RemoveView(view);
    frame->Destroy();
    qn_test::Pump();
  }

  CProductgroup* Group(int id) { return app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(id); }
  CVepReportControl* Report() { return view->GetReport(); }
  // Asks the document, not the view. The view has a current number of its own, and some tests
  // compare the two.
  std::string Current() { return platform::wide_to_utf8(doc->GetCurrentArticleNumber()); }
  std::string Label(wxStaticText* label) { return label->GetLabel().utf8_string(); }
  bool Enabled(int id) { return view->GetPageButton(id)->IsEnabled(); }
  // Lists the record items behind the visible columns. A hidden column shows as a gap in the
  // numbers, which proves that the remaining columns still point at their own items.
  std::vector<int> ColumnItems() {
    std::vector<int> items;
    for (int index = 0; index < Report()->GetColumnCount(); ++index) {
      const CVepReportColumn* column = Report()->GetColumnAt(index);
      if (column->visible) items.push_back(column->itemIndex);
    }
    return items;
  }
  // The three bearings of group 32 in a picture grid 340 pixels wide with pictures of 120 x 90.
  void ShowBearingsAsPictures() {
    doc->SelectProductgroup(Group(32), true);
    // The view is made wider by the report's margin on both sides; the report itself is then set
    // to exactly 340 pixels.
    view->SetSize(340 + 2 * Report()->GetPosition().x, 300);
    qn_test::Pump();
    view->GetPageManager().SetLargeSize(120, 90);
    Report()->SetSize(wxSize(340, Report()->GetSize().y));
    // Captions in a tiny font: the pictures' width decides the tiles.
    Report()->SetFont(wxFontInfo(2));
    // Comes last, so that the grid is laid out with the picture size, report width and font set
    // above.
    view->SetListMode(CArticlePageManager::PictureGrid);
    qn_test::Pump();
  }
  // Sends a left press at the middle of the cell straight to the report's handler, so the test
  // does not depend on the real mouse or on the window being in front.
  void Click(int row, int column) {
    const wxRect cell = Report()->GetCellRect(row, column);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    down.SetEventObject(Report());
    Report()->GetEventHandler()->ProcessEvent(down);
    qn_test::Pump();
  }

  qn_test::scoped_tmpdir tmp;
  const fs::path data = tmp.path() / "data";
  // Declared before the host and the document, which both refer to it, and so destroyed after
  // them.
  qn_test::test_app app{data, nullptr};
  Host host{app.helper};
  std::unique_ptr<CVepViewer_Doc> doc;
  qn_test::RecordingMainFrame* frame = nullptr;
  CVepArticleView* view = nullptr;
};

TEST_F(ArticleView, AGroupListsItsArticlesAndMakesTheFirstCurrent) {
  view->SetListMode(CArticlePageManager::SmallPictures);
  // Forgets the calls made while the window was set up; what is found below comes from selecting
  // the group.
  frame->calls.clear();
  doc->SelectProductgroup(Group(11), true);
  qn_test::Pump();
  EXPECT_EQ(Current(), "W-1020");
  EXPECT_NE(frame->calls.find("ShowArticleList1;"), std::string::npos) << frame->calls;
  EXPECT_NE(frame->calls.find("RefreshPreviews;RefreshConfigView;"), std::string::npos) << frame->calls;
  EXPECT_EQ(Report()->GetRowCount(), 20);
  EXPECT_EQ(Label(view->GetPageLabel()), "1 / 3");
  EXPECT_EQ(Label(view->GetCountLabel()), "Articles found :  45");
  EXPECT_FALSE(Enabled(CVepArticleView::FirstPageId));
  EXPECT_FALSE(Enabled(CVepArticleView::PreviousPageId));
  EXPECT_TRUE(Enabled(CVepArticleView::NextPageId));
  EXPECT_TRUE(Enabled(CVepArticleView::LastPageId));
  // Item 0 is the picture, 1 the number, and 2 to 6 are the five layout values, with the price
  // last.
  EXPECT_EQ(ColumnItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Report()->GetColumn(6)->alignment, wxALIGN_RIGHT) << "the price column is right-aligned";
  EXPECT_EQ(Report()->GetColumn(6)->caption, "Price");
  ASSERT_FALSE(Report()->GetRecords().empty());
  auto* first = dynamic_cast<CArticleListXTPRecord*>(Report()->GetRecords().front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetArticleNumber(), "W-1020");
  EXPECT_EQ(first->GetItem(6)->GetCaption(), "On request") << "the price under the price column";
  qn_test::SaveShot(view, "article_list_mode2.png");

  // The last page, then a row focused with the keys: its article becomes current.
  frame->calls.clear();
  // The button's event is passed to it directly, without a mouse click.
  wxCommandEvent last(wxEVT_BUTTON, CVepArticleView::LastPageId);
  view->GetPageButton(CVepArticleView::LastPageId)->Command(last);
  qn_test::Pump();
  EXPECT_EQ(Label(view->GetPageLabel()), "3 / 3");
  EXPECT_EQ(Report()->GetRowCount(), 5);
  EXPECT_FALSE(Enabled(CVepArticleView::NextPageId));
  EXPECT_TRUE(Enabled(CVepArticleView::FirstPageId));
  // Page three starts at row 41, which is W-9138; two rows further down is W-9140.
  EXPECT_EQ(Current(), "W-9138") << "paging makes the page's first article current";
  Report()->SetFocusedRow(2);
  qn_test::Pump();
  EXPECT_EQ(Current(), "W-9140");
  // The same article again: nothing happens.
  frame->calls.clear();
  // The lower-case spelling means the same article, so the frame must receive no call.
  view->SelectArticleByNumber(L"w-9140");
  EXPECT_EQ(frame->calls, "");
}

TEST_F(ArticleView, ListModesAndHiddenPrices) {
  doc->SelectProductgroup(Group(32), true);
  qn_test::Pump();
  view->SetListMode(CArticlePageManager::TextList);
  qn_test::Pump();
  EXPECT_EQ(ColumnItems(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "mode 1 hides the picture column";
  qn_test::SaveShot(view, "article_list_mode1.png");

  app.helper.SetShowPrices(false);
  // The list is filled again so that the changed price setting takes effect on the columns.
  view->FillList();
  EXPECT_EQ(ColumnItems(), (std::vector<int>{1, 2, 3, 4, 5})) << "no price column";
  ASSERT_FALSE(Report()->GetRecords().empty());
  auto* first = dynamic_cast<CArticleListXTPRecord*>(Report()->GetRecords().front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetArticleNumber(), "L-6204");
  // The layout order is 24, 3, 8, 10, 20 and the values start at item 2, so type 10 is item 5 and
  // the price, type 20, is item 6. Removing the price item together with its column would break
  // that fixed count.
  EXPECT_EQ(first->GetItem(5)->GetCaption(), "100Cr6") << "the material stays under its own column";
  EXPECT_EQ(first->GetItem(6)->GetCaption(), "8.90 EUR/pc") << "the price item is kept, only not shown";
}

TEST_F(ArticleView, ThePictureGridFitsItsColumnsAndAClickChoosesThePicture) {
  ShowBearingsAsPictures();
  // Two columns of 150 pixels in 340 (the exact rule is the next test's); the three bearings take two lines.
  ASSERT_EQ(view->GetGridColumns(), 2);
  ASSERT_EQ(Report()->GetRowCount(), 2);
  view->GetPageManager().SetLargeSize(64, 64);

  frame->calls.clear();
  // Row 0, column 1 is the second picture of the group. The same click again must leave the choice
  // as it is.
  Click(0, 1);
  EXPECT_EQ(Current(), "L-6205");
  Click(0, 1);
  EXPECT_EQ(Current(), "L-6205");
  qn_test::SaveShot(view, "article_list_mode3.png");
}

TEST_F(ArticleView, GridColumnsFromTheReportWidth) {
  struct Case {
    int reportWidth;
    int preview;
    int columns;
    int width;
  };
  // In the first case a tile of 150 fits twice into 340. The one-column widths agree with the
  // report width less 40: 200 gives 160, 100 would give 60 and is raised to the preview's 120, and
  // 30 would fall below zero and is raised to 1. A preview width of 0 ends in one column too.
  for (const Case& c : {Case{340, 120, 2, 150}, Case{200, 120, 1, 160}, Case{100, 120, 1, 120}, Case{200, 0, 1, 160},
                        Case{30, 0, 1, 1}}) {
    SCOPED_TRACE(c.reportWidth);
    Report()->SetFont(wxFontInfo(2));  // the pictures' width decides
    view->GetPageManager().SetLargeSize(c.preview, 90);
    view->GetPageManager().SetListMode(CArticlePageManager::PictureGrid);
    Report()->SetClientSize(c.reportWidth, 200);
    // Fills the list after the font, picture size, mode and report width are in place, because the
    // columns follow from these together.
    view->FillList();
    EXPECT_EQ(view->GetGridColumns(), c.columns);
    EXPECT_EQ(Report()->GetColumnCount(), c.columns);
    EXPECT_EQ(Report()->GetColumnAt(0)->width, c.width);
  }
}

// A tile's caption is the number, the name and the dimensions, each phrase whole on a line of its own in
// the width the grid gives the tile: "Stepped shaft 30/25 mm" over "Collar Ø30 mm", never broken
// inside "30/25 mm".
TEST_F(ArticleView, TileCaptionsKeepTheNameAndTheDimensionsWhole) {
  doc->SelectProductgroup(Group(12), true);
  qn_test::Pump();
  view->GetPageManager().SetLargeSize(64, 64);  // the captions decide the tiles' width
  Report()->SetClientSize(900, 400);
  view->SetListMode(CArticlePageManager::PictureGrid);
  qn_test::Pump();
  // Measures with the font the report paints with; another font would give other line breaks than
  // the user sees.
  wxClientDC dc(Report());
  dc.SetFont(Report()->GetPaintManager()->Font);
  bool stepped = false;
  for (const auto& record : Report()->GetRecords()) {
    for (int column = 0; column < record->GetItemCount(); ++column) {
      const wxString caption = record->GetItem(column)->GetCaption();
      // The last line of the grid is padded with empty items, which have nothing to wrap.
      if (caption.empty()) continue;
      SCOPED_TRACE(caption.utf8_string());
      // WrapCaption gets the column's width less 4 pixels. If it returns the caption unchanged, no
      // line had to be broken or cut.
      const wxString shown = WrapCaption(dc, caption, Report()->GetColumn(column)->width - 4);
      EXPECT_EQ(shown, caption) << "a phrase broken or cut";
      if (caption.StartsWith("W-2030")) {
        stepped = true;
        // The '\0' switches off wxSplit's escape character, so a backslash would count as ordinary
        // text. The Ø is written as a code point to keep the source independent of its encoding.
        EXPECT_EQ(wxSplit(shown, '\n', '\0'),
                  wxSplit(wxString::FromUTF8("W-2030\nStepped shaft 30/25 mm\nCollar \u00d830 mm"), '\n', '\0'));
      }
    }
  }
  // Without this check the loop would also pass on an empty grid or one without W-2030.
  EXPECT_TRUE(stepped) << "W-2030 not in the grid";
  qn_test::SaveShot(view, "article_list_tile_captions.png");
}

TEST_F(ArticleView, SubGroupPicturesSelectTheGroupInTheTree) {
  doc->SelectProductgroup(Group(2), true);
  qn_test::Pump();
  EXPECT_EQ(view->GetPageManager().GetDisplayMode(), CArticlePageManager::SubGroups);
  EXPECT_EQ(Label(view->GetCountLabel()), "");
  EXPECT_NE(frame->calls.find("ShowArticleList1;"), std::string::npos) << "the list shows the pictures";
  // The two sub-groups, 21 and 22, stand side by side on one line.
  ASSERT_EQ(Report()->GetRowCount(), 1);
  qn_test::SaveShot(view, "article_list_subgroups.png");
  frame->calls.clear();
  Click(0, 1);
  // A click on a sub-group's picture asks the frame for that group, here 22 in the second column,
  // and the exact comparison rules out further calls.
  EXPECT_EQ(frame->calls, "SelectProductgroup22;");
}

TEST_F(ArticleView, EnterInTheSearchFieldSearchesAndAnOutOfOrderArticleWarnsFirst) {
  // Collects the message texts, so the test can tell when a warning was given and how many there
  // were.
  qn_test::ScopedMessages messages;
  view->SetListMode(CArticlePageManager::TextList);
  const std::string before = Current();
  view->GetSearchEdit()->SetFocus();
  // ChangeValue sends no text event, so the search must come from the Enter event below.
  view->GetSearchEdit()->ChangeValue("w-102");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, CVepArticleView::SearchEditId);
  enter.SetEventObject(view->GetSearchEdit());
  view->GetSearchEdit()->GetEventHandler()->ProcessEvent(enter);
  qn_test::Pump();
  EXPECT_TRUE(view->IsSearched());
  // "w-102" is part of both W-1020 and W-1025, whatever the case.
  EXPECT_EQ(Label(view->GetCountLabel()), "Articles found :  2");
  // The search lists its hits; the article current before stays current until the user picks a hit.
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(frame->calls.find("SelectArticle("), std::string::npos);
  Report()->SetFocusedRow(0);
  qn_test::Pump();
  EXPECT_EQ(Current(), "W-1020");
  EXPECT_NE(frame->calls.find("SelectArticle(W-1020);"), std::string::npos)
      << "a searched article is shown in the tree";
  EXPECT_TRUE(messages.texts().empty());

  // The second hit is W-1025, the article out of order. The message appears once, and the article
  // becomes current all the same.
  Report()->SetFocusedRow(1);
  qn_test::Pump();
  ASSERT_EQ(messages.texts().size(), 1u);
  // The number has replaced "%s", while "%n" and "%x" are still plain text.
  EXPECT_EQ(platform::wide_to_utf8(messages.texts()[0]), "%n%x: W-1025 is no longer available.");
  EXPECT_EQ(Current(), "W-1025");
}

TEST_F(ArticleView, TheBillDialogsListAGroupWithTheirArticleAndThePartsFlagFollowsIt) {
  // The entry's own article becomes current and stays selected, not the group's first one; the document,
  // which has it current already with the entry's answers, keeps them. (W-1025 is out of order here.)
  qn_test::ScopedMessages messages;
  view->SetListMode(CArticlePageManager::TextList);
  doc->SelectProductgroupFromList(Group(11), L"W-1025", false);
  // A length that the test chose itself: if the article were selected anew, this answer would be
  // lost and the later check would show it.
  ASSERT_TRUE(doc->ApplyAnswersText(L"D=25|L=1234|", true));
  ASSERT_EQ(qn_test::AnswerOf(*doc, L"Length"), L"1234");
  view->SearchArticles(Group(11), L"W-1025");
  EXPECT_EQ(view->GetCurrentArticleNumber(), L"W-1025");
  EXPECT_EQ(Current(), "W-1025");
  EXPECT_EQ(qn_test::AnswerOf(*doc, L"Length"), L"1234") << "the entry's answers stay";
  ASSERT_NE(Report()->GetFocusedRow(), nullptr);
  auto* row = dynamic_cast<CArticleListXTPRecord*>(Report()->GetFocusedRow()->GetRecord());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetArticleNumber(), "W-1025");
  // One message in total, counted over the document's own selection and the view's search
  // together.
  EXPECT_EQ(messages.texts().size(), 1u) << "the out-of-order hint, as for any pick of the article";
  EXPECT_FALSE(view->GetListFlag());
  // An article on a later page: the list turns to that page.
  view->SearchArticles(Group(11), L"W-9140");
  EXPECT_EQ(Current(), "W-9140");
  EXPECT_EQ(Label(view->GetPageLabel()), "3 / 3");
  view->SearchArticles(Group(11), L"W-1020");
  EXPECT_TRUE(view->GetListFlag());
  view->SearchArticles(Group(12), L"W-2030");
  EXPECT_EQ(view->GetCurrentArticleNumber(), L"W-2030");
  EXPECT_FALSE(view->GetListFlag()) << "an article without a parts group clears the flag";
  // The flag must follow a plain selection within the listed articles as well, in both directions:
  // on for W-1020, off for W-1025.
  view->SelectArticleByNumber(L"W-1020");
  EXPECT_TRUE(view->GetListFlag());
  view->SelectArticleByNumber(L"W-1025");
  EXPECT_FALSE(view->GetListFlag());
}

// The current article is drawn selected: its row in the text list, only its own picture in the grid.
TEST_F(ArticleView, TheCurrentArticleIsDrawnSelected) {
  const CVepRecordPaintManager& paint = view->GetPaintManager();
  view->SetListMode(CArticlePageManager::TextList);
  doc->SelectProductgroup(Group(11), true);
  qn_test::Pump();
  ASSERT_EQ(Current(), "W-1020");
  EXPECT_EQ(Report()->GetFocusedRowIndex(), 0);
  EXPECT_EQ(Report()->GetCellMetrics(0, 1).back, paint.HighlightColour);
  EXPECT_EQ(Report()->GetCellMetrics(0, 1).text, paint.HighlightTextColour);
  EXPECT_EQ(Report()->GetCellMetrics(1, 1).back, paint.BackColour);
  Report()->SetFocusedRow(2);
  qn_test::Pump();
  // The highlight has to move: the new row gets it and the old one returns to the normal
  // background.
  EXPECT_EQ(Report()->GetCellMetrics(2, 1).back, paint.HighlightColour);
  EXPECT_EQ(Report()->GetCellMetrics(0, 1).back, paint.BackColour);
  qn_test::SaveShot(view, "article_list_selected_row.png");

  ShowBearingsAsPictures();
  ASSERT_EQ(view->GetGridColumns(), 2);
  // Names the cells whose background is not the normal one, as "row,column". It also visits the
  // empty cell behind the third bearing, so a highlight there would be noticed. The two columns
  // are fixed here, hence the check of the grid just above.
  const auto selected = [&] {
    std::vector<std::string> cells;
    for (int row = 0; row < Report()->GetRowCount(); ++row)
      for (int column = 0; column < 2; ++column)
        if (Report()->GetCellMetrics(row, column).back != paint.BackColour)
          cells.push_back(std::to_string(row) + "," + std::to_string(column));
    return cells;
  };
  EXPECT_EQ(selected(), std::vector<std::string>{"0,0"}) << "the page's first picture is the current article";
  Click(0, 1);
  EXPECT_EQ(Current(), "L-6205");
  EXPECT_EQ(selected(), std::vector<std::string>{"0,1"});
  // In the grid the chosen picture has the colour of a focused cell, not the row highlight of the
  // text list.
  EXPECT_EQ(Report()->GetCellMetrics(0, 1).back, paint.FocusedCellColour);
  Click(1, 0);
  EXPECT_EQ(selected(), std::vector<std::string>{"1,0"});
  qn_test::SaveShot(view, "article_list_selected_picture.png");
}

// A start by article number: the document has configured the article; the list shows it alone, selected,
// and does not make the document select it again.
TEST_F(ArticleView, AStartByArticleNumberListsThatArticleAlone) {
  const fs::path start = tmp.path() / "start.xml";
  qn_test::WriteText(start, "<StartOptions/>");
  // The reader ignores the path and the file's content and fills in the request itself: start type
  // 3 with the number W-1025. It has to be set before LoadStartOptions, which uses it.
  app.helper.SetStartOptionsReader([](const std::string&, CGUIExternalStart& request, std::string*) {
    request.SetStartType(3);
    request.SetArticleNumber(L"W-1025");
    return true;
  });
  ASSERT_TRUE(app.helper.LoadStartOptions(start.wstring()));
  // The document has the article before the list is shown, as at a real start. The calls this
  // causes are cleared next, so whatever is recorded afterwards comes from ShowStartArticle.
  doc->SelectArticle(L"W-1025", true);
  frame->calls.clear();
  view->ShowStartArticle();
  qn_test::Pump();
  EXPECT_EQ(Label(view->GetPageLabel()), "1 / 1");
  EXPECT_EQ(Label(view->GetCountLabel()), "Articles found :  1");
  ASSERT_EQ(Report()->GetRowCount(), 1);
  EXPECT_EQ(Report()->GetFocusedRowIndex(), 0);
  EXPECT_EQ(view->GetCurrentArticleNumber(), L"W-1025");
  EXPECT_EQ(frame->calls, "") << "the document is not asked to select the article again";
  qn_test::SaveShot(view, "article_list_start_article.png");
}

}  // namespace
