// Repair of numbers typed with a decimal comma.
#pragma once

class qn_wstring;

// "1,5" becomes "1.5" and ",5" becomes "0.5". Anything that is not digits with one separator ("1.5",
// "1,5,6", "-1,5", "1,5 mm") is left as it is.
void qn_fix_decimal_comma(qn_wstring& text);
