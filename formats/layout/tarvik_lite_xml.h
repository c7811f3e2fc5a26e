// The lexical pieces every writer of the drawing generator's layout file shares: attributes written as
// ` name="value"`, the four XML special characters as numeric character references, UTF-8 text.
#pragma once

#include <ostream>
#include <string>

namespace tarvik_xml {

// "<" ">" "&" and '"' as "&#60;" "&#62;" "&#38;" "&#34;"; every other byte as it is. Narrow texts are in
// the process's narrow code page, which is UTF-8, so they need no conversion.
std::string Escape(const std::string& text);
// The same for wide text, converted to UTF-8.
std::string Escape(const std::wstring& text);

// A text attribute is left out when its value is empty.
void Attribute(std::ostream& out, const char* name, const std::string& value);
void Attribute(std::ostream& out, const char* name, const std::wstring& value);
void IntAttribute(std::ostream& out, const char* name, int value);
// The general format with six significant digits, "." as the decimal point whatever the locale.
void FloatAttribute(std::ostream& out, const char* name, float value);
void FlagAttribute(std::ostream& out, const char* name, bool value);

// <element nameAttribute="name" valueAttribute="value"/> and a line feed, empty texts left out.
void ParameterElement(std::ostream& out, const char* element, const char* nameAttribute, const char* valueAttribute,
                      const std::wstring& name, const std::wstring& value);

// The letters A to Z in lower case, every other byte as it is.
std::string Lower(std::string text);

}  // namespace tarvik_xml
