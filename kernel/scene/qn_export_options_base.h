// Base of every format options class: the kernel library reads a format's settings through these two virtual
// operations, so their slot order (destructor, get_values, set_option) is fixed.
#pragma once

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qnExportOptionsBase {
 public:
  qnExportOptionsBase() = default;
  qnExportOptionsBase(const qnExportOptionsBase&) = default;
  qnExportOptionsBase& operator=(const qnExportOptionsBase&) = default;
  virtual ~qnExportOptionsBase();

  // Appends one text per option, in the order the kernel library expects; the base has none.
  virtual void get_values(qn_string_list& values) const;
  // Sets the option named by the key (exact comparison); keys that no class takes are ignored.
  virtual void set_option(const qn_wstring& key, const qn_wstring& value);

  void set_defaults() {}
};

}  // namespace qnlab
