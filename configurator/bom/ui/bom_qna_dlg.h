// The order request: the current configuration in a 3D preview, its questions and answers, and buttons to
// mail an HTML order with the configuration attached to the supplier, or to open the HTML order (to print
// or fax it). Escape closes the window.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "configurator/views/qn_preview3d.h"

class CGUIHelper;
class CVepSettings;
class CVepViewHost;
class CVepViewer_Doc;

class CBOMQnADlg : public wxDialog {
 public:
  enum { IdPreview = 135, IdList = 1048, IdFax = 3, IdEMail = 2 };

  CBOMQnADlg(wxWindow* parent, CVepViewHost* host);
  void SetGUIHelper(CGUIHelper* helper);
  void SetIconId(int id) { IconId = id; }
  bool TransferDataToWindow() override;

  void FillAnswerList();
  // The questions and answers as an HTML table (values escaped); empty without a document or questions.
  std::wstring GetAnswersText(bool html) const;
  // The filled order document in the working copy of the templates; empty on failure, which is said in a
  // message box and on standard error.
  std::wstring WriteOrderFile();
  void OnEMail(wxCommandEvent& event);
  void OnFax(wxCommandEvent& event);

  wxListCtrl* GetList() const { return List; }
  qnPreview3D& GetPreview() { return Preview; }
  // Where the program's templates lie and their working copy; the program folder's "Templates" and
  // OrderWorkingCopy unless set (tests).
  void SetTemplateFolders(std::filesystem::path programTemplates, std::filesystem::path workingCopy) {
    ProgramTemplates = std::move(programTemplates);
    WorkingCopy = std::move(workingCopy);
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> ShownQuestions(bool* any) const;
  // Messages carry the application title.
  std::wstring Caption() const;

  CVepViewHost* Host;
  CGUIHelper* GUIHelper = nullptr;
  CVepSettings* Settings = nullptr;
  CVepViewer_Doc* Document = nullptr;
  int IconId = 4;
  qnPreview3D Preview;
  wxListCtrl* List;
  std::wstring Title, CustomerLabel, NameLabel, DateLabel;
  std::filesystem::path ProgramTemplates, WorkingCopy;
};
