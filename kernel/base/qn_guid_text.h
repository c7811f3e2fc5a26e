// A new GUID as text in the registry form without braces: 36 upper-case hexadecimal digits and hyphens.
#pragma once

#include <string>

class qn_astring;
class qn_wstring;

// False, with out empty, when the system's generator cannot give a GUID.
bool qn_make_guid_text(qn_wstring& out);
bool qn_make_guid_string(qn_astring& out);
bool qn_make_guid_string(std::string& out);
