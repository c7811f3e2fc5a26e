// The report half of the question builder: the planned rows as records of the report presentation.
#include <memory>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/question_records.h"
#include "configurator/views/vep_config_util.h"

void CVep_ConfigUtil::ClearReport() {
  if (Report != nullptr) Report->ResetContent();
}

// Makes one record per planned row, in plan order, and expects the report to have been emptied
// before. It reads Entries but asks the document again for each question, so the plan must still
// fit the document's list.
void CVep_ConfigUtil::MakeReportRecords() {
  if (Report == nullptr) return;
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  const bool pictures = container != nullptr && container->GetVisualCombos();
  // Appearance 2: picture items open the main window's picture browser.
  CVepImageListItemDlgBridge* bridge =
      container != nullptr && container->GetListSelectionAppearance() == 2 ? Bridge : nullptr;
  // Without a container the page size is 0, and pictures and bridge are off as well.
  const int pageSize = container != nullptr ? container->GetListSelectionPageSize() : 0;
  std::vector<CVepReportRecord*> made(Entries.size(), nullptr);
  qnQuestAnswItem question;
  for (std::size_t index = 0; index < Entries.size(); ++index) {
    const CVepConfigEntry& entry = Entries[index];
    std::unique_ptr<qnDataFieldXTPRecord> record;
    // A row whose question cannot be fetched falls through to the next branch and is shown by its
    // caption and value.
    if (entry.type == CVepConfigEntry::Question && entry.questionIndex >= 0 && Document != nullptr &&
        Document->GetQuestion(entry.questionIndex, question)) {
      record =
          std::make_unique<qnDataFieldXTPRecord>(&question, GUIHelper, entry.questionIndex, wxString(), wxString(),
                                                 wxString(), entry.icon, pictures, false, bridge, pageSize, &Pictures);
    } else if (entry.type == CVepConfigEntry::Question) {
      // A parameter row: name and value.
      record = std::make_unique<qnDataFieldXTPRecord>(nullptr, GUIHelper, -1, entry.caption, entry.value, wxString(),
                                                      -1, false, false, nullptr, 0);
    } else if (entry.type == CVepConfigEntry::Remark) {
      // A remark's text goes into the third text argument, while name and value stay empty.
      record = std::make_unique<qnDataFieldXTPRecord>(nullptr, GUIHelper, entry.questionIndex, wxString(), wxString(),
                                                      entry.caption, -1, false, false, nullptr, 0);
    } else {
      // Root and headings come here; they alone are made with the flag after pictures set to true.
      record = std::make_unique<qnDataFieldXTPRecord>(nullptr, GUIHelper, entry.questionIndex, entry.caption,
                                                      wxString(), wxString(), entry.icon, false, true, nullptr, 0);
    }
    record->SetExpanded(entry.expanded);
    // Parents come earlier in the plan, so their records already exist here.
    CVepReportRecord* parent = entry.parent >= 0 ? made[static_cast<std::size_t>(entry.parent)] : nullptr;
    // Ownership moves to the parent record or the report; the returned pointer is kept only so
    // that later rows can be added below it.
    made[index] = parent != nullptr ? parent->AddChild(std::move(record)) : Report->AddRecord(std::move(record));
  }
  Report->Populate();
}

// Goes through all rows, so the last match counts. The result 0 can mean the first row as well as
// no match or no report.
int CVep_ConfigUtil::FindRowIndex(const CVepReportRecord* record) const {
  int found = 0;
  if (Report == nullptr) return found;
  for (int index = 0; index < Report->GetRowCount(); ++index)
    if (Report->GetRow(index)->GetRecord() == record) found = index;
  return found;
}
