// Conversions shared by the catalogue and start-option readers.
#include "configurator/catalogue/container/parser_base.h"

#include "configurator/services/vep_string_util.h"
#include "formats/xml/xerces_support.h"
#include "platform/text_conversion.h"

namespace {

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

long CParserBase::ToLong(const std::wstring& text) { return CVepStringUtil::ToLongW(text); }
long CParserBase::ToLongA(const std::string& text) { return CVepStringUtil::ToLongW(ToWide(text)); }
int CParserBase::ToInt(const std::wstring& text) { return CVepStringUtil::ToIntW(text); }
int CParserBase::ToIntA(const std::string& text) { return CVepStringUtil::ToInt(text); }

double CParserBase::ToDouble(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  // Only the number itself goes to the reader, which would refuse "1.5e" as a whole.
  return CVepStringUtil::WStringToDouble(ToWide(text.substr(start, end - start)));
}

bool CParserBase::ToBool(const std::wstring& text) { return CVepStringUtil::ToBoolW(text); }

bool CParserBase::IsTrue(const std::string& text) { return text == "true" || text == "TRUE"; }

std::string CParserBase::ToLowerCopy(const std::string& text) { return CVepStringUtil::ToLowerA(text); }

CStatusEntry CParserBase::MakeStatusEntry(const std::wstring& status, const std::wstring& date) {
  return CStatusEntry(status, date);
}

bool CParserBase::GetAttribute(const xercesc::Attributes& attributes, XMLSize_t index, std::string& uri,
                               std::string& localName, std::string& value) {
  if (index >= attributes.getLength()) return false;
  uri = LowerName(attributes.getURI(index));
  localName = LowerName(attributes.getLocalName(index));
  value = ToNarrow(Wide(attributes.getValue(index)));
  return true;
}

std::string CParserBase::LowerName(const XMLCh* name) {
  std::string lower;
  LowerNameInto(name, lower);
  return lower;
}

void CParserBase::LowerNameInto(const XMLCh* name, std::string& lower) {
  // Names are compared only with ASCII vocabularies, so a name outside ASCII needs no exact form.
  lower.clear();
  if (name == nullptr) return;
  for (const XMLCh* p = name; *p != 0; ++p) {
    const char16_t ch = *p;
    lower.push_back(ch >= u'A' && ch <= u'Z' ? static_cast<char>(ch - u'A' + 'a')
                    : ch < 0x80              ? static_cast<char>(ch)
                                             : '\x80');
  }
}

std::wstring CParserBase::Wide(const XMLCh* text) { return xerces_support::FromXml(text); }

void CParserBase::WideInto(const XMLCh* text, std::wstring& wide) {
  wide.clear();
  if (text == nullptr) return;
  // Plain UTF-16 (no surrogates, the usual case) widens unit by unit into the reused text.
  for (const XMLCh* p = text; *p != 0; ++p) {
    if (*p >= 0xD800 && *p <= 0xDFFF) {
      wide = Wide(text);
      return;
    }
    wide.push_back(static_cast<wchar_t>(*p));
  }
}

const std::wstring& CXmlValue::Wide() const {
  thread_local std::wstring wide;
  if (!Converted) {
    CParserBase::WideInto(Text, wide);
    Converted = true;
  }
  return wide;
}

int CXmlValue::ToInt() const {
  // Up to nine plain digits cannot leave the range; anything else takes the full reading.
  int value = 0;
  int digits = 0;
  for (const XMLCh* p = Text;; ++p) {
    if (*p == 0) {
      if (digits > 0) return value;
      break;
    }
    if (*p < u'0' || *p > u'9' || digits == 9) break;
    value = value * 10 + (*p - u'0');
    ++digits;
  }
  return CParserBase::ToInt(Wide());
}

bool CXmlValue::operator==(std::wstring_view text) const {
  // A unit outside the surrogates widens to itself; a surrogate takes the full conversion.
  std::size_t i = 0;
  for (const XMLCh* p = Text; *p != 0; ++p, ++i) {
    if (*p >= 0xD800 && *p <= 0xDFFF) return Wide() == text;
    if (i == text.size() || static_cast<wchar_t>(*p) != text[i]) return false;
  }
  return i == text.size();
}
