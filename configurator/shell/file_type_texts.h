// One name for one file type in every file dialog of the program: the kernel library's export dialog names
// its types by the format ("Pdf (*.pdf)"), the configurator's by the catalogue's text ("PDF files (*.pdf)").
// Each file dialog that is about to show has its PDF type named by the catalogue's "Text_Filemask_PDF".
#pragma once

#include <wx/modalhook.h>

#include <functional>
#include <string>

class CFileTypeTexts : public wxModalDialogHook {
 public:
  // `text` gives the catalogue's text of a key in the current language; the hook is registered at once.
  explicit CFileTypeTexts(std::function<std::wstring(const wchar_t*)> text);
  ~CFileTypeTexts() override;
  CFileTypeTexts(const CFileTypeTexts&) = delete;
  CFileTypeTexts& operator=(const CFileTypeTexts&) = delete;

  // The name the program gives PDF files: the catalogue's text, "PDF files" without one.
  static std::wstring PdfTypeName(const std::wstring& catalogueText);
  // The dialog wildcard ("name|pattern|..." pairs) with every type whose pattern is "*.pdf" named
  // "<pdfType> (*.pdf)"; the other types as they were.
  static wxString WithPdfType(const wxString& wildcard, const wxString& pdfType);

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

 private:
  std::function<std::wstring(const wchar_t*)> m_text;
};
