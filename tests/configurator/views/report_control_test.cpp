// The picture report control and the question records in a real window: row heights, picture items,
// grey out-of-order records, in-place edits and the notifications the parent hears, and the records'
// and items' edge cases.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "configurator/views/question_records.h"
#include "configurator/views/vep_report_control.h"
#include "platform/text_codec.h"
#include "tests/configurator/views/gui_support.h"

namespace {

// Shows a report with two columns in a frame and checks how records become rows, how they are
// drawn and edited, and what the parent window is told. Records are handed over to the report,
// Populate turns them into rows, and focus and edits then work on those rows. The notifications
// are collected in two lists of equal length, where the same index belongs to the same event.
// Other tests use items and question records directly, with the report only as context for their
// draw arguments.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "report", wxDefaultPosition, wxSize(400, 300));
    report = new CVepReportControl(frame);
    report->SetSize(frame->GetClientSize());
    // The fourth value decides on auto-sizing: this column stays at 120 pixels, while the next one
    // starts at 200 and takes up the remaining width.
    report->AddColumn({0, "", 120, false, -1, true, true});
    report->AddColumn({1, "", 200, true, -1, true, false});
    report->Bind(EVT_VEP_REPORT_NOTIFY, [this](CVepReportNotifyEvent& event) {
      codes.push_back(event.GetCode());
      records.push_back(event.GetRecord());
    });
    frame->Show();
    qn_test::Pump();
  }
  // Destroying the frame also deletes the report, its child window, so the report needs no
  // clean-up of its own.
  void TearDown() override { frame->Destroy(); }
  // Makes a record with one text for each of the two columns. The caller owns it until AddRecord
  // or AddChild takes it over.
  static std::unique_ptr<CVepReportRecord> Texts(const wxString& first, const wxString& second) {
    auto record = std::make_unique<CVepReportRecord>();
    record->AddItem(std::make_unique<CVepReportRecordItem>(first));
    record->AddItem(std::make_unique<CVepReportRecordItem>(second));
    return record;
  }
  // Measures a row with a real device context, because text heights depend on the font; the row
  // has to exist, so Populate comes first.
  int Height(int row) {
    wxClientDC dc(report);
    return report->GetRow(row)->GetHeight(dc, 400);
  }

  wxFrame* frame = nullptr;
  CVepReportControl* report = nullptr;
  std::vector<int> codes;
  std::vector<CVepReportRecord*> records;
};

TEST_F(Report, RowsGrowToTheTallestPictureAndPictureItemsPlaceTheirCaptions) {
  wxImageList images(40, 50);
  report->AddRecord(Texts("plain", "row"));
  auto pictures = std::make_unique<CVepReportRecord>();
  pictures->AddItem(std::make_unique<CVepImageItem>("small", 40, 30, 0, &images, 0));
  // AddItem returns the plain pointer while the record keeps ownership, so it stays usable after
  // the record has moved into the report.
  auto* tall =
      static_cast<CVepImageItem*>(pictures->AddItem(std::make_unique<CVepImageItem>("tall", 40, 50, 0, &images, 0)));
  report->AddRecord(std::move(pictures));
  auto caption = std::make_unique<CVepReportRecord>();
  auto* none = static_cast<CVepImageItem*>(
      caption->AddItem(std::make_unique<CVepImageItem>("caption only", 40, 30, -1, &images, 1)));
  report->AddRecord(std::move(caption));
  report->Populate();
  ASSERT_EQ(report->GetRowCount(), 3);
  EXPECT_EQ(Height(0), report->GetPaintManager()->GetRowHeight());
  // The items ask for 30 and 50 pixels, and the taller one sets the height of the row.
  EXPECT_EQ(Height(1), 50);
  const wxRect cell(10, 20, 100, 60);
  // The picture takes 40 pixels from the left: the caption starts at 10 + 40 = 50 and keeps 100 -
  // 40 = 60 of the width, with the full height of the cell.
  EXPECT_EQ(tall->CaptionRect(cell), wxRect(50, 20, 60, 60));
  EXPECT_EQ(none->CaptionRect(cell), cell);  // no picture: the caption keeps the whole cell
  // A record with children shows them once expanded.
  CVepReportRecord* parent = report->AddRecord(Texts("parent", ""));
  parent->AddChild(Texts("child", "value"));
  report->Populate();
  // A parent starts collapsed, so Populate gives three old rows and the parent; the child becomes
  // the fifth row only after expanding.
  EXPECT_EQ(report->GetRowCount(), 4);
  report->ExpandAll(false);
  EXPECT_EQ(report->GetRowCount(), 5);
  EXPECT_EQ(report->GetRow(4)->GetDepth(), 1);
  report->ResetContent();  // the items draw from the local image list
}

TEST_F(Report, OutOfOrderRecordsAreGreyOnlyUnderOurPaintManager) {
  auto record = std::make_unique<CVepXTPReportRecordBase>();
  record->SetStatus(CStatusEntry(L"O", L""));
  ASSERT_EQ(record->GetStatus().GetStatus(), 4);
  // The record is never added to the report, so it gets to the report through these arguments. No
  // device context is needed to choose colours.
  CVepReportDrawArgs args{nullptr, wxRect(), report, nullptr, nullptr, 0};
  CVepReportItemMetrics metrics{*wxBLACK, *wxWHITE};
  record->GetItemMetrics(args, metrics);
  EXPECT_EQ(metrics.text, *wxBLACK);
  // This paint manager lives on the stack while the report lives until TearDown, which is why it
  // is detached again at the end of the test.
  CVepRecordPaintManager ours;
  report->SetPaintManager(&ours);
  record->GetItemMetrics(args, metrics);
  EXPECT_EQ(metrics.text, wxColour(128, 128, 128));
  record->SetStatus(CStatusEntry(L"N", L""));
  // GetItemMetrics changes the colours it is given and leaves them alone for a normal record.
  // Without this reset the grey of the previous call would remain.
  metrics.text = *wxBLACK;
  record->GetItemMetrics(args, metrics);
  EXPECT_EQ(metrics.text, *wxBLACK);
  report->SetPaintManager(nullptr);
}

// The report has no horizontal scrolling: auto-sized columns fill what the fixed ones leave, growing and
// shrinking in the ratio of their widths, so that the last column ends inside the report.
TEST_F(Report, AutoSizedColumnsFillTheWidthTheFixedOnesLeave) {
  report->AddColumn({2, "", 100, true, -1, true, false});
  struct Case {
    int client;
    std::vector<int> widths;
  };
  // At 720 the fixed column leaves 600, shared 2 to 1 as 400 and 200; at 270 it leaves 150, shared
  // as 100 and 50. At 100 nothing is left, so both fall to their minimum of 4 and the columns are
  // wider than the report.
  for (const Case& c :
       {Case{420, {120, 200, 100}}, Case{720, {120, 400, 200}}, Case{270, {120, 100, 50}}, Case{100, {120, 4, 4}}}) {
    report->SetClientSize(c.client, 200);
    EXPECT_EQ(report->GetColumnWidths(), c.widths) << c.client;
  }
}

TEST_F(Report, FocusAndEditsReachTheParent) {
  CVepReportRecord* first = report->AddRecord(Texts("first", "one"));
  CVepReportRecord* second = report->AddRecord(Texts("second", "two"));
  report->Populate();
  report->SetFocusedRow(1);
  EXPECT_EQ(codes, std::vector<int>{CVepReportNotifyEvent::FocusChanged});
  // The argument is the column; the row is the focused one, so a row has to have the focus first.
  ASSERT_TRUE(report->StartEdit(1));
  auto* editor = dynamic_cast<wxTextCtrl*>(report->GetEditor());
  ASSERT_NE(editor, nullptr);
  editor->SetValue("three");
  // True takes the editor's text over into the item and tells the parent; false drops it.
  report->EndEdit(true);
  EXPECT_EQ(second->GetItem(1)->GetCaption(), "three");
  EXPECT_EQ(codes.back(), CVepReportNotifyEvent::ValueChanged);
  EXPECT_EQ(records.back(), second);
  // A cancelled edit and an unchanged one tell nobody.
  const std::size_t told = codes.size();
  report->StartEdit(1);
  report->EndEdit(false);
  report->StartEdit(1);
  report->EndEdit(true);
  EXPECT_EQ(codes.size(), told);
  EXPECT_EQ(first->GetItem(1)->GetCaption(), "one");
  // A constraint list edits through a choice.
  second->GetItem(1)->GetConstraints() = {{"red", 0}, {"blue", 1}};
  ASSERT_TRUE(report->StartEdit(1));
  EXPECT_NE(dynamic_cast<wxChoice*>(report->GetEditor()), nullptr);
  report->EndEdit(false);
  second->GetItem(1)->SetEditable(false);
  // An item that is not editable opens no editor, and StartEdit says so by returning false.
  EXPECT_FALSE(report->StartEdit(1));
}

TEST_F(Report, QuestionRecordItemsKeepTheirEdgeCases) {
  // Collects the messages so that they can be compared instead of waiting for somebody to close
  // them.
  qn_test::ScopedMessages messages;
  CVepReportDrawArgs args{nullptr, wxRect(), report, nullptr, nullptr, 0};
  // Limits are accepted; one beyond falls back to the default with the German message.
  qnMinMaxItem range(5, 1, 10, true, true, 5, "Width");
  // Both limits belong to the range, and a decimal comma is read like a point: "2,5" becomes 2.5.
  for (const char* text : {"1", "10", "2,5"}) {
    range.OnEditChanged(args, text);
    EXPECT_EQ(messages.texts().size(), 0u) << text;
  }
  EXPECT_DOUBLE_EQ(range.GetValue(), 2.5);
  range.OnEditChanged(args, "10.5");
  // The value falls back to the default of 5, not to the nearest limit, which would be 10.
  EXPECT_DOUBLE_EQ(range.GetValue(), 5);
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(
      messages.texts()[0],
      L"Der Wert f\u00fcr \"Width\" mu\u00df zwischen 1.0 und 10.0 liegen.\nEs wird der Standardwert (5.0) verwendet!");
  // With the lower limit switched off, the 0 passed for it is ignored: -1e6 is accepted and no
  // further message appears.
  qnMinMaxItem onlyMax(5, 0, 10, false, true, 5, "Width");
  onlyMax.OnEditChanged(args, "-1e6");
  EXPECT_DOUBLE_EQ(onlyMax.GetValue(), -1e6);
  EXPECT_EQ(messages.texts().size(), 1u);

  // Picture choices: entries stay parallel to the answers, an unknown text keeps the selection.
  CVepImageListItem pictures(32, 24, 3, nullptr, 0, nullptr);
  pictures.AddImage(L"", "first");
  pictures.AddImage(L"/no/such.png", "second");
  pictures.AddImage(L"/no/such.png", "");
  // The entry without a text is dropped. The two others stay although neither has a usable
  // picture, and each still takes a place in the image list, so one index serves both lists.
  ASSERT_EQ(pictures.GetCount(), 2);
  EXPECT_EQ(pictures.GetImages()->GetImageCount(), 2);
  EXPECT_EQ(pictures.GetEntryText(2), "");
  EXPECT_EQ(pictures.GetEntryText(-1), "");
  // Texts are compared without regard to letter case.
  pictures.SelectByText("SECOND");
  EXPECT_EQ(pictures.GetSelected(), 1);
  pictures.SelectByText("third");
  EXPECT_EQ(pictures.GetSelected(), 1);
  // An unknown text becomes the item's caption, while the selection and its caption stay at
  // "second".
  EXPECT_EQ(pictures.GetItemCaption(), "third");
  EXPECT_EQ(pictures.GetSelectedCaption(), "second");

  // A choice list shows the selected constraint.
  qnListItem list("own");
  list.GetConstraints() = {{"Steel", 0}, {"Brass", 1}};
  // Until a choice is made the item shows its own text; afterwards it shows the text of the chosen
  // constraint.
  EXPECT_EQ(list.GetCaption(), "own");
  list.OnEditChanged(args, "Brass");
  EXPECT_EQ(list.GetSelectedData(), 1);
  EXPECT_EQ(list.GetCaption(), "Brass");
}

TEST_F(Report, RecordsCarryTheirQuestion) {
  // Declared before the record that is given its address, so it is destroyed after it.
  qnQuestAnswItem question;
  qnlab::qn_string_translation text;
  text.text = qn_wstring(u"Length");
  qnlab::qn_string_translation value;
  value.text = qn_wstring(u"500");
  question.init_value(u"Length", qn_wstring(u"500"), {}, text, value, false);
  qnDataFieldXTPRecord record(&question, nullptr, 4, "", "", "a remark", 0, false, false, nullptr, 0);
  EXPECT_EQ(record.GetQuestionCaption(), "Length");
  int index = -1;
  std::wstring answer;
  std::wstring picture;
  record.GetValues(index, answer, picture);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(answer, L"500");
  ASSERT_NE(record.GetPreviewItem(), nullptr);
  EXPECT_EQ(record.GetPreviewItem()->GetPreviewText(), "a remark");
  record.SetRemark("another");
  EXPECT_EQ(record.GetPreviewItem()->GetPreviewText(), "another");
  // The new answer has to reach the record's values as well as its question, so both are read
  // back.
  record.SetAnswerText("600", true);
  record.GetValues(index, answer, picture);
  EXPECT_EQ(answer, L"600");
  // The question keeps its text in UTF-16, so it is converted before it is compared with a wide
  // string.
  EXPECT_EQ(platform::utf16_to_wide(record.GetQuestion().get_answer_text(true).c_str()), L"600");

  qnDataFieldXTPRecord empty;
  // A record without a question answers -1, which cannot be mistaken for a valid index.
  EXPECT_EQ(empty.GetQuestionIndex(), -1);
  // A heading made of texts: bold, its second text not editable.
  qnDataFieldXTPRecord heading(nullptr, nullptr, 2, "Size", "", "", -1, false, true, nullptr, 0);
  EXPECT_TRUE(heading.GetItem(2)->IsBold());
  EXPECT_FALSE(heading.GetItem(3)->IsEditable());
}

}  // namespace
