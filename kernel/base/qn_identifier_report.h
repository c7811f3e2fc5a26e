// The one place where a corrected identifier is announced to the kernel's message hook.
#pragma once

class qn_wstring;

// Called by qn_wstring::make_identifier with the text before and after the correction.
void qn_report_identifier_correction(const qn_wstring& before, const qn_wstring& after);
