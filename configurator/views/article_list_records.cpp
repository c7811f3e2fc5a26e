#include "configurator/views/article_list_records.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <string>

CArticleListXTPRecord::CArticleListXTPRecord(const CArticleViewDataEntry& entry, int mode, int width, int height,
                                             wxImageList* images)
    : Entry(entry), Mode(mode) {
  SetStatus(Entry.status);
  // The picture item is made in every mode; the view hides its column in the plain text list.
  AddItem(std::make_unique<CVepImageItem>(wxString(), width, height, Entry.smallPictureIndex, images, 0));
  AddItem(std::make_unique<CVepReportRecordItem>(wxString(Entry.number)));
  for (const auto& value : Entry.values) AddItem(std::make_unique<CVepReportRecordItem>(wxString(value.first)));
  for (int index = 0; index < GetItemCount(); ++index) GetItem(index)->SetEditable(false);
}

CArticleListThumbnailXTPRecord::CArticleListThumbnailXTPRecord(const std::vector<CArticleViewDataEntry>& entries,
                                                               int width, int height, int columns,
                                                               const wxColour& outOfOrder, wxImageList* images,
                                                               bool productGroups)
    : Entries(entries), Columns(columns), OutOfOrder(outOfOrder), ProductGroups(productGroups) {
  const int shown = std::min(static_cast<int>(Entries.size()), Columns);
  for (int index = 0; index < shown; ++index) {
    const CArticleViewDataEntry& entry = Entries[static_cast<std::size_t>(index)];
    // The name and the dimensions are phrases of their own, each on its line: wrapped as one text they
    // broke where the width ran out ("Stepped shaft 30/25" over "mm Ø30/25 ...").
    wxArrayString lines;
    if (!ProductGroups) lines.Add(entry.number);
    for (const std::wstring& phrase : {entry.text3, entry.text8})
      if (!phrase.empty()) lines.Add(phrase);
    const wxString caption = wxJoin(lines, '\n', '\0');
    auto item = std::make_unique<CVepImageItem>(caption, width, height, entry.largePictureIndex, images, 1);
    if (entry.status.GetStatus() == 4) item->SetTextColor(OutOfOrder);
    AddItem(std::move(item));
  }
  for (int index = shown; index < Columns; ++index)
    AddItem(std::make_unique<CVepImageItem>(wxString(), width, height, -1, images, 1));
  for (int index = 0; index < GetItemCount(); ++index) GetItem(index)->SetEditable(false);
}

wxString CArticleListThumbnailXTPRecord::GetArticleNumberAt(int column) const {
  if (column < 0 || column >= static_cast<int>(Entries.size()) || column >= Columns) return wxString();
  return wxString(Entries[static_cast<std::size_t>(column)].number);
}

CStatusEntry CArticleListThumbnailXTPRecord::GetStatusAt(int column) const {
  if (column < 0 || column >= static_cast<int>(Entries.size())) return CStatusEntry();
  return Entries[static_cast<std::size_t>(column)].status;
}

void CArticleListXTPRecord::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  CVepXTPReportRecordBase::GetItemMetrics(args, metrics);
  // The current article's row is drawn selected.
  if (args.control->GetFocusedRow() != args.row) return;
  metrics.back = args.control->GetPaintManager()->HighlightColour;
  metrics.text = args.control->GetPaintManager()->HighlightTextColour;
}

void CArticleListThumbnailXTPRecord::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  auto* manager = dynamic_cast<CVepRecordPaintManager*>(args.control->GetPaintManager());
  const bool focused = args.control->GetFocusedRow() == args.row && args.control->GetFocusedColumn() == args.column &&
                       !GetArticleNumberAt(args.column).IsEmpty();
  if (manager == nullptr) {
    if (focused) metrics.back = wxColour(0, 0, 255);
    return;
  }
  if (args.column < 0) return;
  if (GetStatusAt(args.column).GetStatus() == 4) metrics.text = OutOfOrder;
  // Only the chosen picture is drawn selected: the other pictures of its line keep the list's background,
  // which the focused line's highlight would otherwise give them.
  if (focused) {
    metrics.back = manager->FocusedCellColour;
    metrics.text = manager->HighlightTextColour;
  } else {
    metrics.back = manager->BackColour;
  }
}
