// Base of every format options class.
#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

qnExportOptionsBase::~qnExportOptionsBase() = default;

void qnExportOptionsBase::get_values(qn_string_list&) const {}

void qnExportOptionsBase::set_option(const qn_wstring&, const qn_wstring&) {}

}  // namespace qnlab
