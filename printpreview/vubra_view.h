// CVubraView: the form that summarises the drawing list (dialog 101) with its Preview, Print Setup,
// Print and Exit buttons, and the printing of one landscape page per drawing through CVubraPrintout.
#pragma once

#include <wx/docview.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/print.h>

#include <memory>
#include <string>

#include "printpreview/core/drawing_cache.h"
#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/page_printer.h"

class CVubraDoc;
class wxStaticText;
namespace platform {
class print_dialog;
}

// Control identifiers of the form.
enum {
  IDC_PREVIEW = 1000,
  IDC_PRINT = 1001,
  IDC_EXIT = 1002,
  IDC_TEXT = 1003,
  IDC_PRINT_SETUP = 1004,
  IDC_COUNT = 1005,
};

class CVubraView : public wxView {
 public:
  CVubraView() = default;

  bool OnCreate(wxDocument* doc, long flags) override;
  bool OnClose(bool deleteWindow) override;
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView* sender, wxObject* hint) override;

  // Prints the pages the print dialog chooses; false when the job could not start or failed. From a preview
  // (its window given) the dialog has no Preview button of its own. (Jobs without a dialog run without
  // windows: print_job.h.)
  bool PrintAll(wxWindow* preview = nullptr);
  void ShowPreview();

  // Called by the printout around a job or preview.
  void OnBeginPrinting(int ppiX, int ppiY);
  void OnEndPrinting();
  bool PrintPage(wxPrintout& printout, int page);
  int PageCount() const;

  const wxString& SummaryText() const { return m_summary; }
  const wxString& CountText() const { return m_count; }
  wxPanel* Form() const { return m_form; }

 private:
  void OnPreviewCommand(wxCommandEvent&) { ShowPreview(); }
  void OnPrintCommand(wxCommandEvent&) { PrintAll(); }
  void OnPrintSetupCommand(wxCommandEvent&);
  void OnExitCommand(wxCommandEvent&);
  // The pages the dialog chose written to its file printer's file; why not, empty when written.
  std::string PrintToFile(const platform::print_dialog& dialog);
  // The job handed to the toolkit's printing for the printer the dialog chose; false when it was not
  // printed (a failure said in a box and on standard error).
  bool PrintOnPrinter(const wxPrintData& data);
  CVubraDoc* Doc() const;

  wxString m_summary;
  wxString m_count;
  vubra::PageFlags m_flags;
  std::unique_ptr<wxFont> m_captionFont;
  // Before the renderer, which may still hold a view of one of these drawings when the view goes.
  vubra::CDrawingCache m_drawings;
  vubra::CDwgRenderer m_renderer;
  wxPanel* m_form = nullptr;
  wxStaticText* m_textControl = nullptr;
  wxStaticText* m_countControl = nullptr;

  wxDECLARE_DYNAMIC_CLASS(CVubraView);
  wxDECLARE_EVENT_TABLE();
};

class CVubraPrintout : public wxPrintout {
 public:
  explicit CVubraPrintout(CVubraView* view) : wxPrintout("Vubra"), m_view(view) {}

  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override { return page >= 1 && page <= m_view->PageCount(); }
  void OnBeginPrinting() override;
  void OnEndPrinting() override { m_view->OnEndPrinting(); }
  bool OnPrintPage(int page) override { return m_view->PrintPage(*this, page); }

 private:
  CVubraView* m_view;
};
