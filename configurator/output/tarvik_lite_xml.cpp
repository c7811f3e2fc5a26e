// Attribute writing and escaping of the layout file.
#include "configurator/output/tarvik_lite_xml.h"

#include <cstring>
#include <locale>
#include <sstream>

#include "configurator/services/vep_xml_helper_tools.h"

namespace tarvik_xml {

// Each special character becomes a five-character numeric reference, so "a<b" is written as
// "a&#60;b". The input is walked once, so the ampersands of the new references are not escaped
// again. The apostrophe can stay because Put quotes values with double quotes.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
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

std::string Escape(const std::wstring& text) { return VepXMLHelperTools::EscapeXmlW(text, 6, true); }

namespace {

// Expects text that is already escaped; numbers and flags need no escaping and come here directly.
void Put(std::ostream& out, const char* name, const std::string& written) {
  out << ' ' << name << "=\"" << written << '"';
}

}  // namespace

// An empty value writes no attribute at all, so a reader cannot tell an empty value from an absent
// one.
void Attribute(std::ostream& out, const char* name, const std::string& value) {
  if (!value.empty()) Put(out, name, Escape(value));
}

void Attribute(std::ostream& out, const char* name, const std::wstring& value) {
  if (!value.empty()) Put(out, name, Escape(value));
}

// The element is written even when name and value are both empty.
void ParameterElement(std::ostream& out, const char* element, const char* nameAttribute, const char* valueAttribute,
                      const std::wstring& name, const std::wstring& value) {
  out << '<' << element;
  Attribute(out, nameAttribute, name);
  Attribute(out, valueAttribute, value);
  out << "/>\n";
}

std::string Lower(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void IntAttribute(std::ostream& out, const char* name, int value) { Put(out, name, std::to_string(value)); }

void FloatAttribute(std::ostream& out, const char* name, float value) {
  std::ostringstream text;
  // Keeps the decimal point in any locale. The stream's default precision gives six significant
  // digits: 1234567 is written as 1.23457e+06.
  text.imbue(std::locale::classic());
  text << value;
  Put(out, name, text.str());
}

void FlagAttribute(std::ostream& out, const char* name, bool value) { Put(out, name, value ? "true" : "false"); }

// Undoes one level of Escape in a single pass. "&#38;#60;" becomes "&#60;" and not "<", because
// output is never scanned again.
std::string Unescape(const std::string& text) {
  static const struct {
    const char* reference;
    char character;
  } references[] = {{"&#62;", '>'}, {"&#60;", '<'}, {"&#38;", '&'}, {"&#34;", '"'}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& entry : references) {
        // compare shortens the range at the end of the text, so a cut-off reference does not match
        // and is copied as it stands.
        if (text.compare(i, 5, entry.reference) == 0) {
          out += entry.character;
          i += 5;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace tarvik_xml
