// Attribute writing and escaping of the layout file.
#include "formats/layout/tarvik_lite_xml.h"

#include <cstring>
#include <locale>
#include <sstream>

#include "platform/text_conversion.h"

namespace tarvik_xml {

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each byte is looked at once, so the ampersand of a reference just added is not escaped again:
  // a&b becomes a&#38;b. The bytes of longer UTF-8 characters match no case and pass through.
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&#60;";
        break;
      case '>':
        out += "&#62;";
        break;
      case '&':
        out += "&#38;";
        break;
      case '"':
        out += "&#34;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Escape(const std::wstring& text) { return Escape(ToNarrow(text)); }

namespace {

// The value goes between the quotes as it comes, so a caller escapes it first or passes text that
// cannot hold a special character.
void Put(std::ostream& out, const char* name, const std::string& written) {
  out << ' ' << name << "=\"" << written << '"';
}

}  // namespace

void Attribute(std::ostream& out, const char* name, const std::string& value) {
  if (!value.empty()) Put(out, name, Escape(value));
}

void Attribute(std::ostream& out, const char* name, const std::wstring& value) {
  if (!value.empty()) Put(out, name, Escape(value));
}

void ParameterElement(std::ostream& out, const char* element, const char* nameAttribute, const char* valueAttribute,
                      const std::wstring& name, const std::wstring& value) {
  out << '<' << element;
  Attribute(out, nameAttribute, name);
  Attribute(out, valueAttribute, value);
  out << "/>\n";
}

std::string Lower(std::string text) {
  for (char& c : text) {
    // The fixed range keeps the result independent of the locale, which tolower would not.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Zero is written too; only empty texts are left out.
void IntAttribute(std::ostream& out, const char* name, int value) { Put(out, name, std::to_string(value)); }

void FloatAttribute(std::ostream& out, const char* name, float value) {
  // A stream of its own keeps the precision and flags set on out away from the number: 1234567
  // becomes 1.23457e+06.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  Put(out, name, text.str());
}

void FlagAttribute(std::ostream& out, const char* name, bool value) { Put(out, name, value ? "true" : "false"); }

}  // namespace tarvik_xml
