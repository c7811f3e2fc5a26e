/*
 * Builds and edits the rows of the question report. The record constructor copies its question,
 * then chooses the answer item by the question's kind: locked text, picture list, text list,
 * ranged number or plain field. An edit reaches the item through OnEditChanged, while
 * SetAnswerText carries a changed answer into the record's question copy and, if asked, into the
 * item. The picture pop-up does the same from outside: it updates the item, repaints the report
 * and then notifies it. Items belong to the record, so AnswerItem and RemarkItem are only borrowed
 * pointers into it.
 */
#include "configurator/views/question_records.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <algorithm>
#include <charconv>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/views/picture_cache.h"
#include "configurator/views/vep_config_util.h"
#include "configurator/views/vep_image_list_item_dlg_bridge.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

namespace {

std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

// std::to_chars ignores the locale, so the decimal separator is a point; it writes the shortest
// digits that read back to the same value: 2.50 gives "2.5", 3.0 gives "3". Fixed notation spells
// out large and tiny numbers in full, over 300 characters at the extremes, which is why the buffer
// has 400.
wxString NumberText(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return result.ec == std::errc() ? wxString(buffer, result.ptr) : wxString("0");
}

// The helper is optional for items, so without one the message still appears, in a platform box
// with an empty title.
void ShowMessage(CGUIHelper* helper, const std::wstring& text) {
  if (helper != nullptr) {
    helper->ShowMessage(text);
  } else {
    platform::show_message(L"", text);
  }
}

}  // namespace

// ---- number with a range ----

const wchar_t* const qnMinMaxItem::kDefaultMessage =
    L"Der Wert f\u00fcr \"%s\" mu\u00df zwischen %.1f und %.1f liegen.\nEs wird der Standardwert (%.1f) verwendet!";

qnMinMaxItem::qnMinMaxItem(double value, double minimum, double maximum, bool hasMin, bool hasMax, double defaultValue,
                           const wxString& caption, CGUIHelper* helper)
    : Value(value),
      Minimum(minimum),
      Maximum(maximum),
      Default(defaultValue),
      HasMin(hasMin),
      HasMax(hasMax),
      CaptionText(caption),
      Helper(helper) {}

// The text is derived from Value at each call, so after a rejected edit the cell shows the default
// and not what was typed.
wxString qnMinMaxItem::GetCaption() const { return NumberText(Value); }

std::wstring qnMinMaxItem::RangeMessage() const {
  // The arguments are positional: caption, minimum, maximum, default. A format given to SetMessage
  // must use its placeholders in that order and with these types, as kDefaultMessage does with one
  // %s and three %.1f.
  return CVepSafeFormat::Format(Message, {CaptionText.ToStdWstring(), Minimum, Maximum, Default});
}

void qnMinMaxItem::OnEditChanged(CVepReportDrawArgs&, const wxString& text) {
  std::wstring number = text.ToStdWstring();
  // The comma becomes a point before parsing. With a range of 1 to 10 and a default of 5, "7,5" is
  // stored as 7.5, while "12,5" shows the message and leaves 5. The bounds themselves are allowed,
  // and a bound whose flag is false is not tested.
  std::replace(number.begin(), number.end(), L',', L'.');
  Value = CVepStringUtil::WStringToDouble(number);
  if ((HasMin && Value < Minimum) || (HasMax && Value > Maximum)) {
    ShowMessage(Helper, RangeMessage());
    Value = Default;
  }
}

// ---- choice list ----

wxString qnListItem::GetCaption() const {
  // The selected index decides the text; the stored caption serves only when no constraint carries
  // SelectedData, as with the initial -1.
  for (const auto& constraint : GetConstraints())
    if (constraint.data == SelectedData) return constraint.text;
  return CVepReportRecordItem::GetCaption();
}

void qnListItem::OnEditChanged(CVepReportDrawArgs&, const wxString& text) {
  for (const auto& constraint : GetConstraints())
    if (constraint.text == text) SelectedData = constraint.data;
  // Keeps the text as the fallback that GetCaption uses when no constraint is selected.
  SetCaption(text);
}

// ---- choice among pictures ----

CVepImageListItem::CVepImageListItem(int width, int height, int columns, CVepImageListItemDlgBridge* bridge,
                                     int pageSize, CVepPictureCache* pictures)
    : Images(std::max(1, width), std::max(1, height), true, 1),
      Width(std::max(1, width)),
      Height(std::max(1, height)),
      Columns(columns),
      Bridge(bridge),
      PageSize(pageSize),
      Pictures(pictures) {
  // The cell takes no typed text; the choice comes in through OnClick.
  SetEditable(false);
}

void CVepImageListItem::AddImage(const std::wstring& path, const wxString& caption) {
  if (caption.IsEmpty()) return;
  wxBitmap picture;
  if (Pictures != nullptr && !path.empty()) picture = Pictures->Get(path, Width, Height);
  if (!picture.IsOk()) {
    // An empty cell keeps the pictures parallel to the captions.
    wxImage blank(Width, Height);
    // Pure green is the transparent colour for the whole list, so a cell filled with it draws
    // nothing. The Add below names the same colour; the two must stay equal or missing pictures
    // would show as green boxes.
    blank.SetMaskColour(0, 255, 0);
    blank.SetRGB(wxRect(0, 0, Width, Height), 0, 255, 0);
    picture = wxBitmap(blank);
  }
  Images.Add(picture, wxColour(0, 255, 0));
  Captions.Add(caption);
}

void CVepImageListItem::SelectByText(const wxString& text) {
  // The loop runs to the end, so among equal captions the last wins: with "Oak", "Pine", "OAK" the
  // text "oak" selects 2. Without a match the earlier selection stays.
  for (std::size_t index = 0; index < Captions.size(); ++index)
    if (Captions[index].IsSameAs(text, false)) Selected = static_cast<int>(index);
  SetCaption(text);
}

wxString CVepImageListItem::GetEntryText(int index) const {
  return index >= 0 && index < GetCount() ? Captions[static_cast<std::size_t>(index)] : wxString();
}

std::vector<std::wstring> CVepImageListItem::GetCaptions() const {
  std::vector<std::wstring> captions;
  for (const wxString& caption : Captions) captions.push_back(caption.ToStdWstring());
  return captions;
}

void CVepImageListItem::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  CVepReportRecordItem::GetItemMetrics(args, metrics);
  // Set after the base call so that this value is the one that stands.
  metrics.format = 0x14;
}

void CVepImageListItem::OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  wxRect rect = args.rect;
  if (Selected >= 0 && Selected < Images.GetImageCount()) {
    Images.Draw(Selected, *args.dc, rect.x, rect.y, wxIMAGELIST_DRAW_TRANSPARENT);
  }
  // The text is indented even when no picture is selected, so captions line up from row to row: at
  // a width of 60 it starts 64 pixels from the cell's left edge.
  rect.x += Width + 4;
  rect.width -= Width + 4;
  DrawText(args, metrics, rect);
}

bool CVepImageListItem::OnClick(CVepReportDrawArgs& args, const wxPoint&) {
  if (Bridge != nullptr) {
    Bridge->OpenListBrowser(&Images, GetCaptions(), GetCaption().ToStdWstring(), PageSize, this, GetRecord(),
                            args.control, args.column);
    return true;
  }
  // The pop-up is placed in screen coordinates, at the mouse. The choice is not known on return
  // from here; it arrives later in CVepListImagePopup::OnSelect.
  const wxPoint mouse = wxGetMousePosition();
  new CVepListImagePopup(args.control, mouse.x, mouse.y, this, GetRecord(), args.column, 3);
  return true;
}

void CVepImageListItem::OnEditChanged(CVepReportDrawArgs&, const wxString& text) { SelectByText(text); }

// ---- remark ----

void CConfigRemarkItem::OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  wxDC& dc = *args.dc;
  dc.SetTextForeground(metrics.text);
  dc.SetFont(args.control->GetPaintManager()->Font);
  // Word break at blanks within the preview area.
  wxString text;
  wxString line;
  wxStringTokenizer words(GetPreviewText(), " ");
  // The lower limit of 20 pixels keeps a sensible wrap width when the column is very narrow.
  const int width = std::max(20, args.rect.width);
  while (words.HasMoreTokens()) {
    const wxString word = words.GetNextToken();
    const wxString next = line.IsEmpty() ? word : line + " " + word;
    // A line is closed only when it already holds a word, so a single word wider than the area
    // gets a line of its own, unbroken, and no empty line is produced.
    if (!line.IsEmpty() && dc.GetTextExtent(next).x > width) {
      text += line + "\n";
      line = word;
    } else {
      line = next;
    }
  }
  // The loop appends a line only when the next word overflows it, so the last one is still pending
  // here.
  text += line;
  dc.DrawLabel(text, args.rect, wxALIGN_LEFT | wxALIGN_TOP);
}

// ---- pop-up of a report picture item ----

CVepListImagePopup::CVepListImagePopup(CVepReportControl* report, int x, int y, CVepImageListItem* item,
                                       CVepReportRecord* record, int column, int columns)
    : qnImageListPopUp(
          report, x, y, item->GetImages()->GetSize().x, item->GetImages()->GetSize().y, columns,
          [item] {
            // This runs while the base class is being constructed, before Item is set, so the
            // lambdas use the constructor's argument. Pictures and captions are both listed by
            // index and must keep the same order.
            std::vector<wxBitmap> pictures;
            for (int index = 0; index < item->GetImages()->GetImageCount(); ++index)
              pictures.push_back(item->GetImages()->GetBitmap(index));
            return pictures;
          }(),
          [item] {
            wxArrayString captions;
            for (int index = 0; index < item->GetCount(); ++index) captions.Add(item->GetEntryText(index));
            return captions;
          }(),
          item->GetSelected(), true, report, report->GetFont()),
      Report(report),
      Item(item),
      Record(record),
      Column(column) {}

void CVepListImagePopup::OnSelect(int index) {
  const wxString caption = Item->GetEntryText(index);
  Item->SelectByText(caption);
  // The device context is null because nothing is drawn here; the picture item's OnEditChanged
  // does not use the arguments.
  CVepReportDrawArgs args{nullptr, wxRect(), Report, Report->GetFocusedRow(), Item, Column};
  Item->OnEditChanged(args, caption);
  Report->Refresh();
  // Comes last so that whoever is notified finds the new choice already in the item.
  Report->NotifyValueChanged(Record, Item, Column);
}

// ---- the record ----

qnDataFieldXTPRecord::qnDataFieldXTPRecord() = default;

qnDataFieldXTPRecord::qnDataFieldXTPRecord(const qnQuestAnswItem* question, CGUIHelper* helper, int questionIndex,
                                           const wxString& first, const wxString& second, const wxString& remark,
                                           int icon, bool pictures, bool headingStyle,
                                           CVepImageListItemDlgBridge* bridge, int pageSize,
                                           CVepPictureCache* pictureCache)
    : FirstCaption(first),
      SecondCaption(second),
      Remark(remark),
      QuestionIndex(questionIndex),
      Icon(pictures ? -1 : icon),
      Pictures(pictures),
      HeadingStyle(headingStyle),
      Helper(helper),
      Bridge(bridge),
      PageSize(pageSize) {
  // Must precede the item building below, which reads texts, kind and help picture from this copy.
  // Without a question the copy stays default-constructed.
  if (question != nullptr) Question = *question;
  CDataContainer* container = helper != nullptr ? helper->GetDataContainer() : nullptr;
  if (helper != nullptr) RangeMessage = helper->GetText(L"Text_MinMaxError");
  if (container != nullptr) {
    // A width or height of -1 means not configured and keeps the defaults of 60 by 45.
    if (container->GetVisualCombosWidth() != -1) PictureWidth = container->GetVisualCombosWidth();
    if (container->GetVisualCombosHeight() != -1) PictureHeight = container->GetVisualCombosHeight();
    PictureColumns = container->GetVisualCombosColumns();
  }

  // Both branches below end with four items in the same order: tree cell, blank cell, question or
  // first caption, answer or second caption. Columns rely on that order.
  CVepReportRecordItem* tree = AddItem(std::make_unique<CVepReportRecordItem>());
  tree->SetEditable(false);
  if (!GetHelpPictureName().empty()) tree->SetIconIndex(icon);
  AddItem(std::make_unique<CVepReportRecordItem>())->SetEditable(false);

  const std::wstring questionText = question != nullptr ? Wide(Question.get_question_text(true)) : std::wstring();
  const wxString answer = Wide(Question.get_answer_text(true));
  // A missing question and one without text are treated alike: the row shows the two given
  // captions and has no answer item, so users of AnswerItem must expect null.
  if (questionText.empty()) {
    CVepReportRecordItem* firstItem = AddItem(std::make_unique<CVepReportRecordItem>(first));
    CVepReportRecordItem* secondItem = AddItem(std::make_unique<CVepReportRecordItem>(second));
    firstItem->SetEditable(false);
    if (headingStyle) {
      firstItem->SetBold(true);
      secondItem->SetBold(true);
      secondItem->SetEditable(false);
    }
    AnswerItem = nullptr;
  } else {
    AddItem(std::make_unique<CVepReportRecordItem>(questionText))->SetEditable(false);
    switch (Question.get_kind()) {
      case qnQuestAnswItem::kind_text: {
        AnswerItem = AddItem(std::make_unique<CVepReportRecordItem>(answer));
        AnswerItem->SetBackgroundColor(wxColour(0xE0, 0xE0, 0xE0));
        AnswerItem->SetEditable(false);
        break;
      }
      case qnQuestAnswItem::kind_choice: {
        std::vector<std::wstring> paths;
        // The paths are read by answer index below, so a successful call must deliver one for each
        // answer.
        if (pictures && CVep_ConfigUtil::ChoicePictures(helper, Question, paths)) {
          auto item = std::make_unique<CVepImageListItem>(PictureWidth, PictureHeight, PictureColumns, bridge, pageSize,
                                                          pictureCache);
          qnQuestAnswer entry;
          for (int index = 0; index < Question.get_answer_count(); ++index) {
            Question.get_answer(index, entry);
            item->AddImage(paths[static_cast<std::size_t>(index)], Wide(entry.get_text(true)));
          }
          // Only after all pictures are added, since the search covers just the entries present.
          item->SelectByText(answer);
          AnswerItem = AddItem(std::move(item));
        } else {
          auto item = std::make_unique<qnListItem>(answer);
          qnQuestAnswer entry;
          for (int index = 0; index < Question.get_answer_count(); ++index) {
            Question.get_answer(index, entry);
            const wxString text = Wide(entry.get_text(true));
            // The constraint's data is the answer's index in the question, which is what
            // SelectedData refers to.
            item->GetConstraints().push_back({text, index});
            if (text.IsSameAs(answer, false)) item->SetSelectedData(index);
          }
          AnswerItem = AddItem(std::move(item));
        }
        break;
      }
      default: {
        double minimum = 0;
        double maximum = 0;
        const bool hasMin = Question.get_min(minimum);
        const bool hasMax = Question.get_max(maximum);
        if (hasMin || hasMax) {
          const double value = CVepStringUtil::WStringToDouble(answer.ToStdWstring());
          // The current answer is passed as value and as default, so a rejected edit returns to
          // the answer the row was built with: with 50 in a range of 10 to 100, typing 120 brings
          // back 50.
          auto item =
              std::make_unique<qnMinMaxItem>(value, minimum, maximum, hasMin, hasMax, value, questionText, helper);
          if (!RangeMessage.empty()) item->SetMessage(RangeMessage);
          AnswerItem = AddItem(std::move(item));
        } else {
          AnswerItem = AddItem(std::make_unique<CVepReportRecordItem>(answer));
        }
        break;
      }
    }
  }
  AnswerText = answer;
  if (!remark.IsEmpty()) {
    auto item = std::make_unique<CConfigRemarkItem>(remark);
    // The pointer is taken before the move hands the item over to the record.
    RemarkItem = item.get();
    SetPreviewItem(std::move(item));
  }
}

void qnDataFieldXTPRecord::SetAnswerText(const wxString& text, bool updateItem) {
  // Also ends the call when a notification brings back the text already held.
  if (text.IsSameAs(AnswerText, false)) return;
  AnswerText = text;
  if (!Question.get_answer_text(true).empty()) {
    Question.set_answer(platform::wide_to_utf16(text.ToStdWstring()).c_str(), true);
  }
  if (!updateItem || AnswerItem == nullptr) return;
  // A picture item needs the selection moved as well, or the old picture would stay beside the new
  // caption.
  if (auto* pictures = dynamic_cast<CVepImageListItem*>(AnswerItem)) {
    pictures->SelectByText(text);
  } else {
    AnswerItem->SetCaption(text);
  }
}

void qnDataFieldXTPRecord::SetRemark(const wxString& text) {
  Remark = text;
  // The preview item exists only if the record was built with a remark; otherwise the text is just
  // stored.
  if (RemarkItem != nullptr) RemarkItem->SetPreviewText(text);
}

void qnDataFieldXTPRecord::GetValues(int& questionIndex, std::wstring& answer, std::wstring& helpPicture) const {
  questionIndex = QuestionIndex;
  // The item's caption comes first, so an edit counts even before SetAnswerText has taken it over.
  // A ranged number is returned as formatted by NumberText, so "2,50" typed by the user comes back
  // as "2.5".
  answer = AnswerItem != nullptr ? AnswerItem->GetCaption().ToStdWstring() : Wide(Question.get_answer_text(true));
  helpPicture = GetHelpPictureName();
}

// The name is the first entry of a list attached to the current answer, so it can change with the
// answer; it is empty when there is no such list or the list has no entries.
std::wstring qnDataFieldXTPRecord::GetHelpPictureName() const {
  qn_string_list list;
  if (!Question.get_current_answer().get_list(1, list) || list.empty()) return {};
  return Wide(*list.at(0));
}

wxString qnDataFieldXTPRecord::GetQuestionCaption() const { return Wide(Question.get_question_text(true)); }

void qnDataFieldXTPRecord::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  // Rows with children get the button colour as background, which sets them apart from the rows
  // beneath them.
  if (HasChildren()) metrics.back = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  if (args.item != RemarkItem) metrics.format = 0x14;
}
