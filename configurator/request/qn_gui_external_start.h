// The edition's start request: at every reset it gets a fresh multi-model assembler, which binds the
// kernel library through the binding given here or, without one, through its own client helper.
#pragma once

#include "configurator/request/gui_external_start.h"

namespace qnlab {
class qnApi;
}  // namespace qnlab

class qnGUIExternalStart : public CGUIExternalStart {
 public:
  // The binding is borrowed and handed to every assembler; null lets each assembler bind its own.
  explicit qnGUIExternalStart(qnlab::qnApi* api = nullptr);
  ~qnGUIExternalStart() override;

  void Reset() override;

 private:
  qnlab::qnApi* Api = nullptr;
};
