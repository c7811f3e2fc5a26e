// The report-control rows of the bill's display: the list sink of the extended dialog, which writes each
// row into a wxListCtrl and keeps a copy of the entry behind it, and the report record of one entry for
// the simple dialog.
#pragma once

#include <wx/listctrl.h>

#include <deque>
#include <string>

#include "configurator/bom/bom_display_util.h"
#include "configurator/views/vep_report_control.h"

class CGUIHelper;

// One row of the list sink: the top-level index, a copy of the entry and the texts of its columns.
struct BOMRowRecord {
  int topIndex = -1;
  CBOMEntry entry;
  std::vector<wxString> texts;
};

class CListCtrlBOMDisplayUtil : public CBOMDisplayUtil {
 public:
  ~CListCtrlBOMDisplayUtil() override = default;
  void Clear() override { Rows.clear(); }
  // Appends the row with columns 0 position, 1 order number, 2 description, 3 article dimensions, 4
  // quantity, 5 dimensions, 6 weight, 7 price and 8 additional price; only the columns the list has are
  // written. Each list item's data is its row record, so sorting the list keeps the tie.
  void AddRow(int topIndex, const CBOMEntry* entry, std::wstring position, std::wstring orderNumber, int quantity,
              std::wstring dimensions, std::wstring weight, std::wstring price, std::wstring additionalPrice) override;

  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  void SetListCtrl(wxListCtrl* list) { List = list; }
  // In the order of the fill; a list item leads to its record through its item data.
  const std::deque<BOMRowRecord>& GetRows() const { return Rows; }
  static const BOMRowRecord* RecordOf(const wxListCtrl& list, long item) {
    return item < 0 ? nullptr : reinterpret_cast<const BOMRowRecord*>(list.GetItemData(item));
  }

 private:
  CGUIHelper* GUIHelper = nullptr;
  wxListCtrl* List = nullptr;
  std::deque<BOMRowRecord> Rows;
};

// Items: the position text, the quantity, then one text per attribute of the entry in key order; the
// "description" attribute is also the preview.
class CBOMDisplayRecord : public CVepReportRecord {
 public:
  CBOMDisplayRecord() = default;
  CBOMDisplayRecord(CBOMEntry* entry, const std::wstring& position);
  CBOMEntry* GetEntry() const { return Entry; }
  // The index of the item that shows the attribute, or -1.
  int ItemOfAttribute(const std::wstring& name) const;

 private:
  CBOMEntry* Entry = nullptr;
  std::wstring Position;
  std::vector<std::wstring> AttributeNames;
};
