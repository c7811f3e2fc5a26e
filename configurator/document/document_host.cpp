// The defaults of the document's host interfaces that reach the desktop.
#include "configurator/document/document_host.h"

#include "configurator/services/vep_utils.h"

std::wstring CVepDocumentApp::OpenWithAssociatedProgram(const std::wstring& path) {
  std::wstring reason;
  return CVepUtils().OpenWithAssociatedProgram(path, 1, &reason) > 32 ? std::wstring() : reason;
}
