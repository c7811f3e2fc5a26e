// The article dialogs in real windows over a copy of the demo catalogue: the article information with
// its rows, units and prices, the quantity dialog's reading of the entry, the parts editor's assigning
// and unassigning with and without dependent elements, and the picture control with its alignment rules.
#include "configurator/views/article_dialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "configurator/catalogue/records/reference_entry.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/meta_static.h"
#include "configurator/views/teile_edit.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/views/article_fixture.h"
#include "tests/configurator/views/gui_support.h"
#include "tests/platform/metafile/wmf_builder.h"

namespace {

namespace fs = std::filesystem;
using qn_test::ArticleXml;

// Drives the article windows from code and reads back what they show. The window tests share a
// fixture that patches and loads a catalogue copy; they fill a dialog's fields, call InitDialog,
// then compare list rows through Rows or pixels through Paint and Drawn. The parts editor tests
// add their own layer over that fixture. The metafile tests need no catalogue: they assemble
// records in memory and check reading, placing and drawing. The environment is registered during
// static initialisation, so that it is in place before the tests run, and GoogleTest owns it.
const testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new qn_test::WxEnvironment);

// GoogleTest builds a new fixture for each test, so the patched files, the language and the price
// switch set in one test do not reach the next.
class ArticleDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy is patched before LoadCatalogue reads it. The articles go in ahead of the first
    // group, and the empty group SET-EMPTY, which P-4 names, goes in just before the closing tag.
    // In the attribute values "12.5@8" stands for value 12.5 with unit 8.
    qn_test::CopyDemoCatalogue(data);
    qn_test::InsertBefore(data / "XML" / "Vep_XML_Artikel.xml", "  <group ",
                          ArticleXml("P-1", "1", true, "N", "Priced",
                                     {{20, "12.5@8"}, {16, "L-6204@8"}, {9, "3.5@77"}, {21, "P-1.png"}}) +
                              ArticleXml("P-2", "2", true, "N", "Referencing", {{16, "F-3050@9"}}) +
                              ArticleXml("P-3", "3", true, "N", "Referencing nothing", {{16, "NOPE-9@9"}}) +
                              ArticleXml("P-4", "4", true, "N", "Parts group empty", {{19, "SET-EMPTY"}}));
    qn_test::InsertBefore(data / "XML" / "Vep_XML_Artikel.xml", "</artikelliste>",
                          "  <group gruppenid=\"SET-EMPTY\"/>\n");
    ASSERT_TRUE(helper.LoadCatalogue());
    helper.SetLanguage(100);
    helper.SetShowPrices(true);
    parent = new wxFrame(nullptr, wxID_ANY, "dialogs", wxDefaultPosition, wxSize(800, 600));
    parent->Show();
  }
  void TearDown() override {
    // Destroy only queues a top-level window for deletion, so events are pumped afterwards to let
    // that happen before the next test.
    parent->Destroy();
    qn_test::Pump();
  }

  qn_test::scoped_tmpdir tmp;
  // Declaration order matters: data is built from tmp, and helper from data. Destruction runs
  // backwards, so the helper is gone before the temporary folder. The folder is still unfilled
  // when helper is constructed; SetUp fills it and then loads.
  const fs::path data = tmp.path() / "data";
  CGUIHelper helper{data};
  wxFrame* parent = nullptr;
};

// Turns each list row into one string so that a whole list compares with a vector literal, as in
// "W-1020|Plain shaft 20 mm|2".
std::vector<std::string> Rows(wxListCtrl* list) {
  std::vector<std::string> rows;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    std::string text;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
      // The bar goes before every column but the first, so an empty cell still leaves its bar and
      // shifts no later column.
      if (column) text += "|";
      text += list->GetItemText(row, column).utf8_string();
    }
    rows.push_back(text);
  }
  return rows;
}

// ---- article information ----

TEST_F(ArticleDialogs, TheInformationListsTheChosenAttributesWithUnitsAndPrices) {
  struct Case {
    const wchar_t* number;
    bool prices;
    std::vector<std::string> rows;
  };
  // P-1 takes its additional price from the article it refers to, L-6204, and shows its weight
  // without a unit because 77 yields no unit text. P-2 and P-3 have no attribute 20 and so no
  // "Price:" row; a reference that yields no price, as with the unknown NOPE-9, reads "On
  // request". With prices off, both price rows drop out and the others stay.
  for (const Case& c : {
           Case{L"P-1",
                true,
                {"Article number:|P-1", "Description:|Priced", "Weight:|3.5", "Price:|12.50 EUR/m",
                 "Additional price:|8.90 EUR/m"}},
           Case{L"P-1", false, {"Article number:|P-1", "Description:|Priced", "Weight:|3.5"}},
           Case{L"P-2", true, {"Article number:|P-2", "Description:|Referencing", "Additional price:|On request"}},
           Case{L"P-3",
                true,
                {"Article number:|P-3", "Description:|Referencing nothing", "Additional price:|On request"}},
       }) {
    SCOPED_TRACE(platform::wide_to_utf8(c.number) + (c.prices ? " with prices" : " without prices"));
    // The helper outlives the loop, so each case sets the switch itself and does not inherit it
    // from the case before.
    helper.SetShowPrices(c.prices);
    CArticleInfoDlg dialog(parent);
    dialog.SetGUIHelper(&helper);
    dialog.ArticleNumber = c.number;
    dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 3, L"Text_Type_Description", 100, 1, false, 0, false, false));
    dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 9, L"Text_Type_Weight", 100, 3, false, 0, false, false));
    dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 20, L"Text_Type_Price", 100, 5, false, 0, false, false));
    dialog.AddAttribute(
        CArticleLayoutEntry(L"Artikel", 16, L"Text_Type_AdditionalPrice", 100, 6, false, 0, false, false));
    // The same entry is added a second time, yet the expected rows hold "Price:" once: a repeated
    // entry must not produce a second row.
    dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 20, L"Text_Type_Price", 100, 5, false, 0, false, false));
    dialog.InitDialog();
    EXPECT_EQ(Rows(dialog.GetList()), c.rows);
    EXPECT_EQ(dialog.GetTitle(), "Information: " + wxString(c.number));
  }
}

// Entries are sorted by position first and by attribute number second. Number 10 at position 0
// leads, and 3 comes before 8 at position 1 although 8 was added first. The article number row
// heads the list without having been added.
TEST_F(ArticleDialogs, InformationEntriesAtOnePositionFollowTheirKeys) {
  CArticleInfoDlg dialog(parent);
  dialog.SetGUIHelper(&helper);
  dialog.ArticleNumber = L"F-3050";
  dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 8, L"Text_Type_Dimensions", 100, 1, false, 0, false, false));
  dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 3, L"Text_Type_Description", 100, 1, false, 0, false, false));
  // The true flag makes the caption count as literal text, whereas the other entries pass a key
  // that is looked up, such as Text_Type_Description for "Description:".
  dialog.AddAttribute(CArticleLayoutEntry(L"Artikel", 10, L"Own caption", 100, 0, true, 0, false, false));
  dialog.InitDialog();
  EXPECT_EQ(Rows(dialog.GetList()),
            (std::vector<std::string>{"Article number:|F-3050", "Own caption:|S235JR",
                                      "Description:|Weld-neck flange DN 50", "Dimensions:|DN 50, 4 holes M16"}));
  EXPECT_EQ(dialog.GetPicture()->GetPicture(), (data / "Previews" / "Article" / "F-3050.wmf").wstring());
  dialog.Show();
  qn_test::Pump();
  qn_test::SaveShot(&dialog, "article_info.png");

  // Without a helper the dialog still opens, but its title is the bare number and the list stays
  // empty.
  CArticleInfoDlg alone(parent);
  alone.ArticleNumber = L"F-3050";
  alone.InitDialog();
  EXPECT_EQ(alone.GetTitle(), "F-3050");
  EXPECT_EQ(alone.GetList()->GetItemCount(), 0);
  // With a helper but an unknown number, not even the columns are created and no picture path is
  // set.
  CArticleInfoDlg unknown(parent);
  unknown.SetGUIHelper(&helper);
  unknown.ArticleNumber = L"NOPE";
  unknown.InitDialog();
  EXPECT_EQ(unknown.GetList()->GetColumnCount(), 0);
  EXPECT_TRUE(unknown.GetPicture()->GetPicture().empty());
}

// ---- quantity ----

TEST_F(ArticleDialogs, TheQuantityIsReadAsTheCLibraryReadsItAndMustBeOneOrMore) {
  qn_test::ScopedMessages messages;
  struct Case {
    const char* entry;
    bool closes;
    int quantity;
  };
  // Leading blanks, a plus sign and trailing letters are accepted, so "12abc" gives 12. Entries
  // that yield no number, a number below one or one too large are refused: the dialog stays open,
  // Quantity keeps its 3 and exactly one message appears.
  for (const Case& c :
       {Case{"12abc", true, 12}, Case{"  7", true, 7}, Case{"+5", true, 5}, Case{"", false, 3}, Case{"0", false, 3},
        Case{"-4", false, 3}, Case{"abc", false, 3}, Case{"99999999999", false, 3}}) {
    SCOPED_TRACE(c.entry);
    // The recorder spans all cases, so it is emptied here to let each case count only its own
    // message.
    messages.texts().clear();
    CAddBOMDlg dialog(parent);
    dialog.SetGUIHelper(&helper);
    // Quantity is both input and output: InitDialog shows it in the edit field, and OnOK
    // overwrites it only when the entry is accepted.
    dialog.Quantity = 3;
    dialog.Title = L"Bill";
    dialog.Prompt = L"How many?";
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetEdit()->GetValue(), "3");
    // ChangeValue sets the text without sending a text event, unlike SetValue, so only OnOK judges
    // the entry.
    dialog.GetEdit()->ChangeValue(c.entry);
    EXPECT_EQ(dialog.OnOK(), c.closes);
    EXPECT_EQ(dialog.Quantity, c.quantity);
    EXPECT_EQ(messages.texts().size(), c.closes ? 0u : 1u);
  }
  CAddBOMDlg dialog(parent);
  dialog.SetGUIHelper(&helper);
  dialog.InitDialog();
  EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "Yes");
}

// ---- parts editor ----

class PartsEditor : public ArticleDialogs {
 protected:
  // The part and the dependency switch are set before InitDialog, which fills the lists from them.
  // The switch can still be changed later and then governs the next assignment.
  void Open(const std::wstring& part, bool dependencies = true) {
    editor = new CTeileEdit(parent);
    editor->SetGUIHelper(&helper);
    editor->SetSelectedPart(part);
    editor->SetWithDependencies(dependencies);
    editor->InitDialog();
  }
  // The editor is a child of parent and goes first, because the parent's destruction would take
  // the child with it. A null editor means that none was opened or that the test has already
  // destroyed it.
  void TearDown() override {
    if (editor) editor->Destroy();
    ArticleDialogs::TearDown();
  }
  // Side 1 is the list of available elements and side 2 the list of assigned ones; GetChosen uses
  // the same numbering.
  void Choose(int side, const std::wstring& number) { editor->ShowPart(number, side); }
  std::vector<std::string> Assigned() { return Rows(editor->GetAssignedList()); }

  CTeileEdit* editor = nullptr;
};

TEST_F(PartsEditor, DependentElementsComeAndGoWithTheirParent) {
  Open(L"W-1020");
  EXPECT_EQ(Rows(editor->GetAvailableList()), (std::vector<std::string>{"W-1020|Plain shaft 20 mm"}))
      << "dependent elements are not offered";
  Choose(1, L"W-1020");
  // One assignment adds one W-1020 together with two each of L-3020 and L-6204, so two of them
  // give 2, 4 and 4. An element already present has its quantity raised and gets no second row.
  editor->OnAssign();
  editor->OnAssign();
  EXPECT_EQ(Assigned(),
            (std::vector<std::string>{"L-3020|Pillow block bearing UCP 205|4", "L-6204|Deep groove ball bearing 6204|4",
                                      "W-1020|Plain shaft 20 mm|2"}));
  // Assigning also selects the element on the right, which is why OnUnassign below needs no Choose
  // before it.
  EXPECT_EQ(editor->GetChosen(2), L"W-1020");
  editor->OnUnassign();
  EXPECT_EQ(Assigned(),
            (std::vector<std::string>{"L-3020|Pillow block bearing UCP 205|2", "L-6204|Deep groove ball bearing 6204|2",
                                      "W-1020|Plain shaft 20 mm|1"}));
  // The second removal brings all three quantities to zero. Rows at zero disappear, and the choice
  // on the right becomes empty with them.
  editor->OnUnassign();
  EXPECT_TRUE(Assigned().empty());
  EXPECT_EQ(editor->GetChosen(2), L"");
  editor->Show();
  qn_test::Pump();
  qn_test::SaveShot(editor, "parts_editor.png");
}

TEST_F(PartsEditor, WithoutDependenciesOnlyTheElementMoves) {
  Open(L"W-1020");
  Choose(1, L"W-1020");
  editor->OnAssign();
  // The first assignment brought the dependents in at 2 each. From here only W-1020 changes, going
  // from 1 to 2.
  editor->SetWithDependencies(false);
  editor->OnAssign();
  EXPECT_EQ(Assigned(),
            (std::vector<std::string>{"L-3020|Pillow block bearing UCP 205|2", "L-6204|Deep groove ball bearing 6204|2",
                                      "W-1020|Plain shaft 20 mm|2"}));
  Choose(2, L"W-1020");
  // Two removals take W-1020 from 2 to 0 and drop its row, while the dependents keep their 2 each
  // because the switch is off.
  editor->OnUnassign();
  editor->OnUnassign();
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"L-3020|Pillow block bearing UCP 205|2",
                                                  "L-6204|Deep groove ball bearing 6204|2"}));
  // A dependent element cannot be removed by itself: its catalogue entry has a parent.
  Choose(2, L"L-6204");
  editor->OnUnassign();
  EXPECT_EQ(Assigned().size(), 2u);
  EXPECT_TRUE(editor->GetButton(CTeileEdit::RightInfoId)->IsEnabled());
  // The information button depends on the catalogue: a number it does not hold leaves the button
  // disabled.
  Choose(2, L"NOT-IN-CATALOGUE");
  EXPECT_FALSE(editor->GetButton(CTeileEdit::RightInfoId)->IsEnabled());
}

TEST_F(PartsEditor, APartWithoutAGroupOrAnEmptyGroupOffersNothing) {
  // Three ways to have nothing to offer: F-3080 has no group, P-4 names a group without articles,
  // and NOPE is no article at all.
  for (const wchar_t* part : {L"F-3080", L"P-4", L"NOPE"}) {
    SCOPED_TRACE(platform::wide_to_utf8(part));
    Open(part);
    EXPECT_EQ(editor->GetAvailableList()->GetItemCount(), 0);
    // Even with a real article number put on the left, assigning must add nothing, since the
    // element belongs to no group of this part.
    Choose(1, L"F-3080");
    editor->OnAssign();
    editor->OnUnassign();
    EXPECT_TRUE(Assigned().empty());
    // Open overwrites the pointer on the next round, so this editor is destroyed here; the null
    // keeps TearDown from destroying it twice.
    editor->Destroy();
    editor = nullptr;
  }
}

TEST_F(PartsEditor, TheCallersListComesInAndTheInfoButtonsAskTheFrame) {
  qn_test::RecordingMainFrame frame;
  CSTLReferenceEntryList list;
  CReferenceEntry held;
  held.SetGruppenId(L"SET-F3050");
  held.SetArtikelNr(L"F-3050");
  held.SetMenge(3);
  list.Add(&held);
  editor = new CTeileEdit(parent);
  editor->SetGUIHelper(&helper);
  editor->SetFrame(&frame);
  editor->SetSelectedPart(L"F-3050");
  // The caller's entries have to be in place before InitDialog, which builds the right list from
  // them and selects its first row. The quantity 3 comes from the entry, the description from the
  // catalogue.
  CopyReferenceEntries(list, editor->GetAssigned());
  editor->InitDialog();
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"F-3050|Weld-neck flange DN 50|3"}));
  EXPECT_EQ(editor->GetChosen(2), L"F-3050") << "the first assigned element is shown on the right";
  editor->ShowInfo(editor->GetChosen(2));
  EXPECT_EQ(frame.calls, "ShowArticleInfo(F-3050);");
  frame.Destroy();
}

// ---- pictures ----

wxImage Paint(CMetaStatic& control) {
  const wxSize size = control.GetClientSize();
  wxBitmap bitmap(size);
  {
    // The inner scope ends the memory DC and so releases the bitmap before it is converted; a
    // bitmap still selected into a DC should not be read.
    wxMemoryDC dc(bitmap);
    control.PaintTo(dc);
  }
  return bitmap.ConvertToImage();
}

// The bounding box of the pixels that are not white.
wxRect Drawn(const wxImage& image) {
  // The bounds start inverted, so the first coloured pixel sets all four. If none is found, right
  // stays -1 and an empty rectangle is returned. Near-white from 250 upwards counts as background.
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) < 250 || image.GetGreen(x, y) < 250 || image.GetBlue(x, y) < 250) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

TEST_F(ArticleDialogs, RasterPicturesShrinkToTheControlAndAreCentred) {
  for (const auto& [name, size] : {std::pair{"small.png", wxSize(40, 30)}, std::pair{"large.png", wxSize(400, 300)}}) {
    wxImage image(size);
    image.SetRGB(wxRect(size), 200, 0, 0);
    image.SaveFile((tmp.path() / name).string(), wxBITMAP_TYPE_PNG);
  }
  CMetaStatic control(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
  // Sets the client area itself to 200 x 100, so a border cannot shift the expected coordinates.
  control.SetClientSize(200, 100);
  // SetPicture returns 1 when the shown picture changes. The small image keeps its size and is
  // centred: (200 - 40) / 2 = 80 and (100 - 30) / 2 = 35.
  EXPECT_EQ(control.SetPicture((tmp.path() / "small.png").wstring()), 1);
  EXPECT_EQ(Drawn(Paint(control)), wxRect(80, 35, 40, 30));
  EXPECT_EQ(control.SetPicture((tmp.path() / "SMALL.PNG").wstring()), 0) << "the same path in another case";
  // 400 x 300 is scaled by the smaller of 200/400 and 100/300, giving 133 x 100 with its left edge
  // at (200 - 133) / 2 = 33.
  EXPECT_EQ(control.SetPicture((tmp.path() / "large.png").wstring()), 1);
  // Shrunk into the whole control keeping its aspect: the height decides here.
  EXPECT_EQ(Drawn(Paint(control)), wxRect(33, 0, 133, 100));
  // An empty path removes the picture and counts as a change, while the unreadable file below
  // returns 0 and leaves no image.
  EXPECT_EQ(control.SetPicture(L""), 1);
  EXPECT_EQ(Drawn(Paint(control)), wxRect());
  qn_test::WriteText(tmp.path() / "text.png", "not a picture");
  EXPECT_EQ(control.SetPicture((tmp.path() / "text.png").wstring()), 0);
  EXPECT_FALSE(control.HasImage());
  EXPECT_EQ(Drawn(Paint(control)), wxRect());
}

// Case does not matter and only the ending of the last path component counts: "c.wmf.png" is a
// raster picture, "wmf" has no dot, and a folder named "dir.wmf" says nothing about the file in
// it.
TEST(MetaStatic, MetafilePathsAreKnownByTheirLastExtension) {
  struct Case {
    const wchar_t* path;
    bool metafile;
  };
  for (const Case& c : {Case{L"a.wmf", true}, Case{L"B.WMF", true}, Case{L"c.wmf.png", false}, Case{L"wmf", false},
                        Case{L"dir.wmf/file", false}, Case{L"", false}}) {
    EXPECT_EQ(CMetaStatic::IsMetafilePath(c.path), c.metafile) << platform::wide_to_utf8(c.path);
  }
}

TEST(MetaStatic, AlignRectPlacesThePictureByMode) {
  const wxRect area(10, 20, 300, 200);  // right 310, bottom 220
  struct Case {
    int mode;
    // Sizes are 64 bits wide because 3000000000 in the last case does not fit a 32-bit int.
    long long width, height;
    wxRect expected;
  };
  // Modes 1 to 9 keep the size and run row by row from top left to bottom right; mode 5 gives 10 +
  // (300 - 100) / 2 = 110 and 20 + (200 - 50) / 2 = 95. Mode 10 stretches to the area. Mode 11
  // scales to fit: 100 x 50 grows by min(3, 4) to 300 x 150, centred at top 45. A zero dimension,
  // mode 0 or a picture larger than the area yields the area itself.
  for (const Case& c : {
           Case{1, 100, 50, wxRect(10, 20, 100, 50)},
           Case{2, 100, 50, wxRect(110, 20, 100, 50)},
           Case{3, 100, 50, wxRect(210, 20, 100, 50)},
           Case{4, 100, 50, wxRect(10, 95, 100, 50)},
           Case{5, 100, 50, wxRect(110, 95, 100, 50)},
           Case{6, 100, 50, wxRect(210, 95, 100, 50)},
           Case{7, 100, 50, wxRect(10, 170, 100, 50)},
           Case{8, 100, 50, wxRect(110, 170, 100, 50)},
           Case{9, 100, 50, wxRect(210, 170, 100, 50)},
           Case{10, 100, 50, area},
           Case{11, 100, 50, wxRect(10, 45, 300, 150)},
           Case{11, 50, 100, wxRect(110, 20, 100, 200)},
           Case{1, 1000, 1000, area},
           Case{0, 100, 50, area},
           Case{11, 0, 0, area},
           Case{5, 0, 0, area},
           Case{11, 0, 50, area},
           Case{11, 3000000000LL, 1500000000LL, wxRect(10, 45, 300, 150)},
       }) {
    EXPECT_EQ(CMetaFile::AlignRect(area, c.mode, c.width, c.height), c.expected)
        << "mode " << c.mode << " " << c.width << "x" << c.height;
  }
  // The placeable example: 1440 x 720 units at 1440 per inch into 300 x 300 fills 300 x 150 at top 75.
  EXPECT_EQ(CMetaFile::AlignRect(wxRect(0, 0, 300, 300), 11, 1440 * 254 / 1440, 720 * 254 / 1440),
            wxRect(0, 75, 300, 150));
}

TEST_F(ArticleDialogs, TheFullSizePreviewTakesThreeQuartersOfTheScreenCentred) {
  CFullBitmapPreview dialog(parent);
  dialog.Title = L"Help";
  dialog.PicturePath = (data / "Previews" / "Article" / "W-1020.png").wstring();
  dialog.InitDialog();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  EXPECT_EQ(dialog.GetSize(), wxSize(screen.width * 3 / 4, screen.height * 3 / 4));
  const wxRect placed = dialog.GetRect();
  // Halving in integers can lose a pixel on either side, hence the tolerance of two.
  EXPECT_NEAR(placed.x + placed.width / 2, screen.width / 2, 2);
  EXPECT_EQ(dialog.GetTitle(), "Help");
  EXPECT_TRUE(dialog.GetPicture()->HasImage());
}

namespace mf = platform::metafile;

// The first vector is taken by value and extended, so calls can be nested to string parameter
// groups together without changing their inputs.
std::vector<std::uint16_t> Join(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 2 x 2 bitmap of 24 bits, bottom row first: red, green; then blue, white.
std::vector<std::uint16_t> SmallDib() {
  // The 40 bytes are the bitmap header; only the low bytes of its little-endian fields are set:
  // header size 40, width 2, height 2, one plane, 24 bits.
  std::vector<std::uint8_t> b(40, 0);
  b[0] = 40, b[4] = 2, b[8] = 2, b[12] = 1, b[14] = 24;
  // Each pixel is stored as blue, green, red, so {0, 0, 255} is red. Two pixels take 6 bytes, and
  // two zeros pad the row to a multiple of four.
  const std::uint8_t rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
  for (const auto& row : rows) b.insert(b.end(), row, row + 8);
  std::vector<std::uint16_t> words;
  // Metafile parameters are 16-bit words, low byte first. The 40 + 16 bytes make an even count, so
  // b[i + 1] stays within the vector.
  for (std::size_t i = 0; i < b.size(); i += 2) words.push_back(std::uint16_t(b[i] | b[i + 1] << 8));
  return words;
}

// Window 100 x 100: a blue rectangle with a red frame in the top-left quarter, black text in the top-right
// quarter and the 2 x 2 bitmap stretched over the bottom half.
std::vector<std::uint8_t> FixtureMetafile() {
  // Objects are selected by order of creation: pen 0, brush 1, font 2. Inserting another object
  // before them would shift these indices. Record parameters run backwards, so the rectangle {45,
  // 45, 5, 5} is bottom, right, top, left, and the bitmap's {50, 100, 50, 0} is height 50, width
  // 100, top 50, left 0.
  WmfBuilder file;
  file.placeable(0, 0, 1440, 1440, 1440)
      .record(mf::kSetWindowOrg, {0, 0})
      .record(mf::kSetWindowExt, {100, 100})
      .record(mf::kSetBkMode, {1})
      .record(mf::kCreatePenIndirect, Join({0, 2, 0}, WmfBuilder::colour(255, 0, 0)))
      .record(mf::kCreateBrushIndirect, Join(Join({0}, WmfBuilder::colour(0, 0, 255)), {0}))
      .record(mf::kSelectObject, {0})
      .record(mf::kSelectObject, {1})
      .record(mf::kRectangle, {45, 45, 5, 5})
      .record(mf::kCreateFontIndirect,
              Join({std::uint16_t(-30), 0, 0, 0, 700, 0, 0, 0, 0}, WmfBuilder::text_words(std::string("Sans\0", 5))))
      .record(mf::kSelectObject, {2})
      .record(mf::kTextOut, Join(Join({2}, WmfBuilder::text_words("WW")), {5, 55}))
      .record(mf::kStretchDib, Join({0x20, 0xCC, 0, 2, 2, 0, 0, 50, 100, 50, 0}, SmallDib()));
  return file.bytes();
}

// ---- metafiles ----

TEST(MetaFile, HostileFilesAreRefusedAndNothingIsHeld) {
  // Each entry breaks one thing: the type, the declared size, the length of the data, an object
  // index of 7 where the file announces 2 objects, or everything at once by being empty.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"type 3", WmfBuilder().bytes(-1, 3)},
      {"size beyond the file", WmfBuilder().record(mf::kSetBkMode, {1}).bytes(4000)},
      {"cut record",
       [] {
         auto bytes = WmfBuilder().record(mf::kRectangle, {1, 2, 3, 4}).bytes();
         bytes.resize(bytes.size() - 10);
         return bytes;
       }()},
      {"bad object index", WmfBuilder(2).record(mf::kSelectObject, {7}).bytes()},
      {"empty", {}},
  };
  for (const auto& [name, bytes] : cases) {
    CMetaFile file;
    // A refused Read has to leave the object empty, and Draw then reports false instead of
    // painting the records read so far.
    EXPECT_FALSE(file.Read(bytes)) << name;
    EXPECT_TRUE(file.IsEmpty()) << name;
    wxBitmap bitmap(50, 50);
    wxMemoryDC dc(bitmap);
    EXPECT_FALSE(file.Draw(dc, wxRect(0, 0, 50, 50), 11)) << name;
  }
  CMetaFile file;
  EXPECT_FALSE(file.Load(L"/no/such/picture.wmf"));
}

TEST(MetaFile, ShapesTextAndABitmapAreDrawnIntoTheRectangle) {
  CMetaFile file;
  ASSERT_TRUE(file.Read(FixtureMetafile()));
  EXPECT_EQ(file.GetPlaceable().units_per_inch, 1440);
  wxBitmap bitmap(200, 200);
  {
    wxMemoryDC dc(bitmap);
    // A new bitmap has undefined contents, and white is among the colours checked below, so the
    // background is cleared first.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ASSERT_TRUE(file.Draw(dc, wxRect(0, 0, 200, 200), 11));
  }
  const wxImage image = bitmap.ConvertToImage();
  // The window of 100 units covers 200 pixels, so coordinates double: the rectangle spans 10 to 90
  // with its frame at 10, and each bitmap pixel becomes a block 100 wide and 50 high from y = 100
  // down. Rows are stored bottom first, which puts blue and white above red and green.
  auto colour = [&image](int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
  };
  EXPECT_EQ(colour(50, 50), "#0000FF") << "the rectangle's fill";
  EXPECT_EQ(colour(10, 50), "#FF0000") << "its red frame";
  EXPECT_EQ(colour(190, 10), "#FFFFFF") << "nothing beside the text";
  EXPECT_EQ(colour(50, 130), "#0000FF") << "the bitmap's top-left pixel, stretched";
  EXPECT_EQ(colour(150, 130), "#FFFFFF");
  EXPECT_EQ(colour(50, 180), "#FF0000");
  EXPECT_EQ(colour(150, 180), "#00FF00");
  // Counts dark pixels instead of comparing single ones, because glyph shapes vary with the
  // installed fonts. All three channels must be dark, so the red frame and the blue fill do not
  // count.
  auto black = [&image](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        count += image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80 ? 1 : 0;
    return count;
  };
  EXPECT_GT(black(100, 0, 200, 100), 100) << "the text in the top-right quarter";
  EXPECT_EQ(black(0, 100, 200, 200), 0) << "nothing of it below";
}

TEST_F(ArticleDialogs, TheDemoMetafileFillsThePictureKeepingItsProportions) {
  CMetaStatic control(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 300));
  control.SetClientSize(300, 300);
  ASSERT_EQ(control.SetPicture((data / "Previews" / "Article" / "F-3050.wmf").wstring()), 1);
  const wxRect drawn = Drawn(Paint(control));
  // 1440 x 960 units at 1440 per inch: 254 x 169 tenths of a millimetre, fitted to 300 x 199 and centred.
  EXPECT_GE(drawn.y, 50);
  // GetBottom is the last row inside the rectangle, so the fitted picture ends at 50 + 199 - 1 =
  // 249, just within the limit.
  EXPECT_LE(drawn.GetBottom(), 250);
  EXPECT_GT(drawn.width, 250);
  CWMFDlg pane(parent);
  pane.SetSize(400, 300);
  pane.SetPicture((data / "Previews" / "Article" / "F-3050.wmf").wstring());
  pane.Show();
  qn_test::Pump();
  // The picture control has to follow the pane's size, which was set before the picture.
  EXPECT_EQ(pane.GetPicture()->GetSize(), wxSize(400, 300));
  qn_test::SaveShot(&pane, "demo_metafile.png");
  // The ending alone selects the metafile reader; the file does not exist, so loading fails and 0
  // comes back.
  EXPECT_EQ(control.SetPicture((data / "XML" / "Vep_XML_PG.xml").wstring() + L".wmf"), 0) << "no such metafile";
}

}  // namespace
