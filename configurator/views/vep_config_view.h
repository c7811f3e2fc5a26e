// The configuration view: the lower row of the main window's splitter. It shows the questions of the
// current article, lets the user answer them and hands every changed answer to the document, after
// which the main frame refreshes its previews and the help picture. It observes the document (hint and
// record) and keeps no answers of its own: every fill and every notification reads the document.
//
// The questions are shown in a property grid; the report presentation is complete and is chosen by any
// other presentation mode, which nothing in the program sets.
#pragma once

#include <wx/imaglist.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "configurator/document/document_host.h"
#include "configurator/views/vep_config_util.h"
#include "configurator/views/vep_report_control.h"

class CGUIHelper;
class CVepViewHost;
class CVepViewer_Doc;
class wxPropertyGrid;
class wxPropertyGridEvent;

class CVep_ConfigView : public wxPanel, public CVepDocumentView {
 public:
  // The Windows program's grid id, 61650, lies above the window ids wx accepts (below 32767); its low
  // 15 bits stand in for it.
  enum { PropertyGridId = 61650 & 0x7FFF, ReportControlId = 100 };
  enum { PropertyGridMode = 1, ReportMode = 2 };

  // The view registers itself with the document and leaves it when destroyed; the host may be null.
  CVep_ConfigView(wxWindow* parent, CVepViewer_Doc* document, CVepViewHost* host);
  ~CVep_ConfigView() override;

  // Before the initial update: which presentation it creates.
  void SetPresentationMode(int mode) { Mode = mode; }
  int GetPresentationMode() const { return Mode; }

  // The framework's steps: the control is created in the initial update, fills follow document updates.
  void OnInitialUpdate();
  // Hint and hint object as the document sends them (the object is null for a plain refresh).
  void OnUpdate(int hint, const void* hintObject);

  void FillQuestions(int unused1, int unused2, int third);
  // After a start request: questions for an article or a group, else the assembler's parameters.
  void OnDocumentChanged();
  void UpdateTexts();

  wxPropertyGrid* GetPropertyGrid() const { return Grid; }
  CVepReportControl* GetReportControl() const { return Report; }
  CVep_ConfigUtil& GetConfigUtil() { return Util; }
  CVepRecordPaintManager& GetPaintManager() { return PaintManager; }
  const wxString& GetWindowTitle() const { return Title; }
  CVepViewer_Doc* GetDocument() const { return Document; }
  // Leaves the document before it goes away (the framework closes documents before their windows);
  // afterwards the view changes nothing and is refilled by nothing.
  void DetachDocument();

  // The answer change as the grid's value-changed handler runs it once the grid's event is over (the
  // refill deletes the item whose event is running): the value text, the question index and the item's
  // row were read from the item before.
  void AnswerChanged(const std::wstring& value, int questionIndex, int gridIndex);
  // Ends an edit still open in the grid as leaving the field does, before a command acts on the
  // configuration: a value taken becomes the document's answer at once, one beyond a limit is refused with
  // its message. False when the edit was refused.
  bool EndEdit();

  // CVepDocumentView
  int GetViewKind() const override { return ConfigView; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper* record) override { OnUpdate(hint, record); }
  void ClearQuestions() override { Util.Clear(); }

 private:
  void CreatePropertyGrid(int theme);
  void CreateReportControl();
  void ShowHelpPictureOf(int questionIndex);
  void OnGridChanged(wxPropertyGridEvent& event);
  // The answer changes the grid reported, in their order; each runs once.
  void ApplyPendingAnswers();
  void OnGridSelected(wxPropertyGridEvent& event);
  void OnGridExpanded(wxPropertyGridEvent& event);
  void OnReportNotify(CVepReportNotifyEvent& event);
  void OnSize(wxSizeEvent& event);

  CVep_ConfigUtil Util;
  CVepRecordPaintManager PaintManager;
  wxImageList Images;
  CGUIHelper* GUIHelper = nullptr;
  wxString Title;
  int Mode = PropertyGridMode;
  wxPropertyGrid* Grid = nullptr;
  CVepReportControl* Report = nullptr;
  CVepViewer_Doc* Document;
  CVepViewHost* Host;
  struct PendingAnswer {
    std::wstring value;
    int questionIndex = -1;
    int gridIndex = 0;
  };
  std::vector<PendingAnswer> PendingAnswers;
};

// The edition's configuration view; the document template creates it.
class CQuantrelViewer_ORUView : public CVep_ConfigView {
 public:
  using CVep_ConfigView::CVep_ConfigView;
};
