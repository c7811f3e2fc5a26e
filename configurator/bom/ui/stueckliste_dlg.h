// The simple bill-of-materials window: one report row per top-level entry and per child of one, the
// quantity of the selected entry to change, delete, print and preview. Escape and the close button close
// it; printing is its own button.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "configurator/views/vep_report_control.h"

class CBOMDisplayRecord;
class CGUIHelper;
class CVepViewHost;
class CVepViewer_Doc;

class CStuecklisteDlg : public wxDialog {
 public:
  enum {
    IdReport = 412,
    IdQuantity = 1077,
    IdChange = 259,
    IdDelete = 1072,
    IdPrint = 2,
    IdPreview = 3,
    IdQuantityLabel = 255,
    IdQuantityBox = 253
  };

  CStuecklisteDlg(wxWindow* parent, CVepViewHost* host);
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  void SetIconId(int id) { IconId = id; }
  // The dialog's start: captions, columns and the rows of the active document's bill.
  bool TransferDataToWindow() override;

  void Fill();
  void OnChangeQuantity(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnPrint(wxCommandEvent& event);
  void OnReportNotify(CVepReportNotifyEvent& event);

  CVepReportControl* GetReport() const { return Report; }
  CBOMDisplayRecord* GetSelectedRecord() const { return Selected; }
  CVepViewer_Doc* GetDocument() const { return Document; }
  // The report column at a position (0 to 3); null before the columns exist.
  CVepReportColumn* GetColumnAt(int position) const { return Columns[position]; }

 protected:
  virtual void ShowMessage(const wxString& text);
  virtual bool AskYesNo(const wxString& text);

 private:
  void Captions();
  void Select(CBOMDisplayRecord* record);
  void EnableRowControls(bool enable);

  CVepViewHost* Host;
  CGUIHelper* GUIHelper = nullptr;
  int IconId = 4;
  CVepViewer_Doc* Document = nullptr;
  CVepReportControl* Report;
  CVepRecordPaintManager PaintManager;
  CVepReportColumn* Columns[4] = {};
  wxTextCtrl* QuantityEdit;
  CBOMDisplayRecord* Selected = nullptr;
  std::vector<int> TopIndexOfRow;
  wxString AppTitle, DeleteQuestion, InvalidQuantity;
};
