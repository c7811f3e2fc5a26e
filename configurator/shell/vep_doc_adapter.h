// The framework's document/view glue over the configuration document: one wxDocument owning the edition
// document, and one wxView per view window that passes the document's notifications to the window.
// Commands reach the active view, then the document, then the frame, then the application.
#pragma once

#include <wx/docview.h>

#include <functional>
#include <memory>

#include "configurator/document/document_host.h"

class CVepViewer_Doc;

class CVepWxDocument : public wxDocument {
 public:
  CVepWxDocument();
  ~CVepWxDocument() override;

  bool OnCreate(const wxString& path, long flags) override;
  bool OnNewDocument() override;
  // The bill and the configuration are saved by their own commands, never by closing.
  bool IsModified() const override { return false; }

  CVepViewer_Doc* GetVepDocument() const { return m_document.get(); }

 private:
  void OnCommand(wxCommandEvent& event);

  std::unique_ptr<CVepViewer_Doc> m_document;
  wxDECLARE_DYNAMIC_CLASS(CVepWxDocument);
};

class CVepWxView : public wxView, public CVepDocumentView {
 public:
  ~CVepWxView() override;
  // The window the view stands for and its observer (the same object for a view window). A window that
  // observes the document itself is told by `detach` when the document closes.
  void Attach(wxWindow* window, CVepDocumentView* observer, std::function<void()> detach = {});
  wxWindow* GetViewWindow() const { return m_window; }

  void OnDraw(wxDC*) override {}
  bool OnClose(bool deleteWindow) override;

  int GetViewKind() const override { return m_observer ? m_observer->GetViewKind() : OtherView; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper* record) override;
  void ShowProductGroup(CProductgroup* group) override;
  void SetPageManagerValue(int value) override;
  void FollowDocumentArticle() override;
  CSTLReferenceEntryList* GetReferenceEntries() override;
  void ClearQuestions() override;

 private:
  wxWindow* m_window = nullptr;
  CVepDocumentView* m_observer = nullptr;
  std::function<void()> m_detach;
  bool m_registered = false;
  wxDECLARE_DYNAMIC_CLASS(CVepWxView);
};
