// Kernel paths are wide text that may carry Windows separators; the file system gets them as UTF-8 with
// "/" in place of "\", converted in this one place.
#pragma once

#include <string>

class qn_wstring;

std::string qn_os_path(const qn_wstring& path);
std::string qn_utf8(const qn_wstring& text);
