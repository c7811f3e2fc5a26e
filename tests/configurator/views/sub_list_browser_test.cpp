// The graphical-selection page over the configuration view's report presentation of the demo flange: its
// paging, and choices that become the question's answer through the report's value-changed notification,
// also after the answer has refilled the report.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/views/question_records.h"
#include "configurator/views/sub_list_browser_dlg.h"
#include "configurator/views/vep_config_view.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/views/article_fixture.h"
#include "tests/configurator/views/gui_support.h"

namespace {

namespace fs = std::filesystem;

// Lends the view the GUI and kernel helpers of the fixture's test_app. It keeps only a reference,
// so the test_app must outlive it.
class Host : public CVepViewHost {
 public:
  explicit Host(qn_test::test_app& app) : App(app) {}
  CGUIHelper* GetGUIHelper() override { return &App.helper; }
  qnHelper* GetQnHelper() override { return &App.qn; }

 private:
  qn_test::test_app& App;
};

// The frame, the view and the page are plain pointers because wxWidgets deletes child windows with
// their parent; destroying the frame ends all three.
class SubListBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    qn_test::CopyFlangeCatalogue(data);
    // A fatal assertion inside the helper only returns from the helper. The macro ends SetUp as
    // well, so no document is made over a catalogue that failed to load.
    ASSERT_NO_FATAL_FAILURE(qn_test::LoadFlangeCatalogue(app.helper));
    doc = std::make_unique<CVepViewer_Doc>(app);
    ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
    frame = new wxFrame(nullptr, wxID_ANY, "selection", wxDefaultPosition, wxSize(900, 500));
    view = new CQuantrelViewer_ORUView(frame, doc.get(), &host);
    view->SetSize(0, 0, 450, 450);
    page = new CSubListBrowserDlg(frame);
    page->SetSize(460, 0, 420, 450);
    page->SetGUIHelper(&app.helper);
    frame->Show();
    // The mode is chosen before OnInitialUpdate, and the flange is selected before FillQuestions,
    // which gives the report the records that Face() searches.
    view->SetPresentationMode(CVep_ConfigView::ReportMode);
    view->OnInitialUpdate();
    doc->SelectProductgroupFromList(app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(21), L"F-3050",
                                    false);
    view->FillQuestions(0, 0, 0);
    qn_test::Pump();
  }
  void TearDown() override {
    // Destroy on a top-level window only queues the deletion. Pumping afterwards lets it happen
    // while the document and host still exist.
    frame->Destroy();
    qn_test::Pump();
  }

  // The face question's record among the report's records, at any depth.
  qnDataFieldXTPRecord* Face() {
    // A lambda cannot name itself, so it receives itself as an argument; the recursion also needs
    // the return type written out. The search goes depth first and the first match wins.
    auto find = [](auto& self, const std::vector<std::unique_ptr<CVepReportRecord>>& records) -> qnDataFieldXTPRecord* {
      for (const auto& record : records) {
        auto* question = dynamic_cast<qnDataFieldXTPRecord*>(record.get());
        if (question != nullptr && dynamic_cast<CVepImageListItem*>(question->GetAnswerItem()) != nullptr)
          return question;
        if (qnDataFieldXTPRecord* child = self(self, record->GetChildren())) return child;
      }
      return nullptr;
    };
    return find(find, view->GetReportControl()->GetRecords());
  }
  // What the main window does when the user opens the face question's picture item.
  void Open() {
    qnDataFieldXTPRecord* face = Face();
    ASSERT_NE(face, nullptr);
    auto* item = dynamic_cast<CVepImageListItem*>(face->GetAnswerItem());
    page->SetRecord(face);
    page->SetCaption(face->GetQuestionCaption().ToStdWstring());
    page->SetCurrentValue(item->GetSelectedCaption().ToStdWstring());
    page->SetImageList(item->GetImages());
    page->SetCaptions(item->GetCaptions());
    page->RefreshPage();
    // A choice needs the record item, its arguments and the report. The paging test leaves these
    // calls out, and there a choice changes nothing.
    page->SetRecordItem(item);
    page->SetItemArgs(view->GetReportControl(), 0, item->GetIndex());
    page->SetReportControl(view->GetReportControl());
  }
  // Reads the document and not the report, so a match shows that the choice has travelled all the
  // way.
  std::wstring Answer(const std::wstring& question) { return qn_test::AnswerOf(*doc, question); }

  // Declaration order matters: data is built from tmp, app from data and host from app, and
  // destruction runs the other way round.
  qn_test::scoped_tmpdir tmp;
  const fs::path data = tmp.path() / "data";
  qn_test::test_app app{data, nullptr};
  Host host{app};
  std::unique_ptr<CVepViewer_Doc> doc;
  wxFrame* frame = nullptr;
  CQuantrelViewer_ORUView* view = nullptr;
  CSubListBrowserDlg* page = nullptr;
};

TEST_F(SubListBrowser, AChoiceSetsTheAnswerAlsoAfterTheReportWasRefilled) {
  Open();
  EXPECT_EQ(page->GetList()->GetItemCount(), 2);
  EXPECT_EQ(Answer(L"Face"), L"Raised face");
  // The pointer serves only for comparison. A refill makes new records, so an unchanged address
  // means that no answer was sent.
  qnDataFieldXTPRecord* before = Face();
  page->Choose(L"Raised face");
  EXPECT_EQ(Face(), before) << "the current answer again sends nothing";
  page->Choose(L"Flat face");
  qn_test::Pump();
  EXPECT_EQ(Answer(L"Face"), L"Flat face");
  // The answer refilled the report; the page finds the question's new record by its index.
  page->Choose(L"raised FACE");
  // The caption was matched without regard to case, and the answer takes the catalogue's spelling,
  // not the typed one.
  qn_test::Pump();
  EXPECT_EQ(Answer(L"Face"), L"Raised face");
  page->Choose(L"Not a caption");
  EXPECT_EQ(Answer(L"Face"), L"Raised face");
  qn_test::SaveShot(page, "sub_list_page.png");
}

// Ten captions at four to a page make pages of 4, 4 and 2. The caption c7 has index 6, so it lies
// on page 6 / 4 = 1, shown as 2, in row 6 % 4 = 2.
TEST_F(SubListBrowser, PagesOfPicturesWithTheirButtons) {
  std::vector<std::wstring> captions;
  for (int index = 1; index <= 10; ++index) captions.push_back(L"c" + std::to_wstring(index));
  page->SetPageSize(4);
  page->SetCaptions(captions);
  page->SetCurrentValue(L"C7");
  page->RefreshPage();
  EXPECT_EQ(page->GetPageLabel()->GetLabel(), "Page 2  /  3");
  EXPECT_EQ(page->GetList()->GetItemCount(), 4);
  EXPECT_EQ(page->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2) << "c7 selected";
  EXPECT_TRUE(page->GetButton(CSubListBrowserDlg::NextId)->IsEnabled());
  EXPECT_TRUE(page->GetButton(CSubListBrowserDlg::PreviousId)->IsEnabled());
  // Paging redraws the list by itself, with no RefreshPage call; the last page holds c9 and c10.
  page->GetHelper().NextPage();
  EXPECT_EQ(page->GetList()->GetItemCount(), 2);
  EXPECT_FALSE(page->GetButton(CSubListBrowserDlg::NextId)->IsEnabled());
  // Without a question nothing is answered.
  page->Choose(L"c9");
  EXPECT_EQ(page->GetHelper().m_selectedText, L"C7");
}

}  // namespace
