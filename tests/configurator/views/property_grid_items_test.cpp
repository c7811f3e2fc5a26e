// The property-grid items and the picture pop-up in real windows: the min/max item's edits through the
// grid's editor, its safe range message, the picture choice and its pop-up's keys, the options items.
#include "configurator/views/property_grid_items.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/views/image_list_popup.h"
#include "configurator/views/picture_cache.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "platform/message_box.h"
#include "tests/configurator/views/gui_support.h"

namespace {

class GridItems : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "grid items", wxDefaultPosition, wxSize(500, 300));
    grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(500, 300));
    grid->Bind(wxEVT_PG_CHANGED,
               [this](wxPropertyGridEvent& event) { changes.push_back(event.GetProperty()->GetValueAsString()); });
    frame->Show();
    qn_test::Pump();
  }
  void TearDown() override { frame->Destroy(); }

  // Types the text into the item's editor and commits it as the user's Enter would.
  void Type(wxPGProperty* item, const wxString& text) {
    grid->SelectProperty(item, true);
    auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue(text);
    grid->CommitChangesFromEditor();
    qn_test::Pump();
  }

  wxFrame* frame = nullptr;
  wxPropertyGrid* grid = nullptr;
  std::vector<wxString> changes;
};

TEST_F(GridItems, MinMaxAcceptsTheLimitsAndRefusesOneStepBeyond) {
  qn_test::ScopedMessages messages;
  auto* item = new qnPropertyGridItemMinMax("Width", 5);
  item->SetHasMin(true);
  item->SetMin(1);
  item->SetHasMax(true);
  item->SetMax(10);
  item->SetErrorMessage(L"%n%s%x %g..%g (%.2f) 100%%");
  grid->Append(item);
  const struct {
    const char* typed;
    double value;  // the item's value afterwards
    bool refused;
  } cases[] = {
      {"2,5", 2.5, false}, {"1", 1, false},   {"10", 10, false}, {"10.5", 10, true},
      {"0.5", 10, true},   {"abc", 10, true}, {"7", 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t before = messages.texts().size();
    Type(item, c.typed);
    EXPECT_DOUBLE_EQ(item->GetValue().GetDouble(), c.value);
    EXPECT_EQ(messages.texts().size(), before + (c.refused ? 1 : 0));
  }
  // The catalogue text is filled safely: unknown "%" stay text, numbers in "C" form, the current value last.
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_EQ(messages.texts().back(), L"%nWidth%x 1..10 (10.00) 100%");
  EXPECT_EQ(changes, (std::vector<wxString>{"2.5", "1", "10", "7"}));

  // With only a maximum anything below it goes.
  item->SetHasMin(false);
  Type(item, "-1000");
  EXPECT_DOUBLE_EQ(item->GetValue().GetDouble(), -1000);
}

// Shows each message in a modal box that takes the focus from the grid's editor, as the program's box does,
// and is answered a moment later.
class ModalBoxes : public platform::message_box {
 public:
  explicit ModalBoxes(wxWindow* parent) : parent_(parent) {}
  void show(const std::wstring& caption, const std::wstring& text) override {
    texts.push_back(text);
    wxGenericMessageDialog dialog(parent_, text, caption, wxOK);
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) { dialog.EndModal(wxID_OK); });
    answer.StartOnce(300);
    dialog.ShowModal();
  }
  std::vector<std::wstring> texts;

 private:
  wxWindow* parent_;
};

// Enter on a value beyond the range says so once in a box: the editor shows the kept value again, so the
// focus leaving it afterwards for another control refuses nothing more and says nothing more.
TEST_F(GridItems, MinMaxSaysARefusalOnceAndTheEditorShowsTheKeptValue) {
  auto boxes = std::make_shared<ModalBoxes>(frame);
  const std::shared_ptr<platform::message_box> previous = platform::install_message_box(boxes);
  auto* other = new wxButton(frame, wxID_ANY, "other", wxPoint(0, 280));
  auto* item = new qnPropertyGridItemMinMax("Length", 1200);
  item->SetHasMin(true);
  item->SetMin(50);
  item->SetHasMax(true);
  item->SetMax(3000);
  item->SetErrorMessage(L"\"%s\" %g..%g, stays %g.");
  grid->Append(item);
  wxPGProperty* width = grid->Append(new wxFloatProperty("Width", wxPG_LABEL, 20));
  grid->SelectProperty(item, true);
  auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  ASSERT_NE(editor, nullptr);
  editor->SetFocus();
  editor->SetValue("-5");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, editor->GetId());
  enter.SetEventObject(editor);
  editor->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(boxes->texts, std::vector<std::wstring>{L"\"Length\" 50..3000, stays 1200."});
  EXPECT_EQ(editor->GetValue(), "1200");
  // The user clicks another row, then another control.
  grid->SelectProperty(width, true);
  other->SetFocus();
  qn_test::PumpUntil([&] { return wxWindow::FindFocus() == other; });
  qn_test::Pump();
  EXPECT_EQ(boxes->texts.size(), 1u);
  EXPECT_DOUBLE_EQ(item->GetValue().GetDouble(), 1200);
  EXPECT_TRUE(changes.empty());
  // The next edit is taken as ever.
  Type(item, "750");
  EXPECT_DOUBLE_EQ(item->GetValue().GetDouble(), 750);
  EXPECT_EQ(boxes->texts.size(), 1u);
  platform::install_message_box(previous);
}

// Where the grid ends an edit without validating it (a click on another row's caption clears the selection that
// way), a value beyond the range is refused and said all the same, and one in range is taken.
TEST_F(GridItems, MinMaxRefusesAlsoWhereTheGridDoesNotValidate) {
  qn_test::ScopedMessages messages;
  auto* item = new qnPropertyGridItemMinMax("Length", 1200);
  item->SetHasMax(true);
  item->SetMax(3000);
  item->SetErrorMessage(L"%s %g..%g, stays %g.");
  grid->Append(item);
  for (const char* typed : {"99999", "750"}) {
    SCOPED_TRACE(typed);
    grid->SelectProperty(item, true);
    auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetValue(typed);
    grid->ClearSelection(false);
    qn_test::Pump();
  }
  EXPECT_EQ(messages.texts(), std::vector<std::wstring>{L"Length 0..3000, stays 1200."});
  EXPECT_DOUBLE_EQ(item->GetValue().GetDouble(), 750);
  EXPECT_EQ(changes, std::vector<wxString>{"750"});
}

TEST_F(GridItems, PictureChoiceTakesThePopupsCaptionAsTheUsersChoice) {
  CVepPictureCache pictures;
  auto* item = new qnPropertyGridItemGraphicalSelection("Face", pictures);
  item->SetImageSize(40, 30);
  item->AddImage("Raised face",
                 (std::filesystem::path(QN_SOURCE_DIR) / "demo/catalogue/Previews/CAD/empty.png").wstring());
  item->AddImage("Flat face", L"");  // a missing picture keeps its entry
  item->SetSelected(0);
  grid->Append(item);
  EXPECT_EQ(item->GetCaptions().size(), 2u);
  EXPECT_TRUE(item->GetPicture(0).IsOk());
  EXPECT_FALSE(item->GetPicture(1).IsOk());
  EXPECT_FALSE(item->GetPicture(2).IsOk());
  item->OnValueChanged("Flat face");
  EXPECT_EQ(item->GetValueAsString(), "Flat face");
  item->OnValueChanged("no such face");
  EXPECT_EQ(changes, std::vector<wxString>{"Flat face"});
  // The pop-up's choice goes through the grid as well, found again by the item's name.
  auto* popup = new qnPropertyGridImagePopup(grid, 10, 10, item);
  popup->HandleKey(WXK_LEFT);
  popup->HandleKey(WXK_RETURN);
  qn_test::Pump();
  EXPECT_EQ(item->GetValueAsString(), "Raised face");
  // Both pictures were decoded once, however often they were drawn.
  grid->Refresh();
  grid->Update();
  EXPECT_LE(pictures.GetLoadCount(), 2);
}

TEST_F(GridItems, OptionItemsToggleAndTellTheGrid) {
  auto* check = new CCustomItemCheckBox("Axes");
  auto* button = new CCustomItemButton("Reset", "Reset now", true, false);
  auto* file = new CCustomItemFileBox("Template", "/tmp/a.txt");
  grid->Append(check);
  grid->Append(button);
  grid->Append(file);
  check->SetCheck(true);
  EXPECT_TRUE(check->GetCheck());
  button->Press(grid);
  EXPECT_TRUE(button->GetValue().GetBool());
  button->Press(grid);
  EXPECT_FALSE(button->GetValue().GetBool());
  EXPECT_EQ(changes.size(), 2u);
  const wxRect row(0, 40, 400, 20);
  EXPECT_EQ(button->ButtonRect(row, 10).GetLeft(), 10);
  EXPECT_EQ(button->ButtonRect(row, 10).GetRight(), 399);
  button->SetText("Again");
  EXPECT_EQ(button->GetText(), "Again");

  // The file box's button opens the file dialog on the value; a cancelled dialog changes nothing.
  class Cancel : public wxModalDialogHook {
   public:
    int Enter(wxDialog*) override {
      ++opened;
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    int opened = 0;
  } hook;
  hook.Register();
  wxCommandEvent click(wxEVT_BUTTON);
  EXPECT_FALSE(file->OnEvent(grid, nullptr, click));
  hook.Unregister();
  EXPECT_EQ(hook.opened, 1);
  EXPECT_EQ(file->GetValueAsString(), "/tmp/a.txt");
  qn_test::SaveShot(grid, "option_items.png");
}

TEST(ViewBitmaps, JoinTheProgramsPictureTable) {
  CVepResourceModule module;
  CVepViewBitmaps::AddTo(module);
  ASSERT_TRUE(module.Has(223));
  ASSERT_TRUE(module.Has(4046));
  EXPECT_EQ(module.LoadBitmap(223).GetSize(), wxSize(160, 16));
  EXPECT_EQ(module.LoadBitmap(4046).GetSize(), wxSize(24, 16));
  EXPECT_EQ(CVepViewBitmaps::InformationSign().GetSize(), wxSize(12, 16));
  EXPECT_FALSE(CVepViewBitmaps::Get(1).IsOk());
}

class Popup : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Bind(EVT_VEP_IMAGE_POPUP, [this](wxCommandEvent& event) { told.push_back(event.GetInt()); });
  }
  void TearDown() override {
    qn_test::Pump();
    owner->Destroy();
  }
  static std::vector<wxBitmap> Pictures(int count) {
    std::vector<wxBitmap> pictures;
    for (int index = 0; index < count; ++index) {
      wxImage image(32, 24);
      image.SetRGB(wxRect(0, 0, 32, 24), 40 * index, 100, 200);
      pictures.emplace_back(image);
    }
    return pictures;
  }
  static wxArrayString Captions(int count) {
    wxArrayString captions;
    for (int index = 0; index < count; ++index) captions.Add(wxString::Format("Picture %d", index));
    return captions;
  }

  wxFrame* owner = nullptr;
  std::vector<int> told;
};

// Records what the selection operation is given.
class RecordingPopup : public qnImageListPopUp {
 public:
  using qnImageListPopUp::qnImageListPopUp;
  std::vector<int>* chosen = nullptr;

 protected:
  void OnSelect(int index) override { chosen->push_back(index); }
};

TEST_F(Popup, ArrowKeysMoveWithinTheGridAndEnterAppliesTheChoice) {
  std::vector<int> chosen;
  auto* popup = new RecordingPopup(owner, 50, 50, 32, 24, 3, Pictures(7), Captions(7), 0, true, owner, wxFont());
  popup->chosen = &chosen;
  EXPECT_EQ(popup->GetColumns(), 3);
  EXPECT_EQ(popup->GetRows(), 3);
  ASSERT_EQ(popup->GetCells().size(), 7u);
  EXPECT_EQ(popup->GetCells()[3].y, popup->GetCells()[0].y + popup->GetCells()[0].height + 10);
  const struct {
    int key;
    int from;
    int to;
  } moves[] = {
      {WXK_LEFT, 0, 0}, {WXK_RIGHT, 0, 1}, {WXK_UP, 1, 1},   {WXK_DOWN, 1, 4},  {WXK_DOWN, 4, 4},
      {WXK_LEFT, 4, 3}, {WXK_DOWN, 3, 6},  {WXK_DOWN, 6, 6}, {WXK_RIGHT, 6, 6}, {WXK_UP, 6, 3},
  };
  for (const auto& move : moves) {
    ASSERT_EQ(popup->GetSelected(), move.from);
    popup->HandleKey(move.key);
    EXPECT_EQ(popup->GetSelected(), move.to) << "key " << move.key << " from " << move.from;
  }
  popup->Refresh();
  qn_test::Pump();
  EXPECT_GT(qn_test::SaveShot(popup, "image_popup.png"), 100);
  popup->HandleKey(WXK_RETURN);
  EXPECT_EQ(chosen, std::vector<int>{3});
  ASSERT_TRUE(qn_test::PumpUntil([this] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<int>{3});
}

TEST_F(Popup, EscapeAndOutsideClicksChooseNothingButTellTheOwner) {
  std::vector<int> chosen;
  auto* popup = new RecordingPopup(owner, 50, 50, 32, 24, 0, Pictures(2), Captions(2), 1, false, owner, wxFont());
  popup->chosen = &chosen;
  EXPECT_EQ(popup->GetColumns(), 2);  // below 1 means 3, then no more than the pictures
  EXPECT_EQ(popup->GetRows(), 1);
  popup->HandleKey(WXK_ESCAPE);
  ASSERT_TRUE(qn_test::PumpUntil([this] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<int>{1});

  popup = new RecordingPopup(owner, 50, 50, 32, 24, 3, Pictures(2), Captions(2), 0, false, owner, wxFont());
  popup->chosen = &chosen;
  const wxRect second = popup->GetCells()[1];
  popup->HandleClick(wxPoint(second.GetRight() + 2, second.y + 2));  // within the 3 pixels around the cell
  EXPECT_EQ(chosen, std::vector<int>{1});

  popup = new RecordingPopup(owner, 50, 50, 32, 24, 3, Pictures(2), Captions(2), 0, false, nullptr, wxFont());
  popup->chosen = &chosen;
  popup->HandleClick(wxPoint(-5, -5));
  EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(Popup, WithoutPicturesItSaysSo) {
  auto* popup = new RecordingPopup(owner, 50, 50, 32, 24, 3, {}, {}, 0, true, owner, wxFont());
  EXPECT_EQ(popup->GetRows(), 3);
  EXPECT_TRUE(popup->GetCells().empty());
  popup->Refresh();
  qn_test::Pump();
  // The text is drawn in the middle of the window.
  EXPECT_GT(qn_test::SaveShot(popup, "image_popup_empty.png"), 20);
  popup->Close();
}

}  // namespace

const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);
