/*
 * Renames the PDF type in file dialogs as they open. Construction registers the modal hook and
 * destruction removes it, so the renaming lasts as long as the object does; in between, the
 * toolkit calls Enter before a modal dialog shows.
 */
#include "configurator/shell/file_type_texts.h"

#include <wx/filedlg.h>
#include <wx/tokenzr.h>

CFileTypeTexts::CFileTypeTexts(std::function<std::wstring(const wchar_t*)> text) : m_text(std::move(text)) {
  Register();
}

CFileTypeTexts::~CFileTypeTexts() { Unregister(); }

std::wstring CFileTypeTexts::PdfTypeName(const std::wstring& catalogueText) {
  return catalogueText.empty() ? std::wstring(L"PDF files") : catalogueText;
}

// "Pdf (*.pdf)|*.pdf|All|*.*" with the type "PDF files" becomes "PDF files (*.pdf)|*.pdf|All|*.*".
// The pattern is compared in lower case, so "*.PDF" matches too, while a combined pattern such as
// "*.pdf;*.dxf" does not.
wxString CFileTypeTexts::WithPdfType(const wxString& wildcard, const wxString& pdfType) {
  const wxArrayString parts = wxSplit(wildcard, '|', 0);
  wxString result;
  for (size_t at = 0; at < parts.size(); ++at) {
    wxString part = parts[at];
    // Names stand at even places, each followed by its patterns.
    if (at % 2 == 0 && at + 1 < parts.size() && parts[at + 1].Lower() == "*.pdf") part = pdfType + " (*.pdf)";
    result += (at == 0 ? "" : "|") + part;
  }
  return result;
}

int CFileTypeTexts::Enter(wxDialog* dialog) {
  auto* files = dynamic_cast<wxFileDialog*>(dialog);
  if (files == nullptr || !m_text) return wxID_NONE;
  const wxString named = WithPdfType(files->GetWildcard(), PdfTypeName(m_text(L"Text_Filemask_PDF")));
  if (named != files->GetWildcard()) {
    // A new wildcard can reset the chosen filter, so the index is read first and put back; the
    // number and order of types stay the same.
    const int index = files->GetFilterIndex();
    files->SetWildcard(named);
    files->SetFilterIndex(index);
  }
  // wxID_NONE lets the dialog show as usual; another value would be taken as its result and
  // suppress it.
  return wxID_NONE;
}
