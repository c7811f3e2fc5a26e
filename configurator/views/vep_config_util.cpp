/*
 * Turns the document's question list into rows of plain data and then shows those rows in a
 * property grid. Plan reads the questions and fills Entries through CreateItems and PlanChoice;
 * Fill then lets UpdateGridItems set new values on the existing items or, where the rows
 * themselves differ, has MakeGridItems build them again. ShownEntries and ShownItems describe what
 * the grid holds now, in plan order, so they have to be emptied together with the grid. A document
 * and a control must be set and the fill suppression lifted first, or Fill returns without showing
 * anything.
 */
#include "configurator/views/vep_config_util.h"

#include <wx/propgrid/propgrid.h>
#include <wx/utils.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/views/property_grid_items.h"
#include "configurator/views/vep_view_bitmaps.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/path_lookup.h"
#include "platform/text_codec.h"

namespace {

std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

// Ignores case, so "dimsketch" and "DimSketch" are the same text.
bool SameText(const std::wstring& left, const std::wstring& right) {
  return wxString(left).IsSameAs(wxString(right), false);
}

// The first entry of an answer's list; empty when the list is.
std::wstring FirstOfList(const qnQuestAnswer& answer, int list) {
  qn_string_list entries;
  if (!answer.get_list(list, entries) || entries.empty()) return {};
  return Wide(*entries.at(0));
}

// The length is tested first because size() - 4 would wrap round for a shorter path and make
// substr throw.
bool IsWmf(const std::wstring& path) { return path.size() >= 4 && SameText(path.substr(path.size() - 4), L".wmf"); }

bool IsFile(const std::wstring& path) {
  std::error_code error;
  // With an error code passed in, a file that is missing or cannot be examined gives false instead
  // of an exception.
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(platform::wide_to_utf8(path)), error);
}

// Whether the path, links resolved, lies inside the folder, links resolved.
bool LiesBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  // weakly_canonical accepts a path whose last parts do not exist, while canonical needs the
  // folder to exist. An error from either counts as not inside.
  const auto file = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  const auto root = std::filesystem::canonical(folder, error);
  if (error) return false;
  // Whole path parts are compared, not characters: for the root /data/CAD, the file
  // /data/CADold/a.png fails at "CADold" although its text begins the same way.
  auto inner = file.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++inner) {
    if (inner == file.end() || *inner != *part) return false;
  }
  // Something must be left over after the root's parts, so the folder does not lie below itself.
  return inner != file.end();
}

// Red sits in the lowest byte: 0x00102030 gives red 48 (0x30), green 32 (0x20) and blue 16 (0x10).
wxColour ToColour(std::uint32_t value) { return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

}  // namespace

CVep_ConfigUtil::CVep_ConfigUtil() = default;
CVep_ConfigUtil::~CVep_ConfigUtil() = default;

void CVep_ConfigUtil::SetControls(wxPropertyGrid* grid, CVepReportControl* report) {
  // The remembered items belong to the old grid, and an update in place would write to them
  // instead of the new grid. Setting the same grid again keeps them.
  if (grid != Grid) ForgetGridItems();
  Grid = grid;
  Report = report;
}

// ShownItems holds plain pointers to items the grid owns and destroys, so this has to go with each
// clearing of the grid. With the lists empty, UpdateGridItems turns down a plan that has rows and
// the items are made anew.
void CVep_ConfigUtil::ForgetGridItems() {
  ShownEntries.clear();
  ShownItems.clear();
}

void CVep_ConfigUtil::LoadTexts() {
  if (GUIHelper == nullptr) return;
  RangeErrorMessage = GUIHelper->GetText(L"Text_MinMaxError");
  if (CDataContainer* container = GUIHelper->GetDataContainer()) {
    // A size of -1 means the catalogue sets none, and the default of 60 by 45 stays. Width and
    // height are decided separately.
    if (container->GetVisualCombosWidth() != -1) PictureWidth = container->GetVisualCombosWidth();
    if (container->GetVisualCombosHeight() != -1) PictureHeight = container->GetVisualCombosHeight();
  }
}

void CVep_ConfigUtil::Clear() {
  ClearReport();
  ForgetGridItems();
  if (Grid == nullptr) return;
  // An edit still open belongs to the rows that go (another article was chosen): it is dropped, never taken
  // into the question that comes to stand at its row, nor refused with a message in the middle of the refill.
  Grid->EditorsValueWasNotModified();
  Grid->Clear();
}

// Without a container the earlier colour pairs stay in place, but HaveColours is false and Colour
// then marks new rows as uncoloured.
void CVep_ConfigUtil::ReadColours() {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  HaveColours = container != nullptr;
  if (!HaveColours) return;
  const CGUIConfig& config = *container->GetGUIConfig();
  auto pair = [](const std::wstring& text, const std::wstring& back) {
    return Colours{CGUIHelper::ParseColor(text), CGUIHelper::ParseColor(back)};
  };
  ValueColours = pair(config.GetGridColor2Text(), config.GetGridColor2Back());
  ChoiceColours = pair(config.GetGridColor3Text(), config.GetGridColor3Back());
  TextColours = pair(config.GetGridColor4Text(), config.GetGridColor4Back());
  CategoryColours = pair(config.GetGridColor5Text(), config.GetGridColor5Back());
  RemarkColours = pair(config.GetGridColor6Text(), config.GetGridColor6Back());
}

void CVep_ConfigUtil::Colour(CVepConfigEntry& entry, const Colours& colours) const {
  entry.coloured = HaveColours;
  entry.textColour = colours.text;
  entry.backColour = colours.back;
}

std::wstring CVep_ConfigUtil::GetHelpPictureName(const qnQuestAnswItem* question) {
  if (question == nullptr) return {};
  if (question->get_kind() == qnQuestAnswItem::kind_choice) {
    // The picture helps with the answer the user has now, so it follows the chosen answer; a question
    // that selects nothing shows its first answer's picture.
    qnQuestAnswer chosen;
    if (question->get_answer(question->get_answer_index(), chosen) || question->get_answer(0, chosen))
      return FirstOfList(chosen, 1);
    return std::wstring();
  }
  return FirstOfList(question->get_current_answer(), 1);
}

// Changes the state the next plan will read, not the item in the grid. The known keys are the
// headings of the last plan that ran to its end, since Plan replaces SavedExpanded as a whole.
bool CVep_ConfigUtil::ToggleExpanded(const std::wstring& key) {
  auto found = SavedExpanded.find(key);
  if (found == SavedExpanded.end()) return false;
  found->second = !found->second;
  return true;
}

std::wstring CVep_ConfigUtil::ResolvePicture(const CGUIHelper* helper, const std::wstring& name) {
  if (name.empty() || helper == nullptr) return {};
  const std::filesystem::path path(platform::wide_to_utf8(name));
  if (path.is_absolute()) {
    // Kernel documents hand their pictures over as resolved paths; only those inside the catalogue's
    // model or picture folders are shown.
    const std::filesystem::path& data = helper->GetDataFolder();
    // The folder names are looked up without regard to case, and a folder that is not found is
    // passed over.
    for (const char* folder : {"CAD", "Previews"}) {
      const auto root = platform::find_path_ignoring_case(data, folder);
      if (root && LiesBelow(path, *root)) return name;
    }
    return {};
  }
  return helper->GetExeRelativePath(helper->GetPreviewFolder(2) + name);
}

bool CVep_ConfigUtil::ChoicePictures(const CGUIHelper* helper, const qnQuestAnswItem& question,
                                     std::vector<std::wstring>& paths) {
  paths.clear();
  if (helper == nullptr) return false;
  const int count = question.get_answer_count();
  qnQuestAnswer answer;
  // Does any answer name a picture that can be shown? List 2 first, then list 1 where the catalogue
  // allows it.
  auto counts = [&](int list, bool fallBack) {
    for (int index = 0; index < count; ++index) {
      question.get_answer(index, answer);
      const std::wstring shown =
          helper->GetPreviewFileName(ResolvePicture(helper, FirstOfList(answer, list)), fallBack);
      if (!shown.empty() && !IsWmf(shown)) return true;
    }
    return false;
  };
  int list = 2;
  // One showable picture in list 2 settles the choice of list for all answers; the two lists are
  // not mixed within a question. List 1 needs both the catalogue's flag and a showable picture of
  // its own.
  if (!counts(2, true)) {
    CDataContainer* container = helper->GetDataContainer();
    if (container == nullptr || !container->GetConfigViewFlag() || !counts(1, false)) return false;
    list = 1;
  }
  const std::wstring empty = helper->GetExeRelativePath(helper->GetPreviewFolder(2) + L"empty.png");
  for (int index = 0; index < count; ++index) {
    question.get_answer(index, answer);
    std::wstring path = ResolvePicture(helper, FirstOfList(answer, list));
    // List 1 entries were tested above by their preview file, so the same preview is what gets
    // shown; list 2 keeps the resolved path.
    if (list == 1) path = helper->GetPreviewFileName(path, false);
    // One path is pushed per answer even when its file is missing, which keeps the positions
    // parallel. With three answers and a picture for the second only, the result is empty.png, the
    // picture, empty.png, or "" in place of empty.png when that file is missing too.
    if (!IsFile(path)) path = IsFile(empty) ? empty : std::wstring();
    paths.push_back(path);
  }
  return true;
}

// Works in two passes over the questions: the first reads the switches and finds where the shown
// questions start, the second makes the rows. The switches are handed to the document between the
// two.
bool CVep_ConfigUtil::Plan(int position) {
  if (Document == nullptr) return false;
  const int count = Document->GetQuestionCount();
  const std::wstring answers = Document->GetAnswersText(true);
  // With the remembered text gone, any answers text that is not empty counts as changed below.
  if (position == 0) LastAnswers.clear();
  CProductgroup* group = Document->GetCurrentProductgroup();
  const bool groupShown = group != nullptr && group->GetKind();
  // An unchanged answers text saves the work, except after an external start or when no product
  // group is shown; in that last case the plan has to be emptied.
  const bool goOn = Document->HasExternalStart() || !SameText(answers, LastAnswers) || !groupShown;
  // Suppression returns before LastAnswers takes the new text, so a change made meanwhile is still
  // seen as one by the first call after it is lifted.
  if (!goOn || FillSuppressed) return false;

  NewExpanded.clear();
  FirstCategory = true;
  InternalParameters = false;

  // Questions that steer the document instead of being shown; those after "InternalParameters" are
  // shown as parameters.
  int start = 0;
  bool dimensionDrawing = false;
  bool saveConfiguration = false;
  int detailLevel = 0;
  qnQuestAnswItem question;
  for (int index = 0; index < count; ++index) {
    if (!Document->GetQuestion(index, question)) continue;
    const std::wstring text = Wide(question.get_question_text(true));
    const std::wstring value = Wide(question.get_answer_text(true));
    if (SameText(text, L"DimSketch")) {
      dimensionDrawing = value == L"1";
    } else if (SameText(text, L"Details")) {
      detailLevel = CVepStringUtil::ToIntW(value);
    } else if (SameText(text, L"SaveConfig")) {
      saveConfiguration = value == L"1";
    } else if (SameText(text, L"InternalParameters")) {
      InternalParameters = true;
      // The second pass begins behind this question, and the break means that switches standing
      // after it are not read.
      start = index + 1;
      break;
    }
  }
  // Handed over even when the questions contain no switch, so that values set for an earlier
  // article fall back to 0.
  Document->SetConfigViewValue(dimensionDrawing ? 1 : 0);
  Document->SetConfigViewValue2(saveConfiguration ? 1 : 0);
  Document->SetDetailLevel(detailLevel, false);

  ReadColours();
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  const bool pictures = container != nullptr && container->GetVisualCombos();
  Entries.clear();
  // Entries has just been emptied, so the root row gets index 0. Internal parameters have no root
  // row, and -1 puts their headings at the top level.
  const int root = InternalParameters ? -1 : CreateItems(CVepConfigEntry::Category, nullptr, -1, -1, pictures);
  if (!groupShown) {
    // Without a product group whose articles are configured there is nothing to show.
    Entries.clear();
    // SavedExpanded is left alone on this path, so the headings find their states again once a
    // product group is shown.
    LastAnswers = answers;
    return true;
  }

  int lastHeading = -1;
  for (int index = start; index < count; ++index) {
    if (!Document->GetQuestion(index, question)) continue;
    const std::wstring marker = Wide(question.get_answer_text(true));
    const int kind = question.get_kind();
    int type = CVepConfigEntry::Question;
    if (kind == qnQuestAnswItem::kind_group || marker == L"==") {
      type = CVepConfigEntry::Category;
    } else if (kind == qnQuestAnswItem::kind_info_heading || marker == L"==i") {
      type = CVepConfigEntry::Remark;
    }
    // A marker makes the following question the heading or the remark.
    if (marker == L"==" || marker == L"==i") {
      // The type comes from the marker, the content from the question behind it. A "==" at index 4
      // makes question 5 the heading, stored with question index 5, and the loop goes on with 6. A
      // marker with nothing readable behind it ends the plan.
      ++index;
      if (!Document->GetQuestion(index, question)) break;
    }
    if (type == CVepConfigEntry::Category) {
      // Two layouts: among internal parameters a question hangs below the last heading, or at the
      // top level before the first one. Otherwise headings, remarks and questions are all direct
      // children of the root.
      lastHeading = CreateItems(type, &question, InternalParameters ? -1 : root, index, pictures);
    } else {
      CreateItems(type, &question, InternalParameters ? lastHeading : root, index, pictures);
    }
  }
  LastAnswers = answers;
  // Replaced rather than merged, so headings that are no longer in the list lose their state.
  SavedExpanded = NewExpanded;
  return true;
}

// Appends at most one row and returns its place in Entries, which later rows use as their parent.
// That place differs from the question index as soon as a root exists or a question was skipped,
// which is why questionIndex is stored as well.
int CVep_ConfigUtil::CreateItems(int type, const qnQuestAnswItem* question, int parent, int index, bool pictures) {
  CVepConfigEntry entry;
  entry.type = type;
  entry.parent = parent;
  entry.questionIndex = index;
  if (type == CVepConfigEntry::Category) {
    entry.item = CVepConfigEntry::CategoryItem;
    Colour(entry, CategoryColours);
    if (question == nullptr) {
      // The root holds everything, so it is open; it has no name to keep a state under.
      entry.expanded = true;
    } else {
      const std::wstring answer = Wide(question->get_answer_text(true));
      entry.caption = answer;
      if (question->get_kind() == qnQuestAnswItem::kind_group) {
        // A group is captioned by its question text and falls back to the answer text when that is
        // empty; other headings use the answer text.
        const std::wstring text = Wide(question->get_question_text(true));
        if (!text.empty()) entry.caption = text;
      }
      qn_wstring name;
      question->get_full_name(name, true);
      const std::wstring key = Wide(name);
      const auto saved = SavedExpanded.find(key);
      // A state kept from the last plan wins over the defaults below, so a refill does not reopen
      // what the user closed through ToggleExpanded.
      if (saved != SavedExpanded.end()) {
        entry.expanded = saved->second;
      } else if (question->get_kind() == qnQuestAnswItem::kind_group) {
        // A group with no saved state follows the kernel's own flag; the first heading also opens
        // when no states are saved at all.
        entry.expanded = question->get_expanded() || (FirstCategory && SavedExpanded.empty());
      } else {
        // Other headings without a saved state start closed, except the first one of the plan.
        entry.expanded = FirstCategory && NewExpanded.empty();
      }
      // Keyed by full name, so two headings with the same name share one state and the later one's
      // is kept.
      NewExpanded[key] = entry.expanded;
      FirstCategory = false;
    }
  } else if (type == CVepConfigEntry::Remark) {
    entry.item = CVepConfigEntry::HintItem;
    entry.caption = question != nullptr ? Wide(question->get_answer_text(true)) : std::wstring();
    entry.readOnly = true;
    Colour(entry, RemarkColours);
  } else {
    if (question == nullptr) return -1;
    entry.caption = Wide(question->get_question_text(true));
    entry.value = Wide(question->get_answer_text(true));
    switch (question->get_kind()) {
      case qnQuestAnswItem::kind_text:
        entry.item = CVepConfigEntry::ReadOnlyItem;
        entry.readOnly = true;
        Colour(entry, TextColours);
        break;
      case qnQuestAnswItem::kind_value:
        // One limit is enough for the min/max item; the flags tell it which side is bounded. The
        // text is turned into a number only in that case, and without limits it stays plain text.
        entry.hasMin = question->get_min(entry.minimum);
        entry.hasMax = question->get_max(entry.maximum);
        if (entry.hasMin || entry.hasMax) {
          entry.item = CVepConfigEntry::MinMaxItem;
          entry.number = CVepStringUtil::WStringToDouble(entry.value);
        } else {
          entry.item = CVepConfigEntry::EditItem;
        }
        Colour(entry, ValueColours);
        break;
      case qnQuestAnswItem::kind_choice:
        PlanChoice(entry, *question, pictures);
        Colour(entry, ChoiceColours);
        break;
      default:
        // A question of any other kind makes no row; the caller simply moves on to the next.
        return -1;
    }
  }
  if (question != nullptr && !GetHelpPictureName(question).empty()) entry.icon = 1;
  Entries.push_back(std::move(entry));
  return static_cast<int>(Entries.size()) - 1;
}

// Starts as a plain list and becomes a picture choice only when pictures are wanted and at least
// one answer has one that can be shown.
void CVep_ConfigUtil::PlanChoice(CVepConfigEntry& entry, const qnQuestAnswItem& question, bool pictures) const {
  entry.item = CVepConfigEntry::ChoiceItem;
  const int count = question.get_answer_count();
  qnQuestAnswer answer;
  for (int index = 0; index < count; ++index) {
    question.get_answer(index, answer);
    const std::wstring text = Wide(answer.get_text(true));
    entry.choices.push_back(text);
    // Matched by text without regard to case: for the answers "Oak" and "Beech" the value "beech"
    // selects 1. Of equal texts the last one wins, and without a match the first entry stays
    // selected.
    if (SameText(text, entry.value)) entry.selected = index;
  }
  if (!pictures || !ChoicePictures(GUIHelper, question, entry.pictures)) return;
  entry.item = CVepConfigEntry::PictureItem;
  entry.pictureWidth = PictureWidth;
  entry.pictureHeight = PictureHeight;
}

// Builds its own plan without the document's questions. The rows keep question index -1, which
// makes MakeReportRecords take their caption and value from the row itself.
void CVep_ConfigUtil::ShowModelParameters(const CVepAssembler* assembler) {
  if (assembler == nullptr) return;
  Entries.clear();
  ReadColours();
  const int root = CreateItems(CVepConfigEntry::Category, nullptr, -1, -1, false);
  for (const CVepAssemblerModelEntry& model : assembler->GetModelEntries()) {
    for (const CVepAssemblerParam& parameter : model.GetParams()) {
      CVepConfigEntry entry;
      entry.item = CVepConfigEntry::ReadOnlyItem;
      entry.parent = root;
      entry.caption = parameter.Name;
      entry.value = parameter.Value;
      entry.readOnly = true;
      Entries.push_back(entry);
    }
  }
  Clear();
  MakeGridItems();
  MakeReportRecords();
}

// Only the position is used, and it is handed on to Plan. While the controls are being changed
// IsFilling gives true, so that callers can tell these changes from the user's own.
void CVep_ConfigUtil::Fill(int position, int, int) {
  wxBusyCursor wait;
  if (Grid == nullptr && Report == nullptr) return;
  if (!Plan(position)) return;
  Filling = true;
  // An answer change mostly changes values only: the grid's items then stay and take them, which costs a
  // fraction of making every item again.
  if (UpdateGridItems()) {
    // The report has no update in place: its records are removed here and made again below in both
    // cases.
    ClearReport();
  } else {
    Clear();
    MakeGridItems();
  }
  MakeReportRecords();
  Filling = false;
}

// Makes one item per row in plan order and hands it to the grid, which owns it from then on.
// Freeze and Thaw hold back redrawing until all rows are in.
void CVep_ConfigUtil::MakeGridItems() {
  if (Grid == nullptr) return;
  Grid->Freeze();
  const wxBitmap information = CVepViewBitmaps::InformationSign();
  std::vector<wxPGProperty*> made(Entries.size(), nullptr);
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    const CVepConfigEntry& entry = Entries[index];
    // Built from the row's place in the plan, so names stay unique even when captions repeat: the
    // third row is "q2".
    const wxString name = wxString::Format("q%zu", index);
    wxPGProperty* item = nullptr;
    switch (entry.item) {
      case CVepConfigEntry::CategoryItem:
        item = new wxPropertyCategory(entry.caption, name);
        break;
      case CVepConfigEntry::HintItem:
        item = new qnPropertyGridItemHint(entry.caption);
        break;
      case CVepConfigEntry::MinMaxItem: {
        auto* number = new qnPropertyGridItemMinMax(entry.caption, entry.number);
        number->SetHasMin(entry.hasMin);
        number->SetMin(entry.minimum);
        number->SetHasMax(entry.hasMax);
        number->SetMax(entry.maximum);
        number->SetErrorMessage(RangeErrorMessage);
        number->SetGUIHelper(GUIHelper);
        item = number;
        break;
      }
      case CVepConfigEntry::ChoiceItem: {
        wxPGChoices choices;
        // Each choice gets its position as its value, so the selected index can serve directly as
        // the property's value.
        for (std::size_t choice = 0; choice < entry.choices.size(); ++choice)
          choices.Add(entry.choices[choice], static_cast<int>(choice));
        item = new wxEnumProperty(entry.caption, name, choices, entry.selected);
        break;
      }
      case CVepConfigEntry::PictureItem: {
        auto* graphical = new qnPropertyGridItemGraphicalSelection(entry.caption, Pictures);
        graphical->SetImageSize(entry.pictureWidth, entry.pictureHeight);
        for (std::size_t choice = 0; choice < entry.choices.size(); ++choice)
          graphical->AddImage(entry.choices[choice], entry.pictures[choice]);
        graphical->SetSelected(entry.selected);
        item = graphical;
        break;
      }
      default:
        item = new wxStringProperty(entry.caption, name, entry.value);
        break;
    }
    item->SetName(name);
    // The question index travels inside the pointer value itself, so nothing is allocated or to be
    // freed. Rows without a question carry -1.
    item->SetClientData(reinterpret_cast<void*>(static_cast<std::intptr_t>(entry.questionIndex)));
    // A parent precedes its children in the plan, so its item has already been made when a child
    // looks it up.
    wxPGProperty* parent = entry.parent >= 0 ? made[static_cast<std::size_t>(entry.parent)] : Grid->GetRoot();
    Grid->AppendIn(parent != nullptr ? parent : Grid->GetRoot(), item);
    if (entry.readOnly) item->ChangeFlag(wxPG_PROP_READONLY, true);
    if (entry.coloured) {
      item->SetBackgroundColour(ToColour(entry.backColour), wxPG_DONT_RECURSE);
      item->SetTextColour(ToColour(entry.textColour), wxPG_DONT_RECURSE);
    }
    if (entry.icon == 1) item->GetOrCreateCell(0).SetBitmap(information);
    made[index] = item;
  }
  ShownEntries = Entries;
  ShownItems = made;
  // A second pass, because a category cannot be opened before its children have been added.
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    if (Entries[index].item != CVepConfigEntry::CategoryItem) continue;
    if (Entries[index].expanded) {
      Grid->Expand(made[index]);
    } else {
      Grid->Collapse(made[index]);
    }
  }
  Grid->Thaw();
}

namespace {

// Whether two planned rows are shown by items of the same kind, place, captions, looks and choices: all
// an item keeps from its making. Values, the chosen entry and the expanded state may differ.
bool SameRow(const CVepConfigEntry& left, const CVepConfigEntry& right) {
  // A field left out here has to be brought up to date by UpdateGridItems. A width going from 800
  // to 900 keeps its item, while a changed limit forces new items.
  return left.type == right.type && left.item == right.item && left.parent == right.parent &&
         left.questionIndex == right.questionIndex && left.caption == right.caption &&
         left.coloured == right.coloured && left.textColour == right.textColour &&
         left.backColour == right.backColour && left.icon == right.icon && left.readOnly == right.readOnly &&
         left.hasMin == right.hasMin && left.hasMax == right.hasMax && left.minimum == right.minimum &&
         left.maximum == right.maximum && left.choices == right.choices && left.pictures == right.pictures &&
         left.pictureWidth == right.pictureWidth && left.pictureHeight == right.pictureHeight;
}

}  // namespace

bool CVep_ConfigUtil::UpdateGridItems() {
  if (Grid == nullptr || ShownItems.size() != Entries.size() || ShownEntries.size() != Entries.size()) return false;
  // All rows are checked before the first is touched, so a return of false leaves the grid
  // unchanged and Fill can rebuild it.
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    if (!SameRow(ShownEntries[index], Entries[index]) || ShownItems[index] == nullptr) return false;
  }
  Grid->Freeze();
  // Compared with what each item shows, not with the last plan: an edit the document did not keep as
  // typed (a clamped number) shows the document's value again.
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    const CVepConfigEntry& entry = Entries[index];
    wxPGProperty* item = ShownItems[index];
    switch (entry.item) {
      case CVepConfigEntry::CategoryItem:
        // The item's real state is asked, since it can have been opened or closed in the grid
        // after the last fill.
        if (item->IsExpanded() != entry.expanded) {
          if (entry.expanded) {
            Grid->Expand(item);
          } else {
            Grid->Collapse(item);
          }
        }
        break;
      case CVepConfigEntry::HintItem:
        break;
      // The type is tested before GetDouble, so the number is read only from a value that holds
      // one.
      case CVepConfigEntry::MinMaxItem:
        // An edit may have left a text in the item's value.
        if (item->GetValue().GetType() != "double" || item->GetValue().GetDouble() != entry.number)
          item->SetValue(wxVariant(entry.number));
        break;
      case CVepConfigEntry::ChoiceItem:
      case CVepConfigEntry::PictureItem:
        if (item->GetChoiceSelection() != entry.selected) item->SetChoiceSelection(entry.selected);
        break;
      default:
        // Serves both read-only and editable text rows, and leaves an item alone when it already
        // shows the text.
        if (item->GetValueAsString() != wxString(entry.value)) item->SetValue(wxVariant(wxString(entry.value)));
        break;
    }
  }
  Grid->Thaw();
  // The items stay the same, so only the remembered plan moves on; the next comparison starts from
  // these rows.
  ShownEntries = Entries;
  return true;
}
