// The edition document is made with the application as its host; the document commands go to it.
#include "configurator/shell/vep_doc_adapter.h"

#include <wx/app.h>

#include <utility>

#include "configurator/document/quantrel_viewer_oru_doc.h"
#include "configurator/shell/shell_ids.h"

// Connects wxWidgets' document/view classes to the configuration document. CVepWxDocument creates
// and owns that document and turns menu commands into calls on it. CVepWxView registers itself
// there as a view and forwards each notification to the observer given to Attach, doing nothing
// when there is none. OnCreate must therefore succeed before Attach can register a view, and
// OnClose undoes the registration.
wxIMPLEMENT_DYNAMIC_CLASS(CVepWxDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CVepWxView, wxView);

using namespace shell_ids;

CVepWxDocument::CVepWxDocument() {
  for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EXPORT_BOM_TEXT, ID_EXPORT_BOM_OWN,
                 ID_CONFIG_LOAD, ID_CONFIG_SAVE})
    Bind(wxEVT_MENU, &CVepWxDocument::OnCommand, this, id);
}

CVepWxDocument::~CVepWxDocument() = default;

bool CVepWxDocument::OnCreate(const wxString& path, long flags) {
  // The application object must also implement CVepDocumentApp, since the document takes it as its
  // host; otherwise creation fails here.
  auto* app = dynamic_cast<CVepDocumentApp*>(wxTheApp);
  if (!app) return false;
  // Made before the base call, because wxDocument::OnCreate creates the first view, and views look
  // for this document when attached.
  m_document = std::make_unique<CQuantrelViewer_ORUDoc>(*app);
  return wxDocument::OnCreate(path, flags);
}

bool CVepWxDocument::OnNewDocument() {
  if (!m_document || !m_document->OnNewDocument()) return false;
  Modify(false);
  return true;
}

void CVepWxDocument::OnCommand(wxCommandEvent& event) {
  if (!m_document) return;
  switch (event.GetId()) {
    case ID_FILE_NEW:
      m_document->OnListNew();
      break;
    case ID_FILE_OPEN:
      m_document->OnFileOpen();
      break;
    case ID_FILE_SAVE:
      m_document->OnListSave();
      break;
    case ID_FILE_SAVE_AS:
      m_document->OnListSaveAs();
      break;
    case ID_EXPORT_BOM_TEXT:
      m_document->OnExportBomAsText();
      break;
    case ID_EXPORT_BOM_OWN:
      m_document->OnExportVaroletBom();
      break;
    case ID_CONFIG_LOAD:
      m_document->OnOpenConfiguration();
      break;
    case ID_CONFIG_SAVE:
      m_document->SaveConfiguration();
      break;
  }
}

void CVepWxView::Attach(wxWindow* window, CVepDocumentView* observer, std::function<void()> detach) {
  m_window = window;
  m_observer = observer;
  m_detach = std::move(detach);
  auto* document = dynamic_cast<CVepWxDocument*>(GetDocument());
  // Registers at most once, so a later Attach only swaps the window, observer and detach callback.
  // Without an observer or a document nothing is registered, and a later call can still do it.
  if (observer && !m_registered && document && document->GetVepDocument()) {
    document->GetVepDocument()->AddView(this);
    m_registered = true;
  }
}

// The document outlives its views by a moment: a window observing it leaves it here at the latest.
CVepWxView::~CVepWxView() {
  // The member is emptied before the callback runs, so it is called once: after OnClose has used
  // it, nothing is left to do here.
  if (m_detach) std::exchange(m_detach, nullptr)();
}

bool CVepWxView::OnClose(bool deleteWindow) {
  auto* document = dynamic_cast<CVepWxDocument*>(GetDocument());
  // The document holds a pointer to this view, so it must be removed before the base class closes
  // the view.
  if (m_registered && document && document->GetVepDocument()) document->GetVepDocument()->RemoveView(this);
  m_registered = false;
  if (m_detach) std::exchange(m_detach, nullptr)();
  return wxView::OnClose(deleteWindow);
}

void CVepWxView::OnDocumentUpdate(int hint, const CNotifyClassHelper* record) {
  if (m_observer) m_observer->OnDocumentUpdate(hint, record);
}

void CVepWxView::ShowProductGroup(CProductgroup* group) {
  if (m_observer) m_observer->ShowProductGroup(group);
}

void CVepWxView::SetPageManagerValue(int value) {
  if (m_observer) m_observer->SetPageManagerValue(value);
}

CSTLReferenceEntryList* CVepWxView::GetReferenceEntries() {
  // Callers get null while no observer is attached.
  return m_observer ? m_observer->GetReferenceEntries() : nullptr;
}

void CVepWxView::FollowDocumentArticle() {
  if (m_observer) m_observer->FollowDocumentArticle();
}

void CVepWxView::ClearQuestions() {
  if (m_observer) m_observer->ClearQuestions();
}
