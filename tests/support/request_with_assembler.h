// A start request with a plain assembler, as the edition's request has one, for tests that need the
// model entries but no kernel library.
#pragma once

#include <memory>

#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/request/gui_external_start.h"

namespace qn_test {

class RequestWithAssembler : public CGUIExternalStart {
 public:
  RequestWithAssembler() { RequestWithAssembler::Reset(); }
  void Reset() override {
    CGUIExternalStart::Reset();
    SetAssembler(std::make_unique<CVepAssembler>());
  }
};

}  // namespace qn_test
