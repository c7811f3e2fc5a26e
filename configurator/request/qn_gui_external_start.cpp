#include "configurator/request/qn_gui_external_start.h"

#include <memory>

#include "configurator/kernel_client/qn_assembler.h"

qnGUIExternalStart::qnGUIExternalStart(qnlab::qnApi* api) : Api(api) { qnGUIExternalStart::Reset(); }

qnGUIExternalStart::~qnGUIExternalStart() = default;

void qnGUIExternalStart::Reset() {
  CGUIExternalStart::Reset();
  SetAssembler(std::make_unique<qnAssembler>(Api));
}
