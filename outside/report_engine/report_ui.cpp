// The engine's windows through wxWidgets. Pages reach the preview and the printer as pictures drawn by the
// same cairo drawing as the PDF, at the printer's or the screen's resolution.
#include "outside/report_engine/report_ui.h"

#include <cairo.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "outside/report_engine/core/report_render.h"
#include "outside/report_engine/preview_status_bar.h"
#include "platform/printer/print_server.h"
#include "platform/text_codec.h"
#include "platform/toolkit/print_dialog.h"

namespace report_engine {
namespace {

wxPrintData& PrintData() {
  static wxPrintData data;
  return data;
}

// What the print options dialog chose beside the printer: the toolkit's file printer with the file the user
// named (or left as offered). The engine writes that file itself, as it writes its PDF exports; the choice
// holds for the one print that follows the dialog.
platform::print_to_file& FileChoice() {
  static platform::print_to_file choice;
  return choice;
}

std::unique_ptr<wxProgressDialog>& Progress() {
  static std::unique_ptr<wxProgressDialog> box;
  return box;
}

// The page drawn through cairo at the given resolution, as a wx picture.
wxImage PageImage(const Layout& layout, int page, double dotsPerInch) {
  const double scale = dotsPerInch / 25.4;
  const int width = static_cast<int>(layout.project.width * scale + 0.5);
  const int height = static_cast<int>(layout.project.height * scale + 0.5);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  DrawPage(cr, layout, page);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  wxImage image(width, height, false);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* out = image.GetData();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = (row[x] >> 16) & 0xff;
      out[1] = (row[x] >> 8) & 0xff;
      out[2] = row[x] & 0xff;
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

class LayoutPrintout : public wxPrintout {
 public:
  LayoutPrintout(const Layout& layout, const wxString& title, std::function<void()> painted = {})
      : wxPrintout(title), layout_(layout), pages_(ReportJob::PageCount(layout)), painted_(std::move(painted)) {}

  bool HasPage(int page) override { return page >= 1 && page <= pages_; }
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
    *minPage = *from = 1;
    *maxPage = *to = pages_;
  }
  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (dc == nullptr) return false;
    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    // The preview shows the page at screen resolution; a printer gets up to 300 dots per inch.
    const double dpi = IsPreview() ? 96 : std::clamp(ppiX > 0 ? ppiX : 150, 72, 300);
    const wxImage image = PageImage(layout_, page, dpi);
    FitThisSizeToPage(wxSize(image.GetWidth(), image.GetHeight()));
    dc->DrawBitmap(wxBitmap(image), 0, 0);
    if (painted_) painted_();
    return true;
  }

 private:
  Layout layout_;
  int pages_;  // counted once: the toolkit asks at every idle time
  std::function<void()> painted_;
};

// The folder is a plain text field, and that field is the one truth: what it shows is what OK confirms and
// where the file goes. (The toolkit's folder picker with a text field sets that field's first value while the
// field takes at most 32 characters, and GTK then takes none of a longer path: the field stood empty while the
// picker held the folder, and the export went where the user never saw.)
class ExportDialog : public wxDialog {
 public:
  ExportDialog(wxWindow* parent, int language, const wxString& folder, bool show)
      : wxDialog(parent, wxID_ANY, EngineText(language, "export")), language_(language) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, EngineText(language, "folder")), 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    folder_ = new wxTextCtrl(this, wxID_ANY, folder, wxDefaultPosition, wxSize(360, -1));
    row->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(this, wxID_ANY, EngineText(language, "browse"));
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    show_ = new wxCheckBox(this, wxID_ANY, EngineText(language, "show"));
    show_->SetValue(show);
    sizer->Add(show_, 0, wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    // The file goes to a folder the user sees: without one there is nothing to confirm. A relative path
    // would name a folder below the program's working folder, which the user cannot see either.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsFolder(Folder())); }, wxID_OK);
  }
  wxString Folder() const { return folder_->GetValue(); }
  bool ShowResult() const { return show_->GetValue(); }

 private:
  static bool IsFolder(const wxString& text) {
    const std::filesystem::path path(text.utf8_string());
    std::error_code error;
    return path.is_absolute() && std::filesystem::is_directory(path, error);
  }
  void Browse() {
    wxDirDialog chooser(this, EngineText(language_, "folder"), IsFolder(Folder()) ? Folder() : wxString(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() == wxID_OK && !chooser.GetPath().empty()) folder_->SetValue(chooser.GetPath());
  }

  int language_;
  wxTextCtrl* folder_;
  wxCheckBox* show_;
};

// The toolkit's preview window with a status bar that never refreshes a rectangle of negative size.
class PreviewFrame : public wxPreviewFrame {
 public:
  using wxPreviewFrame::wxPreviewFrame;

  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override {
    auto* bar = new PreviewStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
  }
};

wxWindow* Window(std::uintptr_t handle) { return reinterpret_cast<wxWindow*>(handle); }

}  // namespace

std::wstring EngineText(int language, const char* key) {
  static const std::map<std::string, std::array<const wchar_t*, 3>> texts = {
      // English, German, French
      {"export", {L"Export", L"Export", L"Exporter"}},
      {"folder", {L"Folder", L"Ordner", L"Dossier"}},
      {"browse", {L"Browse", L"Durchsuchen", L"Parcourir"}},
      {"replace",
       {L"%s already exists.\nDo you want to replace it?",
        L"%s ist bereits vorhanden.\nM\u00f6chten Sie die Datei ersetzen?",
        L"%s existe d\u00e9j\u00e0.\nVoulez-vous le remplacer ?"}},
      {"show", {L"Open the file afterwards", L"Datei danach \u00f6ffnen", L"Ouvrir le fichier ensuite"}},
      {"preview", {L"Preview", L"Vorschau", L"Aper\u00e7u"}},
      {"printer", {L"Printer", L"Drucker", L"Imprimante"}},
      {"medium", {L"Output to", L"Ausgabe auf", L"Sortie vers"}},
      {"media", {L"Preview|Printer|PDF|Excel", L"Vorschau|Drucker|PDF|Excel", L"Aper\u00e7u|Imprimante|PDF|Excel"}},
  };
  const auto found = texts.find(key);
  if (found == texts.end()) return std::wstring();
  return found->second[language == 0 ? 1 : language == 18 ? 2 : 0];
}

bool ShowOptionsDialog(ReportJob& job, std::uintptr_t parent, const std::wstring& title) {
  if (wxTheApp == nullptr) return true;
  if (job.medium.empty()) {
    const wxArrayString media = wxSplit(EngineText(job.Language(), "media"), '|');
    wxSingleChoiceDialog choice(Window(parent), EngineText(job.Language(), "medium"), title, media);
    if (choice.ShowModal() != wxID_OK) return false;
    static const wchar_t* const kMedia[] = {L"PRV", L"PRN", L"PDF", L"XLS"};
    job.medium = kMedia[std::clamp(choice.GetSelection(), 0, 3)];
  }
  if (job.medium != L"PRN") return true;
  FileChoice() = platform::print_to_file();
  // The toolkit's print dialog without a print of the toolkit's own: it chooses the printer and its settings,
  // kept for the next dialog, and the pages go out once the job has made them.
  platform::print_dialog dialog(Window(parent), title.empty() ? wxString(EngineText(job.Language(), "printer")) : title,
                                PrintData());
  dialog.SetName("qnReportPrintOptions");
  if (dialog.ShowModal() != wxID_OK) return false;
  FileChoice() = dialog.file();
  return true;
}

bool ShowExportDialog(ReportJob& job, std::uintptr_t parent, std::wstring& folder, bool& showResult,
                      const std::wstring& fileName) {
  if (wxTheApp == nullptr) return true;
  for (;;) {
    ExportDialog dialog(Window(parent), job.Language(), folder, showResult);
    if (dialog.ShowModal() != wxID_OK) return false;
    folder = dialog.Folder().ToStdWstring();
    showResult = dialog.ShowResult();
    // As a save dialog does: a file already there is replaced only when the user says so; No goes back to
    // the choice of folder.
    const std::filesystem::path file =
        std::filesystem::path(platform::wide_to_utf8(folder)) / platform::wide_to_utf8(fileName);
    std::error_code missing;
    if (fileName.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, missing))) return true;
    wxMessageDialog question(Window(parent),
                             wxString::Format(wxString(EngineText(job.Language(), "replace")),
                                              wxString(platform::utf8_to_wide(file.string()))),
                             EngineText(job.Language(), "export"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (question.ShowModal() == wxID_YES) return true;
  }
}

void StartProgress(std::uintptr_t parent, const std::wstring& title, int) {
  if (wxTheApp == nullptr || Progress()) return;
  Progress() = std::make_unique<wxProgressDialog>(title, title, 100, Window(parent),
                                                  wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
}

bool UpdateProgress(const std::wstring& text, int percent) {
  if (!Progress()) return true;
  return Progress()->Update(std::clamp(percent, 0, 100), text);
}

void EndProgress() { Progress().reset(); }

bool ShowPreview(const Layout& layout, std::uintptr_t parent, const std::wstring& title, bool closeAfterPaint) {
  if (wxTheApp == nullptr || layout.pages.empty()) return false;
  wxPreviewFrame* frame = nullptr;
  bool closing = false;
  auto painted = [&] {
    if (!closeAfterPaint || closing) return;
    closing = true;
    wxTheApp->CallAfter([&frame] {
      if (frame != nullptr) frame->Close(true);
    });
  };
  auto* preview = new wxPrintPreview(new LayoutPrintout(layout, title, painted), new LayoutPrintout(layout, title),
                                     new wxPrintDialogData(PrintData()));
  if (!preview->IsOk()) {
    delete preview;
    return false;
  }
  frame = new PreviewFrame(preview, Window(parent), title, wxDefaultPosition, wxSize(800, 900));
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  // GTK first gives a new window its natural size, as small as the control bar or smaller, until the
  // window manager sizes it: the bar's buttons were squeezed below their least height then (a warning
  // each) and the page got no width. The window is never narrower than its bar nor shorter than the bar
  // and a strip of the page.
  if (wxWindow* bar = frame->GetControlBar()) {
    const wxSize least = bar->GetBestSize();
    frame->SetMinClientSize(wxSize(least.x, 4 * least.y));
  }
  wxGUIEventLoop loop;
  frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    event.Skip();
    frame = nullptr;
    loop.ScheduleExit();
  });
  frame->Show();
  loop.Run();
  return true;
}

bool PrintPages(const Layout& layout, std::string& error) {
  if (wxTheApp == nullptr) {
    error = "no printer without windows";
    return false;
  }
  // The toolkit's file printer: the file the user named, written as the PDF export is written.
  const platform::print_to_file toFile = std::exchange(FileChoice(), platform::print_to_file());
  if (toFile.chosen) {
    if (!toFile.problem.empty()) {
      error = toFile.problem;
      return false;
    }
    if (toFile.format != "pdf") {
      error = "the print goes to a file as PDF only, not as " + toFile.format;
      return false;
    }
    return WritePdf(layout, toFile.file, error);
  }
  // Without a print server or printer the toolkit's printing fails without a word, or waits for a server
  // that never answers: the reason is found out first, so that the user hears it.
  if (!platform::printer_ready(error)) return false;
  wxPrintDialogData data(PrintData());
  wxPrinter printer(&data);
  LayoutPrintout printout(layout, "BOM");
  if (!printer.Print(nullptr, &printout, false)) {
    error = "the printer refused the job";
    return false;
  }
  return true;
}

}  // namespace report_engine
