// The edition's document and the catalogue settings it overrides.
#include "configurator/document/quantrel_viewer_oru_doc.h"

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/gui_helper/gui_helper.h"

// Builds the base document and then writes a fixed set of values over the settings in the
// catalogue container, which it reaches through the GUI helper. Without a helper or a container it
// returns early and overrides nothing. Starting a new document passes straight on to the base
// class.
CQuantrelViewer_ORUDoc::CQuantrelViewer_ORUDoc(CVepDocumentApp& app) : CVepViewer_Doc(app) {
  CDataContainer* container = GetGUIHelper() != nullptr ? GetGUIHelper()->GetDataContainer() : nullptr;
  if (container == nullptr) return;
  CGUIConfig& config = *container->GetGUIConfig();
  config.SetDimensionalDrawingMode(0);
  config.SetDisplayOrderSettings(true);
  config.SetDisplayPriceSettings(true);
  config.SetPrintCadPreviews(true);
  config.SetCadPreviewHeight(512);
  config.SetCadPreviewWidth(512);
  config.SetSkin(3);
  container->SetConfigViewFlag(false);
  container->SetDisplayLumoProducts(false);
  container->SetDisplayDimensionalDrawing(true);
}

bool CQuantrelViewer_ORUDoc::OnNewDocument() { return CVepViewer_Doc::OnNewDocument(); }
