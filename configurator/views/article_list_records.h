// The article list's records in the picture report control: one text record per row (picture, article
// number and the layout's values), and one picture-grid record per line of pictures. Both colour the
// text of out-of-order articles.
#pragma once

#include <vector>

#include "configurator/views/article_page_manager.h"
#include "configurator/views/vep_report_control.h"

class CArticleListXTPRecord : public CVepXTPReportRecordBase {
 public:
  // Item 0 the small picture, item 1 the article number, item 2 + k the value of layout entry k: every
  // value stays under its own column, also when prices are hidden or a value repeats the description.
  CArticleListXTPRecord(const CArticleViewDataEntry& entry, int mode, int width, int height, wxImageList* images);
  wxString GetArticleNumber() const { return wxString(Entry.number); }
  const CArticleViewDataEntry& GetEntry() const { return Entry; }
  int GetMode() const { return Mode; }
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;

 private:
  CArticleViewDataEntry Entry;
  int Mode;
};

class CArticleListThumbnailXTPRecord : public CVepXTPReportRecordBase {
 public:
  CArticleListThumbnailXTPRecord(const std::vector<CArticleViewDataEntry>& entries, int width, int height, int columns,
                                 const wxColour& outOfOrder, wxImageList* images, bool productGroups);
  // The article number (a group's id for product groups) of the picture in that column; "" outside.
  wxString GetArticleNumberAt(int column) const;
  // The entry's status; a default status outside.
  CStatusEntry GetStatusAt(int column) const;
  int GetColumns() const { return Columns; }
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;

 private:
  std::vector<CArticleViewDataEntry> Entries;
  int Columns;
  wxColour OutOfOrder;
  bool ProductGroups;
};
