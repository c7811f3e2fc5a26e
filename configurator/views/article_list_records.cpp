#include "configurator/views/article_list_records.h"

#include <algorithm>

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
    const wxString caption = ProductGroups ? wxString::Format("%s %s", entry.text3, entry.text8)
                                           : wxString::Format("%s\n%s %s", entry.number, entry.text3, entry.text8);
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
