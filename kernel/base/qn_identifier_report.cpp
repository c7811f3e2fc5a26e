// Announcement of identifier corrections. Until a message hook exists in the kernel there is no one to
// tell, and the correction is only visible through make_identifier's result.
#include "kernel/base/qn_identifier_report.h"

void qn_report_identifier_correction(const qn_wstring& /*before*/, const qn_wstring& /*after*/) {}
