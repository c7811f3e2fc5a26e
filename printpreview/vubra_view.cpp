// The form view, its commands, and printing and previewing the list's pages.
#include "printpreview/vubra_view.h"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/paper.h>
#include <wx/printdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/replace_file.h"
#include "printpreview/core/cups_job.h"
#include "printpreview/main_frame.h"
#include "printpreview/pdf_pages.h"
#include "printpreview/vubra_app.h"
#include "printpreview/vubra_doc.h"
#include "printpreview/wx_page_device.h"

wxIMPLEMENT_DYNAMIC_CLASS(CVubraView, wxView);

wxBEGIN_EVENT_TABLE(CVubraView, wxView) EVT_BUTTON(IDC_PREVIEW, CVubraView::OnPreviewCommand)
    EVT_BUTTON(IDC_PRINT, CVubraView::OnPrintCommand) EVT_BUTTON(IDC_PRINT_SETUP, CVubraView::OnPrintSetupCommand)
        EVT_BUTTON(IDC_EXIT, CVubraView::OnExitCommand) EVT_MENU(wxID_PRINT, CVubraView::OnPrintCommand)
            EVT_MENU(wxID_PREVIEW, CVubraView::OnPreviewCommand) wxEND_EVENT_TABLE()

                namespace {
  // The paper of the print data (set in Print Setup), else the user's default paper.
  PdfPaper JobPaper(const wxPrintData& data) {
    PdfPaper paper;
    const wxSize tenths =
        wxThePrintPaperDatabase != nullptr ? wxThePrintPaperDatabase->GetSize(data.GetPaperId()) : wxSize();
    if (tenths.x > 0 && tenths.y > 0) {
      paper.widthMm = tenths.x / 10.0;
      paper.heightMm = tenths.y / 10.0;
    } else if (data.GetPaperSize().x > 0 && data.GetPaperSize().y > 0) {
      paper.widthMm = data.GetPaperSize().x;
      paper.heightMm = data.GetPaperSize().y;
    } else if (GtkPaperSize* size = gtk_paper_size_new(nullptr)) {
      paper.widthMm = gtk_paper_size_get_width(size, GTK_UNIT_MM);
      paper.heightMm = gtk_paper_size_get_height(size, GTK_UNIT_MM);
      gtk_paper_size_free(size);
    }
    return paper;
  }

  mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }

  void ReportPrintFailure(bool windowShown, const std::string& reason = {}) {
    // Print mode has no window to own a message box; the failure goes to standard error there.
    if (windowShown)
      wxMessageBox("Could not start print job.", wxGetApp().GetAppDisplayName(), wxOK | wxICON_EXCLAMATION);
    else
      std::cerr << "Vubra32: Could not start print job." << (reason.empty() ? "" : " ") << reason << "\n";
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
  vubra::PrintDrawingPage(device, m_renderer, Doc()->List(), page, m_flags);
  return true;
}

bool CVubraView::PrintAll(bool prompt) {
  if (!prompt) return PrintWithoutDialog();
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
  if (!ok && wxPrinter::GetLastError() == wxPRINTER_ERROR) ReportPrintFailure(true);
  return ok;
}

bool CVubraView::PrintWithoutDialog() {
  // The toolkit's printing without its dialog cannot name a file as the printer and waits without end
  // for a print server that is not there, so these jobs are drawn as a PDF here and handed on directly.
  CVubraApp& app = wxGetApp();
  const std::string pdf =
      RenderPdfPages(JobPaper(app.PrintData()), PageCount(), [this](vubra::CPageDevice& device, int page) {
        vubra::PrintDrawingPage(device, m_renderer, Doc()->List(), page, m_flags);
      });
  if (pdf.empty()) {
    ReportPrintFailure(false, "The pages could not be drawn.");
    return false;
  }
  const std::string& port = app.PortName();
  std::string error;
  if (!port.empty() && port.front() == '/') {
    // A file port: the document is written beside it under a temporary name and renamed into place.
    if (!platform::replace_file(port, pdf, CreationMode()))
      error = "Cannot write " + port + " (" + std::strerror(errno) + ").";
  } else {
    vubra::PrintPdfOnQueue(app.PrinterName(), Doc()->GetUserReadableName().utf8_string(), pdf, error);
  }
  if (!error.empty()) ReportPrintFailure(false, error);
  return error.empty();
}

void CVubraView::ShowPreview() {
  CVubraApp& app = wxGetApp();
  wxPrintDialogData dialogData(app.PrintData());
  dialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
  auto* preview = new wxPrintPreview(new CVubraPrintout(this), new CVubraPrintout(this), &dialogData);
  if (!preview->IsOk()) {
    delete preview;
    ReportPrintFailure(true);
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
