// The edition's document: the configuration document with the catalogue settings this edition fixes
// (dimension drawings through the dialog, order and price settings shown, 512 by 512 CAD pictures in the
// printed bill). It adds no commands of its own.
#pragma once

#include "configurator/document/vep_viewer_doc.h"

class CQuantrelViewer_ORUDoc : public CVepViewer_Doc {
 public:
  explicit CQuantrelViewer_ORUDoc(CVepDocumentApp& app);
  bool OnNewDocument() override;
};
