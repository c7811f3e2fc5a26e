// The drawing-list document.
#include "printpreview/vubra_doc.h"

#include "printpreview/vubra_app.h"

// Reads a drawing list into the document and refreshes the views; a failed open returns before
// that and leaves its reason in the application's m_listProblem. The application's m_bDelete flag
// goes to the list on opening and on emptying alike.
wxIMPLEMENT_DYNAMIC_CLASS(CVubraDoc, wxDocument);

namespace {
bool DeleteFlag() { return wxGetApp().m_bDelete; }
}  // namespace

bool CVubraDoc::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  UpdateAllViews();
  return true;
}

bool CVubraDoc::OnOpenDocument(const wxString& filename) {
  if (!m_list.Open(std::filesystem::path(filename.utf8_string()), DeleteFlag())) {
    wxGetApp().m_listProblem = m_list.OpenProblem();
    return false;
  }
  SetFilename(filename, true);
  Modify(false);
  UpdateAllViews();
  return true;
}

bool CVubraDoc::DeleteContents() {
  m_list.DeleteContents(DeleteFlag());
  return wxDocument::DeleteContents();
}
