// The form view, its commands, and printing and previewing the list's pages.
#include "printpreview/vubra_view.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cctype>
#include <vector>

#include "platform/replacement_file.h"
#include "platform/toolkit/print_dialog.h"
#include "printpreview/main_frame.h"
#include "printpreview/pdf_pages.h"
#include "printpreview/print_job.h"
#include "printpreview/vubra_app.h"
#include "printpreview/vubra_doc.h"
#include "printpreview/wx_page_device.h"

// Puts the summary form into the main frame and sends the list's pages to a printer, a PDF file or
// a preview. The view is pushed onto the form as an event handler, so the buttons reach the event
// table here, and OnUpdate refills the texts and page flags when the document changes. Each of the
// three ways out ends in vubra::PrintDrawingPage with the same renderer, drawing cache and flags.
// Printer and preview get there through CVubraPrintout, which has OnBeginPrinting make the caption
// font before PrintPage uses it; the PDF way calls it directly.
wxIMPLEMENT_DYNAMIC_CLASS(CVubraView, wxView);

wxBEGIN_EVENT_TABLE(CVubraView, wxView) EVT_BUTTON(IDC_PREVIEW, CVubraView::OnPreviewCommand)
    EVT_BUTTON(IDC_PRINT, CVubraView::OnPrintCommand) EVT_BUTTON(IDC_PRINT_SETUP, CVubraView::OnPrintSetupCommand)
        EVT_BUTTON(IDC_EXIT, CVubraView::OnExitCommand) EVT_MENU(wxID_PRINT, CVubraView::OnPrintCommand)
            EVT_MENU(wxID_PREVIEW, CVubraView::OnPreviewCommand) wxEND_EVENT_TABLE()

                namespace {
  // In the box and on standard error: "Could not start print job." and why, when that is known.
  void ReportFailureInWindow(const std::string& reason) {
    ReportPrintFailure(reason);
    const std::string text = "Could not start print job." + (reason.empty() ? "" : "\n" + reason);
    wxMessageBox(wxString::FromUTF8(text), wxGetApp().GetAppDisplayName(), wxOK | wxICON_EXCLAMATION);
  }

  // The preview's print button prints as the form's Print does, through the program's print dialog.
  class CVubraPrintPreview : public wxPrintPreview {
   public:
    // The preview takes ownership of both printouts: the first draws the pages on screen, and the
    // toolkit offers a Print button only when the second is given.
    CVubraPrintPreview(CVubraView* view, wxPrintDialogData* data)
        : wxPrintPreview(new CVubraPrintout(view), new CVubraPrintout(view), data), m_view(view) {}
    bool Print(bool) override { return m_view->PrintAll(GetFrame()); }

   private:
    CVubraView* m_view;
  };

  // A phrase of the print dialog ("the print's location ... is no file of this computer") as a sentence.
  std::string Sentence(std::string phrase) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a byte of a UTF-8 phrase can be.
    if (!phrase.empty()) phrase[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(phrase[0])));
    return phrase + ".";
  }

}  // namespace

CVubraDoc* CVubraView::Doc() const { return static_cast<CVubraDoc*>(GetDocument()); }

bool CVubraView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  CMainFrame* frame = wxGetApp().MainFrame();
  SetFrame(frame);
  // Dialog 101 in dialog units.
  m_form = new wxPanel(frame, wxID_ANY);
  // Dialog units follow the form's font, so the layout grows with it; the form must exist before
  // either helper is called.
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
  // From here the form's events pass through the view first. OnClose must pop the handler before
  // the form is destroyed.
  m_form->PushEventHandler(this);
  frame->SetForm(m_form);
  return true;
}

bool CVubraView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  // The renderer lets go of its drawing before the cache closes it, since it may still hold a view
  // into it.
  m_renderer.FreeDrawing();
  m_drawings.Clear();
  if (m_form != nullptr) {
    // False keeps the toolkit from deleting the handler, which is this view.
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

// An empty list still counts as one page: 0 drawings give 1, 5 give 5.
int CVubraView::PageCount() const { return std::max<int>(1, static_cast<int>(Doc()->List().Count())); }

void CVubraView::OnBeginPrinting(int ppiX, int ppiY) {
  const int height = vubra::CaptionFontHeight(ppiX, ppiY);
  // A width of 0 leaves the character width to the toolkit, and the height is kept at 1 pixel or
  // more.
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
  // Lets the drawing use printer pixels on whatever the context is: a page 3000 pixels wide shown
  // 750 wide gets a scale of 0.25.
  printout.FitThisSizeToPage(wxSize(w, h));
  int ppiX = 0;
  int ppiY = 0;
  printout.GetPPIPrinter(&ppiX, &ppiY);
  // Lines wait in the device and are flushed by its destructor, so it must not outlive this call's
  // context.
  CWxPageDevice device(*dc, true, w, h, ppiX, ppiY, m_captionFont.get());
  vubra::PrintDrawingPage(device, m_renderer, m_drawings, Doc()->List(), page, m_flags);
  return true;
}

bool CVubraView::PrintAll(wxWindow* preview) {
  CVubraApp& app = wxGetApp();
  wxPrintData& stored = app.PrintData();
  // Pages are landscape; the stored print data keeps its orientation and takes the printer and settings chosen.
  wxPrintData data(stored);
  data.SetOrientation(wxLANDSCAPE);
  platform::print_dialog dialog(preview != nullptr ? preview : app.MainFrame(), "Print", data, preview == nullptr);
  const int answer = dialog.ShowModal();
  // Preview keeps the chosen settings too, and this must come before ShowPreview, which reads them
  // from the application's print data.
  if (answer == wxID_OK || answer == wxID_PREVIEW) {
    const wxPrintOrientation orientation = stored.GetOrientation();
    stored = data;
    stored.SetOrientation(orientation);
  }
  if (answer == wxID_PREVIEW) ShowPreview();
  // Preview and Cancel both return false, as nothing was printed by this call.
  if (answer != wxID_OK) return false;
  if (!dialog.file().chosen) return PrintOnPrinter(data);
  // The dialog's file printer is served as the file port of print mode is: the file written through the one
  // writer, so that a file that cannot be written is named with the system's reason.
  const std::string reason = PrintToFile(dialog);
  if (!reason.empty()) ReportFailureInWindow(reason);
  return reason.empty();
}

std::string CVubraView::PrintToFile(const platform::print_dialog& dialog) {
  const platform::print_to_file& file = dialog.file();
  if (!file.problem.empty()) return Sentence(file.problem);
  if (file.format != "pdf") return "The print goes to a file as PDF only, not as " + file.format + ".";
  PdfPaper paper = DefaultPaper();
  // Both sides must be known, or the default paper stays whole: 210 by 0 changes neither.
  if (dialog.paper_width_mm() > 0 && dialog.paper_height_mm() > 0) {
    paper.widthMm = dialog.paper_width_mm();
    paper.heightMm = dialog.paper_height_mm();
  }
  const std::vector<int> pages = dialog.pages(PageCount());
  wxBusyCursor busy;
  return WritePdfFile(file.file, platform::new_file_mode(), paper, static_cast<int>(pages.size()),
                      [&](vubra::CPageDevice& device, int index) {
                        // The writer counts its pages from 1, while `pages` holds list page
                        // numbers: with pages 3 and 5 chosen, index 2 prints page 5.
                        vubra::PrintDrawingPage(device, m_renderer, m_drawings, Doc()->List(), pages[index - 1],
                                                m_flags);
                      });
}

bool CVubraView::PrintOnPrinter(const wxPrintData& data) {
  wxPrintDialogData dialogData(data);
  dialogData.SetMinPage(1);
  dialogData.SetMaxPage(PageCount());
  wxPrinter printer(&dialogData);
  CVubraPrintout printout(this);
  // False suppresses the toolkit's own dialog, as PrintAll has already asked.
  if (printer.Print(wxGetApp().MainFrame(), &printout, false)) return true;
  // A job cancelled while it prints is no failure to tell.
  if (wxPrinter::GetLastError() == wxPRINTER_ERROR) ReportFailureInWindow("");
  return false;
}

void CVubraView::ShowPreview() {
  CVubraApp& app = wxGetApp();
  wxPrintDialogData dialogData(app.PrintData());
  // Only this local copy turns landscape; the stored orientation is untouched.
  dialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
  auto* preview = new CVubraPrintPreview(this, &dialogData);
  if (!preview->IsOk()) {
    // No frame has taken the preview yet, so it is deleted here; once handed to wxPreviewFrame,
    // the frame deletes it.
    delete preview;
    ReportFailureInWindow("");
    return;
  }
  auto* frame =
      new wxPreviewFrame(preview, app.MainFrame(), "Vubra - Print Preview", wxDefaultPosition, wxSize(900, 700));
  frame->SetName("vubra_preview");
  // Builds the canvas and control bar, so it has to run before Show.
  frame->Initialize();
  frame->Show();
}

void CVubraView::OnPrintSetupCommand(wxCommandEvent&) {
  // Queued, so the button's handler returns before the menu command runs; the queue owns and
  // deletes the event.
  wxGetApp().MainFrame()->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, wxID_PRINT_SETUP));
}

void CVubraView::OnExitCommand(wxCommandEvent&) {
  CMainFrame* frame = wxGetApp().MainFrame();
  // Closing waits until the button's event is finished, so the form isn't taken down beneath its
  // own handler.
  frame->CallAfter([frame] { frame->Close(); });
}

void CVubraPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = 1;
  *maxPage = m_view->PageCount();
  *pageFrom = 1;
  *pageTo = *maxPage;
}

// Takes the same printer resolution that PrintPage passes to the device, so the caption font's
// height fits the page's pixels in a preview as well.
void CVubraPrintout::OnBeginPrinting() {
  int x = 0;
  int y = 0;
  GetPPIPrinter(&x, &y);
  m_view->OnBeginPrinting(x, y);
}
