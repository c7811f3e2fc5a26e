// Case folding used by the catalogue records, lists and readers: only the letters A to Z change, whatever the
// process locale, so keys fold the same way on every machine.
#pragma once

#include <string>

std::wstring StrToUpperCopy(const std::wstring& text);
std::wstring StrToLowerCopy(const std::wstring& text);
std::string StrToLowerCopyA(const std::string& text);
