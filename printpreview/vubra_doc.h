// CVubraDoc: the drawing list as the program's one document. It has no stored form: opening reads the
// list, saving writes nothing.
#pragma once

#include <wx/docview.h>

#include "printpreview/core/drawing_list.h"

class CVubraDoc : public wxDocument {
 public:
  CVubraDoc() = default;

  bool OnNewDocument() override;
  bool OnOpenDocument(const wxString& filename) override;
  bool DeleteContents() override;
  // Never overwrites the list or a drawing.
  bool Save() override { return true; }
  bool SaveAs() override { return true; }
  bool IsModified() const override { return false; }

  const vubra::CDrawingList& List() const { return m_list; }

 private:
  vubra::CDrawingList m_list;

  wxDECLARE_DYNAMIC_CLASS(CVubraDoc);
};
