// The defaults of the document's host interfaces that reach the desktop.
#include "configurator/document/document_host.h"

#include "configurator/services/vep_utils.h"

void CVepDocumentApp::OpenWithAssociatedProgram(const std::wstring& path) {
  CVepUtils().OpenWithAssociatedProgram(path, 1);
}
