// The form view, its commands, and printing and previewing the list's pages.
#include "printpreview/vubra_view.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "printpreview/main_frame.h"
#include "printpreview/vubra_app.h"
#include "printpreview/vubra_doc.h"
#include "printpreview/wx_page_device.h"

wxIMPLEMENT_DYNAMIC_CLASS(CVubraView, wxView);

wxBEGIN_EVENT_TABLE(CVubraView, wxView) EVT_BUTTON(IDC_PREVIEW, CVubraView::OnPreviewCommand)
    EVT_BUTTON(IDC_PRINT, CVubraView::OnPrintCommand) EVT_BUTTON(IDC_PRINT_SETUP, CVubraView::OnPrintSetupCommand)
        EVT_BUTTON(IDC_EXIT, CVubraView::OnExitCommand) EVT_MENU(wxID_PRINT, CVubraView::OnPrintCommand)
            EVT_MENU(wxID_PREVIEW, CVubraView::OnPreviewCommand) wxEND_EVENT_TABLE()

                namespace {
  void ReportPrintFailure() {
    wxMessageBox("Could not start print job.", wxGetApp().GetAppDisplayName(), wxOK | wxICON_EXCLAMATION);
  }

}  // namespace

CVubraDoc* CVubraView::Doc() const { return static_cast<CVubraDoc*>(GetDocument()); }

bool CVubraView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  CMainFrame* frame = wxGetApp().MainFrame();
  SetFrame(frame);
  // Dialog 101 in dialog units.
  m_form = new wxPanel(frame, wxID_ANY);
  auto du = [this](int x, int y) { return m_form->ConvertDialogToPixels(wxPoint(x, y)); };
  auto dus = [this](int w, int h) { return m_form->ConvertDialogToPixels(wxSize(w, h)); };
  new wxStaticBox(m_form, wxID_ANY, "Drawing List", du(9, 9), dus(255, 241));
  m_textControl =
      new wxStaticText(m_form, IDC_TEXT, "Text", du(14, 20), dus(239, 224), wxALIGN_LEFT | wxST_NO_AUTORESIZE);
  new wxStaticText(m_form, wxID_ANY, "Number of Drawings:", du(270, 14), dus(69, 8));
  m_countControl =
      new wxStaticText(m_form, IDC_COUNT, "999", du(305, 26), dus(30, 8), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  new wxButton(m_form, IDC_PREVIEW, "Preview", du(289, 155), dus(50, 14));
  new wxButton(m_form, IDC_PRINT_SETUP, "Print Setup", du(289, 175), dus(50, 14));
  new wxButton(m_form, IDC_PRINT, "Print", du(289, 195), dus(50, 14));
  new wxButton(m_form, IDC_EXIT, "Exit", du(289, 235), dus(50, 14));
  m_form->SetSize(dus(350, 260));
  m_form->PushEventHandler(this);
  frame->SetForm(m_form);
  return true;
}

bool CVubraView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  m_renderer.FreeDrawing();
  m_drawings.Clear();
  if (m_form != nullptr) {
    m_form->PopEventHandler(false);
    wxGetApp().MainFrame()->SetForm(nullptr);
    m_form->Destroy();
    m_form = nullptr;
  }
  SetFrame(nullptr);
  return true;
}

void CVubraView::OnUpdate(wxView*, wxObject*) {
  // The document has read a list (or become empty): drawings kept for the one before are closed.
  m_drawings.Clear();
  const CVubraApp& app = wxGetApp();
  m_flags.logo = app.m_bLogo;
  m_flags.logo2 = app.m_bLogo2;
  m_flags.logo3 = app.m_bLogo3;
  m_summary = wxString(vubra::BuildSummary(Doc()->List().Captions()));
  m_count = wxString::Format("%d", static_cast<int>(Doc()->List().Count()));
  if (m_textControl != nullptr) m_textControl->SetLabel(m_summary);
  if (m_countControl != nullptr) m_countControl->SetLabel(m_count);
}

int CVubraView::PageCount() const { return std::max<int>(1, static_cast<int>(Doc()->List().Count())); }

void CVubraView::OnBeginPrinting(int ppiX, int ppiY) {
  const int height = vubra::CaptionFontHeight(ppiX, ppiY);
  m_captionFont =
      std::make_unique<wxFont>(wxFontInfo(wxSize(0, std::max(1, height))).Family(wxFONTFAMILY_TELETYPE).Weight(600));
}

void CVubraView::OnEndPrinting() { m_captionFont.reset(); }

bool CVubraView::PrintPage(wxPrintout& printout, int page) {
  wxDC* dc = printout.GetDC();
  if (dc == nullptr) return false;
  int w = 0;
  int h = 0;
  printout.GetPageSizePixels(&w, &h);
  printout.FitThisSizeToPage(wxSize(w, h));
  int ppiX = 0;
  int ppiY = 0;
  printout.GetPPIPrinter(&ppiX, &ppiY);
  CWxPageDevice device(*dc, true, w, h, ppiX, ppiY, m_captionFont.get());
  vubra::PrintDrawingPage(device, m_renderer, m_drawings, Doc()->List(), page, m_flags);
  return true;
}

bool CVubraView::PrintAll() {
  CVubraApp& app = wxGetApp();
  wxPrintDialogData dialogData(app.PrintData());
  // Pages are landscape; the stored print data, copied here, keeps its orientation.
  dialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
  dialogData.SetMinPage(1);
  dialogData.SetMaxPage(PageCount());
  dialogData.SetAllPages(true);
  wxPrinter printer(&dialogData);
  CVubraPrintout printout(this);
  const bool ok = printer.Print(app.MainFrame(), &printout, true);
  if (!ok && wxPrinter::GetLastError() == wxPRINTER_ERROR) ReportPrintFailure();
  return ok;
}

void CVubraView::ShowPreview() {
  CVubraApp& app = wxGetApp();
  wxPrintDialogData dialogData(app.PrintData());
  dialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
  auto* preview = new wxPrintPreview(new CVubraPrintout(this), new CVubraPrintout(this), &dialogData);
  if (!preview->IsOk()) {
    delete preview;
    ReportPrintFailure();
    return;
  }
  auto* frame =
      new wxPreviewFrame(preview, app.MainFrame(), "Vubra - Print Preview", wxDefaultPosition, wxSize(900, 700));
  frame->SetName("vubra_preview");
  frame->Initialize();
  frame->Show();
}

void CVubraView::OnPrintSetupCommand(wxCommandEvent&) {
  wxGetApp().MainFrame()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, wxID_PRINT_SETUP));
}

void CVubraView::OnExitCommand(wxCommandEvent&) {
  CMainFrame* frame = wxGetApp().MainFrame();
  frame->CallAfter([frame] { frame->Close(); });
}

void CVubraPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = 1;
  *maxPage = m_view->PageCount();
  *pageFrom = 1;
  *pageTo = *maxPage;
}

void CVubraPrintout::OnBeginPrinting() {
  int x = 0;
  int y = 0;
  GetPPIPrinter(&x, &y);
  m_view->OnBeginPrinting(x, y);
}
