// The configuration view in a real window over the real document, our kernel library and the demo
// catalogue beside the programs: the demo flange in the grid, answers typed into it going to the
// document and back, what the main frame is asked to do, and the refills' expanded states.
#include "configurator/views/vep_config_view.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/notify_class_helper.h"
#include "configurator/views/property_grid_items.h"
#include "configurator/views/question_records.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/views/article_fixture.h"
#include "tests/configurator/views/gui_support.h"
#include "tests/outside/kernel_library/model/model_builder.h"

namespace {

namespace fs = std::filesystem;

class RecordingFrame : public CVepViewFrame {
 public:
  void RefreshPreviews() override { calls += "RefreshPreviews;"; }
  void ShowHelpPicture(const std::wstring& name) override {
    calls += "ShowHelpPicture(" + platform::wide_to_utf8(name) + ");";
  }
  std::string calls;
};

class RecordingHost : public CVepViewHost {
 public:
  explicit RecordingHost(qn_test::test_app& app) : App(app) {}
  CGUIHelper* GetGUIHelper() override { return helper != nullptr ? helper : &App.helper; }
  qnHelper* GetQnHelper() override { return &App.qn; }
  CVepViewFrame* GetMainFrame() override { return &frame; }
  RecordingFrame frame;
  CGUIHelper* helper = nullptr;

 private:
  qn_test::test_app& App;
};

// The demo catalogue beside the programs, copied with its models into a data folder of the test's own.
// The flange lists its face pictures as answer pictures (list 1); the catalogue lets choices show
// those where their "_qnb.png" previews exist, as the program's start-up sets the flag.
// A helper whose start request carries an assembler, as an edition's does.
class AssemblerHelper : public CGUIHelper {
 public:
  using CGUIHelper::CGUIHelper;
  CGUIExternalStart* CreateExternalStart() override {
    class Start : public CGUIExternalStart {
     public:
      Start() { SetAssembler(std::make_unique<CVepAssembler>()); }
    };
    return AdoptExternalStart(std::make_unique<Start>());
  }
};

class ConfigView : public ::testing::Test {
 protected:
  void SetUp() override {
    qn_test::CopyFlangeCatalogue(data);
    ASSERT_NO_FATAL_FAILURE(qn_test::LoadFlangeCatalogue(app.helper));
    doc = std::make_unique<CVepViewer_Doc>(app);
    ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
    frame = new wxFrame(nullptr, wxID_ANY, "configuration", wxDefaultPosition, wxSize(520, 400));
    view = new CQuantrelViewer_ORUView(frame, doc.get(), &host);
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    qn_test::Pump();
  }

  void ShowFlange(int mode = CVep_ConfigView::PropertyGridMode) {
    view->SetPresentationMode(mode);
    view->OnInitialUpdate();
    CProductgroup* group = app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(21);
    ASSERT_NE(group, nullptr);
    doc->SelectProductgroupFromList(group, L"F-3050", false);
    ASSERT_GT(doc->GetQuestionCount(), 0);
    view->FillQuestions(0, 0, 0);
    view->SetSize(frame->GetClientSize());
    qn_test::Pump();
  }
  wxPropertyGrid* Grid() { return view->GetPropertyGrid(); }
  wxPGProperty* Item(const wxString& label) {
    for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
      if ((*it)->GetLabel() == label) return *it;
    }
    return nullptr;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
      const wxPGProperty* item = *it;
      std::string row =
          std::string(item->GetLabel().utf8_str()) + "=" + std::string(item->GetValueAsString().utf8_str());
      if (item->GetParent() != Grid()->GetRoot()) row = "  " + row;
      if (dynamic_cast<const qnPropertyGridItemGraphicalSelection*>(item) != nullptr) row += " (pictures)";
      if (item->IsCategory()) row += item->IsExpanded() ? " (open)" : " (shut)";
      rows.push_back(row);
    }
    return rows;
  }
  std::wstring Answer(const std::wstring& question) { return qn_test::AnswerOf(*doc, question); }
  // As the user's edit: the grid takes the value and sends its change event.
  void Choose(const wxString& label, long entry) {
    wxPGProperty* item = Item(label);
    ASSERT_NE(item, nullptr) << label;
    Grid()->ChangePropertyValue(item, entry);
    qn_test::Pump();
  }
  void SendGridEvent(wxEventType type, wxPGProperty* item) {
    wxPropertyGridEvent event(type, Grid()->GetId());
    event.SetProperty(item);
    event.SetEventObject(Grid());
    Grid()->GetEventHandler()->ProcessEvent(event);
  }
  std::string RidPicture() const { return (data / "CAD" / "pictures" / "flange_rf.png").string(); }

  qn_test::scoped_tmpdir tmp;
  const fs::path data = tmp.path() / "data";
  qn_test::test_app app{data, nullptr};
  RecordingHost host{app};
  std::unique_ptr<CVepViewer_Doc> doc;
  wxFrame* frame = nullptr;
  CVep_ConfigView* view = nullptr;
};

TEST_F(ConfigView, ShowsTheDemoFlange) {
  ShowFlange();
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(view->GetReportControl(), nullptr);
  EXPECT_EQ(Grid()->GetId(), CVep_ConfigView::PropertyGridId);
  EXPECT_FALSE(view->GetWindowTitle().IsEmpty());
  // The switches before "InternalParameters" steer the document; headings are at the top level.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Nominal size=50", "Pressure rating=16", "Sealing face= (open)",
                                              "  Face=Raised face (pictures)"}));
  EXPECT_EQ(doc->GetConfigViewValue(), 1);
  EXPECT_EQ(doc->GetConfigViewValue2(), 1);
  auto* face = dynamic_cast<qnPropertyGridItemGraphicalSelection*>(Item("Face"));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(face->GetClientData()), 9);
  EXPECT_TRUE(face->GetPicture(0).IsOk());
  EXPECT_TRUE(face->GetPicture(1).IsOk());
  EXPECT_EQ(face->GetImageWidth(), 64);              // the catalogue's picture cell
  EXPECT_TRUE(face->GetCell(0).GetBitmap().IsOk());  // the information sign: it has a help picture
  EXPECT_EQ(Item("Sealing face")->GetCell(1).GetBgCol(), wxColour(192, 192, 192));
  EXPECT_GT(qn_test::SaveShot(Grid(), "config_view_flange.png"), 1000);
}

// A repaint of part of the grid, as when a dialog or a menu over it closes, leaves the heading band as a
// whole repaint draws it: no seam where the covered part ended.
TEST_F(ConfigView, APartialRepaintLeavesTheHeadingBandWhole) {
  ShowFlange();
  wxPGProperty* heading = Item("Sealing face");
  ASSERT_NE(heading, nullptr);
  const wxRect band = Grid()->GetPropertyRect(heading, heading);
  ASSERT_GT(band.height, 2);
  const int width = Grid()->GetClientSize().x;
  // The band's rows as the screen shows them, once the grid has painted after `refresh`.
  const auto shown = [&](const std::function<void()>& refresh) {
    qn_test::paint_watch watch(Grid());
    refresh();
    EXPECT_TRUE(qn_test::pump_until([&] { return watch.count > 0; }, 5));
    qn_test::pump_a_little(50);
    wxBitmap bitmap(width, band.height);
    {
      wxClientDC source(Grid());
      wxMemoryDC target(bitmap);
      target.Blit(0, 0, width, band.height, &source, 0, band.y);
    }
    return bitmap.ConvertToImage();
  };
  const wxImage whole = shown([&] { Grid()->Refresh(); });
  for (int edge : {width / 3, width * 2 / 3}) {
    SCOPED_TRACE(edge);
    const wxImage after = shown([&] { Grid()->RefreshRect(wxRect(0, band.y - 4, edge, band.height + 8)); });
    ASSERT_TRUE(after.IsOk() && whole.IsOk());
    long differing = 0;
    for (int y = 0; y < whole.GetHeight(); ++y)
      for (int x = 0; x < whole.GetWidth(); ++x)
        differing += whole.GetRed(x, y) != after.GetRed(x, y) || whole.GetGreen(x, y) != after.GetGreen(x, y) ||
                     whole.GetBlue(x, y) != after.GetBlue(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// A part whose bore is there only when asked for: its bore asks a depth of its own, so choosing a bore
// makes a question appear in the refilled grid, and taking it away makes it go again.
TEST_F(ConfigView, AnAnswerThatAddsAPartMakesItsQuestionAppear) {
  qn_model::save_value_table(data / "CAD" / "bored.qnv", {"S", "Bore"},
                             {{qn_model::value(1), qn_model::asked(0, 0, 1)}});
  qn_model::part_builder part("bored.qnv");
  part.variable("S", 0).variable("Bore", 0);
  part.feature("bore", "cylinder", {qn_model::number("d", 10)}, {}, -1, "Bore>0", true);
  part.save(data / "CAD" / "bored.qn3");
  ShowFlange();  // the flanges' product group stays current
  ASSERT_TRUE(doc->LoadModel(L"bored", L"", true));
  view->FillQuestions(0, 0, 0);
  qn_test::Pump();
  // The value table's column asks without a caption of its own: found by its full name.
  const auto bore = [&] {
    qnQuestAnswItem item;
    qn_wstring name;
    for (int index = 0; doc->GetQuestion(index, item); ++index)
      if (item.get_full_name(name, true), platform::utf16_to_wide(name.c_str()) == L"vt.Bore")
        return std::pair{index, platform::utf16_to_wide(item.get_answer_text(true).c_str())};
    return std::pair{-1, std::wstring()};
  };
  const auto boreItem = [&]() -> wxPGProperty* {
    for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
      if (reinterpret_cast<std::intptr_t>((*it)->GetClientData()) == bore().first) return *it;
    return nullptr;
  };
  const std::vector<std::string> without = Rows();
  ASSERT_NE(boreItem(), nullptr) << testing::PrintToString(without);

  Grid()->ChangePropertyValue(boreItem(), wxVariant(wxString("1")));
  qn_test::Pump();
  EXPECT_EQ(bore().second, L"1");
  const std::vector<std::string> with = Rows();
  EXPECT_EQ(with.size(), without.size() + 1) << testing::PrintToString(with);
  EXPECT_EQ(host.frame.calls.substr(0, 16), "RefreshPreviews;");

  ASSERT_NE(boreItem(), nullptr);
  Grid()->ChangePropertyValue(boreItem(), wxVariant(wxString("0")));
  qn_test::Pump();
  EXPECT_EQ(Rows(), without);
}

TEST_F(ConfigView, AnAnswerTypedIntoTheGridGoesToTheDocumentAndBack) {
  ShowFlange();
  Choose("Face", 1);
  EXPECT_EQ(Answer(L"Face"), L"Flat face");
  EXPECT_EQ(Rows().back(), "  Face=Flat face (pictures)");
  // The refill leaves the grid at its top: the first row is still in sight.
  EXPECT_EQ(Grid()->GetItemAtY(0), *Grid()->GetIterator(wxPG_ITERATE_VISIBLE));
  qn_test::SaveShot(Grid(), "config_view_flange_refilled.png");
  // The main frame refreshes, then shows the help picture of the answer just chosen.
  EXPECT_EQ(host.frame.calls,
            "RefreshPreviews;ShowHelpPicture(" + (data / "CAD" / "pictures" / "flange_ff.png").string() + ");");

  host.frame.calls.clear();
  Choose("Nominal size", 1);
  EXPECT_EQ(Answer(L"Nominal size"), L"80");
  EXPECT_EQ(Rows().front(), "Nominal size=80");
  EXPECT_EQ(host.frame.calls.substr(0, 16), "RefreshPreviews;");

  // The same answer in other letters, and an empty one, change nothing and call nothing.
  host.frame.calls.clear();
  wxPGProperty* before = Item("Face");
  view->AnswerChanged(L"FLAT FACE", 9, 3);
  view->AnswerChanged(L"", 9, 3);
  EXPECT_EQ(host.frame.calls, "");
  EXPECT_EQ(Item("Face"), before);
  // A question the document does not have does nothing either.
  view->AnswerChanged(L"x", 99, 3);
  EXPECT_EQ(host.frame.calls, "");
}

TEST_F(ConfigView, DocumentHintsDecideWhetherTheGridIsRefilled) {
  ShowFlange();
  CNotifyClassHelper record;
  // A value the document does not hold: hint 0 with a record leaves it, hint 1 refills from the document.
  // Only values differ, so the refill keeps the items and sets what they show.
  wxPGProperty* before = Item("Nominal size");
  ASSERT_TRUE(before->SetValueFromString("80"));
  view->OnUpdate(0, &record);
  EXPECT_EQ(Item("Nominal size")->GetValueAsString(), "80");
  view->OnUpdate(1, &record);
  EXPECT_EQ(Item("Nominal size"), before);
  EXPECT_EQ(Item("Nominal size")->GetValueAsString(), "50");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Nominal size=50", "Pressure rating=16", "Sealing face= (open)",
                                              "  Face=Raised face (pictures)"}));
  // A selected item shows its help picture; the root has none to show.
  host.frame.calls.clear();
  SendGridEvent(wxEVT_PG_SELECTED, Item("Face"));
  SendGridEvent(wxEVT_PG_SELECTED, Item("Nominal size"));
  EXPECT_EQ(host.frame.calls, "ShowHelpPicture(" + RidPicture() + ");ShowHelpPicture();");
  // The product group goes: the view is emptied.
  view->ClearQuestions();
  EXPECT_EQ(Grid()->GetRoot()->GetChildCount(), 0u);
}

TEST_F(ConfigView, ACollapsedHeadingStaysCollapsedAcrossRefills) {
  ShowFlange();
  wxPGProperty* heading = Item("Sealing face");
  Grid()->Collapse(heading);
  SendGridEvent(wxEVT_PG_ITEM_COLLAPSED, heading);
  Choose("Pressure rating", 1);
  EXPECT_EQ(Answer(L"Pressure rating"), L"40");
  EXPECT_EQ(Rows()[2], "Sealing face= (shut)");
  // The refills' own collapse calls toggle nothing: a second refill keeps it shut too.
  Choose("Pressure rating", 0);
  EXPECT_EQ(Rows()[2], "Sealing face= (shut)");
  SendGridEvent(wxEVT_PG_ITEM_EXPANDED, Item("Sealing face"));
  Choose("Pressure rating", 1);
  EXPECT_EQ(Rows()[2], "Sealing face= (open)");
}

TEST_F(ConfigView, AnAssemblerStartShowsItsParametersReadOnly) {
  AssemblerHelper helper(data);
  ASSERT_TRUE(helper.LoadCatalogue());
  host.helper = &helper;
  ShowFlange();
  CGUIExternalStart* start = helper.GetExternalStart();
  CVepAssemblerModelEntry entry;
  entry.GetParams().push_back({L"DN", L"80", L"", 0, 0});
  entry.GetParams().push_back({L"FACE", L"FF", L"", 0, 0});
  start->AddModelEntry(entry, false);
  ASSERT_NE(start->GetAssembler(), nullptr);
  for (int type : {1, 2}) {
    start->SetStartType(type);
    view->OnDocumentChanged();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"= (open)", "  DN=80", "  FACE=FF"}));
    EXPECT_TRUE(Item("DN")->HasFlag(wxPG_PROP_READONLY));
  }
  // An article start shows the questions again.
  start->SetStartType(3);
  view->OnDocumentChanged();
  EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(ConfigView, TheReportPresentationShowsAndChangesTheSameQuestions) {
  ShowFlange(CVep_ConfigView::ReportMode);
  CVepReportControl* report = view->GetReportControl();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(Grid(), nullptr);
  ASSERT_EQ(report->GetRowCount(), 4);
  auto* face = dynamic_cast<qnDataFieldXTPRecord*>(report->GetRow(3)->GetRecord());
  ASSERT_NE(face, nullptr);
  auto* pictures = dynamic_cast<CVepImageListItem*>(face->GetAnswerItem());
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->GetCount(), 2);
  EXPECT_EQ(pictures->GetSelectedCaption(), "Raised face");
  EXPECT_GE(report->GetRow(3)->GetHeight(*std::make_unique<wxClientDC>(report), 400), 64);
  EXPECT_GT(qn_test::SaveShot(report, "config_view_report.png"), 1000);
  // The pop-up's choice: the item takes it and the report tells the view, which answers the document.
  pictures->SelectByText("Flat face");
  report->NotifyValueChanged(face, pictures, 3);
  EXPECT_EQ(Answer(L"Face"), L"Flat face");
  EXPECT_EQ(host.frame.calls,
            "RefreshPreviews;ShowHelpPicture(" + (data / "CAD" / "pictures" / "flange_ff.png").string() + ");");
}

}  // namespace
