// The way from a picture-choice item of the report presentation to the main window's graphical-selection
// pane: the item hands over its pictures and the click, the pane answers through the item.
#pragma once

#include <string>
#include <vector>

class CVepImageListItem;
class CVepReportControl;
class CVepReportRecord;
class wxImageList;

class CVepImageListItemDlgBridge {
 public:
  virtual ~CVepImageListItemDlgBridge() = default;
  // Opens the picture browser for the item: its pictures and captions, its caption text, the further
  // value it was made with, and the record, report and column of the click (the browser answers through
  // that report).
  virtual void OpenListBrowser(wxImageList* images, const std::vector<std::wstring>& captions,
                               const std::wstring& caption, int pageSize, CVepImageListItem* item,
                               CVepReportRecord* record, CVepReportControl* report, int column) = 0;
};
