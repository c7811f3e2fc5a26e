// Print mode without windows.
#include "printpreview/print_job.h"

#include <sys/stat.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "printpreview/core/cups_job.h"
#include "printpreview/core/drawing_cache.h"
#include "printpreview/core/dwg_renderer.h"
#include "printpreview/core/kit_services.h"
#include "printpreview/core/page_printer.h"
#include "printpreview/pdf_pages.h"
#include "printpreview/vubra_app.h"

namespace {

// The list joins the profile's recent files at the front, as a list opened in the window does.
void AddToRecentFiles(const std::filesystem::path& list) {
  std::error_code error;
  const std::string path = std::filesystem::absolute(list, error).lexically_normal().string();
  const std::unique_ptr<wxFileConfig> profile = CVubraApp::ReadProfile();
  std::vector<wxString> files{wxString::FromUTF8(path)};
  for (const wxString& file : CVubraApp::ReadRecentFiles(*profile))
    if (file != files[0]) files.push_back(file);
  CVubraApp::WriteRecentFiles(*profile, files);
  CVubraApp::WriteProfile(*profile);
}

// Draws the pages and hands the document on; the failure's text, empty on success.
std::string PrintPages(const vubra::CVubraCommandLineInfo& info, const vubra::CDrawingList& list) {
  vubra::PageFlags flags;
  flags.logo = info.m_bLogo;
  flags.logo2 = info.m_bLogo2;
  flags.logo3 = info.m_bLogo3;
  // The drawings go before the renderer that draws them (the cache outlives it).
  vubra::CDrawingCache drawings;
  vubra::CDwgRenderer renderer;
  const int pages = std::max<int>(1, static_cast<int>(list.Count()));
  const auto drawPage = [&](vubra::CPageDevice& device, int page) {
    vubra::PrintDrawingPage(device, renderer, drawings, list, page, flags);
  };
  const std::string& port = info.m_strPortName;
  if (!port.empty() && port.front() == '/') {
    // A file port: the document goes into the port as cairo makes it, which stays as it was when it fails.
    return WritePdfFile(port, platform::new_file_mode(), DefaultPaper(), pages, drawPage);
  }
  const std::string pdf = RenderPdfPages(DefaultPaper(), pages, drawPage);
  if (pdf.empty()) return "The pages could not be drawn.";
  std::string error;
  const std::string title = std::filesystem::path(info.m_strFileName).filename().string();
  vubra::PrintPdfOnQueue(info.m_strPrinterName, title, pdf, error);
  return error;
}

}  // namespace

void ReportPrintFailure(const std::string& reason) {
  std::cerr << "Vubra32: Could not start print job." << (reason.empty() ? "" : " ") << reason << "\n";
}

int RunPrintJob(const vubra::CVubraCommandLineInfo& info) {
  // The profile is read and written with the toolkit's base services, which want an application object:
  // without the program's own (print mode from the command line) a console one stands in, which starts
  // no window system.
  std::unique_ptr<wxInitializer> base;
  if (wxTheApp == nullptr) base = std::make_unique<wxInitializer>();
  // The services' results are not checked: without the kit each page says why it has no drawing.
  vubra::StartDwgKit();
  vubra::StartViewGeneration();
  vubra::CDwgRenderer::InitPalette();
  int exitCode = 0;
  vubra::CDrawingList list;
  if (!list.Open(std::filesystem::path(info.m_strFileName), info.m_bDelete)) {
    // The document opens silently; without a word here a wrong argument order would fail unexplained.
    std::cerr << "Vubra32: " << vubra::ListOpenFailure(info.m_strFileName, list.OpenProblem()) << "\n";
    exitCode = kExitListOrPrintFailed;
  } else if (list.Count() == 0) {
    // A file without a single drawing line is no list (a document named by mistake): a blank page
    // printed for it would pass for a job done.
    std::cerr << "Vubra32: The drawing list \"" << info.m_strFileName
              << "\" names no drawing (no line \"path;caption\"): nothing is printed.\n";
    exitCode = kExitListOrPrintFailed;
  } else {
    AddToRecentFiles(info.m_strFileName);
    const std::string error = PrintPages(info, list);
    if (!error.empty()) {
      ReportPrintFailure(error);
      exitCode = kExitListOrPrintFailed;
    }
    list.DeleteContents(info.m_bDelete);
  }
  vubra::CDwgRenderer::ReleasePalette();
  vubra::StopViewGeneration();
  vubra::StopDwgKit();
  return exitCode;
}
