// The configuration document's hand-over to the customer's calculation program.
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/output/helper_output_kernel.h"
#include "configurator/output/lumo_products_interface.h"

void CVepViewer_Doc::OnLumoProducts() {
  if (GUIHelper == nullptr || Helper == nullptr) return;
  CHelperOutputKernel kernel(*Helper);
  // A parameter file not written or a program not started is shown by the hand-over itself.
  CLUMOProductsInterface().Start(GUIHelper->GetDataContainer(), GetCurrentArticleNumber(), &kernel, Assembly);
}
