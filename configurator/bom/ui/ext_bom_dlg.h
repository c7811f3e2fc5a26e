// The extended bill-of-materials window: the bill as an order list or a parts list with totals, the
// quantity of the selected entry, delete, article information, re-opening an entry for configuration, the
// customer's order data, and through a bar of four drop-down menus the bill's files, printing and export.
// The window's placement is kept under "BOMPlacement".
#pragma once

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "configurator/bom/ui/bom_display_record.h"
#include "configurator/bom/ui/bom_ui_host.h"

class CGUIHelper;
class CVepViewHost;
class CVepViewer_Doc;
class wxMenu;

class CExtBOMDlg : public wxDialog {
 public:
  enum {
    IdList = 1002,
    IdInfo = 1000,
    IdEdit = 1001,
    IdOrderData = 211,
    IdQuantity = 187,
    IdChange = 1047,
    IdDelete = 1074,
    IdPartsList = 130,
    IdOrderList = 133,
    IdTotalWeight = 142,
    IdRowCount = 247,
    IdTotalPrice = 1232,
    IdPriceDate = 1233,
    IdQuantityBox = 253,
    IdQuantityLabel = 255,
    IdListOptions = 1076,
    IdInfoBox = 212,
    IdWeightLabel = 249,
    IdRowsLabel = 251,
    IdPriceLabel = 1198,
    IdPriceListLabel = 1190,
    // The menu bar's four drop-down buttons.
    IdMenuList = 7001,
    IdMenuModify,
    IdMenuOutput,
    IdMenuExtras
  };
  // Menu commands.
  static constexpr int CmdNew = BomUiId(57600), CmdOpen = BomUiId(57601), CmdAppend = BomUiId(32789),
                       CmdSaveAs = BomUiId(57604), CmdPreview = BomUiId(32855), CmdPrint = BomUiId(32856),
                       CmdDelete = BomUiId(32786), CmdTextFile = BomUiId(32797), CmdEditor = BomUiId(32785),
                       CmdPdf = BomUiId(32852), CmdXls = BomUiId(32854), CmdSettings = BomUiId(32819);

  CExtBOMDlg(wxWindow* parent, CVepViewHost* host);
  ~CExtBOMDlg() override;
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  void SetIconId(int id) { IconId = id; }
  // The dialog's start: columns, captions, placement and the order list of the active document's bill.
  bool TransferDataToWindow() override;
  // Hiding the shown window (the end of its modal run, or its destruction) keeps its placement first,
  // while the window manager's frame is still around it.
  bool Show(bool show = true) override;

  void Refill();
  void SelectRow(long index);
  // The menu of a bar button (0 List, 1 Modify, 2 Output, 3 Extras), made afresh with its captions.
  wxMenu* CreatePopup(int position) const;

  void OnChangeQuantity(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnInfo(wxCommandEvent& event);
  void OnEditEntry(wxCommandEvent& event);
  void OnOrderData(wxCommandEvent& event);
  void OnDisplayMode(wxCommandEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateDelete(wxUpdateUIEvent& event);
  void OnItemSelected(wxListEvent& event);
  void OnColumnClick(wxListEvent& event);

  wxListCtrl* GetList() const { return List; }
  const CListCtrlBOMDisplayUtil& GetDisplayUtil() const { return DisplayUtil; }
  CVepViewer_Doc* GetDocument() const { return Document; }
  int GetDisplayMode() const { return DisplayMode; }
  long GetSelectedRow() const { return SelectedRow; }
  bool IsSelectedRowDeletable() const { return SelectedDeletable; }
  wxAuiToolBar* GetBar() const { return Bar; }

 protected:
  virtual void ShowMessage(const wxString& text);
  virtual bool AskYesNo(const wxString& text);
  // The order data dialog, filled and run; false for Cancel.
  virtual bool RunOrderData(std::wstring& orderNumber, std::wstring& remark);

 private:
  void AddColumns();
  void Captions();
  void SizeColumns();
  void EnableRowControls(bool enable);
  const BOMRowRecord* SelectedRecord() const;
  CBOMDialogFrame* DialogFrame() const;
  void SortBy(int column, bool ascending);
  void RestorePlacement();
  void SavePlacement();

  CVepViewHost* Host;
  CGUIHelper* GUIHelper = nullptr;
  int IconId = 4;
  CVepViewer_Doc* Document = nullptr;
  int DisplayMode = 2;
  long SelectedRow = -1;
  int SortColumn = -1;
  bool SortAscending = true;
  bool SelectedDeletable = false;
  bool Started = false;
  std::wstring InfoArticle;
  CListCtrlBOMDisplayUtil DisplayUtil;
  wxString AppTitle, DeleteQuestion, InvalidQuantity;
  wxAuiToolBar* Bar;
  wxListCtrl* List;
  wxTextCtrl* QuantityEdit;
};
